// Placeholder: the run loop is being written.
#include "simulator/ui/execution.h"

namespace ui {

common::status_code run_program(voskar_state&, std::uint32_t, std::uint32_t, bool) { return 0; }
common::status_code go_dialog(voskar_state&) { return 0; }
common::status_code step_dialog(voskar_state&) { return 0; }
common::status_code options_dialog(voskar_state&) { return 0; }
common::status_code trace_dialog(voskar_state&) { return 0; }
void executing_banner(voskar_state&) {}
void close_trace_file(voskar_state&) {}

}  // namespace ui
