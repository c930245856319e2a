// The string helpers of the dialogs.
#include "toolkit/text_helpers.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"

namespace toolkit {

std::optional<std::string> substring(std::string_view text, int position, int n) {
    // The size is capped while still unsigned, so narrowing it to int cannot overflow; position
    // 256 of a 300-character text yields nothing.
    const int seen = static_cast<int>(std::min<std::size_t>(text.size(), 255));
    if (position < 1 || position > seen || n < 0) return std::nullopt;
    // substr stops at the end of the text when n asks for more: position 4 and n 9 of "ABCDE" give
    // "DE".
    return std::string(text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(n)));
}

std::string pad_left_zero(std::string_view text, int width) {
    std::string out;
    // Compared as int, so a negative width adds nothing and the unsigned subtraction runs only
    // when it cannot wrap. A longer text is kept whole.
    if (static_cast<int>(text.size()) < width) out.assign(static_cast<std::size_t>(width) - text.size(), '0');
    out += text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return out;
}

std::string trim_right(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    // An empty or all-blank text makes the search return npos, which becomes length 0.
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string to_binary16(std::uint16_t value) {
    std::string out(16, '0');
    for (int bit = 0; bit < 16; ++bit) {
        if ((value >> bit) & 1u) out[static_cast<std::size_t>(15 - bit)] = '1';
    }
    return out;
}

std::optional<std::uint32_t> parse_binary(std::string_view text) {
    // With at most 32 digits the shift below never pushes one out of the value.
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c != '0' && c != '1') return std::nullopt;
        value = (value << 1) | static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

int replace_char(std::string& text, char from, char to) {
    int count = 0;
    for (char& c : text) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

std::uint16_t hex_value(std::string_view text) {
    std::uint16_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else break;
        // The cast keeps the low 16 bits, so "12345" ends as 2345h.
        value = static_cast<std::uint16_t>((value << 4) | digit);
    }
    return value;
}

int text_cells(std::string_view utf8) { return static_cast<int>(platform::utf8_to_cp437(utf8).size()); }

}  // namespace toolkit
