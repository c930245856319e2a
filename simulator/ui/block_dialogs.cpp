// Placeholder: the BLOCKS dialogs are being written.
#include "simulator/ui/block_dialogs.h"

#include "simulator/ui/main_screen.h"

namespace ui {

common::status_code blocks_view_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code blocks_add_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code blocks_move_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code blocks_delete_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code blocks_save_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code blocks_load_dialog(voskar_state& state) { return show_not_available(state); }

}  // namespace ui
