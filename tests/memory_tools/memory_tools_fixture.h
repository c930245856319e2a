// What the memory display and memory tool tests share: a simulator on the
// default memory map (VECT_EXC ROM 000000-0003FF, RAM 025000-028FFF, STACK
// 03FE00-03FFFF, PORTS 060000-06005F) in English on a headless console that
// plays a key script and keeps the screen of every key wait.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/memory_display.h"
#include "simulator/ui/memory_tools.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"
#include "tests/support/key_waits.h"

namespace ui::testing {

namespace key = platform::key;

class memory_tools_test : public ::testing::Test {
protected:
    static constexpr std::uint32_t ram = 0x025000;
    static constexpr std::uint32_t ram_last = 0x028FFF;
    static constexpr std::uint32_t stack = 0x03FE00;

    platform::headless_console console;
    test_support::key_waits waits{console};
    voskar_state state{console};

    void SetUp() override {
        state.context.language = common::language::english;
        create_default_memory_map(state);
    }

    machine::memory_map& memory() { return state.machine.memory; }

    // Adds the keys that type the text ('\r' is Enter, '\x1b' ESC).
    void type(std::string_view text) { console.type_text(text); }
    void press(std::initializer_list<platform::key_code> keys) { console.push_keys(keys); }

    // Bytes from the address, stored with no rule.
    void put(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) ASSERT_EQ(memory().write_byte_direct(address++, b), common::status::ok);
    }
    void put_text(std::uint32_t address, std::string_view text) {
        for (char c : text) ASSERT_EQ(memory().write_byte_direct(address++, static_cast<std::uint8_t>(c)), common::status::ok);
    }
    // The stored byte at the address (-1 when unmapped).
    int byte_at(std::uint32_t address) const {
        std::uint8_t b = 0;
        std::uint16_t index = 0;
        return state.machine.memory.read_byte_direct(address, b, index) == common::status::ok ? b : -1;
    }
    // count stored bytes from the address as text.
    std::string bytes_at(std::uint32_t address, std::size_t count) const {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(byte_at(address + static_cast<std::uint32_t>(i))));
        return out;
    }
    // The whole used store and the block limits, to see that nothing changed.
    std::vector<std::uint32_t> snapshot() const {
        std::vector<std::uint32_t> out;
        for (const auto& b : state.machine.memory.blocks()) {
            out.push_back(b.first_address);
            out.push_back(b.last_address);
        }
        const auto store = state.machine.memory.store();
        out.insert(out.end(), store.begin(), store.begin() + state.machine.memory.next_free_index());
        return out;
    }

    // count characters of screen row y from column x now, as UTF-8.
    std::string text_at(int x, int y, int count) const {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(platform::cell_at(console.display(), x + i, y).character));
        return platform::cp437_to_utf8(bytes);
    }
    std::uint8_t attribute_at(int x, int y) const { return platform::cell_at(console.display(), x, y).attribute; }
    std::string row(int y) const { return platform::row_text(console.display(), y); }
    // count characters of screen row y from column x at key wait n, as UTF-8.
    std::string text_at_wait(std::size_t n, int x, int y, int count) const {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(platform::cell_at(waits.screens().at(n), x + i, y).character));
        return platform::cp437_to_utf8(bytes);
    }
    // Screen row y of the screen at key wait n, as UTF-8.
    std::string row_at_wait(std::size_t n, int y) const { return platform::row_text(waits.screens().at(n), y); }
    // True when some key wait's screen held the text.
    bool seen(std::string_view text) const { return waits.seen(text); }
    // The number of key waits whose screen held the text.
    int times_seen(std::string_view text) const {
        return static_cast<int>(std::count_if(waits.dumps().begin(), waits.dumps().end(),
                                              [&](const std::string& d) { return d.find(text) != std::string::npos; }));
    }
    // The first key wait whose screen held the text (waits.size() when none).
    std::size_t first_wait_with(std::string_view text) const {
        const auto& d = waits.dumps();
        return static_cast<std::size_t>(std::find_if(d.begin(), d.end(), [&](const std::string& s) {
                                            return s.find(text) != std::string::npos;
                                        }) - d.begin());
    }
    int tones_of(int hz) const {
        return static_cast<int>(std::count_if(console.tones().begin(), console.tones().end(),
                                              [&](const platform::tone_record& t) { return t.frequency_hz == hz; }));
    }
    int error_beeps() const { return tones_of(1046); }
};

}  // namespace ui::testing
