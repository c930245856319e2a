// The run state of the virtual KV-217 board: its 68000 machine with the
// board's RAM, the breakpoint table, the trace buffer, the clock and the
// line settings the monitor reports.
//
//   ram_area, ram_layout      the board's RAM, one table (the only place it is described)
//   initial_ssp/usp/pc        the registers after a reset
//   line_report               the line settings that System/Estate reports
//   breakpoint, breakpoint_table   up to 16 addresses with a pass counter each
//   trace_entry, trace_buffer the instructions a traced run recorded
//   time_source, board_clock  the board's time of day, set, shown and stopped
//   board_state               everything the board owns; made once by main (or a test)
//     reset_machine()           RAM kept, registers as after a reset
//     build_memory()            the blocks of ram_layout
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/machine/machine_state.h"

namespace board {

// One area of the board's RAM. The areas follow one another from address 0;
// the machine's store is made just as large as their total.
struct ram_area {
    std::string_view name;
    std::uint32_t first;
    std::uint32_t size;
    bool user;   // part of the user available memory
};

// The board's RAM, in address order: the exception vectors, then the user's memory,
// whose top holds the stacks.
inline constexpr std::array<ram_area, 2> ram_layout{{
    {"VECTORS", 0x000000, 0x0400, false},
    {"USER",    0x000400, 0xFC00, true},
}};

// The first and last address of the RAM and of the user memory.
inline constexpr std::uint32_t ram_end = ram_layout.back().first + ram_layout.back().size - 1;
inline constexpr std::uint32_t user_first = ram_layout[1].first;
inline constexpr std::uint32_t user_last = ram_end;

// The machine's store holds the whole RAM: 64 KB.
inline constexpr std::uint32_t ram_size = ram_end + 1;
static_assert(ram_size <= machine::largest_store_size, "the board's RAM must fit a machine's store");

// The registers after a reset: supervisor mode, interrupts masked, the stacks at the
// top of the user memory, the PC at its start.
inline constexpr std::uint32_t initial_ssp = ram_end + 1;
inline constexpr std::uint32_t initial_usp = ram_end + 1 - 0x400;
inline constexpr std::uint32_t initial_pc = user_first;
inline constexpr std::uint32_t initial_sr = 0x2700;

// The line settings that System/Estate reports.
struct line_report {
    int baud = 9600;
    char parity = 'N';   // 'N', 'E' or 'O'
    int data_bits = 8;
    int stop_bits = 2;
};

// One breakpoint: the run stops when the instruction at the address is about to
// run for the count-th time since the breakpoint was set or last stopped a run.
struct breakpoint {
    std::uint32_t address = 0;
    std::uint32_t count = 1;
    std::uint32_t passes = 0;
};

inline constexpr std::size_t breakpoint_capacity = 16;

// The breakpoint table, in the order the breakpoints were set.
struct breakpoint_table {
    std::vector<breakpoint> entries;

    // The breakpoint at the address, or nullptr.
    breakpoint* find(std::uint32_t address);
    // Removes the breakpoint at the address; false when there is none.
    bool remove(std::uint32_t address);
};

// One traced instruction: where it was, its disassembly, and the registers after it.
struct trace_entry {
    std::uint32_t pc = 0;
    std::string text;                                   // "MOVE.L D0,D1"
    std::array<std::uint32_t, machine::register_count> registers{};
};

inline constexpr std::size_t trace_capacity = 256;

// What Processor/Trace recorded: the entries of the last traced run, oldest first.
struct trace_buffer {
    std::vector<trace_entry> entries;
    bool recorded = false;   // a traced run has happened since the last reset
};

// Milliseconds of a steady clock; tests give their own.
using time_source = std::function<std::uint64_t()>;

// The board's time of day in seconds since midnight, running or stopped.
class board_clock {
public:
    explicit board_clock(time_source now) : now_(std::move(now)), base_ms_(now_()) {}
    // Seconds since midnight (0 .. 86399).
    std::uint32_t seconds() const;
    // Sets the time (seconds since midnight) and starts the clock.
    void set(std::uint32_t seconds);
    // Stops the clock at the time it shows.
    void stop();
    // True while the clock runs.
    bool running() const { return running_; }

private:
    time_source now_;
    std::uint64_t base_ms_;        // when the clock showed base_seconds_
    std::uint32_t base_seconds_ = 0;
    bool running_ = true;
};

// The steady clock of the host, in milliseconds.
std::uint64_t steady_milliseconds();

// Everything the board owns.
struct board_state {
    explicit board_state(time_source now = steady_milliseconds);

    std::unique_ptr<machine::machine_state> machine;  // large: kept on the heap
    breakpoint_table breakpoints;
    trace_buffer trace;
    board_clock clock;
    line_report line;

    // Registers as after a reset (the RAM keeps its bytes).
    void reset_machine();
};

}  // namespace board
