// The main screen and the main loop: the register window, the disassembly
// window, the stack or ports window, the menu bar; the dispatch of the 39
// actions.
//
//   refresh_main_screen()      disassembly window from an address, then window 9
//   draw_main_screen()         the whole main screen after start-up
//   run_action()               action n (1..39); its status
//   main_loop()                menu, action, status box, until the user leaves
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Lists the disassembly window from the address, then redraws the stack window
// (switch not 0) or the ports window. Keeps the caller's window.
void refresh_main_screen(voskar_state& state, std::uint32_t address);
// Clears the screen, draws the register window, frames window 9 and calls
// refresh_main_screen from the PC.
void draw_main_screen(voskar_state& state);
// Runs action n; actions not built yet show "not available yet".
common::status_code run_action(voskar_state& state, int action);
// The main loop, until Alt-X or a yes to the quit question.
void main_loop(voskar_state& state);

}  // namespace ui
