// voskar's I/O ports: the memory's port hooks (a read by the program asks the
// user for the value), the ports window, the I/O PORTS dialogs and the port
// records of memory map files.
//
//   port_text                  the rows of the ports catalog
//   port_message()             a row in the language of the run
//   ports_catalog()            the whole catalog, for checks
//   voskar_ports               the machine::port_hooks of voskar's memory (attaches itself)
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
#include <span>
#include <string_view>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/machine/memory.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The rows of the ports catalog, in catalog order.
enum class port_text : std::uint8_t {
    reading_title,        // "I/O PORT READING"
    reading_prompt,       // "Reading port address %s. Enter value: $"
    ports_title,          // "I/O PORTS"
    press_a_key,          // "Press a key..."
    listing_header,       // " ADDRS.   TYPE   cont.    ADDRS.   TYPE   cont."
    add_title,            // "ASSIGNED PORTS"
    add_address_prompt,   // "Enter the port address : "
    address_zero,         // "Port at address 0 is not allowed."
    memory_not_mapped,    // "Memory must be mapped !"
    type_prompt,          // "Port type (1=IN, 2=OUT, 3=I/O): "
    out_in_rom,           // "OUT ports not allowed in ROM memory."
    display_question,     // "Display it in window (Y/N)?"
    delete_title,         // "PORTS ERASING"
    delete_prompt,        // "Enter port address (* = All): "
    confirm_question,     // "Confirm action (Y/N)?"
    the_port,             // "The port"
    does_not_exist,       // "does not exist !"
    window_title,         // "PORTS TO DISPLAY"
    window_prompt,        // "Enter the port address: "
    no_such_port,         // "This port doesn't exist !"
    place_question,       // "This port is not in the window. Do you want to place it (Y/N) ? "
    remove_question,      // "This port is in the window. Do you want to remove it (Y/N) ? "
    hide_one_first,       // "CAUTION: Hide any, first !"
    initial_title,        // "PORT INITIALIZATION"
    undefined_port,       // "Undefined port."
    value_prompt,         // "Enter hex value: $"
    ports_stack_title,    // "PORTS - STACK"
    switch_question,      // "Do you want to switch to port window (Y/N)?"
    cannot_save,          // "Can't save the ports."
    cannot_create,        // "Can't create %s port."
    written_trace,        // "*** The value $%s has been written into port $%s"
    read_trace,           // "*** The value $%s has been read from port $%s"
};

// The row's text in the language of the run.
std::string_view port_message(const voskar_state& state, port_text row);
// The ports catalog, row by row.
std::span<const common::catalog_row> ports_catalog();

// The port hooks of voskar's memory map. Made, it attaches itself to the
// machine's memory and tells it where the ports lie; destroyed, it detaches.
class voskar_ports final : public machine::port_hooks {
public:
    // Attaches the hooks to state.machine.memory.
    explicit voskar_ports(voskar_state& state);
    // Detaches them again.
    ~voskar_ports();
    voskar_ports(const voskar_ports&) = delete;
    voskar_ports& operator=(const voskar_ports&) = delete;

    // -1 no port, 74 an OUT port, 75 a supervisor port while S is clear; otherwise
    // asks the user for the value in the dialog area (ESC is refused) and gives 0.
    int port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) override;
    // -1 no port; unless monitor: 77 an IN port, 75 a supervisor port while S is
    // clear; otherwise the port takes the value (and the trace line) and 0.
    int port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) override;
    // Redraws the ports window when the port is shown there.
    void port_written(std::uint32_t address) override;

private:
    voskar_state& state_;
};

// Nothing when window 9 shows a stack; otherwise clears it and lists the
// shown ports (at most four). Keeps the caller's window.
void draw_ports_window(voskar_state& state);

// Lists up to 16 ports from `position` inside the I/O PORTS frame (two
// columns of eight) and leaves `position` at the first port not listed.
// Keeps the caller's window.
void list_ports(voskar_state& state, int& position);

// Each returns the status for the main loop: 0, or 76 when Add finds the table full.
common::status_code add_ports_dialog(voskar_state& state);
common::status_code delete_ports_dialog(voskar_state& state);
common::status_code view_ports_dialog(voskar_state& state);
common::status_code window_ports_dialog(voskar_state& state);
common::status_code initialise_ports_dialog(voskar_state& state);

// Writes one record per port; on a failed write stops and shows "Can't save
// the ports.". Returns 0.
common::status_code save_ports(voskar_state& state, std::FILE* file);
// Defines one port from a map file record ("Can't create %s port." when the
// table cannot take it). Returns 0.
common::status_code load_port(voskar_state& state, std::uint32_t address, char type_letter, char view_letter);

}  // namespace ui
