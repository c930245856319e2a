// What the BLOCKS tests share: a headless console that plays a key script, the
// screens it showed at every key wait, a simulator on the default memory map with
// voskar's port hooks attached, in English, and a scratch directory that is the
// current one for the test's life.
//
//   scratch_directory   a fresh temporary directory, made current, removed after
//   blocks_test         the fixture
//     type / press        keys into the script ('\r' Enter, '\x1b' ESC)
//     was_shown           some screen at a key wait held the text
//     status_messages     the status boxes shown (row 24 at each wait, trimmed)
//     window7_row         row r of window 7 (34 cells) at a key wait
//     blocks_text         the memory map as "NAME first-last TYPE" lines
//     byte_at
//   cells, dump_row, trimmed   pieces of screen rows
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/block_dialogs.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"
#include "tests/support/key_waits.h"
#include "tests/support/scratch_files.h"

namespace blocks_test {

// A scratch directory (see tests/support/scratch_files.h) named blocks-XXXXXX, the
// current one for its life.
struct scratch_directory : test_support::current_scratch_directory {
    scratch_directory() : test_support::current_scratch_directory("blocks-") {}
};

// The substring of n screen cells from the 1-based column of a row of UTF-8 text.
inline std::string cells(const std::string& utf8, int column, int n) {
    std::string out;
    int at = 0;
    int taken = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++at;
        if (at < column || at >= column + n) continue;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++taken;
        out += c;
    }
    return out + std::string(static_cast<std::size_t>(n - taken), ' ');
}

// Screen row y (1-based) of a screen dump.
inline std::string dump_row(const std::string& dump, int y) {
    std::size_t at = 0;
    for (int i = 1; i < y; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
}

inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class blocks_test : public ::testing::Test {
protected:
    scratch_directory dir;
    platform::headless_console console;
    test_support::key_waits waits{console};
    ui::voskar_state state{console};
    ui::voskar_ports hooks{state};

    void SetUp() override {
        state.context.language = common::language::english;
        ui::create_default_memory_map(state);
    }

    void type(std::string_view text) {
        for (char c : text) console.push_key(static_cast<platform::key_code>(static_cast<unsigned char>(c)));
    }
    void press(platform::key_code k) { console.push_key(k); }
    bool was_shown(std::string_view text) const { return waits.seen(text); }

    // The first row of every status box a key was waited on, in order.
    std::vector<std::string> status_messages() const {
        std::vector<std::string> out;
        for (const platform::screen& s : waits.screens()) {
            if (platform::row_attributes(s, 24)[0] != 0x4F) continue;  // no status box up
            out.push_back(trimmed(platform::row_text(s, 24)));
        }
        return out;
    }
    // Row r (1-based) of window 7 (screen columns 46 to 79) on the screen of key wait w.
    std::string window7_row(std::size_t w, int r) const {
        return cells(platform::row_text(waits.screens().at(w), 1 + r), 46, 34);
    }
    // Row r of window 7 now.
    std::string window7_now(int r) const { return cells(platform::row_text(console.display(), 1 + r), 46, 34); }
    // The error beeps (1046 Hz) sounded so far.
    int error_beeps() const {
        int n = 0;
        for (const auto& t : console.tones()) n += t.frequency_hz == toolkit::error_beep_hz ? 1 : 0;
        return n;
    }

    machine::memory_map& memory() { return state.machine.memory; }
    // "NAME first-last TYPE" per block, in address order ("*****" for no type).
    std::string blocks_text() const {
        std::string out;
        for (const machine::memory_block& b : state.machine.memory.blocks()) {
            char line[64];
            const std::string_view type = machine::block_type_name(b.type);
            std::snprintf(line, sizeof line, "%.*s %06X-%06X %s\n", static_cast<int>(b.name_view().size()),
                          b.name_view().data(), static_cast<unsigned>(b.first_address),
                          static_cast<unsigned>(b.last_address), type.empty() ? "*****" : std::string(type).c_str());
            out += line;
        }
        return out;
    }
    std::uint8_t byte_at(std::uint32_t address) const {
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        EXPECT_EQ(state.machine.memory.read_byte_direct(address, byte, index), common::status::ok) << address;
        return byte;
    }
    void set_byte(std::uint32_t address, std::uint8_t byte) {
        ASSERT_EQ(memory().write_byte_direct(address, byte), common::status::ok);
    }
};

// The default memory map as blocks_text gives it.
inline constexpr std::string_view default_blocks =
    "VECT_EXC 000000-0003FF ROM\n"
    "RAM 025000-028FFF RAM\n"
    "STACK 03FE00-03FFFF RAM\n"
    "PORTS 060000-06005F RAM\n";

}  // namespace blocks_test
