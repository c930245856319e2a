// The screen camera: four screen memories (voskar_state::screen_memories), a
// capture of rows 1 to 21 of the screen into one of them and a view of what
// they hold. Memories never captured show rows 1 to 21 blank in black.
//
//   camera_capture_dialog()   CAMERA Capture (action 38), Alt-S, the bars' U
//   camera_view_dialog()      CAMERA View (action 39), Alt-V, the bars' V
//   camera_rows               the rows a capture takes and a view shows
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The screen rows a capture copies and a view writes back: 1 to 21.
inline constexpr int camera_rows = 21;

// "SAVE SCREENS": asks a memory number (1 to 4) and a confirmation, then
// copies rows 1 to 21 into that memory. The dialog area and the window
// settings are put back; 0.
common::status_code camera_capture_dialog(voskar_state& state);
// "DISPLAY SCREENS": shows the memory of each number typed on rows 1 to 21
// until ESC, then puts the whole screen and the window settings back; 0.
common::status_code camera_view_dialog(voskar_state& state);

}  // namespace ui
