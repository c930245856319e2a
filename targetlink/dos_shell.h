// System/Shell: the command interpreter on the plain terminal, then telmor
// set up again from its command line.
//
//   system_shell   the serial line handed back, the interpreter run and waited
//                  for, the command line read again (IDIOMA too), the ports set
//                  up and the main screen drawn afresh
#pragma once

#include "targetlink/telmor_state.h"

namespace targetlink {

// The interpreter is COMSPEC, else SHELL, else /bin/sh, started as a program
// (never through a command string) and used interactively.
void system_shell(telmor_state& state);

}  // namespace targetlink
