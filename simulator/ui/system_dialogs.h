// The SYSTEM dialogs of the operating system: the shell and the directory listing.
//
//   shell_dialog()       SYSTEM Shell (action 19)
//   directory_dialog()   SYSTEM Directory (action 34)
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

common::status_code shell_dialog(voskar_state& state);
common::status_code directory_dialog(voskar_state& state);

}  // namespace ui
