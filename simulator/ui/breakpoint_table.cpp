// The breakpoint table.
#include "simulator/ui/breakpoint_table.h"

#include <algorithm>

namespace ui {

void breakpoint_table::clear_breakpoints() {
    records_ = {};
    count_ = 0;
}

// Counting finishes for all breakpoints before the first one is tested, so an early return can't
// lose a pass of a later breakpoint. A condition entered with count 3 reaches 0 on the third pass
// and can stop the run on that same pass. It then stays at 0 until reset_breakpoint restores it.
int breakpoint_table::check_breakpoint(std::uint32_t pc) {
    // Every ON breakpoint counts the pass in each of its conditions at the PC,
    // the breakpoint's own condition included.
    for (int i = 0; i < count_; ++i) {
        breakpoint& b = records_[static_cast<std::size_t>(i)];
        if (!b.on()) continue;
        for (breakpoint_condition& c : b.conditions) {
            if (c.address == pc && c.remaining > 0) --c.remaining;
        }
    }
    for (int i = 0; i < count_; ++i) {
        const breakpoint& b = records_[static_cast<std::size_t>(i)];
        if (!b.on() || b.address() != pc) continue;
        // Conditions left blank have a zero count and pass this test, so a breakpoint with one
        // condition depends on that one alone.
        const bool counted_down = std::all_of(b.conditions.begin(), b.conditions.end(),
                                              [](const breakpoint_condition& c) { return c.remaining == 0; });
        if (counted_down) return i + 1;
    }
    return 0;
}

void breakpoint_table::breakpoint_off(int number) {
    if (number >= 1 && number <= count_) at(number).conditions[0].status = breakpoint_off_state;
}

void breakpoint_table::switch_breakpoint(int number, bool on) {
    if (number >= 1 && number <= count_) at(number).conditions[0].status = on ? breakpoint_on : breakpoint_off_state;
}

void breakpoint_table::reset_breakpoint(int number) {
    if (number < 1 || number > count_) return;
    breakpoint& b = at(number);
    for (breakpoint_condition& c : b.conditions) c.remaining = c.initial;
    b.conditions[0].status = breakpoint_on;
}

bool breakpoint_table::insert_breakpoint(const breakpoint& b) {
    if (count_ == max_breakpoints) return false;
    const auto first = records_.begin();
    const auto end = first + count_;
    // The strict comparison puts a new breakpoint after those with the same address: 200 added to
    // 100, 200, 300 becomes number 3.
    const auto place = std::find_if(first, end, [&](const breakpoint& r) { return r.address() > b.address(); });
    std::move_backward(place, end, end + 1);
    *place = b;
    ++count_;
    return true;
}

void breakpoint_table::delete_breakpoint(int number) {
    if (number < 1 || number > count_) return;
    const auto first = records_.begin();
    // Numbers start at 1, so first + number is already the following record. Deleting 2 of 5 moves
    // indexes 2 to 4 down to 1 to 3, then index 4 is blanked.
    std::move(first + number, first + count_, first + number - 1);
    --count_;
    records_[static_cast<std::size_t>(count_)] = breakpoint{};
}

}  // namespace ui
