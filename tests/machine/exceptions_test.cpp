// Exception processing on and off: frames, vectors, interrupts and the mask,
// trace, STOP, reset requests and the halted state.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// With processing off, a divide by zero costs nothing but a message: the status goes to the host,
// run_instruction still returns ok, and PC passes both words of the DIVU, 0x1000 + 4 = 0x1004. No
// frame is pushed and no handler is counted as pending.
TEST_F(exception_test, TrapWithProcessingOffIsOnlyReported) {
    poke_words(code_address, {0x80FC, 0x0000});  // DIVU #0,D0
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(host.statuses, std::vector<common::status_code>{st::zero_divide});
    EXPECT_EQ(reg(PC), 0x1004u);
    EXPECT_EQ(reg(SSP), stack_top);
    EXPECT_EQ(m.flags.pending_exceptions, 0);
}

// The short frame is 6 bytes: SR at the new SSP, then the PC as a long at SSP + 2. It goes on the
// supervisor stack although the program ran in user mode.
TEST_F(exception_test, TrapWithProcessingOnPushesAShortFrame) {
    processing(true);
    reg(SR) = 0x8000;  // user mode with trace: the trap comes before the trace
    poke_words(code_address, {0x80FC, 0x0000});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(SSP), stack_top - 6);
    // The SR is saved as it was before the trap, T still set. The live SR then gains S and loses
    // T, 0x8000 becoming 0x2000, so the handler runs untraced. A trace exception taken as well
    // would have pushed a second frame and moved SSP further.
    EXPECT_EQ(peek_word(stack_top - 6), 0x8000);
    EXPECT_EQ(peek_long(stack_top - 4), 0x1004u);
    EXPECT_EQ(sr(), 0x2000u);
    EXPECT_EQ(reg(PC), handler(5));
    EXPECT_EQ(m.registers.working_pc, handler(5));
    // The count goes up when a handler is entered and comes down again at its RTE. The processing
    // state is already back to executing instructions, which an error frame pushed from inside the
    // handler would report.
    EXPECT_EQ(m.flags.pending_exceptions, 1);
    EXPECT_EQ(m.flags.processing_state, processing_instructions);
}

// Which vector each trap-class status goes through, with processing on.
TEST_F(exception_test, TrapVectors) {
    struct trap_case {
        std::vector<std::uint16_t> code;
        std::uint32_t sr;
        std::uint32_t vector;
        std::uint32_t pushed_pc;
    };
    // Two kinds of pushed PC are covered. Traps that complete save the address of the next
    // instruction, so CHK with its immediate word gives 0x1004. Privilege violations save the
    // address of the refused instruction, 0x1000. TRAP #n uses vector 32 + n, hence 47 for #15,
    // and CHK traps because 5 is above the bound 1.
    const trap_case cases[] = {
        {{0x4AFC}, 0x2700, 4, 0x1002},          // ILLEGAL
        {{0xA000}, 0x2700, 10, 0x1002},         // line 1010
        {{0xF000}, 0x2700, 11, 0x1002},         // line 1111
        {{0x41BC, 0x0001}, 0x2700, 6, 0x1004},  // CHK #1,D0 with D0 = 5
        {{0x4E76}, 0x2702, 7, 0x1002},          // TRAPV with V
        {{0x4E40}, 0x2700, 32, 0x1002},         // TRAP #0
        {{0x4E4F}, 0x2700, 47, 0x1002},         // TRAP #15
        {{0x46FC, 0x2700}, 0x0000, 8, 0x1000},  // MOVE #,SR in user mode: the PC points at it
        {{0x4E72, 0x0000}, 0x2700, 8, 0x1000},  // STOP #0 clears S: back by 4
    };
    for (const trap_case& c : cases) {
        reset_state();
        processing(true);
        poke_words(code_address, c.code);
        reg(SR) = c.sr;
        reg(D0) = 5;
        SCOPED_TRACE(c.vector);
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(reg(PC), handler(c.vector));
        // SSP + 2 is the PC field of the short frame. It is read relative to SSP after the
        // exception, so it works for the user mode case too.
        EXPECT_EQ(peek_long(reg(SSP) + 2), c.pushed_pc);
    }
}

