// Placeholder: the screen camera is being written.
#include "simulator/ui/camera.h"

#include "simulator/ui/main_screen.h"

namespace ui {

common::status_code camera_capture_dialog(voskar_state& state) { return show_not_available(state); }
common::status_code camera_view_dialog(voskar_state& state) { return show_not_available(state); }

}  // namespace ui
