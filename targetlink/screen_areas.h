// telmor's screen: the fixed areas of the main screen that every command
// draws in, in screen coordinates (columns and rows from 1).
//
//   register_area   the five register lines the board sends
//   work_area       dialogs, dumps, listings, viewers
//   message_line    notices ("    Wait...") and error pop-ups
//   menu_bar_row    the current menu's items
//   path_line       the names of the menus chosen so far
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace targetlink {

inline constexpr platform::rect register_area = {10, 2, 79, 6};
inline constexpr platform::rect work_area = {2, 9, 79, 21};
inline constexpr platform::rect message_line = {2, 23, 79, 23};
inline constexpr int menu_bar_row = 24;
inline constexpr platform::rect path_line = {3, 25, 79, 25};

// The text attributes of the dialogs and the menu bar.
inline constexpr std::uint8_t prompt_attribute = 0x1F;      // white on blue
inline constexpr std::uint8_t field_attribute = 0x1E;       // yellow on blue
inline constexpr std::uint8_t menu_item_attribute = 0x1E;
inline constexpr std::uint8_t selected_item_attribute = 0x70;  // black on grey

}  // namespace targetlink