// Address and bus errors follow the same rule as traps when processing is off: one status for the
// host, no frame, and the PC left after the one-word instruction. The JMP case guards against a
// false report on a correct instruction.
TEST_F(exception_test, ErrorsWithProcessingOffAreOnlyReported) {
    struct error_case {
        std::vector<std::uint16_t> code;
        common::status_code shown;
        std::uint32_t pc_after;
    };
    const error_case cases[] = {
        {{0x3010}, st::odd_address, 0x1002},        // MOVE.W (A0),D0 at an odd address
        {{0x3080}, st::no_such_position, 0x1002},   // MOVE.W D0,(A0) where nothing is
        {{0x4EF9, 0x0000, 0x2000}, st::ok, 0x2000}, // JMP: no error at all
    };
    for (const error_case& c : cases) {
        reset_state();
        poke_words(code_address, c.code);
        // 0x2001 is odd, for the address error; 0x5000 is even but has no memory behind it, for
        // the bus error. The JMP gets 0x5000 too, which does not matter because it never uses A0.
        reg(A0) = c.shown == st::odd_address ? 0x2001 : 0x5000;
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(reg(PC), c.pc_after);
        EXPECT_EQ(reg(SSP), stack_top);
        EXPECT_EQ(m.flags.pending_exceptions, 0);
        const std::vector<common::status_code> shown = c.shown == st::ok ? std::vector<common::status_code>{}
                                                                         : std::vector<common::status_code>{c.shown};
        EXPECT_EQ(host.statuses, shown);
    }
}

// The long frame takes 14 bytes: access word at +0, accessed address at +2, instruction word at
// +6, SR at +8 and PC at +10. Anything that reads these frames depends on this layout.
TEST_F(exception_test, AddressErrorPushesALongFrame) {
    processing(true);
    poke_words(code_address, {0x3010});  // MOVE.W (A0),D0
    reg(A0) = 0x2001;
    EXPECT_EQ(run_instruction(m, host), st::ok);
    const std::uint32_t ssp = stack_top - 14;
    EXPECT_EQ(reg(SSP), ssp);
    // 0x0015 is 0x10 for a read, 0x08 left clear because an instruction was executing, and
    // function code 5 for supervisor data.
    EXPECT_EQ(peek_word(ssp), 0x0015);  // read, I/N clear while executing, supervisor data
    EXPECT_EQ(peek_long(ssp + 2), 0x2001u);
    EXPECT_EQ(peek_word(ssp + 6), 0x3010);
    EXPECT_EQ(peek_word(ssp + 8), 0x2700);
    EXPECT_EQ(peek_long(ssp + 10), code_address);  // the failing instruction
    EXPECT_EQ(reg(PC), handler(3));
    EXPECT_EQ(m.flags.processing_state, processing_instructions);
}

// The mirror of the address error test: here the read bit is clear and the function code is 1,
// giving 0x0001. The function code must be the one of the failed access, in user mode, and not
// that of the supervisor writes that build the frame.
TEST_F(exception_test, BusErrorOnAWriteInUserMode) {
    processing(true);
    reg(SR) = 0x0000;
    poke_words(code_address, {0x3080});  // MOVE.W D0,(A0)
    reg(A0) = 0x5000;
    EXPECT_EQ(run_instruction(m, host), st::ok);
    const std::uint32_t ssp = stack_top - 14;
    EXPECT_EQ(peek_word(ssp), 0x0001);  // write, user data
    EXPECT_EQ(peek_long(ssp + 2), 0x5000u);
    EXPECT_EQ(peek_word(ssp + 8), 0x0000);
    EXPECT_EQ(reg(PC), handler(2));
    EXPECT_EQ(sr(), 0x2000u);
}

// The stack block admits supervisor accesses only, and the TRAP starts in user mode. The frame
// must therefore be written with supervisor rights; with the rights of the interrupted program the
// push would fail and the TRAP would never reach vector 32.
TEST_F(exception_test, SupervisorStackIsWrittenFromUserMode) {
    m.memory.find_block(0x7000)->type = block_ram | block_supervisor;
    processing(true);
    reg(SR) = 0x0000;
    poke_words(code_address, {0x4E40});  // TRAP #0
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), handler(32));
    EXPECT_EQ(peek_long(stack_top - 4), 0x1002u);
}

