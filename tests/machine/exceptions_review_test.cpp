// Exception processing at its corners: what the error frames hold (the access
// they name, the I/N bit), the requests that end the stopped state of STOP,
// and the reset vectors read at start-up.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// A JMP abs.L whose second extension word lies past the end of its block: the
// bus error frame names the word that could not be read, a read, whether or
// not the trace file is open (with it open the disassembler itself reads).
TEST_F(exception_test, ExtensionWordOutsideMemoryFrameNamesTheWord) {
    for (const bool tracing : {false, true}) {
        SCOPED_TRACE(tracing ? "tracing" : "not tracing");
        reset_state();
        processing(true);
        host.trace_open = tracing;
        poke_words(0x2FFC, {0x4EF9, 0x0000});
        reg(PC) = m.registers.working_pc = 0x2FFC;
        // The access before: a write somewhere else.
        m.memory.access().address = 0x7123;
        m.memory.access().direction = 0;
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(reg(PC), handler(2));
        const std::uint32_t ssp = stack_top - 14;
        ASSERT_EQ(reg(SSP), ssp);
        EXPECT_EQ(peek_word(ssp) & 0x18, 0x10);  // a read, while executing
        EXPECT_EQ(peek_long(ssp + 2), 0x3000u);
        EXPECT_EQ(peek_long(ssp + 10), 0x2FFCu);
    }
}

// A reset pressed while the processor waits in STOP is taken in the same step,
// so that a run whose end address is the STOP does not end with it unanswered.
TEST_F(exception_test, ResetDuringStopIsProcessedAtOnce) {
    struct stop_reset_case {
        const char* name;
        answer end_execution;
        common::status_code result;
        std::uint32_t pc;
    };
    const stop_reset_case cases[] = {
        {"reset routine", answer::no, st::ok, 0x1400},
        {"end the run", answer::yes, st::interrupted_by_user, 0x1004},
    };
    for (const stop_reset_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        processing(true);
        host.end_execution = c.end_execution;
        host.execute_routine = answer::yes;
        host.requests_while_stopped = {reset_request};
        poke_words(code_address, {0x4E72, 0x2000});  // STOP #$2000
        EXPECT_EQ(run_instruction(m, host), c.result);
        EXPECT_EQ(m.state, run_state::running);
        EXPECT_EQ(m.requests.highest_request(), 0u);
        EXPECT_EQ(reg(PC), c.pc);
        EXPECT_EQ(m.flags.pending_exceptions, 0);
    }
}

// With exception processing off a request that ends the wait is only reported,
// and the program goes on after the STOP.
TEST_F(exception_test, StopEndsOnAReportedRequestWithProcessingOff) {
    struct reported_stop_case {
        const char* name;
        unsigned request;
        machine_text shown;
    };
    const reported_stop_case cases[] = {
        {"interrupt", 4, machine_text::pushed_interrupt},
        {"reset", reset_request, machine_text::reset},
    };
    for (const reported_stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        host.requests_while_stopped = {c.request};
        poke_words(code_address, {0x4E72, 0x2000});
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(m.state, run_state::running);
        EXPECT_EQ(reg(PC), 0x1004u);
        EXPECT_EQ(reg(SSP), stack_top);
        EXPECT_EQ(m.requests.highest_request(), 0u);
        EXPECT_EQ(m.flags.pending_exceptions, 0);
        EXPECT_EQ(host.texts, std::vector<machine_text>{c.shown});
    }
}

// An interrupt that ends the STOP but whose frame cannot be written becomes one
// bus error: one exception is being handled, not two.
TEST_F(exception_test, InterruptFrameFailingDuringStopCountsOnce) {
    processing(true);
    reg(SSP) = 0x8004;  // the PC of the short frame would go to 008000, past the stack block
    host.requests_while_stopped = {5};
    poke_words(code_address, {0x4E72, 0x2000});
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), handler(2));
    EXPECT_EQ(m.flags.pending_exceptions, 1);
    poke_words(handler(2), {0x4E73});  // RTE ends the one handler
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.flags.pending_exceptions, 0);
}

