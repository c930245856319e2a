// simrun: the simulator's 68000 machine without a screen, for scripts,
// grading and benchmarks. The exit status says how the run ended (see
// tools::exit_status): 0 as a program ends, 1 results or trace not written,
// 2 bad options or files, 3 the instruction limit, 4 halted, 5 stuck.
#include <cstdio>
#include <span>

#include "common/version.h"
#include "tools/simrun/session.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("simrun");
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    return tools::simrun_main(args, stdout, stderr);
}
