// Placeholder: the register window is being written.
#include "simulator/ui/register_window.h"

namespace ui {

void draw_register_window(voskar_state&) {}
void refresh_register_values(voskar_state&) {}
void refresh_pc_value(voskar_state&) {}
int find_register_name(const machine::register_file&, std::string_view) { return -1; }
common::status_code modify_registers(voskar_state&) { return 0; }

}  // namespace ui