// There is no memory at 0x500000, so the frame of the TRAP cannot be written and a bus error takes
// its place. Its own frame fails on the same stack, and the machine halts instead of trying for
// ever. This is reported through the return value as well as the state.
TEST_F(exception_test, BadStackTurnsATrapIntoABusErrorAndThenHalts) {
    processing(true);
    reg(SSP) = 0x500000;
    poke_words(code_address, {0x4E40});
    EXPECT_EQ(run_instruction(m, host), st::halted);
    EXPECT_EQ(m.state, run_state::halted);
    // Only the first and last statuses are fixed: the TRAP that started it and the stack failure
    // that ended it. The size is asserted first so that they are two separate entries.
    ASSERT_GE(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses.front(), st::trap_0);
    EXPECT_EQ(host.statuses.back(), st::stack_overflow);
}

// Some statuses are messages and not exceptions, even with processing on. Such a status must not
// fetch a vector, and must leave the count of the handler already running at 1; otherwise its
// later RTE would not bring the count back to 0.
TEST_F(exception_test, ReportedStatusInsideAHandlerFetchesNoVector) {
    processing(true);
    m.flags.pending_exceptions = 1;  // a handler is running
    poke_words(code_address, {0x1240});  // MOVE.B D0,A1: status 6, a message only
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(host.statuses, std::vector<common::status_code>{st::mode_not_allowed});
    EXPECT_EQ(reg(PC), 0x1002u);
    EXPECT_EQ(m.flags.pending_exceptions, 1);
}

TEST_F(exception_test, TraceFollowsEveryInstruction) {
    processing(true);
    reg(SR) = 0x8000;
    poke_words(code_address, {0x4E71});
    // The two halves of a step are called apart to show the status between them. step() executes
    // the NOP and returns trace_trap; complete_step() is given that status and does the exception.
    // The saved PC is 0x1002 because the trace comes after the instruction.
    EXPECT_EQ(step(m, host), st::trace_trap);
    EXPECT_EQ(complete_step(m, host, st::trace_trap), st::ok);
    EXPECT_EQ(reg(PC), handler(9));
    EXPECT_EQ(peek_long(reg(SSP) + 2), 0x1002u);
    EXPECT_EQ(sr(), 0x2000u);
    ASSERT_FALSE(host.texts.empty());
    EXPECT_EQ(host.texts.back(), machine_text::trace_activated);
}

// No exception is entered, so nothing clears T: two NOPs give two messages, and the PC simply
// moves on to 0x1004.
TEST_F(exception_test, TraceWithProcessingOffIsOnlyShown) {
    reg(SR) = 0x8000;
    poke_words(code_address, {0x4E71, 0x4E71});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), 0x1004u);
    EXPECT_EQ(sr(), 0x8000u);  // T stays: every instruction is reported
    EXPECT_EQ(reg(SSP), stack_top);
    EXPECT_EQ(host.texts, (std::vector<machine_text>{machine_text::trace_activated, machine_text::trace_activated}));
    EXPECT_EQ(m.flags.pending_exceptions, 0);
}

// The trace exception goes before a waiting interrupt, even though level 3 is above mask 0. The
// request stays in the list, and since entering the trace handler clears T, the next step takes it
// before the handler's first instruction is executed.
TEST_F(exception_test, RequestPendingDuringTraceIsTakenAtTheNextStep) {
    processing(true);
    reg(SR) = 0x8000;
    poke_words(code_address, {0x4E71});
    m.requests.request_level(3);
    EXPECT_EQ(run_instruction(m, host), st::ok);  // 78 traced: the trace exception
    EXPECT_EQ(reg(PC), handler(9));
    EXPECT_TRUE(m.requests.contains(3));
    EXPECT_EQ(run_instruction(m, host), st::ok);  // T is clear now: the interrupt
    EXPECT_EQ(reg(PC), handler(24 + 3));
    // Taking an interrupt raises the mask to its level, so another request of level 3 would be
    // held back while this handler runs. The request leaves the list once it is taken.
    EXPECT_EQ(m.registers.interrupt_mask(), 3u);
    EXPECT_FALSE(m.requests.contains(3));
}

