// The run loop: Go, Step/Step, the display and pause rules, breakpoints, the
// request keys, the key bars, the memory window and the lazy drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/status.h"
#include "run_fixture.h"
#include "simulator/ui/execution.h"

namespace ui::testing {
namespace {

namespace st = common::status;

class run_loop : public run_fixture {};

TEST_F(run_loop, GoWithAnEndBelowTheStartRunsOneInstruction) {
    place(0x1000, countdown_loop);
    type("1000\r0FFF\r");
    EXPECT_EQ(go_dialog(state), st::ok);
    EXPECT_EQ(reg(0), 5u);
    EXPECT_EQ(pc(), 0x1002u);
    EXPECT_EQ(reg(machine::reg_pc), 0x1002u);
    EXPECT_TRUE(waited_with("End of execution"));
}

TEST_F(run_loop, GoRunsToTheEndAddressFromThePc) {
    place(0x1000, countdown_loop);
    state.machine.registers.slot[machine::reg_pc] = 0x1000;
    type("\r1007\r");
    go_dialog(state);
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(pc(), 0x1008u);
}

TEST_F(run_loop, AnUnreadableStartIsRefusedAndAskedAgain) {
    type("5000\r\r");
    keys({key::enter, key::esc});   // the key after the message, then ESC in the start field
    go_dialog(state);
    EXPECT_TRUE(waited_with("ERROR: Undefined address 5000. Press any key..."));
    ASSERT_FALSE(console.tones().empty());
    EXPECT_EQ(console.tones().front().frequency_hz, 523);   // field_beep
    EXPECT_EQ(pc(), 0u);
}

TEST_F(run_loop, SpaceStepsOneInstructionAndEscEndsTheRun) {
    place(0x1000, countdown_loop);
    type("1000\r  ");
    keys({key::esc});
    step_dialog(state);
    EXPECT_EQ(reg(0), 4u);
    EXPECT_EQ(pc(), 0x1004u);
    EXPECT_TRUE(waited_with("End of execution"));
}

TEST_F(run_loop, SubroutineSteppingOffRunsTheWholeSubroutineOnSpace) {
    place(0x1000, call_program);
    state.options.subroutine_stepping = switch_off;
    type("1000\r ");
    keys({key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_EQ(reg(1), 1u);
    EXPECT_EQ(reg(2), 2u);
    EXPECT_EQ(pc(), 0x1004u);
    EXPECT_EQ(state.machine.flags.subroutine_depth, 0);
}

TEST_F(run_loop, SubroutineSteppingOnStopsInsideTheSubroutine) {
    place(0x1000, call_program);
    keys({key::space, key::space, key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_EQ(reg(1), 1u);
    EXPECT_EQ(reg(2), 0u);
    EXPECT_EQ(pc(), 0x100Eu);
}

TEST_F(run_loop, ExceptionRoutineSteppingOffRunsTheHandlerOnSpace) {
    // TRAP #0 at 001000, its handler at 001100: MOVEQ #7,D3 / RTE.
    place(0x1000, {0x4E40, 0x4E71, 0x4E71});
    place(0x0080, {0x0000, 0x1100});
    place(0x1100, {0x7607, 0x4E73});
    state.machine.flags.exception_processing = switch_on;
    state.options.exception_routine_stepping = switch_off;
    keys({key::space, key::enter, key::esc});   // the step, the TRAP message, then at 001002
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_EQ(reg(3), 7u);
    EXPECT_EQ(pc(), 0x1002u);
    EXPECT_EQ(state.machine.flags.pending_exceptions, 0);
}

TEST_F(run_loop, ABreakpointWithCountThreeStopsOnTheThirdArrival) {
    place(0x1000, countdown_loop);
    breakpoint b;
    b.conditions[0] = {.address = 0x1002, .remaining = 3, .status = breakpoint_on, .initial = 3};
    ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));

    // Stopped before the third SUBQ: two have run.
    keys({key::enter, key::esc});
    run_program(state, 0x1000, 0x1007, false);
    EXPECT_TRUE(waited_with("Execution stopped at breakpoint num. 1"));
    EXPECT_EQ(reg(0), 3u);
    EXPECT_EQ(pc(), 0x1002u);
    EXPECT_FALSE(state.breakpoints.at(1).on());

    // Switched on again with its counts back, C goes on past it: it is off now.
    breakpoint_condition& c = state.breakpoints.at(1).conditions[0];
    c.status = breakpoint_on;
    c.remaining = c.initial;
    waits.clear();
    keys({key::enter, 'c'});
    run_program(state, 0x1000, 0x1007, false);
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(pc(), 0x1008u);
    EXPECT_EQ(std::count_if(waits.begin(), waits.end(),
                            [](const std::string& w) { return w.find("Execution stopped") != std::string::npos; }),
              1);
}

TEST_F(run_loop, TheStopBarGoesOnInStepModeWithT) {
    place(0x1000, countdown_loop);
    breakpoint b;
    b.conditions[0] = {.address = 0x1002, .remaining = 1, .status = breakpoint_on, .initial = 1};
    ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));
    keys({key::enter, 't', key::space, key::esc});
    run_program(state, 0x1000, 0x1007, false);
    // The instruction at the breakpoint runs at once, the bar comes before the next.
    EXPECT_EQ(reg(0), 4u);
    EXPECT_EQ(pc(), 0x1002u);
    EXPECT_TRUE(waited_with("STEP BY STEP EXECUTION"));
}

TEST_F(run_loop, StepModeIgnoresBreakpoints) {
    place(0x1000, countdown_loop);
    breakpoint b;
    b.conditions[0] = {.address = 0x1002, .remaining = 1, .status = breakpoint_on, .initial = 1};
    ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));
    keys({key::space, key::space, key::space, key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_EQ(reg(0), 4u);
    EXPECT_TRUE(state.breakpoints.at(1).on());
    EXPECT_EQ(state.breakpoints.at(1).conditions[0].remaining, 1);
    EXPECT_FALSE(waited_with("Execution stopped"));
}

TEST_F(run_loop, F1InTheStopBarOnlyBeeps) {
    place(0x1000, countdown_loop);
    breakpoint b;
    b.conditions[0] = {.address = 0x1002, .remaining = 1, .status = breakpoint_on, .initial = 1};
    ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));
    keys({key::enter, key::f1, ' ', 'g', key::esc});
    run_program(state, 0x1000, 0x1007, false);
    EXPECT_EQ(error_beeps(), 3);
    EXPECT_EQ(state.machine.requests.size(), 0u);
    EXPECT_EQ(pc(), 0x1002u);
}

