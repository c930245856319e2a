// Placeholder: the main screen is being written.
#include "simulator/ui/main_screen.h"

namespace ui {

void refresh_main_screen(voskar_state&, std::uint32_t) {}
void draw_main_screen(voskar_state&) {}
common::status_code run_action(voskar_state&, int) { return 0; }
void main_loop(voskar_state&) {}

}  // namespace ui
