// telmor's terminals: the user in direct contact with a serial line, on a
// screen image of its own, until Alt-Q.
//
//   monitor_terminal   System/Monitor (readiness probe first) and
//                      Processor/Connect (no probe): the board's monitor, with capture
//   run_terminal       the program the board runs after Processor/Run without breakpoints
//   aux_terminal       System/Aux_term: the second device on COM2
//
// Each ends with the main screen drawn afresh (after_command::screen_redrawn).
#pragma once

#include "targetlink/telmor_state.h"

namespace targetlink {

void monitor_terminal(telmor_state& state, bool readiness_probe);
void run_terminal(telmor_state& state);
void aux_terminal(telmor_state& state);

}  // namespace targetlink
