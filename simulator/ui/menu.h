// The menu tree of the two-line menu bar (rows 24 and 25): one table of
// menus, items, hot keys, help lines and what each item opens, in four
// languages; and the menu driver.
//
//   menu numbers               main_menu .. camera_menu
//   menu_row, menu_table()     the tree, menu by menu, title row first
//   leave_program              what run_menu returns when the user leaves
//   draw_menu_bar()            the bar of a menu with one item highlighted
//   restore_main_screen()      the saved screen back and the main windows redrawn
//   save_main_screen()         the screen into the saved screen (entering MEMORY)
//   run_menu()                 the bar of the current menu until an action or leave
#pragma once

#include <cstdint>
#include <span>

#include "common/catalog.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The menus of the tree.
inline constexpr std::uint8_t main_menu = 0;
inline constexpr std::uint8_t memory_menu = 1;
inline constexpr std::uint8_t system_menu = 2;
inline constexpr std::uint8_t blocks_menu = 3;
inline constexpr std::uint8_t registers_menu = 4;            // under MAIN
inline constexpr std::uint8_t execution_menu = 5;
inline constexpr std::uint8_t execution_registers_menu = 6;  // under EXECUTION
inline constexpr std::uint8_t ports_menu = 7;
inline constexpr std::uint8_t breakpoints_menu = 8;
inline constexpr std::uint8_t assembler_menu = 9;
inline constexpr std::uint8_t camera_menu = 10;

// One row of the menu table: a menu's title (item 0) or one of its items.
struct menu_row {
    std::uint8_t menu;          // 0..10
    std::uint8_t item;          // 0 for the title row, 1.. for the items
    common::catalog_row label;  // title or item label; its first character is the hot key
    common::catalog_row help;   // the help line of an item (empty for titles)
    std::uint8_t next_menu;     // the menu an item opens, 0 when it names an action
    std::uint16_t action;       // an item's action 1..39; for a title, the menu ESC goes back to
};

// The whole tree, menu by menu in menu order, each title row before its items.
std::span<const menu_row> menu_table();

// run_menu's result when the user leaves (ESC in MAIN, or Alt-X: then the
// current menu is left_by_alt_x).
inline constexpr int leave_program = 0;

// Rows 24 and 25: the title of `menu`, its items with item `highlighted`
// (1-based) in black on brown, and the help line of that item. Keeps the
// caller's window.
void draw_menu_bar(voskar_state& state, std::uint8_t menu, int highlighted);

// Copies the whole screen into state.saved_screen (as MEMORY is entered).
void save_main_screen(voskar_state& state);
// Puts state.saved_screen back, redraws the disassembly window from the last
// listed address and window 9, and marks the main screen intact.
void restore_main_screen(voskar_state& state);

// Draws the bar of state.current_menu and reads keys until an item names an
// action (its number, 1..39) or the user leaves (leave_program). Leaving
// MEMORY with the main screen covered puts back the saved screen first.
int run_menu(voskar_state& state);

}  // namespace ui