// A request must be above the mask, not equal to it. With mask 3 the level 3 request waits through
// the NOP and the ANDI, which turns 0x2300 into 0x2000. The next step takes it before executing
// anything at 0x1006, the address saved in the frame.
TEST_F(exception_test, MaskHoldsARequestBackUntilItDrops) {
    processing(true);
    reg(SR) = 0x2300;
    poke_words(code_address, {0x4E71, 0x027C, 0xF8FF});  // NOP; ANDI #$F8FF,SR
    m.requests.request_level(3);
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), 0x1002u);
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), 0x1006u);
    EXPECT_EQ(run_instruction(m, host), st::ok);  // mask 0 now
    EXPECT_EQ(reg(PC), handler(27));
    EXPECT_EQ(peek_long(reg(SSP) + 2), 0x1006u);
    EXPECT_EQ(m.registers.function_code, fc_interrupt_acknowledge);
}

// Level 7 is the exception to the rule that a request must be above the mask: the fixture starts
// with SR 0x2700, mask 7, and the request is still taken. step() detects it before the fetch, so
// the saved PC is that of the NOP.
TEST_F(exception_test, LevelSevenPassesMaskSeven) {
    processing(true);
    poke_words(code_address, {0x4E71});
    m.requests.request_level(7);
    EXPECT_EQ(step(m, host), st::interrupt_detected);
    EXPECT_EQ(complete_step(m, host, st::interrupt_detected), st::ok);
    EXPECT_EQ(reg(PC), handler(31));
    EXPECT_EQ(peek_long(reg(SSP) + 2), code_address);  // the NOP was not executed
}

// The host's answer selects the vector: the autovector is 24 plus the level, 29 here; spurious is
// 24 whatever the level; a number is used as given. The SR of 0x2000 sets mask 0 so that level 5
// gets through.
TEST_F(exception_test, VectorChoiceOfTheInterruptDialog) {
    struct choice_case {
        vector_choice choice;
        std::uint32_t vector;
    };
    const choice_case cases[] = {
        {{vector_choice::autovector, 0}, 24 + 5},
        {{vector_choice::spurious, 0}, 24},
        {{vector_choice::number, 40}, 40},
    };
    for (const choice_case& c : cases) {
        reset_state();
        processing(true);
        reg(SR) = 0x2000;
        host.vector = c.choice;
        poke_words(code_address, {0x4E71});
        m.requests.request_level(5);
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(reg(PC), handler(c.vector));
    }
}

// The step is spent on the request: it is shown and removed, and the NOP is not executed, so the
// PC stays at 0x1000. The next step would start with that NOP.
TEST_F(exception_test, InterruptWithProcessingOffIsOnlyShown) {
    reg(SR) = 0x2000;
    poke_words(code_address, {0x4E71});
    m.requests.request_level(2);
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), code_address);
    EXPECT_EQ(m.requests.highest_request(), 0u);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], machine_text::pushed_interrupt);
    EXPECT_EQ(host.text_levels[0], 2u);
    EXPECT_EQ(m.flags.pending_exceptions, 0);
}

TEST(RequestList, TogglesAndKeepsDescendingOrder) {
    request_list list;
    // The second 3 takes back the first, as requesting a level already in the list removes it. 8
    // and 0 are not accepted, which leaves 10, 7, 5, 1 with the highest first.
    for (unsigned level : {3u, 7u, 10u, 1u, 3u, 5u, 8u, 0u}) list.request_level(level);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0), 10u);
    EXPECT_EQ(list.at(1), 7u);
    EXPECT_EQ(list.at(2), 5u);
    EXPECT_EQ(list.at(3), 1u);
    // take_highest_request removes what it returns, while highest_request only looks. Both calls
    // matter to callers that use 0 as the answer for an empty list.
    EXPECT_EQ(list.take_highest_request(), 10u);
    EXPECT_EQ(list.highest_request(), 7u);
    list.clear_requests();
    EXPECT_EQ(list.take_highest_request(), 0u);
}

struct reset_case {
    const char* name;
    bool processing;
    answer end_execution;
    answer execute_routine;
    common::status_code result;
    std::uint32_t pc;
};

