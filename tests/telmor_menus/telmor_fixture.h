// What the menu and dialog tests of telmor share: a headless console with a
// telmor context, key scripts written as text, and screen text read back by
// columns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/catalog.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace telmor_test {

using platform::key_code;

// The keys that type the text, then the extra keys.
inline std::vector<key_code> keys(std::string_view text, std::initializer_list<key_code> extra = {}) {
    std::vector<key_code> out;
    for (char c : text) out.push_back(platform::key_for_character(static_cast<std::uint8_t>(c)));
    out.insert(out.end(), extra);
    return out;
}

// Cells from..to of a screen row as UTF-8, trailing blanks removed.
inline std::string cells_text(const platform::screen& s, int row, int from, int to) {
    std::string cp437;
    for (int x = from; x <= to; ++x) cp437 += static_cast<char>(platform::cell_at(s, x, row).character);
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    return platform::cp437_to_utf8(cp437);
}

// The path line's text (columns 3 to 79 of row 25).
inline std::string path_text(const platform::screen& s) { return cells_text(s, 25, 3, 79); }

// A fresh telmor screen for each test, in English unless a test says otherwise.
class telmor_screen : public ::testing::Test {
protected:
    platform::headless_console console;
    toolkit::console_context ui{console, common::language::english};

    const platform::screen& screen() const { return console.display(); }
    void script(const std::vector<key_code>& keys) {
        for (key_code k : keys) console.push_key(k);
    }
};

}  // namespace telmor_test
