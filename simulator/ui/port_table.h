// The I/O port table: up to 50 ports sorted by address, the end marked by a
// record whose address is 0. No screen here: voskar's hooks, dialogs and the
// ports window are ports.h.
//
//   port_direction            IN 5, OUT 4, I/O 12; bit 7 of a type marks a supervisor port
//   port_record               address, type, last value, shown flag
//   port_type_text()          "IN", "OUT", "I/O", "---"
//   port_table
//     add_port()                define or redefine; position, or -1 when full
//     delete_port()             position it had, or -1
//     find_port()               the record, or nullptr
//     port_position()           first record at or above an address, -1 at 50
//     count_shown_ports()       records shown in the ports window
//     clear_ports()             empty the table
//     tell_memory()             the memory learns where the ports lie
//     count(), at()             the defined ports in address order
//
// Every change of the table tells the memory map where the ports lie, so that
// accesses to the other pages never reach the hooks (the processor's fast path).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace machine { class memory_map; }

namespace ui {

inline constexpr int max_ports = 50;
inline constexpr std::uint8_t port_in = 5;
inline constexpr std::uint8_t port_out = 4;
inline constexpr std::uint8_t port_io = 12;
inline constexpr std::uint8_t port_supervisor = 0x80;
inline constexpr std::uint8_t port_shown = 'S';
inline constexpr int max_shown_ports = 4;

struct port_record {
    std::uint32_t address = 0;   // 24-bit simulated address; 0 ends the table
    std::uint8_t type = 0;       // direction in the low seven bits, bit 7 supervisor
    std::uint8_t value = 0;      // the last value read or written
    std::uint8_t shown = 0;      // 'S' when shown in the ports window
    std::uint8_t direction() const { return type & 0x7F; }
    bool supervisor() const { return (type & port_supervisor) != 0; }
};

// "IN", "OUT", "I/O" for the direction of the low seven bits, "---" otherwise.
std::string_view port_type_text(std::uint8_t type);

class port_table {
public:
    // Defines a port; an address already present is overwritten in place, else
    // the records from the insertion point move up. The value is the byte the
    // store holds at the address (monitor access; 0 when unmapped), the shown
    // flag 0. The position, or -1 when the table is full and the address is not
    // in it (and for address 0, which ends the table, or one past FFFFFF).
    int add_port(machine::memory_map& memory, std::uint32_t address, std::uint8_t type);
    // Removes the port; the position it had, or -1 when there is none.
    int delete_port(machine::memory_map& memory, std::uint32_t address);
    // The port at the address, or nullptr.
    port_record* find_port(std::uint32_t address);
    const port_record* find_port(std::uint32_t address) const;
    // The index of the first record at or above the address (the end mark
    // counts as above), or -1 when that index would be 50.
    int port_position(std::uint32_t address) const;
    // The records whose shown flag is set.
    int count_shown_ports() const;
    // Empties the table.
    void clear_ports(machine::memory_map& memory);
    // Tells the memory the addresses of the ports (the table does it on every change).
    void tell_memory(machine::memory_map& memory) const;
    // The defined ports.
    int count() const { return count_; }
    port_record& at(int index) { return records_[static_cast<std::size_t>(index)]; }
    const port_record& at(int index) const { return records_[static_cast<std::size_t>(index)]; }

private:
    std::array<port_record, max_ports> records_{};
    int count_ = 0;
};

}  // namespace ui
