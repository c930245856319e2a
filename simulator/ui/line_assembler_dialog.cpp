// Placeholder: the line assembler dialog is being written.
#include "simulator/ui/line_assembler_dialog.h"

#include "simulator/ui/main_screen.h"

namespace ui {

common::status_code line_assembler_dialog(voskar_state& state) { return show_not_available(state); }

}  // namespace ui
