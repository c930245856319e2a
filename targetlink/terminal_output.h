// How the terminals write what a serial line sends: a teletype on the
// current window (the whole screen in the terminals).
//
//   console_bell_hz, console_bell_ms   the PC's bell (character 07h)
//   console_bell       sounds it
//   terminal_put       one received byte at the cursor
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace targetlink {

// The PC BIOS's beep for character 07h.
inline constexpr int console_bell_hz = 896;
inline constexpr int console_bell_ms = 250;

// Sounds the console bell, as writing character 07h does.
void console_bell(toolkit::console_context& ctx);

// Writes one byte as the terminals show it: a byte of 20h or more at the
// cursor in `attribute`, the cursor one column on, and past the last column
// at the start of the next row, the window scrolling at its bottom. CR goes
// to column 1, LF one row down in the same column (scrolling at the bottom),
// backspace one column back (never before column 1), bell sounds the bell;
// any other byte below 20h shows as its PC character, as a printable byte.
void terminal_put(toolkit::console_context& ctx, std::uint8_t byte, std::uint8_t attribute);

}  // namespace targetlink
