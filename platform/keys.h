// Keys as the PC BIOS delivers them: scan code in the high byte, character in
// the low byte; extended keys (function keys, arrows, Alt with a letter) have
// character 0.
//
//   key_code            the 16-bit key
//   key::...            named keys (ESC 011Bh, Enter 1C0Dh, F1 3B00h ...)
//   key_character       the low byte
//   key_scan            the high byte
//   is_extended         character 0
//   function_key        F1..F10 by number
//   alt_letter          Alt with a letter
//   ctrl_letter         Ctrl with a letter
//   key_for_character   the key a US keyboard sends for a character
#pragma once

#include <cstdint>

namespace platform {

using key_code = std::uint16_t;

namespace key {
inline constexpr key_code none = 0x0000;          // "no key" where a code must be given
inline constexpr key_code esc = 0x011B;
inline constexpr key_code backspace = 0x0E08;
inline constexpr key_code tab = 0x0F09;
inline constexpr key_code shift_tab = 0x0F00;
inline constexpr key_code enter = 0x1C0D;
inline constexpr key_code space = 0x3920;
inline constexpr key_code ctrl_c = 0x2E03;
inline constexpr key_code f1 = 0x3B00;
inline constexpr key_code f2 = 0x3C00;
inline constexpr key_code f3 = 0x3D00;
inline constexpr key_code f4 = 0x3E00;
inline constexpr key_code f5 = 0x3F00;
inline constexpr key_code f6 = 0x4000;
inline constexpr key_code f7 = 0x4100;
inline constexpr key_code f8 = 0x4200;
inline constexpr key_code f9 = 0x4300;
inline constexpr key_code f10 = 0x4400;
inline constexpr key_code home = 0x4700;
inline constexpr key_code up = 0x4800;
inline constexpr key_code page_up = 0x4900;
inline constexpr key_code left = 0x4B00;
inline constexpr key_code right = 0x4D00;
inline constexpr key_code end = 0x4F00;
inline constexpr key_code down = 0x5000;
inline constexpr key_code page_down = 0x5100;
inline constexpr key_code insert = 0x5200;
inline constexpr key_code del = 0x5300;
inline constexpr key_code alt_q = 0x1000;
inline constexpr key_code alt_w = 0x1100;
inline constexpr key_code alt_e = 0x1200;
inline constexpr key_code alt_r = 0x1300;
inline constexpr key_code alt_t = 0x1400;
inline constexpr key_code alt_y = 0x1500;
inline constexpr key_code alt_u = 0x1600;
inline constexpr key_code alt_i = 0x1700;
inline constexpr key_code alt_o = 0x1800;
inline constexpr key_code alt_p = 0x1900;
inline constexpr key_code alt_a = 0x1E00;
inline constexpr key_code alt_s = 0x1F00;
inline constexpr key_code alt_d = 0x2000;
inline constexpr key_code alt_f = 0x2100;
inline constexpr key_code alt_g = 0x2200;
inline constexpr key_code alt_h = 0x2300;
inline constexpr key_code alt_j = 0x2400;
inline constexpr key_code alt_k = 0x2500;
inline constexpr key_code alt_l = 0x2600;
inline constexpr key_code alt_z = 0x2C00;
inline constexpr key_code alt_x = 0x2D00;
inline constexpr key_code alt_c = 0x2E00;
inline constexpr key_code alt_v = 0x2F00;
inline constexpr key_code alt_b = 0x3000;
inline constexpr key_code alt_n = 0x3100;
inline constexpr key_code alt_m = 0x3200;
}  // namespace key

// The character of a key (low byte); 0 for an extended key.
constexpr std::uint8_t key_character(key_code k) { return static_cast<std::uint8_t>(k & 0xFF); }
// The scan code of a key (high byte).
constexpr std::uint8_t key_scan(key_code k) { return static_cast<std::uint8_t>(k >> 8); }
// True for keys without a character: function keys, arrows, Alt-letters.
constexpr bool is_extended(key_code k) { return key_character(k) == 0; }
// Builds a key from its scan code and character.
constexpr key_code make_key(std::uint8_t scan, std::uint8_t character) {
    return static_cast<key_code>((scan << 8) | character);
}

// F1..F10 by number 1..10; key::none for another number.
constexpr key_code function_key(int number) {
    if (number < 1 || number > 10) return key::none;
    return static_cast<key_code>(key::f1 + ((number - 1) << 8));
}

// The scan code of the key that carries a letter, or 0 for a non-letter.
constexpr std::uint8_t letter_scan(char letter) {
    constexpr std::uint8_t scans[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A..M
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N..Z
    };
    if (letter >= 'a' && letter <= 'z') return scans[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return scans[letter - 'A'];
    return 0;
}

// Alt with a letter (either case); key::none for a non-letter.
constexpr key_code alt_letter(char letter) { return make_key(letter_scan(letter), 0); }

// Ctrl with a letter (either case): the letter's scan code and character 1..26.
constexpr key_code ctrl_letter(char letter) {
    const std::uint8_t scan = letter_scan(letter);
    if (scan == 0) return key::none;
    return make_key(scan, static_cast<std::uint8_t>((letter | 0x20) - 'a' + 1));
}

// The key a US PC keyboard sends for a character: its scan code and the
// character; '\r' and '\n' give Enter, 27 ESC, 8 Backspace, '\t' Tab.
// Characters 128 and above (CP437 letters typed on other layouts) come with
// scan code 0.
key_code key_for_character(std::uint8_t character);

}  // namespace platform
