// The menu tree of the two-line menu bar (rows 24 and 25): one table of
// menus, items, hot keys, help lines and what each item opens, in four
// languages; and the menu driver.
//
//   menu_row, menu_table       the tree, menu by menu, title row first
//   action                     the action numbers 1..39 an item names
//   leave_program              what run_menu returns when the user leaves
//   run_menu()                 the bar of the current menu until an action or leave
#pragma once

#include <cstdint>

#include "simulator/ui/voskar_state.h"

namespace ui {

// run_menu's result when the user leaves (ESC in MAIN, or Alt-X: then the
// current menu is left_by_alt_x).
inline constexpr int leave_program = 0;

// Draws the bar of state.current_menu and reads keys until an item names an
// action (its number, 1..39) or the user leaves (leave_program). ESC from
// MEMORY with the main screen covered puts back the saved screen first.
int run_menu(voskar_state& state);

}  // namespace ui
