// simrun: the simulator's 68000 machine without a screen, for scripts,
// grading and benchmarks. Exit 0 after a run, 2 for bad options or files.
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "common/version.h"
#include "simulator/machine/machine_state.h"
#include "tools/simrun/session.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("simrun");
    tools::run_options options;
    std::string error;
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    if (!tools::parse_arguments(args, options, error)) {
        std::fprintf(stderr, "simrun: %s\n%.*s", error.c_str(), static_cast<int>(tools::usage_text.size()),
                     tools::usage_text.data());
        return 2;
    }
    if (options.help) {
        std::fwrite(tools::usage_text.data(), 1, tools::usage_text.size(), stdout);
        return 0;
    }
    auto machine = std::make_unique<machine::machine_state>();
    tools::simrun_host host(stdout, *machine);
    if (!tools::prepare_machine(options, *machine, host, error)) {
        std::fprintf(stderr, "simrun: %s\n", error.c_str());
        return 2;
    }
    const tools::run_report report = tools::run_machine(options, *machine, host);
    host.trace_file.reset();
    tools::print_report(stdout, options, *machine, report);
    return 0;
}
