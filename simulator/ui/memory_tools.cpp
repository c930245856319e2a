// Placeholder: the memory tools are being written.
#include "simulator/ui/memory_tools.h"

#include "simulator/ui/main_screen.h"

namespace ui {

common::status_code memory_view_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_fill_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_copy_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_move_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_erase_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_search_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_replace_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code memory_edit_dialog(voskar_state& state) { return show_not_available(state); }

}  // namespace ui
