// What the I/O port and stack window tests share: a headless console that plays
// a key script, the screen as it stood at every key read (so that a test sees
// the message a dialog waited on), and a simulator on the default memory map
// with an S_RAM block, voskar's port hooks attached, in English.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"
#include "tests/support/key_waits.h"

namespace ui::testing {

// Screen row y (1-based) of a screen dump.
inline std::string dump_row(const std::string& dump, int y) {
    std::size_t at = 0;
    for (int i = 1; i < y; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
}

// n screen cells from the 1-based column of a row given as UTF-8 (a frame's
// lines take three bytes each).
inline std::string cells(const std::string& utf8, int column, int n) {
    std::string out;
    int at = 0;     // the cell of the byte looked at
    int taken = 0;  // cells copied
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++at;
        if (at < column || at >= column + n) continue;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++taken;
        out += c;
    }
    return out + std::string(static_cast<std::size_t>(n - taken), ' ');
}

// The simulator on the default map (VECT_EXC ROM, RAM, STACK, PORTS) plus
// SUPER, an S_RAM block at 070000, with the port hooks attached.
class ports_test : public ::testing::Test {
protected:
    static constexpr std::uint32_t super_block = 0x070000;

    platform::headless_console console;
    test_support::key_waits waits{console};
    voskar_state state{console};
    voskar_ports hooks{state};

    void SetUp() override {
        state.context.language = common::language::english;
        create_default_memory_map(state);
        ASSERT_EQ(state.machine.memory.create_block("SUPER", super_block, 0x10), common::status::ok);
        state.machine.memory.find_block(super_block)->type = machine::block_supervisor | machine::block_ram;
    }

    // Adds the keys that type the text, one character code a key ('\r' is Enter, '\x1b' ESC).
    void type(std::string_view text) {
        for (char c : text) console.push_key(static_cast<platform::key_code>(static_cast<unsigned char>(c)));
    }
    void press(platform::key_code k) { console.push_key(k); }
    // True when some screen a key was read on held the text.
    bool was_shown(std::string_view text) const { return waits.seen(text); }
    // The error beeps (1046 Hz) sounded so far.
    int error_beeps() const {
        int n = 0;
        for (const auto& t : console.tones()) n += t.frequency_hz == 1046 ? 1 : 0;
        return n;
    }

    machine::memory_map& memory() { return state.machine.memory; }
    // Supervisor (SR 2700) or user mode (SR 0700).
    void set_supervisor(bool on) { state.machine.registers.slot[machine::reg_sr] = on ? 0x2700 : 0x0700; }
    // Screen row y now.
    std::string row(int y) const { return platform::row_text(console.display(), y); }
    // The attribute of the cell at screen column x, row y.
    std::uint8_t attribute_at(int x, int y) const {
        return platform::row_attributes(console.display(), y)[static_cast<std::size_t>(x - 1)];
    }
    // A port defined straight in the table.
    void define(std::uint32_t address, std::uint8_t type, bool shown = false) {
        const int position = state.ports.add_port(memory(), address, type);
        ASSERT_GE(position, 0);
        if (shown) state.ports.at(position).shown = port_shown;
    }
};

}  // namespace ui::testing
