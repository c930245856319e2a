// The string helpers of the dialogs.
//
//   substring            n characters from a 1-based position
//   pad_left_zero        leading zeros up to a width, upper case
//   trim_right           without trailing blanks
//   to_binary16, parse_binary   16 bits as '0'/'1' text, and back
//   replace_char         every `from` by `to`
//   hex_value            the 16-bit value of leading hexadecimal digits
//   text_cells           the cells a UTF-8 text takes on the screen
//   (add_default_extension is common/file_names.h)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

// n characters of the text from the 1-based position; nothing when the text
// is shorter than the position (at most 255 characters are looked at).
std::optional<std::string> substring(std::string_view text, int position, int n);
// Puts '0' characters in front up to the width and turns the text to upper case.
std::string pad_left_zero(std::string_view text, int width);
// The text without its trailing blanks.
std::string trim_right(std::string_view text);
// 16 characters '0'/'1', most significant bit first.
std::string to_binary16(std::uint16_t value);
// The value of a text of '0' and '1' (last character = bit 0); nothing at any
// other character or for an empty text or more than 32 digits.
std::optional<std::uint32_t> parse_binary(std::string_view text);
// Replaces every `from` by `to`; returns how many were replaced.
int replace_char(std::string& text, char from, char to);
// The 16-bit value of the hexadecimal digits (either case) at the front of the
// text; reading stops at the first other character; only the last four digits
// count.
std::uint16_t hex_value(std::string_view text);
// The cells UTF-8 text takes on the screen (one per CP437 character written).
int text_cells(std::string_view utf8);

}  // namespace toolkit
