// simrun: the simulator's 68000 machine without a screen, for scripts,
// grading and benchmarks. The exit status says how the run ended (see
// tools::exit_status): 0 as a program ends, 1 results or trace not written,
// 2 bad options or files, 3 the instruction limit, 4 halted, 5 stuck.
// With -g PORT the machine is served to gdb (tools/simrun/gdb_stub.h).
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/version.h"
#include "tools/simrun/gdb_stub.h"
#include "tools/simrun/session.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("simrun");
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    std::vector<const char*> rest;
    std::optional<std::uint16_t> port;
    std::string error;
    if (!tools::take_gdb_port(args, rest, port, error)) {
        std::fprintf(stderr, "simrun: %s\n%.*s", error.c_str(), static_cast<int>(tools::usage_text.size()),
                     tools::usage_text.data());
        return tools::exit_status::bad_input;
    }
    if (port) return tools::gdb_main(rest, *port, stdout, stderr);
    return tools::simrun_main(args, stdout, stderr);
}
