// Placeholder: the shell and directory dialogs are being written.
#include "simulator/ui/system_dialogs.h"

#include "simulator/ui/main_screen.h"

namespace ui {

common::status_code shell_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code directory_dialog(voskar_state& state) { return show_not_available(state); }

}  // namespace ui
