// The breakpoint table: order, counting, firing, the full table.
#include <gtest/gtest.h>

#include <vector>

#include "simulator/ui/breakpoint_table.h"

namespace ui {
namespace {

// Entries are filled from index 0 without a bounds check, so pass no more pairs than a breakpoint
// has conditions. The count goes into both fields: remaining is counted down, while initial is
// what a reset restores.
breakpoint make(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> conditions) {
    breakpoint b;
    std::size_t i = 0;
    for (auto [address, count] : conditions) {
        b.conditions[i++] = {.address = address, .remaining = count, .status = breakpoint_on, .initial = count};
    }
    return b;
}

// The arrival (1-based) at which each pass through `pcs` first stops, or 0.
int stop_after(breakpoint_table& table, const std::vector<std::uint32_t>& pcs) {
    // Stops feeding at the first hit, so later addresses in the list never reach the table and
    // leave its counts alone.
    for (std::size_t i = 0; i < pcs.size(); ++i) {
        if (table.check_breakpoint(pcs[i]) != 0) return static_cast<int>(i) + 1;
    }
    return 0;
}

TEST(breakpoint_table, a_count_of_three_stops_on_the_third_arrival_and_then_stays_off) {
    breakpoint_table table;
    ASSERT_TRUE(table.insert_breakpoint(make({{0x1000, 3}})));
    // 0x1002 matches no condition and counts nothing; 0x1000 arrives at places 1, 3 and 5, so its
    // third arrival is the fifth check.
    EXPECT_EQ(stop_after(table, {0x1000, 0x1002, 0x1000, 0x1002, 0x1000}), 5);
    table.breakpoint_off(1);
    EXPECT_EQ(stop_after(table, {0x1000, 0x1000, 0x1000, 0x1000}), 0);
}

TEST(breakpoint_table, a_second_condition_must_count_down_too) {
    breakpoint_table table;
    // The stop comes only at the first condition's address, once the other count has run out.
    // 0x1000 is used up at the first check, 0x2000 goes 2, 1, 0 by the fourth, and the fifth check
    // stops.
    table.insert_breakpoint(make({{0x1000, 1}, {0x2000, 2}}));
    EXPECT_EQ(table.check_breakpoint(0x1000), 0);
    EXPECT_EQ(table.check_breakpoint(0x2000), 0);
    EXPECT_EQ(table.check_breakpoint(0x1000), 0);
    EXPECT_EQ(table.check_breakpoint(0x2000), 0);  // the second pass: only 1000 stops
    EXPECT_EQ(table.check_breakpoint(0x1000), 1);
}

TEST(breakpoint_table, reset_gives_back_the_initial_counts_and_switches_on) {
    breakpoint_table table;
    table.insert_breakpoint(make({{0x1000, 3}, {0x2000, 2}}));
    EXPECT_EQ(stop_after(table, {0x2000, 0x2000, 0x1000, 0x1000, 0x1000}), 5);
    table.breakpoint_off(1);
    table.reset_breakpoint(1);
    EXPECT_TRUE(table.at(1).on());
    EXPECT_EQ(table.at(1).conditions[0].remaining, 3);
    EXPECT_EQ(table.at(1).conditions[1].remaining, 2);
    EXPECT_EQ(table.at(1).conditions[2].remaining, 0);  // a condition not entered stays all zero
    // The same five arrivals as before the reset, now interleaved: each address counts on its own,
    // so the stop is again at the fifth.
    EXPECT_EQ(stop_after(table, {0x1000, 0x2000, 0x1000, 0x2000, 0x1000}), 5);
}

TEST(breakpoint_table, switching_keeps_the_counts_and_an_off_breakpoint_does_not_count) {
    breakpoint_table table;
    table.insert_breakpoint(make({{0x1000, 2}}));
    table.switch_breakpoint(1, false);
    EXPECT_FALSE(table.at(1).on());
    EXPECT_EQ(table.check_breakpoint(0x1000), 0);
    EXPECT_EQ(table.at(1).conditions[0].remaining, 2);
    table.switch_breakpoint(1, true);
    // Two arrivals are still needed; had the one made while off been counted, this would stop at
    // 1.
    EXPECT_EQ(stop_after(table, {0x1000, 0x1000}), 2);
    table.switch_breakpoint(2, false);  // no breakpoint 2: nothing happens
    table.reset_breakpoint(0);
    EXPECT_EQ(table.count(), 1);
}

TEST(breakpoint_table, two_breakpoints_at_one_address_both_count_and_the_first_fires) {
    breakpoint_table table;
    table.insert_breakpoint(make({{0x1000, 1}}));
    table.insert_breakpoint(make({{0x1000, 2}}));
    EXPECT_EQ(table.check_breakpoint(0x1000), 1);  // the one inserted first stands first
    EXPECT_EQ(table.at(2).conditions[0].remaining, 1);
    table.breakpoint_off(1);
    // The second breakpoint went from 2 to 1 while the first was firing, so this arrival brings it
    // to 0.
    EXPECT_EQ(table.check_breakpoint(0x1000), 2);
    EXPECT_EQ(table.at(1).conditions[0].remaining, 0);
}

TEST(breakpoint_table, insertion_keeps_address_order_and_deletion_closes_up) {
    breakpoint_table table;
    // Numbers are 1-based positions in address order, so inserting or deleting can renumber
    // others: 0x2000 moves from 2 to 1 below.
    for (std::uint32_t a : {0x3000u, 0x1000u, 0x2000u}) table.insert_breakpoint(make({{a, 1}}));
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.at(1).address(), 0x1000u);
    EXPECT_EQ(table.at(3).address(), 0x3000u);
    table.delete_breakpoint(1);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.at(1).address(), 0x2000u);
}

TEST(breakpoint_table, the_twenty_first_breakpoint_is_refused) {
    breakpoint_table table;
    // Distinct ascending addresses fill the table; the refused insert must then change neither the
    // count nor the first entry.
    for (std::uint32_t i = 1; i <= max_breakpoints; ++i) ASSERT_TRUE(table.insert_breakpoint(make({{i * 2, 1}})));
    EXPECT_FALSE(table.insert_breakpoint(make({{0x100, 1}})));
    EXPECT_EQ(table.count(), max_breakpoints);
    EXPECT_EQ(table.at(1).address(), 2u);
}

}  // namespace
}  // namespace ui