// A yes to ending the run wins, with processing on or off, and leaves the PC alone. Otherwise the
// routine runs only with processing on and an answer other than no. In every case the request is
// used up and the NOP is not executed in that step.
TEST_F(exception_test, ResetRequests) {
    const reset_case cases[] = {
        {"on, end the run", true, answer::yes, answer::yes, st::interrupted_by_user, code_address},
        {"on, no exception routine", true, answer::no, answer::no, st::ok, code_address},
        {"on, reset processing", true, answer::no, answer::other, st::ok, 0x1400},
        {"off, end the run", false, answer::yes, answer::yes, st::interrupted_by_user, code_address},
        {"off, go on", false, answer::no, answer::yes, st::ok, code_address},
    };
    for (const reset_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        processing(c.processing);
        reg(SR) = 0x0000;
        host.end_execution = c.end_execution;
        host.execute_routine = c.execute_routine;
        poke_words(code_address, {0x4E71});
        m.requests.request_level(reset_request);
        EXPECT_EQ(run_instruction(m, host), c.result);
        EXPECT_EQ(reg(PC), c.pc);
        EXPECT_EQ(m.requests.highest_request(), 0u);
        // Only the case that runs the reset goes to 0x1400. It loads SSP from the vectors and
        // turns the user mode SR of 0x0000 into 0x2700, supervisor with mask 7. It leaves the
        // pending count at 0, as a reset has no frame for an RTE to return through.
        if (c.pc == 0x1400) {
            EXPECT_EQ(reg(SSP), 0x7F00u);
            EXPECT_EQ(sr(), 0x2700u);
            EXPECT_EQ(m.flags.pending_exceptions, 0);
        }
    }
}

// The STOP, the wait and the interrupt all happen within one run_instruction call. The frame holds
// the SR that the STOP loaded and the address after its two words, 0x1004, so an RTE continues
// after the STOP and does not enter it again. Level 4 gives vector 28.
TEST_F(exception_test, StopWaitsForAnInterrupt) {
    processing(true);
    host.requests_while_stopped = {4};
    poke_words(code_address, {0x4E72, 0x2000});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(host.stop_windows_opened, 1);
    EXPECT_EQ(m.state, run_state::running);
    EXPECT_EQ(reg(PC), handler(28));
    EXPECT_EQ(peek_long(reg(SSP) + 2), 0x1004u);
    EXPECT_EQ(peek_word(reg(SSP)), 0x2000);
    EXPECT_EQ(m.flags.pending_exceptions, 1);
}

TEST_F(exception_test, StopStaysStoppedWhenNothingCanCome) {
    processing(true);
    poke_words(code_address, {0x4E72, 0x2500});
    host.requests_while_stopped = {3};  // at the mask: shown as disabled, then no more
    // The result is ok although the processor is still waiting, so a caller has to look at m.state
    // to tell a finished instruction from an unfinished STOP.
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.state, run_state::stopped);
    EXPECT_EQ(sr(), 0x2500u);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], machine_text::interrupt_disabled);
    EXPECT_EQ(host.text_levels[0], 3u);
    // A later step resumes the wait; a level above the mask ends it.
    host.requests_while_stopped = {6};
    // Level 6 is above the mask of 5 that the STOP loaded, so it goes through vector 24 + 6 = 30.
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.state, run_state::running);
    EXPECT_EQ(reg(PC), handler(30));
}

// A reset ends the wait whatever the mask, and its processing belongs to the same call: the PC is
// already at the reset routine when run_instruction returns.
TEST_F(exception_test, ResetEndsTheStopAndIsProcessedAtOnce) {
    processing(true);
    host.end_execution = answer::no;
    host.execute_routine = answer::yes;
    host.requests_while_stopped = {reset_request};
    poke_words(code_address, {0x4E72, 0x2000});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.state, run_state::running);
    EXPECT_EQ(reg(PC), 0x1400u);
}

TEST_F(exception_test, RteEndsAHandler) {
    processing(true);
    poke_words(code_address, {0x4E40});       // TRAP #0
    poke_words(handler(32), {0x4E73});        // RTE
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.flags.pending_exceptions, 1);
    // The RTE takes the 6 bytes of the short frame back off, returning SSP to its starting value
    // and the PC to the word after the TRAP.
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.flags.pending_exceptions, 0);
    EXPECT_EQ(reg(PC), 0x1002u);
    EXPECT_EQ(reg(SSP), stack_top);
}

