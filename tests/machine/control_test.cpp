// Program and system control: branches, DBcc, Scc, jumps, returns, traps and
// the status-register instructions, one step each.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// Displacements count from the address after the opcode word: 1002 - 2 = 1000, and 1002 + FE =
// 1100. DBcc tests its condition first, so DBEQ with Z set does not count; otherwise it counts in
// the low word, and a counter of 0 becomes FFFF and ends the loop. Calls push the address after
// their extension word, 1004, at 8000 - 4 = 7FFC. A stack that cannot be read gives the same
// status as one that cannot be written. RTR and RTE both take 6 bytes, but RTR keeps the upper
// byte of SR. The last case puts its opcode at 2FFE through memory.
TEST_F(machine_test, BranchesAndLoops) {
    run_cases({
        {"BRA.S $FE branches to itself", {0x60FE}, {}, {}, st::ok, {{PC, 0x1000}}},
        {"BNE.S taken", {0x6602}, {}, {}, st::ok, {{PC, 0x1004}}},
        {"BNE.S not taken", {0x6602}, {{SR, 0x2704}}, {}, st::ok, {{PC, 0x1002}}},
        {"Bcc with 00 takes the next word", {0x6700, 0x00FE}, {{SR, 0x2704}}, {}, st::ok, {{PC, 0x1100}}},
        {"BSR pushes the address after the displacement word", {0x6100, 0x000E}, {}, {}, st::ok,
         {{PC, 0x1010}, {SSP, 0x7FFC}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x04}}}},
        {"BSR with an unwritable stack is 13", {0x6102}, {{SSP, 0x6000}}, {}, st::stack_overflow, {}},
        {"DBF with 0 falls through to FFFF", {0x51C8, 0xFFFC}, {{D0, 0x12340000}}, {}, st::ok,
         {{D0, 0x1234FFFF}, {PC, 0x1004}}},
        {"DBF with 5 branches and counts down", {0x51C8, 0xFFFC}, {{D0, 5}}, {}, st::ok, {{D0, 4}, {PC, 0x0FFE}}},
        {"DBEQ with Z set falls through untouched", {0x57C8, 0xFFFC}, {{SR, 0x2704}, {D0, 5}}, {}, st::ok,
         {{D0, 5}, {PC, 0x1004}}},
        {"ST (A0) on an unassigned address reads first", {0x50D0}, {{A0, 0x5000}}, {}, st::no_such_position, {}},
        {"ST (A0)", {0x50D0}, {{A0, 0x2000}}, {}, st::ok, {{SR, 0x2700}}, {{0x2000, {0xFF}}}},
        {"SF D0 clears the low byte", {0x51C0}, {{D0, 0x123456FF}}, {}, st::ok, {{D0, 0x12345600}}},
        {"SHI D1 with C and Z clear", {0x52C1}, {{D1, 0}}, {}, st::ok, {{D1, 0xFF}}},
        {"JMP (A0)", {0x4ED0}, {{A0, 0x1200}}, {}, st::ok, {{PC, 0x1200}}},
        {"JSR abs.W pushes the address after the extension", {0x4EB8, 0x1100}, {}, {}, st::ok,
         {{PC, 0x1100}, {SSP, 0x7FFC}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x04}}}},
        {"JSR 4(A0)", {0x4EA8, 0x0004}, {{A0, 0x1200}}, {}, st::ok, {{PC, 0x1204}}},
        {"RTS", {0x4E75}, {{SSP, 0x7FF0}}, {{0x7FF0, {0, 0, 0x12, 0x34}}}, st::ok, {{PC, 0x1234}, {SSP, 0x7FF4}}},
        {"RTS with an unreadable stack is 13", {0x4E75}, {{SSP, 0x6000}}, {}, st::stack_overflow, {}},
        {"RTR replaces only the CCR", {0x4E77}, {{SSP, 0x7FF0}}, {{0x7FF0, {0x00, 0x1F, 0, 0, 0x12, 0x34}}},
         st::ok, {{SR, 0x271F}, {PC, 0x1234}, {SSP, 0x7FF6}}},
        {"RTE in user mode is 50", {0x4E73}, {{SR, 0x0000}}, {}, st::privilege_violation, {{PC, 0x1002}}},
        {"RTE loads SR and PC from SSP", {0x4E73}, {{SSP, 0x7FF0}}, {{0x7FF0, {0x00, 0x04, 0, 0, 0x12, 0x34}}},
         st::ok, {{SR, 0x0004}, {PC, 0x1234}, {SSP, 0x7FF6}, {USP, 0x7800}}},
        {"TRAP #15 is 68", {0x4E4F}, {}, {}, st::trap_0 + 15, {{PC, 0x1002}}},
        {"TRAPV with V set", {0x4E76}, {{SR, 0x2702}}, {}, st::trapv_trap, {}},
        {"TRAPV with V clear", {0x4E76}, {}, {}, st::ok, {}},
        {"ILLEGAL is 14", {0x4AFC}, {}, {}, st::illegal_instruction, {}},
        {"line 1010 is 69", {0xA123}, {}, {}, st::line_1010, {}},
        {"line 1111 is 70", {0xFFFF}, {}, {}, st::line_1111, {}},
        {"4E74 matches no row", {0x4E74}, {}, {}, st::illegal_instruction, {}},
        {"an extension word outside memory fails the disassembly with 1", {}, {{PC, 0x2FFE}}, {{0x2FFE, {0x4E, 0xF9}}},
         st::bus_read_unallocated, {}},
    });
}

