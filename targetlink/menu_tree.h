// telmor's menu tree: ten menus, each with its Esc row (item 0) and up to
// seven items, with the bar labels and path labels of the four languages.
//
//   top_bar, menu_count      the menu numbers 1..10, the top bar first
//   back_to_parent           the `next` of an Esc row that goes up one menu
//   path_label_width, path_step   a path label and its place on the path line
//   menu_row                 one item of a menu
//   menu_table               every row, menu by menu, items in bar order
//   menu_items               the items 1.. of a menu
//   menu_item                one item of a menu by number
//   parent_menu              the menu that opens a menu
#pragma once

#include <span>

#include "common/catalog.h"
#include "targetlink/menus.h"

namespace targetlink {

inline constexpr int top_bar = 1;
inline constexpr int menu_count = 10;
// The `next` of an item that goes back to the menu that leads here.
inline constexpr int back_to_parent = 48;
// A path label has ten characters; on the path line it takes two blanks more.
inline constexpr int path_label_width = 10;
inline constexpr int path_step = 2 + path_label_width;

// One item of a menu. Item 0 stands for Esc and has no labels.
struct menu_row {
    int menu = 0;
    int item = 0;
    int column = 0;                 // first column of the bar label on row 24
    common::catalog_row bar{};      // the bar label, its blanks part of its width
    common::catalog_row path{};     // ten characters, blank-padded
    int next = 0;                   // the menu it opens, 0 for a leaf, back_to_parent
    command runs = command::registers_display;  // a leaf's command (leaves only)
    bool quits = false;             // System/Quit, which the loop answers itself
};

// Every row, menu by menu from 1, each menu's Esc row first.
std::span<const menu_row> menu_table();

// Items 1.. of the menu in bar order; empty for a number outside 1..10.
std::span<const menu_row> menu_items(int menu);

// Item `item` of the menu (0: its Esc row); nullptr when there is none.
const menu_row* menu_item(int menu, int item);

// The menu with an item that opens `menu`; the top bar for the top bar itself.
int parent_menu(int menu);

}  // namespace targetlink
