// Running the simulated program: EXECUTION Go and Step/Step through one run
// loop, the step and breakpoint-stop key bars, the memory window, the
// "Executing..." banner, EXECUTION Options and EXECUTION Trace.
//
//   run_program()               the run loop from a start to an end address
//   go_dialog()                 EXECUTION Go (action 13)
//   step_dialog()               EXECUTION Step/Step (action 14)
//   options_dialog()            EXECUTION Options (action 22)
//   trace_dialog()              EXECUTION Trace (action 27)
//   executing_banner()          "Executing..." and the F-key line in window 2
//   close_trace_file()          what the main loop does before each menu
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Runs from `start` until the PC passes `end` outside subroutines and exception
// routines, the user stops it, or exception processing cannot go on. 0 when the
// run ended normally or by the user, else the status dispatch_outcome gave.
common::status_code run_program(voskar_state& state, std::uint32_t start, std::uint32_t end, bool step_mode);

common::status_code go_dialog(voskar_state& state);
common::status_code step_dialog(voskar_state& state);
common::status_code options_dialog(voskar_state& state);
common::status_code trace_dialog(voskar_state& state);

// Window 2: "EXECUTION", the blinking "Executing..." and the F-key line.
void executing_banner(voskar_state& state);
// Closes the trace file when one is open.
void close_trace_file(voskar_state& state);

}  // namespace ui
