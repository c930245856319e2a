// Placeholder: voskar's ports are being written.
#include "simulator/ui/ports.h"

namespace ui {

int voskar_ports::port_read_hook(std::uint32_t, bool, std::uint8_t&) { return -1; }
int voskar_ports::port_write_hook(std::uint32_t, std::uint8_t, bool, bool) { return -1; }
void voskar_ports::port_written(std::uint32_t) {}
void draw_ports_window(voskar_state&) {}
common::status_code add_ports_dialog(voskar_state&) { return 0; }
common::status_code delete_ports_dialog(voskar_state&) { return 0; }
common::status_code view_ports_dialog(voskar_state&) { return 0; }
common::status_code window_ports_dialog(voskar_state&) { return 0; }
common::status_code initialise_ports_dialog(voskar_state&) { return 0; }
common::status_code save_ports(voskar_state&, std::FILE*) { return 0; }
common::status_code load_port(voskar_state&, std::uint32_t, char, char) { return 0; }

}  // namespace ui
