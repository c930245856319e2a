// telmor's local tools on a test console, and helpers to read cells back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace targetlink::testing_support {

// The keys that type the text ('\r' is Enter, ' ' Space).
inline std::vector<platform::key_code> typed(std::string_view text) {
    std::vector<platform::key_code> out;
    for (char c : text) out.push_back(platform::key_for_character(static_cast<std::uint8_t>(c)));
    return out;
}

// The CP437 bytes of `count` cells of row y from column x (screen coordinates).
inline std::string cell_bytes(const platform::screen& s, int x, int y, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(platform::cell_at(s, x + i, y).character));
    return out;
}

// The same without the blanks that end it.
inline std::string trimmed_cells(const platform::screen& s, int x, int y, int count) {
    std::string out = cell_bytes(s, x, y, count);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

}  // namespace targetlink::testing_support
