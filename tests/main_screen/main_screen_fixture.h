// voskar's main screen on a console of the tests: the default memory map with
// the demo program at 025000, the reset values taken, the main screen drawn.
//
//   main_screen_test   a voskar_state on a headless console, in a language; the
//                      screen noted at every key wait; screen readers
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/main_screen.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"
#include "tests/support/key_waits.h"

namespace main_screen_test {

// The demo program: MOVEQ #0,D0; ADDQ.W #1,D0; MOVE.B D0,$60000; CMPI.W #$A,D0; BNE; STOP #$2700.
inline constexpr std::uint16_t demo_words[] = {0x7000, 0x5240, 0x13C0, 0x0006, 0x0000, 0x0C40,
                                               0x000A, 0x66F2, 0x4E72, 0x2700};

class main_screen_test : public ::testing::Test {
protected:
    // The state of a start-up in the language, with the main screen drawn.
    void start(common::language lang) {
        state.context.language = lang;
        ui::create_default_memory_map(state);
        std::uint32_t address = 0x025000;
        for (std::uint16_t w : demo_words) ASSERT_EQ(state.machine.memory.write_word(address, w), common::status::ok);
        {
            machine::monitor_access_guard monitor(state.machine.memory);
            std::uint32_t vectors = 0;  // SSP, then PC
            ASSERT_EQ(state.machine.memory.write_long(vectors, 0x00040000), common::status::ok);
            ASSERT_EQ(state.machine.memory.write_long(vectors, 0x00025000), common::status::ok);
        }
        ui::take_reset_values(state);
        state.machine.registers.slot[machine::reg_sr] = 0x2700;
        ui::draw_main_screen(state);
    }
    void SetUp() override { start(common::language::english); }

    platform::screen& screen() { return con.display(); }
    // `count` characters of screen row y from column x, as UTF-8.
    std::string text_at(int x, int y, int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(platform::cell_at(screen(), x + i, y).character));
        return platform::cp437_to_utf8(bytes);
    }
    std::uint8_t attribute_at(int x, int y) { return platform::cell_at(screen(), x, y).attribute; }
    // Screen row y (1-based) of a dump.
    static std::string dump_row(const std::string& dump, int y) {
        std::size_t from = 0;
        for (int i = 1; i < y && from != std::string::npos; ++i) {
            from = dump.find('\n', from);
            if (from != std::string::npos) ++from;
        }
        if (from == std::string::npos) return {};
        return dump.substr(from, dump.find('\n', from) - from);
    }
    int tones_of(int hz) const {
        return static_cast<int>(std::count_if(con.tones().begin(), con.tones().end(),
                                              [&](const platform::tone_record& t) { return t.frequency_hz == hz; }));
    }
    // True when some key wait saw the text.
    bool seen(std::string_view text) const { return waits.seen(text); }

    platform::headless_console con;
    test_support::key_waits waits{con};
    ui::voskar_state state{con};
};

// The key that types the character.
inline platform::key_code k(char c) { return platform::key_for_character(static_cast<std::uint8_t>(c)); }

}  // namespace main_screen_test
