// Effective addresses and operand transfer: every execution routine gets its
// operands here and never computes a location itself.
//
//   operand                a register slot (or the immediate cell), or a memory address
//   size_mask(), msb()     the mask and the sign bit of a size of 1, 2 or 4 bytes
//   merge()                a value into the low bytes of a register
//   evaluate_ea()          decode a 6-bit mode/register field: extension words,
//                          post-increment, pre-decrement, function code
//   read_operand()         the operand's value at a size
//   write_operand()        store a value at a size (a register keeps its upper bits)
//   read/write_memory_operand()  the memory side of the two
//   read_ea()              evaluate_ea, then read the operand
//   store_with_flags()     store a result, then the SR that goes with it
//   register_form_operands()  source and destination of ADD, SUB, CMP, AND, OR, EOR
//   evaluate_operand_pair()   source and destination of ADDX, SUBX, ABCD, SBCD, CMPM, in the mode's order
//   move_operand()         read one operand, store it into another
//   brief_extension()      index and displacement of a brief extension word
//   hold_register_source() a register source read now, before its destination is evaluated
//   fetch_word()           the extension word at the working PC
//   fetch_immediate()      immediate data of a size (byte: the low byte of one word)
//   stack_pointer()        A7 as the S bit selects it
//   push_long(), pop_long(), pop_word()   the active stack
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/patterns.h"

namespace machine {

using common::status_code;

// Where an operand lives: a register slot (also the immediate cell), or memory.
struct operand {
    std::uint32_t* reg = nullptr;  // Dn, An or the immediate cell; nullptr for memory
    std::uint32_t address = 0;     // the memory address when reg is nullptr

    // True for Dn, An and immediate operands.
    bool in_register() const { return reg != nullptr; }
};

// FF, FFFF or FFFFFFFF for a size of 1, 2 or 4 bytes.
constexpr std::uint32_t size_mask(unsigned size) {
    return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

// The sign bit of a size: bit 7, 15 or 31.
constexpr std::uint32_t msb(unsigned size) { return size == 1 ? 0x80u : size == 2 ? 0x8000u : 0x80000000u; }

// The register value with its low size bytes replaced by value.
constexpr std::uint32_t merge(std::uint32_t reg, std::uint32_t value, unsigned size) {
    const std::uint32_t mask = size_mask(size);
    return (reg & ~mask) | (value & mask);
}

// Decodes the mode (bits 5-3) and register (bits 2-0) of field: 3 for mode 7 with a
// register above 4, 6 for an excluded mode, or the status of an extension word read.
status_code evaluate_ea(machine_state& m, unsigned field, unsigned size, ea_modes excluded,
                        operand& out);

// The value of a memory operand at the size.
status_code read_memory_operand(machine_state& m, std::uint32_t address, unsigned size, std::uint32_t& value);

// Stores a value of the size into memory.
status_code write_memory_operand(machine_state& m, std::uint32_t address, unsigned size, std::uint32_t value);

// The operand's value at the size (a register's low bytes, or memory).
inline status_code read_operand(machine_state& m, const operand& op, unsigned size, std::uint32_t& value) {
    if (!op.in_register()) return read_memory_operand(m, op.address, size, value);
    value = *op.reg & size_mask(size);
    return common::status::ok;
}

// Stores the value at the size: a register keeps its upper bits, memory gets size bytes.
inline status_code write_operand(machine_state& m, const operand& op, unsigned size, std::uint32_t value) {
    if (!op.in_register() || (size != 1 && size != 2 && size != 4))
        return write_memory_operand(m, op.address, size, value);
    *op.reg = merge(*op.reg, value, size);
    return common::status::ok;
}

// evaluate_ea, then the operand's value: what most single-operand instructions start with.
status_code read_ea(machine_state& m, unsigned field, unsigned size, ea_modes excluded, operand& op,
                    std::uint32_t& value);

// Stores the result, and only then the new SR: a failed write leaves the flags alone.
status_code store_with_flags(machine_state& m, const operand& op, unsigned size, std::uint32_t value,
                             std::uint32_t new_sr);

// The operands of ADD, SUB, CMP, AND, OR and EOR by bits 8-6: 000-010 <ea> op Dn -> Dn
// (a byte source refuses An), 100-110 Dn op <ea> -> <ea>; 011 and 111 are 17.
status_code register_form_operands(machine_state& m, std::uint16_t word, ea_modes excluded, operand& source,
                                   operand& destination, unsigned& size);

// A register source (Dn, An) becomes its value now, kept in cell: the source is
// evaluated first, so a destination's -(An) or (An)+ of the same register must not
// change what is moved (MOVE.L A7,-(A7) stores A7 as it was).
inline void hold_register_source(operand& source, std::uint32_t& cell) {
    if (!source.in_register()) return;
    cell = *source.reg;
    source.reg = &cell;
}

// The operands of ADDX, SUBX, ABCD, SBCD (mode 0 or 4) and CMPM (mode 3): bits 2-0
// name the source, bits 11-9 the destination. The system's rules evaluate the
// destination first, a hardware-exact machine the source, as the MC68000 does: with
// one register for both, the two addresses swap between the modes.
status_code evaluate_operand_pair(machine_state& m, std::uint16_t word, unsigned mode, unsigned size,
                                  operand& source, operand& destination);

// Reads the source and stores it into the destination; value is the moved value.
status_code move_operand(machine_state& m, const operand& source, const operand& destination,
                         unsigned size, std::uint32_t& value);

// A brief extension word: index register (bit 15 A/D, bits 14-12, bit 11 long),
// displacement in bits 7-0. Bits 10-8 are ignored.
inline std::uint32_t brief_extension(machine_state& m, std::uint16_t ext) {
    const int r = static_cast<int>(bits(ext, 14, 12));
    const std::uint32_t index = bits(ext, 15, 15) != 0 ? m.registers.address_register(r) : m.registers.data_register(r);
    const std::uint32_t sized = bits(ext, 11, 11) != 0 ? index : sign_extend_word(index);
    return sized + sign_extend_byte(ext);
}

// The word at the working PC, which advances by 2.
status_code fetch_word(machine_state& m, std::uint16_t& word);

// Immediate data at the working PC: one word for a byte (its low byte) or a word,
// two words for a long.
status_code fetch_immediate(machine_state& m, unsigned size, std::uint32_t& value);

// A7: SSP while S is set, USP otherwise.
inline std::uint32_t& stack_pointer(machine_state& m) { return m.registers.address_register(7); }

// A7 -= 4, then the long at A7.
status_code push_long(machine_state& m, std::uint32_t value);

// The long at sp, sp += 4.
status_code pop_long(machine_state& m, std::uint32_t& sp, std::uint32_t& value);

// The word at sp, sp += 2.
status_code pop_word(machine_state& m, std::uint32_t& sp, std::uint16_t& value);

}  // namespace machine
