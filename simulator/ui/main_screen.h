// The main screen and the main loop: the register window, the disassembly
// window, the stack or ports window, the menu bar; the dispatch of the 39
// actions (the quit question is simulator/ui/system_dialogs.h).
//
//   refresh_main_screen()      disassembly window from an address, then window 9
//   draw_main_screen()         the whole main screen after start-up
//   run_action()               action n (1..39); its status
//   main_loop()                menu, action, status box, until the user leaves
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
// The main loop, from the current menu until Alt-X or a yes to the quit question.
void main_loop(voskar_state& state);

}  // namespace ui
