/*
 * Sets up the board's machine and keeps its small tables and time of day. Construction creates the
 * RAM blocks first and then loads the reset registers, which can be reloaded later without
 * touching RAM, breakpoints or clock. The clock never ticks: it derives the time from a base and
 * the milliseconds since.
 */
#include "board/board_state.h"

#include <algorithm>
#include <chrono>

namespace board {

namespace {
constexpr std::uint32_t seconds_per_day = 86400;
}

// The pointer goes into the vector, so adding or removing a breakpoint can invalidate it.
breakpoint* breakpoint_table::find(std::uint32_t address) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const breakpoint& b) { return b.address == address; });
    return it == entries.end() ? nullptr : &*it;
}

bool breakpoint_table::remove(std::uint32_t address) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const breakpoint& b) { return b.address == address; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
}

std::uint32_t board_clock::seconds() const {
    if (!running_) return base_seconds_;
    const std::uint64_t elapsed = (now_() - base_ms_) / 1000;
    // The 64-bit sum cannot wrap before the modulo: base 86390 plus 15 elapsed seconds gives
    // 86405, shown as 5.
    return static_cast<std::uint32_t>((base_seconds_ + elapsed) % seconds_per_day);
}

void board_clock::set(std::uint32_t seconds) {
    base_seconds_ = seconds % seconds_per_day;
    base_ms_ = now_();
    running_ = true;
}

void board_clock::stop() {
    // Must come before running_ is cleared; afterwards seconds() would return the old base and
    // lose the elapsed time.
    base_seconds_ = seconds();
    running_ = false;
}

std::uint64_t steady_milliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

board_state::board_state(time_source now)
    // The board's processor is a real MC68000: its programs run hardware-exact.
    : machine(std::make_unique<machine::machine_state>(
          machine::machine_settings{.store_size = ram_size, .mode = machine::processor_mode::hardware_exact})),
      clock(std::move(now)) {
    for (const ram_area& area : ram_layout) {
        machine->memory.create_block(area.name, area.first, area.size);
        machine->memory.find_block(area.first)->type = machine::block_ram;
    }
    reset_machine();
}

void board_state::reset_machine() {
    machine::register_file& r = machine->registers;
    r.slot.fill(0);
    r.slot[machine::reg_ssp] = initial_ssp;
    r.slot[machine::reg_usp] = initial_usp;
    r.slot[machine::reg_pc] = initial_pc;
    r.slot[machine::reg_sr] = initial_sr;
    r.working_pc = initial_pc;
    machine->state = machine::run_state::running;
    machine->requests.clear_requests();
    // Replaces the whole flag set, so the single flag below has to be written after it.
    machine->flags = {};
    // The board's monitor reports every exception itself and returns to its prompt.
    machine->flags.exception_processing = 0;
}

}  // namespace board
