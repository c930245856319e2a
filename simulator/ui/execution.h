// Running the simulated program: EXECUTION Go and Step/Step through one run
// loop, the step and breakpoint-stop key bars, the memory window, the
// "Executing..." banner, EXECUTION Options and EXECUTION Trace.
//
//   run_pacing                  how often a run looks at the keys and the flush clock
//   refresh_wanted()            the display rule: redraw the windows after this instruction
//   pause_wanted()              the pause rule of step mode: stop at the step key bar
//   run_program()               the run loop from a start to an end address
//   go_dialog()                 EXECUTION Go (action 13)
//   step_dialog()               EXECUTION Step/Step (action 14)
//   options_dialog()            EXECUTION Options (action 22)
//   trace_dialog()              EXECUTION Trace (action 27)
//   executing_banner()          "Executing..." and the F-key line in window 2
//   close_trace_file()          what the main loop does before each menu
//   execution_texts()           the catalog of this module
#pragma once

#include <cstdint>
#include <span>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// How a run paces its looks outside: the request keys and the console's flush
// clock are looked at every `check_interval` instructions (1 looks at every
// instruction). The register and disassembly windows are drawn only when the
// console is about to show the screen, at a key bar, a message and at the end;
// `draw_eagerly` draws them after every instruction instead (the reference the
// lazy drawing is held to).
struct run_pacing {
    std::uint32_t check_interval = 1024;
    bool draw_eagerly = false;
};

// The display rule: false when neither step mode nor screen refresh is on;
// else inside a subroutine only with subroutine stepping, and inside an
// exception routine only with exception routine stepping.
bool refresh_wanted(const voskar_state& state, bool step_mode);

// The pause rule of step mode: false inside an exception routine without
// exception routine stepping or inside a subroutine without subroutine stepping.
bool pause_wanted(const voskar_state& state);

// Runs from `start` until the PC passes `end` outside subroutines and exception
// routines, the user stops it, or exception processing cannot go on. 0 when the
// run ended normally or by the user, else the status dispatch_outcome gave.
common::status_code run_program(voskar_state& state, std::uint32_t start, std::uint32_t end, bool step_mode,
                                const run_pacing& pacing = {});

// EXECUTION Go: start and end address, the run, its result; closes the trace file. 0.
common::status_code go_dialog(voskar_state& state, const run_pacing& pacing = {});
// EXECUTION Step/Step: start address, the run in step mode; closes the trace file. 0.
common::status_code step_dialog(voskar_state& state, const run_pacing& pacing = {});
// EXECUTION Options: the five switches in window 8 (the trace row shown only). 0.
common::status_code options_dialog(voskar_state& state);
// EXECUTION Trace: stops the trace, or starts it with a file name and open mode. 0.
common::status_code trace_dialog(voskar_state& state);

// Window 2: "EXECUTION", the blinking "Executing..." and the F-key line.
void executing_banner(voskar_state& state);
// Closes the trace file when one is open.
void close_trace_file(voskar_state& state);

// The texts of the run, its bars and dialogs in the four languages.
std::span<const common::catalog_row> execution_texts();

}  // namespace ui
