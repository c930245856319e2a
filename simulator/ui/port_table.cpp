// Placeholder: the port table is being written.
#include "simulator/ui/port_table.h"

#include "simulator/machine/memory.h"

namespace ui {

std::string_view port_type_text(std::uint8_t) { return "---"; }
int port_table::add_port(machine::memory_map&, std::uint32_t, std::uint8_t) { return -1; }
int port_table::delete_port(std::uint32_t) { return -1; }
port_record* port_table::find_port(std::uint32_t) { return nullptr; }
const port_record* port_table::find_port(std::uint32_t) const { return nullptr; }
int port_table::port_position(std::uint32_t) const { return 0; }
int port_table::count_shown_ports() const { return 0; }
void port_table::clear_ports() { count_ = 0; records_ = {}; }

}  // namespace ui
