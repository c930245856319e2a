// Placeholder: the stack window is being written.
#include "simulator/ui/stack_window.h"

namespace ui {

std::string stack_window_title(const voskar_state&, std::uint8_t) { return "STACK (SSP)"; }
void draw_stack_window(voskar_state&, int) {}
void frame_lower_window(voskar_state&) {}
void select_stack_register(voskar_state&) {}
int offer_ports_window(voskar_state&) { return 0; }
common::status_code execution_window_dialog(voskar_state&) { return 0; }

}  // namespace ui
