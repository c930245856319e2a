// The MEMORY tools: the full memory display, Fill, Copy, Move, Erase, Search,
// Replace and the byte editor. The dump they show is memory_display.h.
//
//   memory_tools_catalog()    the texts of the dialogs, for the catalog checks
//   memory_view_dialog()      MEMORY View (action 1)
//   memory_fill_dialog()      MEMORY Fill (action 2)
//   memory_copy_dialog()      MEMORY Copy (action 3)
//   memory_move_dialog()      MEMORY Move (action 4)
//   memory_erase_dialog()     MEMORY Erase (action 5)
//   memory_search_dialog()    MEMORY Search (action 6)
//   memory_replace_dialog()   MEMORY Replace (action 8)
//   memory_edit_dialog()      MEMORY Modify and ASSEMBLER Modify, the byte editor (action 9)
#pragma once

#include <span>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The rows of the dialogs' catalog, for the catalog checks.
std::span<const common::catalog_row> memory_tools_catalog();

// "Initial address: " in window 2, then the full display there until ESC; 0.
common::status_code memory_view_dialog(voskar_state& state);
// "INITIALIZE MEMORY": a mapped range set to one byte, the dialog again after each fill; 0.
common::status_code memory_fill_dialog(voskar_state& state);
// "MEMORY COPY": copy_memory, then the display at the initial address; its status otherwise.
common::status_code memory_copy_dialog(voskar_state& state);
// "MOVE MEMORY": move_memory, then the display at the initial address; its status otherwise.
common::status_code memory_move_dialog(voskar_state& state);
// "DELETE MEMORY": erase_memory after the confirmation, then the display; its status otherwise.
common::status_code memory_erase_dialog(voskar_state& state);
// "SEARCH STRING": an ASCII (case-insensitive) or hexadecimal string from an address, match by match; 0.
common::status_code memory_search_dialog(voskar_state& state);
// "SEARCH AND REPLACE": like Search, each match replaced on request, or all of them with '*'; 0.
common::status_code memory_replace_dialog(voskar_state& state);
// "MEMORY EDIT": byte after byte from an address, stored with no access rule (ROM too); 0.
common::status_code memory_edit_dialog(voskar_state& state);

}  // namespace ui
