// Hex digits as the machine's files, memory texts and disassembly write and read them.
//
//   hex_digits          "0123456789ABCDEF": the upper-case digit of a value 0-15
//   hex_digit_value()   the value of a hex digit of either case, -1 for any other character
//   hex_number()        the value of 1 to max_digits hex digits of either case, or none
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

// The upper-case digit of each value 0-15.
inline constexpr char hex_digits[] = "0123456789ABCDEF";

// 0-15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for any other character.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of a text of 1 to max_digits (at most 8) hex digits; none when it is
// empty, longer or holds any other character.
constexpr std::optional<std::uint32_t> hex_number(std::string_view text, std::size_t max_digits) {
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace machine
