// MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT, LINK, UNLK.
#include <utility>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// The destination field of MOVE: mode in bits 8-6, register in bits 11-9,
// brought into the mode/register order of bits 5-0.
constexpr unsigned move_destination_field(std::uint16_t word) {
    return (bits(word, 8, 6) << 3) | bits(word, 11, 9);
}

status_code move(machine_state& m, std::uint16_t word, const pattern_row& row, unsigned size) {
    const ea_modes source_excluded = size == 1 ? excluded::data : excluded::none;
    operand source, destination;
    status_code s = evaluate_ea(m, bits(word, 5, 0), size, source_excluded, source);
    if (s != st::ok) return s;
    std::uint32_t held = 0;
    hold_register_source(source, held);
    s = evaluate_ea(m, move_destination_field(word), size, row.excluded, destination);
    if (s != st::ok) return s;
    std::uint32_t value = 0;
    s = move_operand(m, source, destination, size, value);
    if (s != st::ok) return s;
    set_nz_clear_vc(m.registers.slot[reg_sr], value, size);
    return st::ok;
}

status_code movea(machine_state& m, std::uint16_t word, const pattern_row& row, unsigned size) {
    operand source;
    std::uint32_t value = 0;
    if (const status_code s = read_ea(m, bits(word, 5, 0), size, row.excluded, source, value); s != st::ok) return s;
    m.registers.address_register(static_cast<int>(register_field(word))) =
        size == 2 ? sign_extend_word(value) : value;
    return st::ok;
}

// Register r of a MOVEM mask in the ordinary order: 0..7 D0..D7, 8..15 A0..A7.
std::uint32_t& movem_register(machine_state& m, unsigned r) {
    return r < 8 ? m.registers.data_register(static_cast<int>(r))
                 : m.registers.address_register(static_cast<int>(r - 8));
}

// MOVEM's mask word (fetched first) and the memory address of its effective address.
status_code movem_operands(machine_state& m, std::uint16_t word, const pattern_row& row, std::uint16_t& mask,
                           std::uint32_t& address) {
    if (const status_code s = fetch_word(m, mask); s != st::ok) return s;
    operand target;
    if (const status_code s = evaluate_ea(m, bits(word, 5, 0), row.size, row.excluded, target); s != st::ok) return s;
    if (target.in_register()) return st::mode_not_allowed;
    address = target.address;
    return st::ok;
}

}  // namespace

status_code move_b(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return move(m, word, row, 1); }
status_code move_w(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return move(m, word, row, 2); }
status_code move_l(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return move(m, word, row, 4); }
status_code movea_w(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return movea(m, word, row, 2); }
status_code movea_l(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return movea(m, word, row, 4); }

status_code moveq(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    const std::uint32_t value = sign_extend_byte(bits(word, 7, 0));
    m.registers.data_register(static_cast<int>(register_field(word))) = value;
    set_nz_clear_vc(m.registers.slot[reg_sr], value, 4);
    return st::ok;
}

// Registers to memory: the mask word first, then the effective address. With
// -(An) the mask is reversed (bit 0 = A7 ... bit 15 = D0) and the registers go
// downwards from An - size; An then holds the address of the last one written.
// An in the list is stored as the pre-decrement left it (An - size) under the
// system's rules, and as it was before the instruction hardware-exact (the MC68000).
status_code movem_to_memory(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    const unsigned size = row.size;
    const unsigned base_register = 8 + ea_register_field(word);
    const std::uint32_t initial_base = movem_register(m, base_register);
    std::uint16_t mask = 0;
    std::uint32_t address = 0;
    status_code s = movem_operands(m, word, row, mask, address);
    if (s != st::ok) return s;
    const bool downwards = ea_mode_field(word) == 4;
    const bool initial_base_stored = downwards && m.hardware_exact();
    std::uint32_t last_written = address;
    for (unsigned bit = 0; bit < 16; ++bit) {
        if ((mask & (1U << bit)) == 0) continue;
        const unsigned reg = downwards ? 15 - bit : bit;
        const std::uint32_t value = initial_base_stored && reg == base_register ? initial_base : movem_register(m, reg);
        s = write_operand(m, operand{nullptr, address}, size, value);
        if (s != st::ok) return s;
        last_written = address;
        address = downwards ? address - size : address + size;
    }
    if (downwards) m.registers.address_register(static_cast<int>(ea_register_field(word))) = last_written;
    return st::ok;
}

// Memory to registers: words are sign-extended over the whole register; with
// (An)+ the address register takes the final address.
status_code movem_to_registers(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    const unsigned size = row.size;
    std::uint16_t mask = 0;
    std::uint32_t address = 0;
    status_code s = movem_operands(m, word, row, mask, address);
    if (s != st::ok) return s;
    const bool postincrement = ea_mode_field(word) == 3;
    if (ea_mode_field(word) == 4 && mask != 0) return st::mode_not_allowed;
    for (unsigned bit = 0; bit < 16; ++bit) {
        if ((mask & (1U << bit)) == 0) continue;
        std::uint32_t value = 0;
        s = read_operand(m, operand{nullptr, address}, size, value);
        if (s != st::ok) return s;
        movem_register(m, bit) = size == 2 ? sign_extend_word(value) : value;
        address += size;
    }
    if (postincrement) m.registers.address_register(static_cast<int>(ea_register_field(word))) = address;
    return st::ok;
}

