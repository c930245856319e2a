// The screen camera: four screen memories, a capture of the current screen
// into one of them and a view of what they hold.
//
//   camera_capture_dialog()   CAMERA Capture (action 38), Alt-S, the bars' U
//   camera_view_dialog()      CAMERA View (action 39), Alt-V, the bars' V
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

common::status_code camera_capture_dialog(voskar_state& state);
common::status_code camera_view_dialog(voskar_state& state);

}  // namespace ui
