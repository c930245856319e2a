// run_instructions: many instructions at once, exactly as one run_instruction
// after another, stopping before any instruction that needs a step of its own.
#include <gtest/gtest.h>

#include "simulator/machine/step.h"
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// ADDQ.L #1,D0 over and over: 5280 is one word, so every step is one instruction.
class run_instructions_test : public machine_test {
protected:
    void SetUp() override {
        machine_test::SetUp();
        std::vector<std::uint16_t> code(0x400, 0x5280);
        poke_words(code_address, code);
    }
};

// Each cause of attention stops the burst before the next instruction, which
// then is a step of its own.
TEST_F(run_instructions_test, EachCauseOfAttentionStopsTheBurst) {
    struct attention_case {
        const char* name;
        void (*raise)(machine_state&, recording_host&);
    };
    const attention_case cases[] = {
        {"a request posted", [](machine_state& machine, recording_host&) { machine.requests.request_level(3); }},
        {"T set", [](machine_state& machine, recording_host&) { machine.registers.slot[reg_sr] |= sr_t; }},
        {"stopped", [](machine_state& machine, recording_host&) { machine.state = run_state::stopped; }},
        {"halted", [](machine_state& machine, recording_host&) { machine.state = run_state::halted; }},
        {"the trace file open", [](machine_state&, recording_host& h) { h.trace_open = true; }},
    };
    for (const attention_case& c : cases) {
        SCOPED_TRACE(c.name);
        m.requests.clear_requests();
        m.registers.slot[reg_sr] = 0x2700;
        m.state = run_state::running;
        host.trace_open = false;
        reg(reg_d0) = 0;
        m.registers.working_pc = code_address;
        EXPECT_FALSE(m.needs_attention());
        const run_result first = run_instructions(m, host, {.steps = 10});
        EXPECT_EQ(first.steps, 10U);
        EXPECT_EQ(reg(reg_d0), 10U);
        c.raise(m, host);
        const run_result second = run_instructions(m, host, {.steps = 10});
        EXPECT_EQ(second.steps, 0U);
        EXPECT_EQ(reg(reg_d0), 10U);
        EXPECT_EQ(m.registers.working_pc, code_address + 20);
    }
}

TEST_F(run_instructions_test, StopsAtTheCountAtTheEndAddressAndAtAnOutcome) {
    run_result r = run_instructions(m, host, {.steps = 7});
    EXPECT_EQ(r.steps, 7U);
    EXPECT_EQ(r.address, code_address + 12);
    EXPECT_EQ(reg(reg_pc), code_address + 14);
    // Past the end address only outside subroutines.
    r = run_instructions(m, host, {.steps = 100, .end_address = code_address + 30});
    EXPECT_EQ(m.registers.working_pc, code_address + 32);
    EXPECT_EQ(r.steps, 9U);
    // A non-zero outcome ends the burst after its dispatch: DIVU #0,D0 with
    // exception processing off is shown and the run goes on.
    poke_words(m.registers.working_pc, {0x80FC, 0x0000});
    r = run_instructions(m, host, {.steps = 100});
    EXPECT_EQ(r.steps, 1U);
    EXPECT_EQ(r.outcome, st::zero_divide);
    EXPECT_EQ(r.result, st::ok);
    EXPECT_EQ(host.statuses, std::vector<common::status_code>{st::zero_divide});
}

// The same program run by bursts and by single steps ends in the same state.
TEST_F(run_instructions_test, BurstsAndSingleStepsAgree) {
    machine_state single;
    ASSERT_EQ(single.memory.create_block("PROG", code_address, 0x2000), st::ok);
    single.memory.find_block(code_address)->type = block_ram;
    std::copy_n(m.memory.store().begin() + m.memory.find_block(code_address)->first_index, 0x800,
                single.memory.store().begin());
    single.registers = m.registers;
    null_host quiet;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(run_instruction(single, quiet), st::ok);
    EXPECT_EQ(run_instructions(m, host, {.steps = 300}).steps, 300U);
    EXPECT_EQ(m.registers.slot, single.registers.slot);
    EXPECT_EQ(m.registers.working_pc, single.registers.working_pc);
}

}  // namespace
}  // namespace machine::testing
