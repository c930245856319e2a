// Keys of a US PC keyboard.
#include "platform/keys.h"

#include <string_view>

namespace platform {
namespace {

// The characters of the keys that are not letters, by scan code: the plain
// character and the shifted one.
struct key_row {
    std::uint8_t scan;
    char plain;
    char shifted;
};
constexpr key_row other_keys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x33, ',', '<'}, {0x34, '.', '>'},
    {0x35, '/', '?'}, {0x39, ' ', ' '},
};

}  // namespace

key_code key_for_character(std::uint8_t character) {
    switch (character) {
        case '\r': case '\n': return key::enter;
        case 27: return key::esc;
        case 8: return key::backspace;
        case '\t': return key::tab;
        default: break;
    }
    if (character >= 128) return make_key(0, character);
    const char c = static_cast<char>(character);
    if (const std::uint8_t scan = letter_scan(c); scan != 0) return make_key(scan, character);
    if (character >= 1 && character <= 26) return ctrl_letter(static_cast<char>('a' + character - 1));
    for (const key_row& row : other_keys) {
        if (row.plain == c || row.shifted == c) return make_key(row.scan, character);
    }
    return make_key(0, character);
}

}  // namespace platform
