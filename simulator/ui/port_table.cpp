// The I/O port table: sorted, compact, ended by a record whose address is 0.
#include "simulator/ui/port_table.h"

#include <algorithm>
#include <span>
#include <utility>

#include "simulator/machine/memory.h"

namespace ui {

// Keeps the port records packed at the front of a fixed array in ascending address order, so that
// lookups are binary searches over the first count_ records. Adding a new port or deleting one
// shifts the records behind it by one place. Adding, deleting and clearing each end by handing the
// memory map a fresh list of the addresses; a caller that edits a record through at() or
// find_port() skips that step and must leave the address alone.
std::string_view port_type_text(std::uint8_t type) {
    switch (type & 0x7F) {
        case port_in:  return "IN";
        case port_out: return "OUT";
        case port_io:  return "I/O";
        default:       return "---";
    }
}

int port_table::add_port(machine::memory_map& memory, std::uint32_t address, std::uint8_t type) {
    if (address == 0 || address > machine::highest_address) return -1;
    const int position = port_position(address);
    const bool present = position >= 0 && position < count_ && at(position).address == address;
    if (!present) {
        // Tested before the shift, which writes one place past the last record. With ports at 100
        // and 300, adding 200 gives position 1 and moves 300 to index 2.
        if (count_ >= max_ports) return -1;
        std::move_backward(records_.begin() + position, records_.begin() + count_, records_.begin() + count_ + 1);
        ++count_;
    }
    port_record& record = at(position);
    record.address = address;
    record.type = type;
    std::uint8_t byte = 0;
    std::uint16_t index = 0;
    if (memory.read_byte_direct(address, byte, index) != common::status::ok) byte = 0;
    record.value = byte;
    record.shown = 0;
    tell_memory(memory);
    return position;
}

int port_table::delete_port(machine::memory_map& memory, std::uint32_t address) {
    const port_record* record = find_port(address);
    if (record == nullptr) return -1;
    const int position = static_cast<int>(record - records_.data());
    std::move(records_.begin() + position + 1, records_.begin() + count_, records_.begin() + position);
    --count_;
    // The shift leaves the old last record in place twice; blanking the second copy restores the
    // end mark.
    at(count_) = port_record{};
    tell_memory(memory);
    return position;
}

port_record* port_table::find_port(std::uint32_t address) {
    return const_cast<port_record*>(std::as_const(*this).find_port(address));
}

const port_record* port_table::find_port(std::uint32_t address) const {
    if (address == 0) return nullptr;
    // The search stops at count_ because the blank records behind it have address 0 and would
    // break the ascending order.
    const auto end = records_.begin() + count_;
    const auto it = std::lower_bound(records_.begin(), end, address,
                                     [](const port_record& r, std::uint32_t a) { return r.address < a; });
    return it != end && it->address == address ? &*it : nullptr;
}

int port_table::port_position(std::uint32_t address) const {
    const auto end = records_.begin() + count_;
    const auto it = std::lower_bound(records_.begin(), end, address,
                                     [](const port_record& r, std::uint32_t a) { return r.address < a; });
    const int position = static_cast<int>(it - records_.begin());
    return position >= max_ports ? -1 : position;
}

int port_table::count_shown_ports() const {
    return static_cast<int>(std::count_if(records_.begin(), records_.begin() + count_,
                                          [](const port_record& r) { return r.shown != 0; }));
}

void port_table::clear_ports(machine::memory_map& memory) {
    count_ = 0;
    records_ = {};
    tell_memory(memory);
}

void port_table::tell_memory(machine::memory_map& memory) const {
    std::array<std::uint32_t, max_ports> addresses{};
    for (int k = 0; k < count_; ++k) addresses[static_cast<std::size_t>(k)] = at(k).address;
    // The span views a local array, so it is valid only during this call.
    memory.set_port_addresses(std::span<const std::uint32_t>(addresses.data(), static_cast<std::size_t>(count_)));
}

}  // namespace ui
