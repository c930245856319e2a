// The main screen and the main loop: the register window, the disassembly
// window, the stack or ports window, the menu bar; the dispatch of the 39
// actions; the quit question.
//
//   refresh_main_screen()      disassembly window from an address, then window 9
//   draw_main_screen()         the whole main screen after start-up
//   run_action()               action n (1..39); its status
//   ask_quit()                 "QUIT 'VOSKAR' (Y/N)? "
//   main_loop()                menu, action, status box, until the user leaves
//   not_available_text()       "Not available yet" in a language
//   memory_view_dialog() ...   the entry functions of the actions still to come
#pragma once

#include <cstdint>
#include <string_view>

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Lists the disassembly window from the address (the PC's line highlighted
// when the page holds it), then redraws the stack window (switch not 0) or
// the ports window. Keeps the caller's window.
void refresh_main_screen(voskar_state& state, std::uint32_t address);
// Clears the screen, draws the register window, frames window 9 with what it
// shows, and lists the disassembly window from the PC, its line highlighted.
void draw_main_screen(voskar_state& state);
// Runs action n (1..39); any other number does nothing. The action's status.
common::status_code run_action(voskar_state& state, int action);
// The quit question over the main screen: -1 for the yes letter, 0 for no or ESC.
int ask_quit(voskar_state& state);
// The main loop, from the current menu until Alt-X or a yes to the quit question.
void main_loop(voskar_state& state);

// "Not available yet" in the language.
std::string_view not_available_text(common::language lang);

// The actions a later issue builds. Each entry shows "Not available yet" in
// the status box for now and returns 0.
common::status_code memory_view_dialog(voskar_state& state);      // 1  MEMORY View
common::status_code memory_fill_dialog(voskar_state& state);      // 2  MEMORY Fill
common::status_code memory_copy_dialog(voskar_state& state);      // 3  MEMORY Copy
common::status_code memory_move_dialog(voskar_state& state);      // 4  MEMORY Move
common::status_code memory_erase_dialog(voskar_state& state);     // 5  MEMORY Erase
common::status_code memory_search_dialog(voskar_state& state);    // 6  MEMORY Search
common::status_code memory_replace_dialog(voskar_state& state);   // 8  MEMORY Replace
common::status_code memory_edit_dialog(voskar_state& state);      // 9  MEMORY / ASSEMBLER Modify
common::status_code blocks_save_dialog(voskar_state& state);      // 15 BLOCKS Save
common::status_code blocks_load_dialog(voskar_state& state);      // 16 BLOCKS Load
common::status_code blocks_view_dialog(voskar_state& state);      // 17 BLOCKS View
common::status_code shell_dialog(voskar_state& state);            // 19 SYSTEM Shell
common::status_code blocks_add_dialog(voskar_state& state);       // 21 BLOCKS Add
common::status_code blocks_delete_dialog(voskar_state& state);    // 29 BLOCKS Delete
common::status_code blocks_move_dialog(voskar_state& state);      // 30 BLOCKS Move
common::status_code directory_dialog(voskar_state& state);        // 34 SYSTEM Directory
common::status_code line_assembler_dialog(voskar_state& state);   // 35 ASSEMBLER Assembly
common::status_code camera_capture_dialog(voskar_state& state);   // 38 CAMERA Capture
common::status_code camera_view_dialog(voskar_state& state);      // 39 CAMERA View

}  // namespace ui
