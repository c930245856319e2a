// ADD, SUB, CMP and their A, I, Q, X and M forms; MULU, MULS, DIVU, DIVS.
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// The three operations of the family: what is computed and whether it is stored.
enum class arith : std::uint8_t { add, subtract, compare };

// dest op source at the size, stored unless comparing, flags by the group's rule.
status_code combine(machine_state& m, arith op, const operand& source, const operand& destination,
                    unsigned size, flag_rule rule, std::uint32_t extra = 0) {
    // Both operands are read before anything is written, and each step returns its failure at
    // once, so a refused read leaves the destination cell and SR as they were.
    std::uint32_t s = 0, d = 0;
    status_code status = read_operand(m, source, size, s);
    if (status != st::ok) return status;
    status = read_operand(m, destination, size, d);
    if (status != st::ok) return status;
    const std::uint32_t mask = size_mask(size);
    // The unsigned arithmetic may wrap; the mask then cuts the result to the size. A byte 0xFF +
    // 0x01 becomes 0x00, and the lost carry is recovered later from the sign bits.
    const std::uint32_t result = (op == arith::add ? d + s + extra : d - s - extra) & mask;
    if (op != arith::compare) {
        status = write_operand(m, destination, size, result);
        if (status != st::ok) return status;
    }
    // SR is touched only after the write succeeded, so a failed store reports its status with the
    // old flags still in place.
    std::uint32_t& sr = m.registers.slot[reg_sr];
    if (op == arith::add) {
        // extra is not passed on: the flag formulas need only the signs of source, destination and
        // result. For bytes, 0x7F + 0x00 with extra 1 gives 0x80, which sets N and V and leaves C
        // clear.
        add_flags(sr, s, d, result, size, rule);
    } else {
        // A comparison must not change X, so the caller's rule is overridden here; the register
        // and immediate forms pass set_x for all three operations and rely on this.
        sub_flags(sr, s, d, result, size, op == arith::compare ? flag_rule::keep_x : rule);
    }
    return st::ok;
}

// Family D adds, 9 subtracts, B compares; any other family has no such row.
status_code family_operation(std::uint16_t word, arith& op) {
    switch (family(word)) {
    case 0xD: op = arith::add; return st::ok;
    case 0x9: op = arith::subtract; return st::ok;
    case 0xB: op = arith::compare; return st::ok;
    default: return st::instruction_table_error;
    }
}

// ADD, SUB, CMP in their register forms.
status_code add_sub_cmp(machine_state& m, std::uint16_t word, const pattern_row& row) {
    arith op{};
    if (const status_code s = family_operation(word, op); s != st::ok) return s;
    operand source, destination;
    unsigned size = 0;
    if (const status_code s = register_form_operands(m, word, row.excluded, source, destination, size); s != st::ok)
        return s;
    return combine(m, op, source, destination, size, flag_rule::set_x);
}

// ADDA, SUBA, CMPA: bits 8-6 011 word (sign-extended), 111 long; all 32 bits of An.
status_code address_arithmetic(machine_state& m, std::uint16_t word, const pattern_row& row) {
    arith op{};
    if (const status_code s = family_operation(word, op); s != st::ok) return s;
    const unsigned opmode = opmode_field(word);
    if (opmode != 3 && opmode != 7) return st::illegal_instruction_size;
    // The size governs only how the source is read; the work on An below is 32 bits wide in both
    // cases.
    const unsigned size = opmode == 3 ? 2 : 4;
    operand source;
    status_code s = evaluate_ea(m, bits(word, 5, 0), size, row.excluded, source);
    if (s != st::ok) return s;
    std::uint32_t value = 0;
    s = read_operand(m, source, size, value);
    if (s != st::ok) return s;
    // A word source of 0xFFFF becomes 0xFFFFFFFF, so adding it lowers An by 1 instead of raising
    // it by 65535.
    if (size == 2) value = sign_extend_word(value);
    // An is used only after the source has been evaluated and read, so a change the effective
    // address makes to this same register counts in the result.
    std::uint32_t& an = m.registers.address_register(static_cast<int>(register_field(word)));
    switch (op) {
    case arith::add: an += value; break;
    case arith::subtract: an -= value; break;
    // Flags are taken at size 4 even for a word source. With An = 0x00008000 and the source word
    // 0x8000, the extended source is 0xFFFF8000, so the two differ and Z is clear. The add and
    // subtract cases leave SR alone.
    case arith::compare: sub_flags(m.registers.slot[reg_sr], value, an, an - value, 4, flag_rule::keep_x); break;
    }
    return st::ok;
}