// Bits 8-6: 100 word and 101 long from memory, 110 word and 111 long to memory;
// the bytes sit at every other address from Ay + displacement, high byte first.
status_code movep(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    const unsigned opmode = opmode_field(word);
    if (opmode < 4) return st::error_in_operating_mode;
    std::uint16_t displacement = 0;
    status_code s = fetch_word(m, displacement);
    if (s != st::ok) return s;
    m.registers.function_code = m.registers.supervisor() ? fc_supervisor_data : fc_user_data;
    std::uint32_t address = m.registers.address_register(static_cast<int>(ea_register_field(word))) +
                            sign_extend_word(displacement);
    const unsigned count = (opmode & 1) != 0 ? 4 : 2;
    std::uint32_t& dx = m.registers.data_register(static_cast<int>(register_field(word)));
    if (opmode < 6) {
        std::uint32_t value = 0;
        for (unsigned k = 0; k < count; ++k, address += 2) {
            std::uint32_t at = address;
            std::uint8_t byte = 0;
            s = m.memory.read_byte(at, byte);
            if (s != st::ok) return s;
            value = value << 8 | byte;
        }
        dx = count == 4 ? value : merge(dx, value, 2);
        return st::ok;
    }
    for (unsigned k = 0; k < count; ++k, address += 2) {
        std::uint32_t at = address;
        s = m.memory.write_byte(at, static_cast<std::uint8_t>(dx >> (8 * (count - 1 - k))));
        if (s != st::ok) return s;
    }
    return st::ok;
}

status_code lea(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand target;
    const status_code s = evaluate_ea(m, bits(word, 5, 0), 4, row.excluded, target);
    if (s != st::ok) return s;
    if (target.in_register()) return st::mode_not_allowed;
    m.registers.address_register(static_cast<int>(register_field(word))) = target.address;
    return st::ok;
}

status_code pea(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand target;
    const status_code s = evaluate_ea(m, bits(word, 5, 0), 4, row.excluded, target);
    if (s != st::ok) return s;
    if (target.in_register()) return st::mode_not_allowed;
    return push_long(m, target.address);
}

namespace {

// Bits 7-3: 01000 two data registers, 01001 two address registers, 10001 Dx and Ay.
status_code exchange(machine_state& m, std::uint16_t word) {
    const int x = static_cast<int>(register_field(word));
    const int y = static_cast<int>(ea_register_field(word));
    std::uint32_t* first = nullptr;
    std::uint32_t* second = nullptr;
    switch (bits(word, 7, 3)) {
    case 0b01000: first = &m.registers.data_register(x); second = &m.registers.data_register(y); break;
    case 0b01001: first = &m.registers.address_register(x); second = &m.registers.address_register(y); break;
    case 0b10001: first = &m.registers.data_register(x); second = &m.registers.address_register(y); break;
    default: return st::illegal_operating_mode;
    }
    std::swap(*first, *second);
    return st::ok;
}

}  // namespace

status_code exg_data(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return exchange(m, word); }
status_code exg_address(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return exchange(m, word); }
status_code exg_data_address(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return exchange(m, word); }

status_code swap(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(ea_register_field(word)));
    dn = dn << 16 | dn >> 16;
    set_nz_clear_vc(m.registers.slot[reg_sr], dn, 4);
    return st::ok;
}

status_code ext_w(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(ea_register_field(word)));
    dn = merge(dn, sign_extend_byte(dn), 2);
    set_nz_clear_vc(m.registers.slot[reg_sr], dn, 2);
    return st::ok;
}

status_code ext_l(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(ea_register_field(word)));
    dn = sign_extend_word(dn);
    set_nz_clear_vc(m.registers.slot[reg_sr], dn, 4);
    return st::ok;
}

// Push An, An = the new A7, A7 += displacement. A stack that cannot be written is 13.
status_code link(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    std::uint16_t displacement = 0;
    const status_code s = fetch_word(m, displacement);
    if (s != st::ok) return s;
    const int n = static_cast<int>(ea_register_field(word));
    const std::uint32_t old_an = m.registers.address_register(n);
    if (push_long(m, old_an) != st::ok) return st::stack_overflow;
    std::uint32_t& sp = stack_pointer(m);
    m.registers.address_register(n) = sp;
    sp += sign_extend_word(displacement);
    return st::ok;
}

// A7 = An, then An = the long popped. A stack that cannot be read is 13.
status_code unlk(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    const int n = static_cast<int>(ea_register_field(word));
    std::uint32_t& sp = stack_pointer(m);
    sp = m.registers.address_register(n);
    std::uint32_t value = 0;
    if (pop_long(m, sp, value) != st::ok) return st::stack_overflow;
    m.registers.address_register(n) = value;
    return st::ok;
}

}  // namespace machine
