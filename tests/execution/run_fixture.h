// A small simulator for the run loop tests: vectors in RAM at 000000-0003FF,
// code at 001000-001FFF, a stack at 007000-007FFF (SSP 008000, SR 2700), on a
// headless console that keeps the screen at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/execution.h"
#include "simulator/ui/voskar_state.h"

namespace ui::testing {

namespace key = platform::key;

class run_fixture : public ::testing::Test {
protected:
    platform::headless_console console;
    voskar_state state{console};
    std::vector<std::string> waits;   // the screen at each key wait, text only

    void SetUp() override {
        state.context.language = common::language::english;
        add_block("VECT", 0x0000, 0x400);
        add_block("PROG", 0x1000, 0x1000);
        add_block("STACK", 0x7000, 0x1000);
        state.machine.registers.slot[machine::reg_ssp] = 0x8000;
        state.machine.registers.slot[machine::reg_sr] = 0x2700;
        console.on_key_wait = [this](const platform::screen& s) { waits.push_back(platform::screen_dump(s)); };
    }
    void add_block(const char* name, std::uint32_t first, std::uint32_t size) {
        ASSERT_EQ(state.machine.memory.create_block(name, first, size), 0);
        for (machine::memory_block& b : state.machine.memory.blocks())
            if (b.first_address == first) b.type = machine::block_ram;
    }
    // Words into memory from the address on.
    void place(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) {
            ASSERT_EQ(state.machine.memory.write_byte_direct(address++, static_cast<std::uint8_t>(w >> 8)), 0);
            ASSERT_EQ(state.machine.memory.write_byte_direct(address++, static_cast<std::uint8_t>(w)), 0);
        }
    }
    void keys(std::initializer_list<platform::key_code> k) { console.push_keys(k); }
    void type(std::string_view text) { console.type_text(text); }
    std::uint32_t reg(int slot) const { return state.machine.registers.slot[static_cast<std::size_t>(slot)]; }
    std::uint32_t pc() const { return state.machine.registers.working_pc; }
    std::string row(int y) const { return platform::row_text(console.display(), y); }
    // The text of a row from a column on, as many characters as the expected text has.
    std::string at(int x, int y, std::size_t n) const { return row(y).substr(static_cast<std::size_t>(x - 1), n); }
    std::uint8_t attribute(int x, int y) const { return platform::cell_at(console.display(), x, y).attribute; }
    // True when one of the key waits showed the text.
    bool waited_with(std::string_view text) const {
        for (const std::string& w : waits)
            if (w.find(text) != std::string::npos) return true;
        return false;
    }
    int error_beeps() const {
        int n = 0;
        for (const platform::tone_record& t : console.tones()) n += t.frequency_hz == 1046 ? 1 : 0;
        return n;
    }
};

// 001000 MOVEQ #5,D0 / 001002 SUBQ.L #1,D0 / 001004 BNE.S 001002 / 001006 NOP / 001008 NOP:
// 001002 is passed five times; the run to 001007 ends after the first NOP.
inline constexpr std::initializer_list<std::uint16_t> countdown_loop = {0x7005, 0x5380, 0x66FC, 0x4E71, 0x4E71};

// 001000 BSR.W 00100C / 001004 NOP / 001006 NOP; 00100C MOVEQ #1,D1 / MOVEQ #2,D2 / RTS.
inline constexpr std::initializer_list<std::uint16_t> call_program = {0x6100, 0x000A, 0x4E71, 0x4E71, 0x4E71, 0x4E71,
                                                                     0x7201, 0x7402, 0x4E75};

}  // namespace ui::testing