TEST_F(run_loop, RequestKeysInTheStepBar) {
    place(0x1000, countdown_loop);
    // F3 posts level 3 with its message, F10 the reset without one, F9 beeps.
    keys({key::f3, key::enter, key::f10, key::f9, key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_TRUE(waited_with("Interruption has been activated"));
    EXPECT_TRUE(state.machine.requests.contains(3));
    EXPECT_TRUE(state.machine.requests.contains(10));
    EXPECT_EQ(error_beeps(), 1);
}

TEST_F(run_loop, F3TwiceInAContinuousRunTakesTheRequestAwayAgain) {
    place(0x1000, countdown_loop);
    const run_pacing every_instruction{.check_interval = 1};
    keys({key::f3});
    run_program(state, 0x1000, 0x1007, false, every_instruction);
    EXPECT_TRUE(state.machine.requests.contains(3));   // mask 7: it waits
    keys({key::f3, key::f3});
    run_program(state, 0x1000, 0x1007, false, every_instruction);
    EXPECT_EQ(state.machine.requests.size(), 0u);
}

TEST_F(run_loop, F8ShowsThePendingListWithoutStoppingTheRun) {
    place(0x1000, countdown_loop);
    keys({key::f5, key::f8, key::enter});
    run_program(state, 0x1000, 0x1007, false, {.check_interval = 1});
    EXPECT_TRUE(waited_with("PENDING INTERRUPTS"));
    EXPECT_TRUE(waited_with("F5"));
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(pc(), 0x1008u);
}

TEST_F(run_loop, F10StopsALongRunThroughTheResetQuestions) {
    place(0x1000, {0x60FE});   // BRA.S to itself
    keys({key::f10, key::enter, 'y'});
    const run_pacing pacing{.check_interval = 1024};
    console.on_key_wait = nullptr;
    EXPECT_EQ(run_program(state, 0x1000, 0x1007, false, pacing), st::interrupted_by_user);
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(run_loop, ARunFromUnmappedMemoryDoesNotStart) {
    EXPECT_EQ(run_program(state, 0x5000, 0xFFFFFF, false), st::ok);
    EXPECT_TRUE(waited_with("Memory is not mapped !"));
    EXPECT_EQ(pc(), 0x5000u);
}

TEST_F(run_loop, RunningOffTheMappedMemoryEndsWithEndOfMemoryBlock) {
    // JMP $5000.W: no page can be listed there.
    place(0x1000, {0x4EF8, 0x5000});
    EXPECT_EQ(run_program(state, 0x1000, 0xFFFFFF, false), st::ok);
    EXPECT_TRUE(waited_with("End of memory block !"));
}

// Without exception processing a fetch that fails leaves the PC where it was:
// the run ends after the one message instead of showing it for ever.
TEST_F(run_loop, AFetchThatCannotSucceedEndsTheRun) {
    // NOPs up to the last word of the block; the next fetch, at 002000, fails.
    for (std::uint32_t a = 0x1FF0; a < 0x2000; a += 2) place(a, {0x4E71});
    keys({key::enter, key::enter, key::enter, key::enter});
    EXPECT_EQ(run_program(state, 0x1FF0, 0xFFFFFF, false), st::ok);
    EXPECT_EQ(pc(), 0x2000u);
    int bus_errors = 0;
    for (const std::string& w : waits) bus_errors += w.find("BUS_ERROR") != std::string::npos ? 1 : 0;
    EXPECT_EQ(bus_errors, 1);
    EXPECT_TRUE(waited_with("End of memory block !"));
}

TEST_F(run_loop, TheDisplayAndPauseRules) {
    struct rule_case {
        const char* name;
        bool step_mode;
        std::uint8_t refresh, subroutines, routines;
        int depth, pending;
        bool wanted, pause;
    };
    const std::uint8_t on = switch_on, off = switch_off;
    const rule_case cases[] = {
        {"continuous, refresh off", false, off, on, on, 0, 0, false, true},
        {"step mode, refresh off", true, off, on, on, 0, 0, true, true},
        {"in a subroutine, stepping off", true, on, off, on, 1, 0, false, false},
        {"in a subroutine, stepping on", false, on, on, on, 1, 0, true, true},
        {"in a routine, stepping off", true, on, on, off, 0, 1, false, false},
        {"in a routine inside a subroutine", true, on, off, on, 1, 1, false, false},
    };
    for (const rule_case& c : cases) {
        state.options.screen_refresh = c.refresh;
        state.options.subroutine_stepping = c.subroutines;
        state.options.exception_routine_stepping = c.routines;
        state.machine.flags.subroutine_depth = c.depth;
        state.machine.flags.pending_exceptions = static_cast<std::uint16_t>(c.pending);
        EXPECT_EQ(refresh_wanted(state, c.step_mode), c.wanted) << c.name;
        EXPECT_EQ(pause_wanted(state), c.pause) << c.name;
    }
}

TEST_F(run_loop, TheMemoryWindowShowsEightyBytesAndItsMessages) {
    place(0x1000, countdown_loop);
    // M, Enter: from the PC; then 5000 in the gap shows 007000; then 9000: nothing after it.
    keys({'m', key::enter});
    type("5000\r9000\r");
    keys({key::enter, key::esc, key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    ASSERT_GE(waits.size(), 4u);
    const std::string& from_pc = waits[2];
    EXPECT_NE(from_pc.find(" 001000 | 70 05 53 80 66 FC 4E 71 4E 71 00 00 00 00 00 00 | p.SÇfⁿNqNq......"),
              std::string::npos);
    EXPECT_NE(from_pc.find(" 001040 | "), std::string::npos);
    EXPECT_NE(from_pc.find("Initial address: 1050"), std::string::npos);
    EXPECT_NE(from_pc.find("MEMORY"), std::string::npos);
    EXPECT_TRUE(waited_with(" 007000 | 00 00"));
    EXPECT_TRUE(waited_with("Remaining memory is empty ! Press any key..."));
    // ESC put the rows back: the step bar is there again and the frame gone.
    EXPECT_EQ(row(18).find("001000 |"), std::string::npos);
}

// The screen at every showing of a lazily drawn run equals the screen of a run
// that draws after every instruction, at the same instruction.
TEST_F(run_loop, LazyDrawingShowsWhatEagerDrawingShows) {
    // 001000 MOVEQ #5,D0; 001002 BSR.W 001100; 001006 MOVE.W D0,$1020.W (rewrites a
    // listed word); 00100A SUBQ.L #1,D0; 00100C BNE.S 001002; NOPs. 001100: a loop of
    // three, RTS. The pages switch between 001100 and 001006 on every call.
    place(0x1000, {0x7005, 0x6100, 0x00FC, 0x31C0, 0x1020, 0x5380, 0x66F4});
    for (std::uint32_t a = 0x100E; a < 0x1060; a += 2) place(a, {0x4E71});
    place(0x1100, {0x7203, 0x5381, 0x66FC, 0x4E75});
    console.on_key_wait = nullptr;

    auto record = [&](int every, bool eager) {
        std::vector<std::string> shown;
        console.set_flush_every(every);
        console.on_flush = [&](const platform::screen& s) {
            std::string picture = platform::screen_dump(s);
            for (int y = 1; y <= platform::screen_rows; ++y)
                for (std::uint8_t a : platform::row_attributes(s, y)) picture += static_cast<char>(a);
            shown.push_back(picture);
        };
        for (std::uint32_t a = 0x1020; a < 0x1022; ++a) state.machine.memory.write_byte_direct(a, a == 0x1020 ? 0x4E : 0x71);
        state.machine.flags = {};
        state.machine.registers.function_code = 0;  // both runs start from the same bus cycle
        run_program(state, 0x1000, 0x1020, false, {.check_interval = 1, .draw_eagerly = eager});
        shown.push_back(platform::screen_dump(console.display()));
        return shown;
    };
    const std::vector<std::string> eager = record(1, true);
    const std::vector<std::string> lazy = record(3, false);
    ASSERT_GT(eager.size(), 60u);
    ASSERT_EQ(lazy.size(), (eager.size() - 1) / 3 + 1);
    for (std::size_t j = 0; j + 1 < lazy.size(); ++j) EXPECT_EQ(lazy[j], eager[3 * j + 2]) << "showing " << j;
    EXPECT_EQ(lazy.back(), eager.back());
    EXPECT_EQ(reg(0), 0u);
}

}  // namespace
}  // namespace ui::testing
