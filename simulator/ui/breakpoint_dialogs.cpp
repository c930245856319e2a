// Placeholder: the breakpoint dialogs are being written.
#include "simulator/ui/breakpoint_dialogs.h"

namespace ui {

void list_breakpoints(voskar_state&) {}
common::status_code add_breakpoints_dialog(voskar_state&) { return 0; }
common::status_code delete_breakpoints_dialog(voskar_state&) { return 0; }
common::status_code select_breakpoints_dialog(voskar_state&) { return 0; }
common::status_code view_breakpoints_dialog(voskar_state&) { return 0; }
common::status_code reset_breakpoints_dialog(voskar_state&) { return 0; }

}  // namespace ui
