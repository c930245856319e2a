// telmor's menu loop: the menu bar on row 24, the path line on row 25, the
// tree of ten menus in four languages, and System/Quit's question. Every leaf
// but Quit is carried out by the caller's command runner.
//
//   command          the leaf commands of the menu tree
//   after_command    what a command leaves behind for the loop
//   command_runner   carries out one leaf command
//   menu_select      one menu on the bar, the user's choice (menu_escape, menu_alt_x)
//   menu_loop        runs the menus until the user quits
//
// The tree itself is targetlink/menu_tree.h.
#pragma once

#include <cstdint>
#include <functional>

#include "common/catalog.h"
#include "toolkit/toolkit.h"

namespace targetlink {

// The leaf commands, menu by menu in the order of the tree.
enum class command {
    // Registers
    registers_display, registers_modify, registers_reset,
    // Memory/Display
    memory_dump, memory_compare, memory_find, memory_checksum,
    // Memory/Modify
    memory_fill, memory_bytes, memory_copy, memory_move, memory_insert,
    // Memory
    memory_assemble, memory_disassemble,
    // Processor
    processor_run, processor_no_real, processor_step, processor_trace,
    processor_display_trace, processor_connect, processor_reset,
    // Breakpoint
    breakpoint_append, breakpoint_display, breakpoint_delete, breakpoint_clear,
    // Files
    files_receive, files_transmit, files_display,
    // System
    system_estate, system_calculator, system_monitor, system_shell, system_aux_terminal,
    // System/Time
    time_set, time_display, time_stop,
};

// What a command leaves behind: the main screen as it was, or a main screen
// drawn afresh by a command that took the whole screen (a terminal, the
// shell), after which the top bar is current and the path line starts again.
enum class after_command { stay, screen_redrawn };

using command_runner = std::function<after_command(command)>;

// What menu_select returns besides an item number.
inline constexpr int menu_escape = 0;
inline constexpr int menu_alt_x = -1;

// Hides the cursor and draws the items of the menu (1..10) on row 24 in the
// attribute, in the language of `ui`, item `first` in 70h; then reads keys:
// Enter returns the selected item, Esc menu_escape, Alt-X menu_alt_x; the
// arrows move the selection (wrapping at both ends); a key whose character,
// upper-cased, is the first non-blank character of a label selects the first
// such item and returns it at once. Other keys change nothing.
int menu_select(toolkit::console_context& ui, int menu, int first, std::uint8_t attribute);

// Runs the menu loop, starting at the top bar, until System/Quit is answered
// with the yes letter or Alt-X is pressed on a bar; then returns, and the
// caller runs the exit path. `language` is read afresh for every menu drawn
// (the shell may change it). System/Quit is answered here and never reaches
// the runner.
void menu_loop(toolkit::console_context& ui, const command_runner& run);

}  // namespace targetlink