// ADDI, SUBI, CMPI: bits 11-8 0110 add, 0100 subtract, 1100 compare; the
// immediate first, then the destination.
status_code arith_immediate(machine_state& m, std::uint16_t word, const pattern_row& row) {
    arith op{};
    switch (bits(word, 11, 8)) {
    case 0b0110: op = arith::add; break;
    case 0b0100: op = arith::subtract; break;
    case 0b1100: op = arith::compare; break;
    default: return st::instruction_table_error;
    }
    const unsigned size = size_from_field(word);
    if (size == 0) return st::illegal_instruction_size;
    std::uint32_t data = 0;
    // The immediate comes before the destination's extension words in the instruction stream.
    // Evaluating the destination first would take the immediate for a displacement or an address.
    status_code s = fetch_immediate(m, size, data);
    if (s != st::ok) return s;
    operand destination;
    s = evaluate_ea(m, bits(word, 5, 0), size, row.excluded, destination);
    if (s != st::ok) return s;
    // An operand can point at any 32-bit cell, so the immediate is presented as if it were a
    // register and combine needs no special case. The cell has to live until combine returns.
    std::uint32_t cell = data;
    return combine(m, op, operand{&cell}, destination, size, flag_rule::set_x);
}

// ADDQ, SUBQ: data 1..8 in bits 11-9; on An all 32 bits and no flag.
status_code quick(machine_state& m, std::uint16_t word, const pattern_row& row) {
    const bool subtract = bits(word, 8, 8) != 0;
    const unsigned size = size_from_field(word);
    if (size == 0) return st::illegal_instruction_size;
    std::uint32_t data = register_field(word);
    // Three bits hold 0 to 7, and a quick operation with 0 would be useless, so the encoding 0
    // stands for 8.
    if (data == 0) data = 8;
    // An has no byte form, so address register direct is added to the refused modes for size 1
    // only.
    const ea_modes refused = size == 1 ? row.excluded.with(ea_mode::address_register) : row.excluded;
    operand destination;
    const status_code s = evaluate_ea(m, bits(word, 5, 0), size, refused, destination);
    if (s != st::ok) return s;
    // This branch bypasses combine because An is changed over its full width whatever the size:
    // adding 1 to 0x0000FFFF at word size gives 0x00010000, where a word result would wrap to 0.
    // Subtraction adds the two's complement, 8 becoming 0xFFFFFFF8.
    if (ea_mode_field(word) == 1) {
        *destination.reg += subtract ? 0u - data : data;
        return st::ok;
    }
    return combine(m, subtract ? arith::subtract : arith::add, operand{&data}, destination, size,
                   flag_rule::set_x);
}

// ADDX, SUBX: bit 3 chooses Dy,Dx or -(Ay),-(Ax).
status_code extended(machine_state& m, std::uint16_t word, arith op) {
    const unsigned size = size_from_field(word);
    if (size == 0) return st::illegal_instruction_size;
    const unsigned mode = bits(word, 3, 3) != 0 ? 4 : 0;
    operand destination, source;
    const status_code s = evaluate_operand_pair(m, word, mode, size, source, destination);
    if (s != st::ok) return s;
    // X is read here, before combine rewrites the flags. Under the extended rule Z can only be
    // cleared, so over a chain of longs it describes the whole number: a low long of 1 clears Z
    // and a high long of 0 does not set it again. Z therefore has to be set before the chain
    // starts.
    return combine(m, op, source, destination, size, flag_rule::extended,
                   flag(m.registers.slot[reg_sr], sr_x));
}

}  // namespace

