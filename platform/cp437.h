// The PC character set, code page 437, and its Unicode equivalents.
//
//   cp437_to_unicode    the Unicode character of a CP437 byte
//   unicode_to_cp437    the CP437 byte of a Unicode character, if it has one
//   utf8_to_cp437       UTF-8 text as CP437 bytes ('?' for what CP437 lacks)
//   cp437_to_utf8       CP437 bytes as UTF-8 text
//   append_utf8         one Unicode character onto UTF-8 text
//   decode_utf8         one Unicode character from the front of UTF-8 text
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for a CP437 byte (0x00 is a blank; the control
// range shows the PC's glyphs: 0x01 is U+263A and so on).
char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte of a Unicode character; characters below 0x80 map to
// themselves; nothing when CP437 has no such character.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// UTF-8 text as CP437 bytes; characters CP437 lacks and malformed bytes become '?'.
std::string utf8_to_cp437(std::string_view utf8);

// CP437 bytes as UTF-8, the control range shown as the PC's glyphs except
// 0x00, shown as a blank.
std::string cp437_to_utf8(std::string_view bytes);

// Appends one Unicode character to UTF-8 text.
void append_utf8(std::string& out, char32_t ch);

// One Unicode character from the front of non-empty UTF-8 text; `length` gets
// the bytes used (at least 1); nothing for a malformed or cut sequence.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& length);

}  // namespace platform
