#include "targetlink/terminals.h"

namespace targetlink {

// Placeholders until the terminals land.
void monitor_terminal(telmor_state&, bool) {}
void run_terminal(telmor_state&) {}
void aux_terminal(telmor_state&) {}

}  // namespace targetlink