// A refused instruction leaves PC at 1002, so the privilege test comes before the immediate word
// is read. STOP differs in supervisor mode: with operand 0 it loads SR first, then reports the
// violation with PC at 1004, while with the trace bit set it returns the trace status and SR stays
// A700. Writes to CCR replace the low byte: 1215 turns 2700 into 2715, and 05 exclusive-or 1F
// gives 1A. MOVE SR,D0 replaces the low word and keeps the upper one.
TEST_F(machine_test, StatusRegisterInstructions) {
    run_cases({
        {"MOVE SR,D0", {0x40C0}, {{SR, 0x271F}, {D0, 0xFFFFFFFF}}, {}, st::ok, {{D0, 0xFFFF271F}}},
        {"MOVE D0,CCR takes the low byte", {0x44C0}, {{D0, 0x1215}}, {}, st::ok, {{SR, 0x2715}}},
        {"MOVE D0,SR", {0x46C0}, {{D0, 0x0015}}, {}, st::ok, {{SR, 0x0015}}},
        {"MOVE #,SR in user mode is 50 before the extension word", {0x46FC, 0x2000}, {{SR, 0x0000}}, {},
         st::privilege_violation, {{SR, 0}, {PC, 0x1002}}},
        {"ORI #1,CCR", {0x003C, 0x0001}, {}, {}, st::ok, {{SR, 0x2701}, {PC, 0x1004}}},
        {"ANDI #$DFFF,SR leaves supervisor mode", {0x027C, 0xDFFF}, {}, {}, st::ok, {{SR, 0x0700}}},
        {"ANDI to SR in user mode is 50", {0x027C, 0xDFFF}, {{SR, 0x0000}}, {}, st::privilege_violation,
         {{PC, 0x1002}}},
        {"EORI #$1F,CCR", {0x0A3C, 0x001F}, {{SR, 0x2705}}, {}, st::ok, {{SR, 0x271A}}},
        {"MOVE A0,USP", {0x4E60}, {{A0, 0x1234}}, {}, st::ok, {{USP, 0x1234}}},
        {"MOVE USP,A1", {0x4E69}, {}, {}, st::ok, {{A1, 0x7800}}},
        {"MOVE USP in user mode moves nothing", {0x4E69}, {{SR, 0x0000}}, {}, st::privilege_violation,
         {{A1, 0}}},
        {"RESET in user mode is 50", {0x4E70}, {{SR, 0x0000}}, {}, st::privilege_violation, {}},
        {"NOP", {0x4E71}, {}, {}, st::ok, {{PC, 0x1002}, {SR, 0x2700}}},
        {"STOP with T set traces without loading SR", {0x4E72, 0x2000}, {{SR, 0xA700}}, {}, st::trace_trap,
         {{SR, 0xA700}}},
        {"STOP #0 in supervisor mode is 50 with SR already 0", {0x4E72, 0x0000}, {}, {}, st::privilege_violation,
         {{SR, 0}, {PC, 0x1004}}},
        {"STOP in user mode is 50", {0x4E72, 0x2000}, {{SR, 0x0000}}, {}, st::privilege_violation, {{SR, 0}}},
    });
}

TEST_F(machine_test, SubroutineDepthCountsCallsAndReturns) {
    // The displacement counts from 1002, so the call lands on the RTS at 1006 and the return goes
    // to the NOP at 1004.
    poke_words(code_address, {0x6100, 0x0004, 0x4E71, 0x4E75});  // BSR +4; NOP; RTS
    EXPECT_EQ(step(m, host), st::ok);
    // The depth is checked after each step: up by one for the call, back to 0 for the return.
    EXPECT_EQ(m.flags.subroutine_depth, 1);
    EXPECT_EQ(reg(PC), 0x1006u);
    EXPECT_EQ(step(m, host), st::ok);
    EXPECT_EQ(m.flags.subroutine_depth, 0);
    EXPECT_EQ(reg(PC), 0x1004u);
}

// This runs in the supervisor mode the fixture starts with; in user mode RESET is refused. The
// step reports ok, so execution goes on after the message.
TEST_F(machine_test, ResetInstructionShowsItsMessage) {
    poke_words(code_address, {0x4E70});
    EXPECT_EQ(step(m, host), st::ok);
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], machine_text::reset_line_activated);
    EXPECT_EQ(reg(PC), 0x1002u);
}

}  // namespace
}  // namespace machine::testing
