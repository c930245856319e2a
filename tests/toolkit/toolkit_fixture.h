// A toolkit on the headless console, and helpers to script keys and read
// the screen back.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "simulator/ui/windows.h"

namespace ui::testing_support {

// The key that types the character.
inline platform::key_code k(char c) { return platform::key_for_character(static_cast<std::uint8_t>(c)); }

// The keys that type the text, then the extra keys.
inline std::vector<platform::key_code> keys(std::string_view typed,
                                            std::initializer_list<platform::key_code> then = {}) {
    std::vector<platform::key_code> out;
    for (char c : typed) out.push_back(platform::key_for_character(static_cast<std::uint8_t>(c)));
    out.insert(out.end(), then);
    return out;
}

class toolkit_screen : public ::testing::Test {
protected:
    void script(const std::vector<platform::key_code>& ks) {
        for (platform::key_code k : ks) con.push_key(k);
    }
    platform::screen& screen() { return con.display(); }
    // `count` characters of screen row y from column x (screen coordinates), as UTF-8.
    std::string text_at(int x, int y, int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(platform::cell_at(screen(), x + i, y).character));
        return platform::cp437_to_utf8(bytes);
    }
    // How many tones of that frequency were requested.
    int tones_of(int hz) const {
        return static_cast<int>(std::count_if(con.tones().begin(), con.tones().end(),
                                              [&](const platform::tone_record& t) { return t.frequency_hz == hz; }));
    }

    platform::headless_console con;
    console_context ctx{con, common::language::english};
};

}  // namespace ui::testing_support