// These handlers differ only in name: the operation is taken again from the word's family bits, so
// binding a word to the wrong one of the three would not change what is computed.
status_code add(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return add_sub_cmp(m, word, row); }
status_code sub(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return add_sub_cmp(m, word, row); }
status_code cmp(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return add_sub_cmp(m, word, row); }
status_code adda_w(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code adda_l(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code suba_w(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code suba_l(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code cmpa_w(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code cmpa_l(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return address_arithmetic(m, word, row); }
status_code addi(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return arith_immediate(m, word, row); }
status_code subi(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return arith_immediate(m, word, row); }
status_code cmpi(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return arith_immediate(m, word, row); }
status_code addq(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return quick(m, word, row); }
status_code subq(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return quick(m, word, row); }
// Unlike the forms above, the operation is fixed by the handler here, while bit 3 of the word
// still picks registers or memory.
status_code addx_registers(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return extended(m, word, arith::add); }
status_code addx_memory(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return extended(m, word, arith::add); }
status_code subx_registers(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return extended(m, word, arith::subtract); }
status_code subx_memory(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return extended(m, word, arith::subtract); }

// CMPM (Ay)+,(Ax)+: (Ax)+ is the destination.
status_code cmpm(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    const unsigned size = size_from_field(word);
    if (size == 0) return st::illegal_instruction_size;
    operand destination, source;
    // Mode 3 is passed as a constant, since this instruction has no register form. The comparison
    // then stores nothing through the destination.
    const status_code s = evaluate_operand_pair(m, word, 3, size, source, destination);
    if (s != st::ok) return s;
    return combine(m, arith::compare, source, destination, size, flag_rule::keep_x);
}

namespace {

// The source word of MULU, MULS, DIVU, DIVS, read through the row's modes.
status_code source_word(machine_state& m, std::uint16_t word, const pattern_row& row, std::uint32_t& value) {
    operand source;
    // The operand is dropped after the read because these instructions never write back to their
    // source. The callers narrow the value to 16 bits themselves.
    return read_ea(m, bits(word, 5, 0), 2, row.excluded, source, value);
}

status_code multiply(machine_state& m, std::uint16_t word, const pattern_row& row, bool is_signed) {
    std::uint32_t source = 0;
    const status_code s = source_word(m, word, row, source);
    if (s != st::ok) return s;
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(register_field(word)));
    // Only the low words of both factors count, and neither product can overflow 32 bits: the
    // extremes are 0xFFFE0001 unsigned and 0x40000000 signed. The source 0xFFFF times 2 gives
    // 0x0001FFFE unsigned but 0xFFFFFFFE signed, hence the casts through 16 bits.
    const std::uint32_t product =
        is_signed ? static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(source)) *
                                               static_cast<std::int32_t>(static_cast<std::int16_t>(dn)))
                  : (source & 0xFFFF) * (dn & 0xFFFF);
    dn = product;
    set_nz_clear_vc(m.registers.slot[reg_sr], product, 4);
    return st::ok;
}

// A zero divisor is 12 with Dn untouched; a quotient that does not fit in 16 bits
// sets V and leaves Dn, N and Z as they were.
status_code divide(machine_state& m, std::uint16_t word, const pattern_row& row, bool is_signed) {
    std::uint32_t source = 0;
    const status_code s = source_word(m, word, row, source);
    if (s != st::ok) return s;
    // The test precedes every change, so a zero divisor leaves SR as well as Dn untouched.
    if ((source & 0xFFFF) == 0) return st::zero_divide;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(register_field(word)));
    // C is cleared ahead of the range checks because the overflow exits below must clear it too.
    sr &= ~sr_c;
    std::int64_t quotient = 0, remainder = 0;
    if (is_signed) {
        // The division is done in 64 bits because 0x80000000 divided by -1 does not fit in 32
        // signed bits; here it gives 2147483648, which the range check turns into V.
        const std::int64_t dividend = static_cast<std::int32_t>(dn);
        const std::int64_t divisor = static_cast<std::int16_t>(source);
        quotient = dividend / divisor;  // truncated toward zero, remainder with the dividend's sign
        remainder = dividend % divisor;
        if (quotient < -32768 || quotient > 32767) {
            sr |= sr_v;
            return st::ok;
        }
    } else {
        // Dn is divided as a full 32-bit value, so the quotient can exceed a word: 0x00010000 / 1
        // is 0x10000 and takes the overflow exit.
        quotient = dn / (source & 0xFFFF);
        remainder = dn % (source & 0xFFFF);
        if (quotient > 0xFFFF) {
            sr |= sr_v;
            return st::ok;
        }
    }
    const std::uint32_t q = static_cast<std::uint32_t>(quotient) & 0xFFFF;
    const std::uint32_t r = static_cast<std::uint32_t>(remainder) & 0xFFFF;
    // The remainder goes in the high word and the quotient in the low one. 100003 / 10 gives 10000
    // and 3, stored as 0x00032710; signed -7 / 2 gives -3 and -1, stored as 0xFFFFFFFD.
    dn = r << 16 | q;
    sr &= ~(sr_v | sr_n | sr_z);
    // N and Z describe the 16-bit quotient, not the whole of Dn: 3 / 5 sets Z although Dn becomes
    // 0x00030000. X is not changed.
    if (q == 0) sr |= sr_z;
    if ((q & 0x8000) != 0) sr |= sr_n;
    return st::ok;
}

}  // namespace

status_code mulu(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return multiply(m, word, row, false); }
status_code muls(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return multiply(m, word, row, true); }
status_code divu(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return divide(m, word, row, false); }
status_code divs(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return divide(m, word, row, true); }

}  // namespace machine
