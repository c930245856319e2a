// Shifts and rotates: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on a data register
// (count in bits 11-9 or in a register, modulo 64) or on a word of memory (by 1).
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// The type field: bits 4-3 of the register form, bits 10-9 of the memory form.
enum shift_type : unsigned { arithmetic = 0, logical = 1, rotate_extend = 2, rotate = 3 };

// The value shifted count times one position at a time, and the flags of the group.
std::uint32_t shift_value(std::uint32_t value, unsigned size, unsigned type, bool left, unsigned count,
                          std::uint32_t& sr) {
    const std::uint32_t mask = size_mask(size);
    const std::uint32_t sign = msb(size);
    bool x = (sr & sr_x) != 0;
    bool out = false;
    bool sign_changed = false;
    // Bits above the operand size are dropped first, so a right shift of a byte or word cannot
    // bring register bits from above it into the result.
    std::uint32_t v = value & mask;
    for (unsigned k = 0; k < count; ++k) {
        if (left) {
            out = (v & sign) != 0;
            std::uint32_t in = 0;
            if (type == rotate_extend) in = x ? 1 : 0;
            if (type == rotate) in = out ? 1 : 0;
            v = ((v << 1) | in) & mask;
            // For a left shift the bit that leaves is the old sign, so comparing it with the new
            // sign detects a change at this step. The flag is sticky: byte 0x40 shifted left by 2
            // goes 0x80, then 0x00, and still reports a change although both ends are positive.
            if (((v & sign) != 0) != out) sign_changed = true;
        } else {
            out = (v & 1) != 0;
            std::uint32_t in = 0;
            // Refilling from the current sign keeps a negative value negative: byte 0x81 becomes
            // 0xC0 and the 1 goes out.
            if (type == arithmetic) in = v & sign;
            if (type == rotate_extend && x) in = sign;
            if (type == rotate && out) in = sign;
            v = (v >> 1) | in;
        }
        // X takes part as an extra bit of the rotation, so it must be updated at every step. Byte
        // 0x80 with X clear, rotated left twice, gives 0x00 with X set, then 0x01 with X clear.
        if (type == rotate_extend) x = out;
    }
    set_flag(sr, sr_n, (v & sign) != 0);
    set_flag(sr, sr_z, v == 0);
    set_flag(sr, sr_v, type == arithmetic && left && sign_changed);
    switch (type) {
    case arithmetic:
    case logical:
        // A count of 0 clears C and leaves X as it was; N and Z above still follow the unshifted
        // value.
        set_flag(sr, sr_c, count != 0 && out);
        if (count != 0) set_flag(sr, sr_x, out);
        break;
    case rotate_extend:
        set_flag(sr, sr_c, x);  // count 0: C = X
        set_flag(sr, sr_x, x);
        break;
    default:
        // Plain rotates leave X alone for every count.
        set_flag(sr, sr_c, count != 0 && out);
        break;
    }
    return v;
}

status_code shift(machine_state& m, std::uint16_t word, const pattern_row& row) {
    const bool left = bits(word, 8, 8) != 0;
    operand target;
    unsigned size = 0, type = 0, count = 0;
    if (size_field(word) == 3) {  // memory form: one word, by one
        size = 2;
        type = bits(word, 10, 9);
        count = 1;
        const status_code s = evaluate_ea(m, bits(word, 5, 0), size, row.excluded, target);
        if (s != st::ok) return s;
    } else {
        size = size_from_field(word);
        type = bits(word, 4, 3);
        const unsigned field = register_field(word);
        if (bits(word, 5, 5) != 0) {
            // A register count of 64 becomes 0 and 65 becomes 1. The count is copied out before
            // the target is written, so one register may serve as both.
            count = m.registers.data_register(static_cast<int>(field)) % 64;
        } else {
            count = field == 0 ? 8 : field;
        }
        target.reg = &m.registers.data_register(static_cast<int>(ea_register_field(word)));
    }
    std::uint32_t value = 0;
    if (const status_code s = read_operand(m, target, size, value); s != st::ok) return s;
    // The flags are worked out in a copy, which goes to store_with_flags together with the result.
    std::uint32_t sr = m.registers.slot[reg_sr];
    const std::uint32_t result = shift_value(value, size, type, left, count, sr);
    return store_with_flags(m, target, size, result, sr);
}

}  // namespace

// All eight entries share one body, which reads the form and the type from the word itself; the
// row only supplies the excluded modes of the memory form.
status_code as_memory(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code ls_memory(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code rox_memory(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code ro_memory(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code as_register(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code ls_register(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code rox_register(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }
status_code ro_register(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return shift(m, word, row); }

}  // namespace machine
