// Giving the terminal back on every way out of a program that took it: a
// normal close, exit() without a close, and the signals that end a program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// after which the signal is raised again so the program ends as it would have.
//
//   arm_terminal_rescue     remember the terminal modes (and the reset bytes), install the handlers
//   disarm_terminal_rescue  put the previous handlers back
//
// The handlers only restore the saved modes and write the terminal's reset
// sequences, so they are safe inside a signal handler. The state they need
// is the one process-wide record of the platform: a signal arrives with no
// object at hand.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

// Remembers the modes to restore and the terminal's reset sequences (call
// after the terminal library is set up) and installs the handlers.
void arm_terminal_rescue(const termios& modes);
// The same with the reset bytes given (a line mode, which never took the
// whole screen, writes its own colour reset only).
void arm_terminal_rescue(const termios& modes, std::string_view reset_sequence);
// Puts the handlers that were there before back; nothing is restored any more.
void disarm_terminal_rescue();

}  // namespace platform
