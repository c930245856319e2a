// The SYSTEM menu's S28 dialogs: load a file into the simulated memory, save
// a range of it. Both work in the dialog area (window 2) and return a status
// code for the main loop to show.
//
//   system_load_dialog()   "READ FROM DISK": a file name, then load_s28
//   system_save_dialog()   "MEMORY SAVE TO DISK": two addresses and a name, then save_s28
//   s28_dialog_catalog()   the texts of both dialogs
#pragma once

#include <span>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Asks for a file name (".S28" added when it has none) and loads it: the
// status of the load, or 0 when the user left with ESC.
common::status_code system_load_dialog(voskar_state& state);

// Asks for the first and last address and a file name (".s28" added when it
// has none) and saves the range; a failed save is shown and the dialog starts
// again. 0 when saved or left with ESC.
common::status_code system_save_dialog(voskar_state& state);

// The texts of both dialogs, for checks.
std::span<const common::catalog_row> s28_dialog_catalog();

}  // namespace ui
