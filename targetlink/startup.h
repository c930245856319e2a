// telmor's start and end: the ports of the command line, the banner, the
// handshake with the board, the main screen, the command runner of the menu
// loop and the exit path.
//
//   configure_ports     programs the ports of the option groups and selects the board's
//   show_banner         the framed banner with its colour flash
//   handshake           CR, a wait, the ring drained for ETX; twice
//   draw_main_screen    blue, the register and work frames and their titles
//   start_up            everything from the blank screen to the registers shown
//   run_command         what the menu loop's leaves do
//   end_session         the serial line given back and the banner again
//   console_refusal     the message when the terminal cannot be taken
#pragma once

#include <string_view>

#include "platform/terminal_console.h"
#include "targetlink/menus.h"
#include "targetlink/telmor_state.h"

namespace targetlink {

// Step 6 of the options: COM2 first when used (then the auxiliary terminal
// may use it if COM1 is used too), then COM1 when used or when no -c was given.
// The board link's whole-reply limit is widened to suit the board port's rate.
void configure_ports(telmor_state& state);

// The banner on the whole screen, the cursor shown at column 1 of row 20.
void show_banner(toolkit::console_context& ui);

// True when the board answered one of the two carriage returns with ETX.
bool handshake(telmor_state& state);

// The main screen, without the registers.
void draw_main_screen(toolkit::console_context& ui);

// From the blank screen to the main screen with the registers shown (when the
// board answered); a board that does not answer, or a serial device that
// cannot be opened, is told on the screen and the program starts all the same.
void start_up(telmor_state& state);

// Carries out one leaf of the menus.
after_command run_command(telmor_state& state, command which);

// The exit path: the line's receiver stopped and its settings put back, the banner.
void end_session(telmor_state& state);

// Why the terminal could not be taken, in the language, naming TERM where it matters.
std::string console_refusal(platform::open_failure failure, common::language lang);

}  // namespace targetlink
