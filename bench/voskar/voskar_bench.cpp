// voskar_bench: the benchmark program in voskar's run loop (run_program, a
// continuous run) on the headless console with screen refresh on and off,
// beside the machine's own loop as simrun runs it; or, with --terminal, on the
// terminal (the figures then go to standard error). Prints instructions per second.
//   voskar_bench MAP S28 [ITERATIONS] [--terminal]
// The program's STOP at its end is replaced by a jump past the end address of
// the run, so that the run ends there as a Go with that end address does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "platform/headless_console.h"
#include "platform/terminal_console.h"
#include "simulator/machine/memory_map_file.h"
#include "simulator/machine/s28_file.h"
#include "simulator/machine/step.h"
#include "simulator/ui/execution.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/voskar_state.h"

namespace {

constexpr std::uint32_t entry = 0x1000, iterations_at = 0x1004, result_at = 0x100C;
constexpr std::uint32_t end_address = 0x2EFF, beyond_end = 0x2F10;

// Map, program, iterations, the STOP replaced by JMP beyond_end.W; false when something is missing.
bool prepare(machine::machine_state& m, const char* map, const char* s28, std::uint32_t iterations) {
    platform::file_handle f = platform::open_file(map, platform::file_mode::read);
    if (!f || machine::read_map_file(m.memory, f.get(), nullptr) != 0) return false;
    if (machine::load_s28(m.memory, s28) != 0) return false;
    std::uint32_t at = iterations_at;
    m.memory.write_long(at, iterations);
    bool patched = false;
    for (std::uint32_t a = entry; a < end_address && !patched; a += 2) {
        std::uint32_t probe = a, word = 0;
        if (m.memory.read_long(probe, word) != 0 || word != 0x4E722700) continue;
        probe = a;
        m.memory.write_long(probe, 0x4EF80000u | beyond_end);
        patched = true;
    }
    m.registers.slot[machine::reg_sr] = 0x2700;
    m.registers.working_pc = entry;
    m.registers.slot[machine::reg_pc] = entry;
    return patched;
}

std::uint32_t result(machine::machine_state& m) {
    std::uint32_t at = result_at, value = 0;
    m.memory.read_long(at, value);
    return value;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: voskar_bench MAP S28 [ITERATIONS] [--terminal]\n");
        return 2;
    }
    const std::uint32_t iterations = argc > 3 && argv[3][0] != '-' ? static_cast<std::uint32_t>(std::atol(argv[3])) : 100;
    const bool on_terminal = std::strcmp(argv[argc - 1], "--terminal") == 0;

    // The machine's own loop, as simrun runs it: the count of instructions.
    std::uint64_t count = 0;
    std::uint32_t expected = 0;
    double machine_seconds = 0;
    {
        auto m = std::make_unique<machine::machine_state>();
        if (!prepare(*m, argv[1], argv[2], iterations)) {
            std::fprintf(stderr, "voskar_bench: cannot load %s with %s\n", argv[2], argv[1]);
            return 2;
        }
        machine::null_host host;
        const auto t = std::chrono::steady_clock::now();
        while ((m->registers.working_pc & 0xFFFFFF) <= end_address || m->flags.subroutine_depth != 0) {
            machine::run_instruction(*m, host);
            ++count;
        }
        machine_seconds = seconds_since(t);
        expected = result(*m);
    }

    // One run; with_port: voskar's port hooks attached and an output port at
    // 060000 that the program never touches, as a user may have defined one.
    auto run = [&](platform::console& console, bool refresh, bool with_port = false) {
        auto state = std::make_unique<ui::voskar_state>(console);
        state->context.language = common::language::english;
        state->options.screen_refresh = refresh ? ui::switch_on : ui::switch_off;
        prepare(state->machine, argv[1], argv[2], iterations);
        std::optional<ui::voskar_ports> ports;
        if (with_port) {
            ports.emplace(*state);
            state->ports.add_port(state->machine.memory, 0x060000, ui::port_out);
        }
        const auto t = std::chrono::steady_clock::now();
        ui::run_program(*state, entry, end_address, false);
        const double s = seconds_since(t);
        if (result(state->machine) != expected) {
            std::fprintf(stderr, "voskar_bench: wrong result %08X (expected %08X)\n", result(state->machine), expected);
            std::exit(1);
        }
        return s;
    };
    auto rate = [&](double s) { return static_cast<double>(count) / s / 1e6; };

    std::printf("instructions %llu\n", static_cast<unsigned long long>(count));
    std::printf("machine loop: %.1f M instructions/s\n", rate(machine_seconds));
    if (on_terminal) {
        platform::terminal_console terminal;
        if (terminal.open() != platform::open_failure::none) {
            std::fprintf(stderr, "voskar_bench: no terminal\n");
            return 2;
        }
        const double on = run(terminal, true);
        const double off = run(terminal, false);
        terminal.close();
        // Standard output is the terminal: the figures go to standard error.
        std::fprintf(stderr, "instructions %llu\n", static_cast<unsigned long long>(count));
        std::fprintf(stderr, "terminal, refresh on: %.1f M instructions/s\n", rate(on));
        std::fprintf(stderr, "terminal, refresh off: %.1f M instructions/s\n", rate(off));
        return 0;
    }
    platform::headless_console headless;
    headless.set_flush_every(80);   // about 60 showings a second at 5 M instructions/s
    const double on = run(headless, true);
    const double off = run(headless, false);
    const double port = run(headless, false, true);
    std::printf("headless, refresh on: %.1f M instructions/s\n", rate(on));
    std::printf("headless, refresh off: %.1f M instructions/s\n", rate(off));
    std::printf("headless, refresh off, one port: %.1f M instructions/s\n", rate(port));
    return 0;
}
