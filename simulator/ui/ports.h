// voskar's I/O ports: the memory's port hooks (a read by the program asks the
// user for the value), the ports window, the I/O PORTS dialogs and the port
// records of memory map files.
//
//   voskar_ports               the machine::port_hooks of voskar's memory
//   draw_ports_window()        the shown ports in window 9, bit by bit
//   list_ports()               the port listing of the I/O PORTS frame
//   add_ports_dialog()         I/O PORTS Add (action 23)
//   delete_ports_dialog()      I/O PORTS Delete (action 24)
//   view_ports_dialog()        I/O PORTS View, EXECUTION V.ports (action 25)
//   window_ports_dialog()      I/O PORTS Window (action 26)
//   initialise_ports_dialog()  I/O PORTS Initial. (action 28)
//   save_ports()               a map file's port records
//   load_port()                one port record of a map file
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/status.h"
#include "simulator/machine/memory.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The port hooks voskar's memory map is attached to.
class voskar_ports final : public machine::port_hooks {
public:
    explicit voskar_ports(voskar_state& state) : state_(state) {}
    int port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) override;
    int port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) override;
    void port_written(std::uint32_t address) override;

private:
    voskar_state& state_;
};

// Nothing when window 9 shows a stack; otherwise clears it and lists the
// shown ports (at most four). Keeps the caller's window.
void draw_ports_window(voskar_state& state);

common::status_code add_ports_dialog(voskar_state& state);
common::status_code delete_ports_dialog(voskar_state& state);
common::status_code view_ports_dialog(voskar_state& state);
common::status_code window_ports_dialog(voskar_state& state);
common::status_code initialise_ports_dialog(voskar_state& state);

// Writes one record per port; on a failed write stops and shows "Can't save
// the ports.". Returns 0.
common::status_code save_ports(voskar_state& state, std::FILE* file);
// Defines one port from a map file record. Returns 0.
common::status_code load_port(voskar_state& state, std::uint32_t address, char type_letter, char view_letter);

}  // namespace ui
