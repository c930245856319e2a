// The breakpoint table: 20 breakpoints of up to four counted conditions, kept
// compact and in ascending order of their own address. No screen here: the
// dialogs are breakpoint_dialogs.h.
//
//   breakpoint_condition     an address, its remaining and initial counts, a state
//   breakpoint               four conditions; condition 0 is the breakpoint's own
//   breakpoint_table
//     clear_breakpoints()      empty the table (start-up)
//     check_breakpoint()       count the passes at a PC; the number that stops the run, or 0
//     breakpoint_off()         switch a breakpoint off (after it stopped a run)
//     switch_breakpoint()      switch a breakpoint ON or OFF (BREAKPTS Select)
//     reset_breakpoint()       ON again, every count back to its initial value (BREAKPTS Reset)
//     insert_breakpoint()      in order of its own address; false when the table is full
//     delete_breakpoint()      the following ones move up
//     count(), at()            the defined breakpoints, numbered from 1
#pragma once

#include <array>
#include <cstdint>

namespace ui {

inline constexpr int max_breakpoints = 20;
inline constexpr int conditions_per_breakpoint = 4;
inline constexpr std::uint8_t breakpoint_on = 'S';
inline constexpr std::uint8_t breakpoint_off_state = 0;

// One counted condition; a condition not entered is all zero.
struct breakpoint_condition {
    std::uint32_t address = 0;     // address whose passes are counted (24 bits)
    std::uint16_t remaining = 0;   // passes still needed
    std::uint8_t status = 0;       // 'S' ON, 0 OFF; only condition 0's counts
    std::uint16_t initial = 0;     // the count entered, back after a reset
};

struct breakpoint {
    std::array<breakpoint_condition, conditions_per_breakpoint> conditions{};
    // The breakpoint's own address: where the run stops.
    std::uint32_t address() const { return conditions[0].address; }
    bool on() const { return conditions[0].status == breakpoint_on; }
};

class breakpoint_table {
public:
    // Empties the table.
    void clear_breakpoints();
    // Before an instruction of a continuous run at `pc`: counts the pass in every
    // ON breakpoint's conditions at pc (not below 0), then returns the number
    // (1..20) of the first ON breakpoint at pc whose four counts are all 0, or 0.
    int check_breakpoint(std::uint32_t pc);
    // Switches breakpoint `number` (1..count()) off.
    void breakpoint_off(int number);
    // Switches breakpoint `number` (1..count()) ON or OFF; its counts stay.
    void switch_breakpoint(int number, bool on);
    // Breakpoint `number` (1..count()) ON, each condition's remaining count
    // back to its initial count.
    void reset_breakpoint(int number);
    // Inserts before the first breakpoint with a higher own address; false
    // (nothing changed) when the table holds 20 already.
    bool insert_breakpoint(const breakpoint& b);
    // Removes breakpoint `number` (1..count()); the following ones move up.
    void delete_breakpoint(int number);
    // The number of defined breakpoints.
    int count() const { return count_; }
    // Breakpoint `number`, 1..count().
    breakpoint& at(int number) { return records_[static_cast<std::size_t>(number - 1)]; }
    const breakpoint& at(int number) const { return records_[static_cast<std::size_t>(number - 1)]; }

private:
    std::array<breakpoint, max_breakpoints> records_{};
    int count_ = 0;
};

}  // namespace ui
