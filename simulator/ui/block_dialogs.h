// The BLOCKS dialogs: the memory map listed, blocks added, moved and deleted,
// the map saved to and loaded from a ".MEM" file.
//
//   blocks_view_dialog()     BLOCKS View (action 17)
//   blocks_add_dialog()      BLOCKS Add (action 21)
//   blocks_move_dialog()     BLOCKS Move (action 30)
//   blocks_delete_dialog()   BLOCKS Delete (action 29)
//   blocks_save_dialog()     BLOCKS Save (action 15)
//   blocks_load_dialog()     BLOCKS Load (action 16)
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

common::status_code blocks_view_dialog(voskar_state& state);
common::status_code blocks_add_dialog(voskar_state& state);
common::status_code blocks_move_dialog(voskar_state& state);
common::status_code blocks_delete_dialog(voskar_state& state);
common::status_code blocks_save_dialog(voskar_state& state);
common::status_code blocks_load_dialog(voskar_state& state);

}  // namespace ui
