// telmor's menu loop: the menu bar on row 24, the path line on row 25, the
// tree of ten menus in four languages, and System/Quit's question. Every leaf
// but Quit is carried out by the caller's command runner.
//
//   command          the leaf commands of the menu tree
//   after_command    what a command leaves behind for the loop
//   command_runner   carries out one leaf command
//   menu_loop        runs the menus until the user quits
#pragma once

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

// Runs the menu loop, starting at the top bar, until System/Quit is answered
// with the yes letter or Alt-X is pressed on a bar; then returns, and the
// caller runs the exit path. `language` is read afresh for every menu drawn
// (the shell may change it).
void menu_loop(toolkit::console_context& ui, const command_runner& run);

}  // namespace targetlink