// "INT %d interruption disabled !" for every request at or below the mask that
// comes while stopped: pressed again after being taken back, or pending still at
// a later STOP.
TEST_F(exception_test, DisabledRequestIsShownEachTimeItComes) {
    processing(true);
    poke_words(code_address, {0x4E72, 0x2500, 0x4E72, 0x2500});  // STOP #$2500 twice
    host.requests_while_stopped = {3, 3, 3};  // on, off, on again
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(m.state, run_state::stopped);
    EXPECT_EQ(host.texts, (std::vector<machine_text>{machine_text::interrupt_disabled,
                                                     machine_text::interrupt_disabled}));
    // A level 6 ends the wait; its handler lowers nothing and the second STOP
    // finds level 3 still pending.
    host.texts.clear();
    poke_words(handler(30), {0x4E73});  // RTE
    host.requests_while_stopped = {6};
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), handler(30));
    EXPECT_EQ(run_instruction(m, host), st::ok);
    EXPECT_EQ(reg(PC), 0x1004u);
    EXPECT_EQ(run_instruction(m, host), st::ok);  // the second STOP
    EXPECT_EQ(m.state, run_state::stopped);
    EXPECT_EQ(host.texts, std::vector<machine_text>{machine_text::interrupt_disabled});
}

// The I/N bit of an error frame says whether the processor was executing an
// instruction: an exception that was only reported before (processing off, or a
// reset answered without its routine) leaves it executing instructions again.
TEST_F(exception_test, ErrorFrameAfterAReportedExceptionIsOneOfAnInstruction) {
    struct reported_case {
        const char* name;
        bool processing_before;
        std::vector<std::uint16_t> before;  // at 001000, run once
        std::uint32_t sr;
        unsigned request;
    };
    const reported_case cases[] = {
        {"illegal word, processing off", false, {0x4AFC}, 0x2700, 0},
        {"trace, processing off", false, {0x4E71}, 0xA700, 0},
        {"reset without its routine", true, {0x4E71}, 0x2700, reset_request},
    };
    for (const reported_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        processing(c.processing_before);
        host.execute_routine = answer::no;
        poke_words(code_address, c.before);
        if (c.request != 0) m.requests.request_level(c.request);
        reg(SR) = c.sr;
        EXPECT_EQ(run_instruction(m, host), st::ok);
        reg(SR) = 0x2700;
        processing(true);
        poke_words(reg(PC), {0x3010});  // MOVE.W (A0),D0 where nothing is
        reg(A0) = 0x5000;
        EXPECT_EQ(run_instruction(m, host), st::ok);
        ASSERT_EQ(reg(PC), handler(2));
        EXPECT_EQ(peek_word(reg(SSP)) & 0x08, 0) << std::hex << peek_word(reg(SSP));
    }
}

// Between step() and complete_step() the front end lists its windows, reading
// memory for the user; the error frame still names the instruction's access.
TEST_F(exception_test, WindowsDrawnBeforeTheDispatchLeaveTheFrameAlone) {
    processing(true);
    poke_words(code_address, {0x3080});  // MOVE.W D0,(A0) where nothing is
    reg(A0) = 0x5000;
    const common::status_code outcome = step(m, host);
    ASSERT_EQ(outcome, st::no_such_position);
    {
        monitor_access_guard monitor(m.memory);
        std::uint32_t at = code_address;
        std::uint16_t word = 0;
        ASSERT_EQ(m.memory.read_word(at, word), st::ok);
    }
    EXPECT_EQ(complete_step(m, host, outcome), st::ok);
    ASSERT_EQ(reg(PC), handler(2));
    EXPECT_EQ(peek_word(reg(SSP)) & 0x10, 0);  // a write
    EXPECT_EQ(peek_long(reg(SSP) + 2), 0x5000u);
}

// The reset vectors are the processor's own reads: a supervisor vector block
// gives them whatever SR holds at start-up (0, user mode).
TEST_F(machine_test, ResetVectorsFromASupervisorBlock) {
    m.memory.find_block(0)->type = block_rom | block_supervisor;
    poke_long(0, 0x00007F00);
    poke_long(4, 0x00001234);
    reg(SR) = 0;
    load_reset_vectors(m);
    EXPECT_EQ(reg(SSP), 0x7F00u);
    EXPECT_EQ(reg(PC), 0x1234u);
    EXPECT_EQ(m.registers.working_pc, 0x1234u);
}

}  // namespace
}  // namespace machine::testing
