// run_instructions: many instructions at once, exactly as one run_instruction
// after another, stopping before any instruction that needs a step of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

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

// A port that posts a level-5 request when the program writes it, as a board's
// device raises its line in the middle of a run.
class requesting_port final : public port_hooks {
public:
    static constexpr std::uint32_t address = 0x3000;
    machine_state* machine = nullptr;

    int port_read_hook(std::uint32_t, bool, std::uint8_t&) override { return -1; }
    int port_write_hook(std::uint32_t at, std::uint8_t, bool, bool) override {
        if (at != address) return -1;
        machine->requests.request_level(5);
        return 0;
    }
    void port_written(std::uint32_t) override {}
};

// How a run went: the instructions run before the request was taken, and the state then.
struct run_record {
    std::uint64_t instructions = 0;
    common::status_code taken = 0;
    std::array<std::uint32_t, 19> slots{};
    std::uint32_t working_pc = 0;
};

class requests_in_a_burst_test : public run_instructions_test {
protected:
    requesting_port port;

    // Mask 0, so that any request is taken; the port in a block of its own.
    void prepare(const std::vector<std::uint16_t>& program) {
        reset_state();
        add_block("IO", requesting_port::address, 0x100, block_ram);
        port.machine = &m;
        m.memory.attach_ports(&port);
        const std::uint32_t ports[] = {requesting_port::address};
        m.memory.set_port_addresses(ports);
        m.registers.slot[reg_sr] = 0x2000;
        poke_words(code_address, program);
    }
    // run_instruction after run_instruction until one gives the request's outcome.
    run_record by_steps(const std::vector<std::uint16_t>& program, std::vector<unsigned> posted_in_stop) {
        prepare(program);
        host.requests_while_stopped = std::move(posted_in_stop);
        run_record r;
        for (; r.instructions < 100; ++r.instructions) {
            r.taken = step(m, host);
            if (r.taken != st::ok) break;
        }
        complete_step(m, host, r.taken);
        r.slots = m.registers.slot;
        r.working_pc = m.registers.working_pc;
        return r;
    }
    // One burst; the request comes as its outcome or, posted by an instruction,
    // as the outcome of the next step.
    run_record by_burst(const std::vector<std::uint16_t>& program, std::vector<unsigned> posted_in_stop) {
        prepare(program);
        host.requests_while_stopped = std::move(posted_in_stop);
        const run_result burst = run_instructions(m, host, {.steps = 100});
        run_record r;
        r.instructions = burst.steps;
        r.taken = burst.outcome;
        if (r.taken == st::ok) {
            EXPECT_TRUE(m.needs_attention());
            r.taken = step(m, host);
            complete_step(m, host, r.taken);
        } else {
            // The STOP whose wait the request ended is the burst's last instruction;
            // the step-by-step run counts it among the steps before the request.
            --r.instructions;
        }
        r.slots = m.registers.slot;
        r.working_pc = m.registers.working_pc;
        return r;
    }
};

// A request posted while a burst runs ends it where a step-by-step run takes it:
// after the instruction that posted it, or in the STOP whose wait saw it.
TEST_F(requests_in_a_burst_test, EndsTheBurstAtTheInstructionThatPostedIt) {
    struct request_case {
        const char* name;
        std::vector<std::uint16_t> program;
        std::vector<unsigned> posted_in_stop;  // by the host while STOP waits
        std::uint64_t before_request;          // instructions run before the request is taken
    };
    const std::uint16_t addq = 0x5280;  // ADDQ.L #1,D0
    const request_case cases[] = {
        {"by a port write", {addq, addq, addq, 0x13C0, 0x0000, 0x3000, addq, addq, addq}, {}, 4},
        {"by the host during STOP", {addq, addq, 0x4E72, 0x2000, addq, addq, addq}, {5}, 2},
    };
    for (const request_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_record single = by_steps(c.program, c.posted_in_stop);
        const run_record burst = by_burst(c.program, c.posted_in_stop);
        EXPECT_EQ(single.instructions, c.before_request);
        EXPECT_EQ(single.taken, st::interrupt_detected);
        EXPECT_EQ(burst.instructions, single.instructions);
        EXPECT_EQ(burst.taken, single.taken);
        EXPECT_EQ(burst.working_pc, single.working_pc);
        EXPECT_EQ(burst.slots, single.slots);
        EXPECT_EQ(reg(reg_d0), c.before_request < 3 ? 2U : 3U);
    }
}

// Every instruction that writes SR raises attention when T ends up set, so that a
// burst ends right after it and the next step takes the trace. A writer that
// stored SR without set_status_register would let the burst run on.
TEST_F(run_instructions_test, EachStatusRegisterWriterThatSetsTEndsTheBurst) {
    struct writer_case {
        const char* name;
        std::vector<std::uint16_t> writer;
        std::uint32_t sr_before;  // T clear: the burst must end right after the writer
    };
    const writer_case cases[] = {
        {"MOVE #$A700,SR", {0x46FC, 0xA700}, 0x2700},
        {"ORI #$8000,SR", {0x007C, 0x8000}, 0x2700},
        {"EORI #$8000,SR", {0x0A7C, 0x8000}, 0x2700},
        {"RTE to a frame with T", {0x4E73}, 0x2700},
    };
    for (const writer_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        std::vector<std::uint16_t> code(0x400, 0x5280);
        std::copy(c.writer.begin(), c.writer.end(), code.begin() + 2);
        poke_words(code_address, code);
        // The frame RTE returns to: SR A700 and the ADDQs after the writer.
        reg(reg_ssp) = stack_top - 6;
        poke_words(stack_top - 6, {0xA700});
        poke_long(stack_top - 4, code_address + 0x100);
        reg(reg_sr) = c.sr_before;
        const run_result r = run_instructions(m, host, {.steps = 100});
        EXPECT_EQ(r.steps, 3U);
        EXPECT_EQ(reg(reg_d0), 2U);
        EXPECT_NE(sr() & sr_t, 0U);
        EXPECT_EQ(step(m, host), st::trace_trap);
    }
}

// The same at the level of one instruction, for every writer, ANDI too (which
// can only keep a T already set): after the writer the attention byte is raised.
TEST_F(run_instructions_test, EachStatusRegisterWriterRaisesAttentionForT) {
    struct writer_case {
        const char* name;
        std::vector<std::uint16_t> writer;
        std::uint32_t sr_before;
    };
    const writer_case cases[] = {
        {"MOVE #$A700,SR", {0x46FC, 0xA700}, 0x2700},
        {"ANDI #$FFFF,SR", {0x027C, 0xFFFF}, 0xA700},
        {"ORI #$8000,SR", {0x007C, 0x8000}, 0x2700},
        {"EORI #$8000,SR", {0x0A7C, 0x8000}, 0x2700},
        {"RTE to a frame with T", {0x4E73}, 0x2700},
    };
    for (const writer_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        poke_words(code_address, c.writer);
        reg(reg_ssp) = stack_top - 6;
        poke_words(stack_top - 6, {0xA700});
        poke_long(stack_top - 4, code_address + 0x100);
        reg(reg_sr) = c.sr_before;
        m.attention = 0;
        EXPECT_EQ(step(m, host), (c.sr_before & sr_t) != 0 ? st::trace_trap : st::ok);
        EXPECT_NE(sr() & sr_t, 0U);
        EXPECT_NE(m.attention, 0) << "the writer stored SR without raising attention";
    }
}

}  // namespace
}  // namespace machine::testing
