// A small machine for the instruction tests: vectors in RAM at 000000, code at
// 001000, data at 002000, a stack block at 007000-007FFF, and a host that
// records what the machine shows and answers as told.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "simulator/machine/exceptions.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/step.h"

namespace machine::testing {

inline constexpr std::uint32_t code_address = 0x1000;
inline constexpr std::uint32_t data_address = 0x2000;
inline constexpr std::uint32_t stack_top = 0x8000;

// Records messages, statuses and trace text; answers from its fields.
class recording_host final : public host {
public:
    std::vector<common::status_code> statuses;  // show_status calls
    std::vector<machine_text> texts;            // show_text calls
    std::vector<unsigned> text_levels;          // their levels
    std::string trace_text;                     // everything traced
    bool trace_open = false;                    // tracing() answer
    answer end_execution = answer::no;          // "End execution (Y/N)? "
    answer execute_routine = answer::yes;       // "Must execute exception routine (Y/N)?"
    vector_choice vector{};                     // INTERRUPT SIMULATION answer
    std::vector<unsigned> requests_while_stopped;  // toggled one per wait, then give up
    int stop_windows_opened = 0;

    void show_status(common::status_code s) override { statuses.push_back(s); }
    void show_text(machine_text t, unsigned level) override {
        texts.push_back(t);
        text_levels.push_back(level);
    }
    answer ask_reset(reset_question q) override {
        return q == reset_question::end_execution ? end_execution : execute_routine;
    }
    vector_choice ask_interrupt_vector(unsigned) override { return vector; }
    void stop_window(bool open) override { stop_windows_opened += open ? 1 : 0; }
    stop_wait wait_for_request(machine_state& m) override {
        if (requests_while_stopped.empty()) return stop_wait::give_up;
        m.requests.request_level(requests_while_stopped.front());
        requests_while_stopped.erase(requests_while_stopped.begin());
        return stop_wait::keep_waiting;
    }
    bool tracing() const override { return trace_open; }
    void trace(std::string_view text) override { trace_text.append(text); }
};

// A register slot and its value.
struct reg_value {
    int slot;
    std::uint32_t value;
};

// Bytes at an address.
struct mem_value {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

// One instruction run from 001000: the state before, the outcome of step() and
// the state after. SR starts at 2700 (supervisor, mask 7) unless `before` sets it.
struct instruction_case {
    std::string name;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    std::vector<mem_value> memory;
    common::status_code outcome;
    std::vector<reg_value> after;
    std::vector<mem_value> memory_after;
};

class machine_test : public ::testing::Test {
protected:
    machine_state m;
    recording_host host;

    void SetUp() override {
        add_block("VECT", 0x000000, 0x400, block_ram);
        add_block("PROG", code_address, 0x2000, block_ram);
        add_block("STACK", 0x7000, 0x1000, block_ram);
        m.registers.slot[reg_sr] = 0x2700;
        m.registers.slot[reg_ssp] = stack_top;
        m.registers.slot[reg_usp] = 0x7800;
        m.registers.working_pc = code_address;
        m.registers.slot[reg_pc] = code_address;
    }

    void add_block(const char* name, std::uint32_t first, std::uint32_t size, std::uint8_t type) {
        ASSERT_EQ(m.memory.create_block(name, first, size), common::status::ok);
        m.memory.find_block(first)->type = type;
    }

    // Bytes into memory, no rule applied.
    void poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes) ASSERT_EQ(m.memory.write_byte_direct(address++, b), common::status::ok);
    }
    // Words into memory, high byte first.
    void poke_words(std::uint32_t address, const std::vector<std::uint16_t>& words) {
        for (std::uint16_t w : words) {
            poke(address, {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
            address += 2;
        }
    }
    void poke_long(std::uint32_t address, std::uint32_t value) {
        poke_words(address, {static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value)});
    }
    std::uint8_t peek(std::uint32_t address) {
        std::uint8_t b = 0;
        std::uint16_t index = 0;
        EXPECT_EQ(m.memory.read_byte_direct(address, b, index), common::status::ok) << std::hex << address;
        return b;
    }
    std::uint32_t peek_long(std::uint32_t address) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | peek(address + static_cast<std::uint32_t>(k));
        return v;
    }
    std::uint16_t peek_word(std::uint32_t address) {
        return static_cast<std::uint16_t>(peek(address) << 8 | peek(address + 1));
    }
    std::uint32_t& reg(int slot) { return m.registers.slot[static_cast<std::size_t>(slot)]; }
    std::uint32_t sr() const { return m.registers.slot[reg_sr]; }

    // Runs one case: sets it up, steps once, compares.
    void run_case(const instruction_case& c) {
        SCOPED_TRACE(c.name);
        poke_words(code_address, c.code);
        for (const mem_value& v : c.memory) poke(v.address, v.bytes);
        for (const reg_value& r : c.before) reg(r.slot) = r.value;
        if (std::any_of(c.before.begin(), c.before.end(), [](const reg_value& r) { return r.slot == reg_pc; }))
            m.registers.working_pc = reg(reg_pc);
        EXPECT_EQ(step(m, host), c.outcome);
        for (const reg_value& r : c.after)
            EXPECT_EQ(reg(r.slot), r.value) << "slot " << r.slot << std::hex << " got " << reg(r.slot)
                                            << " want " << r.value;
        for (const mem_value& v : c.memory_after)
            for (std::size_t k = 0; k < v.bytes.size(); ++k)
                EXPECT_EQ(peek(v.address + static_cast<std::uint32_t>(k)), v.bytes[k])
                    << std::hex << "at " << v.address + k;
    }

    // A fresh machine state for the next case of a table.
    void reset_state() {
        m.memory.clear();
        m.memory.access() = access_state{};
        m.registers = register_file{};
        m.flags = machine_flags{};
        m.attention = 0;
        m.requests = request_list{&m.attention};  // a request raises attention, as in a new machine
        m.immediate_cell = 0;
        m.instruction_address = 0;
        m.outcome_access = access_state{};
        m.state = run_state::running;
        m.refused_level = 0;
        m.vector_taken = false;
        host = recording_host{};
        SetUp();
    }

    void run_cases(const std::vector<instruction_case>& cases) {
        for (const instruction_case& c : cases) {
            reset_state();
            run_case(c);
        }
    }
};

// The machine with every vector pointing at a handler of its own (0x1800 + 4 ×
// vector number), a reset SSP of 007F00 and a reset PC of 001400.
class exception_test : public machine_test {
protected:
    void SetUp() override {
        machine_test::SetUp();
        for (std::uint32_t v = 2; v < 64; ++v) poke_long(4 * v, 0x1800 + 4 * v);
        poke_long(0, 0x7F00);  // reset SSP
        poke_long(4, 0x1400);  // reset PC
    }
    void processing(bool on) { m.flags.exception_processing = on ? 1 : 0; }
    std::uint32_t handler(std::uint32_t vector) const { return 0x1800 + 4 * vector; }
};

// Register slot names for the tables.
inline constexpr int D0 = 0, D1 = 1, D2 = 2, D3 = 3, D7 = 7;
inline constexpr int A0 = 8, A1 = 9, A6 = 14, USP = reg_usp, SSP = reg_ssp, PC = reg_pc, SR = reg_sr;

}  // namespace machine::testing