TEST_F(exception_test, TraceFileLines) {
    host.trace_open = true;
    processing(true);
    poke_words(code_address, {0x4E40, 0xA000});
    poke_words(handler(32), {0x4E71});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_NE(host.trace_text.find("001000 TRAP #0\n"), std::string::npos);
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_NE(host.trace_text.find("001880 NOP\n"), std::string::npos) << host.trace_text;
    EXPECT_NE(host.trace_text.find("TRAP: Due to TRAP #0\n"), std::string::npos);
    // The handler is left without an RTE. Both program counters are moved together, since the next
    // fetch has to start at the new address and not continue in the handler.
    reg(PC) = m.registers.working_pc = 0x1002;
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_NE(host.trace_text.find("001002 A000: ILLEGAL INSTRUCTION\n"), std::string::npos);
    EXPECT_NE(host.trace_text.find("TRAP: 1010 Line emulator\n"), std::string::npos);
}

// What exception processing writes into the trace file, event by event.
TEST_F(exception_test, TraceFileTextsOfEvents) {
    struct trace_case {
        const char* name;
        std::vector<std::uint16_t> code;
        unsigned request;
        std::uint32_t a0;
        std::uint32_t sr;
        std::string text;
    };
    // The texts are compared exactly, including the number base: the disassembled line has TRAP
    // #10 in decimal, the event line has TRAP #A in hexadecimal. The interrupt case needs SR
    // 0x2000, since mask 7 would hold level 3 back, and the RTE needs user mode to be refused.
    const trace_case cases[] = {
        {"bus error", {0x3010}, 0, 0x5000, 0x2700, "001000 MOVE.W (A0),D0\nBUS ERROR\n"},
        {"address error", {0x3010}, 0, 0x2001, 0x2700, "001000 MOVE.W (A0),D0\nADRESS ERROR\n"},
        {"interrupt", {0x4E71}, 3, 0, 0x2000, "*** Has been the INT 3\n"},
        {"reset", {0x4E71}, reset_request, 0, 0x2700, "*** External RESET\n"},
        {"trap", {0x4E4A}, 0, 0, 0x2700, "001000 TRAP #10\nTRAP: Due to TRAP #A\n"},
        {"zero divide", {0x80FC, 0x0000}, 0, 0, 0x2700, "TRAP: Divide by zero\n"},
        {"privilege", {0x4E73}, 0, 0, 0x0000, "001000 RTE\nTRAP: Privilege violation\n"},
        {"extension word outside memory", {}, 0, 0, 0x2700, "002FFE 4EF9: ILLEGAL INSTRUCTION\n"},
    };
    for (const trace_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        processing(true);
        host.trace_open = true;
        poke_words(code_address, c.code);
        reg(A0) = c.a0;
        // An empty code list marks this case. 0x2FFE is the last word of its block, so the opcode
        // can be read but the address after it, from 0x3000 on, cannot. The trace then shows the
        // bare word in place of a disassembled JMP.
        if (c.code.empty()) {  // a JMP abs.L whose extension words lie past the block
            poke_words(0x2FFE, {0x4EF9});
            reg(PC) = m.registers.working_pc = 0x2FFE;
        }
        reg(SR) = c.sr;
        if (c.request != 0) m.requests.request_level(c.request);
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_NE(host.trace_text.find(c.text), std::string::npos) << host.trace_text;
    }
}

// SSP comes from the long at address 0 and the PC from the long at 4, with working_pc set to
// match. After the memory is cleared both become 0; the values of the earlier load must not
// survive.
TEST_F(machine_test, LoadResetVectors) {
    poke_long(0, 0x00007F00);
    poke_long(4, 0x00001234);
    load_reset_vectors(m);
    EXPECT_EQ(reg(SSP), 0x7F00u);
    EXPECT_EQ(reg(PC), 0x1234u);
    EXPECT_EQ(m.registers.working_pc, 0x1234u);
    m.memory.clear();
    load_reset_vectors(m);
    EXPECT_EQ(reg(SSP), 0u);
    EXPECT_EQ(reg(PC), 0u);
}

}  // namespace
}  // namespace machine::testing
