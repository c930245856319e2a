// The MEMORY tools: the full memory display with its pages across gaps, Fill,
// Copy, Move, Erase, Search, Replace and the byte editor.
//
//   memory_view_dialog()      MEMORY View (action 1)
//   memory_fill_dialog()      MEMORY Fill (action 2)
//   memory_copy_dialog()      MEMORY Copy (action 3)
//   memory_move_dialog()      MEMORY Move (action 4)
//   memory_erase_dialog()     MEMORY Erase (action 5)
//   memory_search_dialog()    MEMORY Search (action 6)
//   memory_replace_dialog()   MEMORY Replace (action 8)
//   memory_edit_dialog()      MEMORY Modify and ASSEMBLER Modify, the byte editor (action 9)
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

common::status_code memory_view_dialog(voskar_state& state);
common::status_code memory_fill_dialog(voskar_state& state);
common::status_code memory_copy_dialog(voskar_state& state);
common::status_code memory_move_dialog(voskar_state& state);
common::status_code memory_erase_dialog(voskar_state& state);
common::status_code memory_search_dialog(voskar_state& state);
common::status_code memory_replace_dialog(voskar_state& state);
common::status_code memory_edit_dialog(voskar_state& state);

}  // namespace ui
