// AND, OR, EOR, their immediate forms, and the single-operand group NEGX,
// CLR, NEG, NOT, TST, TAS.
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

enum class logic_op : std::uint8_t { and_op, or_op, eor_op };

// EOR sits under default rather than its own case, so every path returns a value; an enumerator
// added to logic_op would silently act as EOR until it gets a case here.
constexpr std::uint32_t apply(logic_op op, std::uint32_t a, std::uint32_t b) {
    switch (op) {
    case logic_op::and_op: return a & b;
    case logic_op::or_op: return a | b;
    default: return a ^ b;
    }
}

// dest op source, stored into the destination; N and Z from the result.
status_code logic_operands(machine_state& m, logic_op op, const operand& source,
                           const operand& destination, unsigned size) {
    // The source is read before the destination, so when both would fail the source's status is
    // the one returned. The order has no effect on the result, since all three operations are
    // symmetric.
    std::uint32_t s = 0, d = 0;
    status_code status = read_operand(m, source, size, s);
    if (status != st::ok) return status;
    status = read_operand(m, destination, size, d);
    if (status != st::ok) return status;
    const std::uint32_t result = apply(op, d, s) & size_mask(size);
    // The flags are touched only after this write succeeds, so a failed store leaves the status
    // register as it was. The result was already cut to the operand size, so nothing above that
    // size reaches the write or the flags.
    status = write_operand(m, destination, size, result);
    if (status != st::ok) return status;
    set_nz_clear_vc(m.registers.slot[reg_sr], result, size);
    return st::ok;
}

// Family C is AND, 8 OR, B EOR.
status_code family_operation(std::uint16_t word, logic_op& op) {
    // The operation is picked from the word itself, not from the routine that was called, so a
    // table row that sends a word of another family here ends in instruction_table_error, with op
    // left unchanged.
    switch (family(word)) {
    case 0xC: op = logic_op::and_op; return st::ok;
    case 0x8: op = logic_op::or_op; return st::ok;
    case 0xB: op = logic_op::eor_op; return st::ok;
    default: return st::instruction_table_error;
    }
}

// AND, OR, EOR in their register forms, the operands chosen as for ADD.
status_code logic_register_form(machine_state& m, std::uint16_t word, const pattern_row& row) {
    logic_op op{};
    if (const status_code s = family_operation(word, op); s != st::ok) return s;
    operand source, destination;
    unsigned size = 0;
    // Operands are settled before anything is computed; a failure here returns with no result
    // stored and no flag changed.
    if (const status_code s = register_form_operands(m, word, row.excluded, source, destination, size); s != st::ok)
        return s;
    return logic_operands(m, op, source, destination, size);
}

// ANDI, ORI, EORI: bits 11-8 0010, 0000, 1010; the immediate, then the destination.
status_code logic_immediate(machine_state& m, std::uint16_t word, const pattern_row& row) {
    logic_op op{};
    // For example, word 0x0200 has 0010 in these bits and is ANDI.B, 0x0000 is ORI.B and 0x0A00 is
    // EORI.B.
    switch (bits(word, 11, 8)) {
    case 0b0010: op = logic_op::and_op; break;
    case 0b0000: op = logic_op::or_op; break;
    case 0b1010: op = logic_op::eor_op; break;
    default: return st::instruction_table_error;
    }
    const unsigned size = size_from_field(word);
    if (size == 0) return st::illegal_instruction_size;
    std::uint32_t data = 0;
    // The immediate must be fetched before the effective address is evaluated: in the instruction
    // stream its words come right after the operation word, ahead of the destination's extension
    // words. Swapping the two steps would take address words as data.
    status_code s = fetch_immediate(m, size, data);
    if (s != st::ok) return s;
    operand destination;
    s = evaluate_ea(m, bits(word, 5, 0), size, row.excluded, destination);
    if (s != st::ok) return s;
    // The immediate is passed as an operand that points at the local variable data, so it goes
    // through the same read path as a register or memory source. That pointer is valid only during
    // this call and must not be kept.
    return logic_operands(m, op, operand{&data}, destination, size);
}

// The single-operand group: bits 11-8 0000 NEGX, 0010 CLR, 0100 NEG, 0110 NOT,
// 1010 TST (with size 11: TAS). The operand is always read first, CLR included.
status_code single_operand(machine_state& m, std::uint16_t word, const pattern_row& row) {
    const unsigned kind = bits(word, 11, 8);
    if (kind != 0b0000 && kind != 0b0010 && kind != 0b0100 && kind != 0b0110 && kind != 0b1010)
        return st::instruction_table_error;
    // Size field 3 names no operand length; in this group it marks TAS, which works on one byte,
    // and is refused for the other four kinds.
    const bool tas_form = size_field(word) == 3;
    if (tas_form && kind != 0b1010) return st::illegal_length_mode13;
    const unsigned size = tas_form ? 1 : size_from_field(word);
    operand target;
    std::uint32_t value = 0;
    // The target found here is used again by the store at the end, so the address is worked out
    // once for both the read and the write.
    if (const status_code s = read_ea(m, bits(word, 5, 0), size, row.excluded, target, value); s != st::ok) return s;
    // The flags change only once the result is stored.
    std::uint32_t sr = m.registers.slot[reg_sr];
    const std::uint32_t mask = size_mask(size);
    const std::uint32_t sign = msb(size);
    std::uint32_t result = 0;
    switch (kind) {
    case 0b0000: {  // NEGX
        // X is subtracted as well, so a long value can be negated piece by piece from its low end.
        // With a byte value 0x00 and X set, the result is 0xFF and the borrow goes on into the
        // next piece.
        result = (0u - value - flag(sr, sr_x)) & mask;
        const bool dm = (value & sign) != 0, rm = (result & sign) != 0;
        set_flag(sr, sr_n, rm);
        // Z is only ever cleared here, never set, so after a chain of NEGX it tells whether the
        // whole multi-part result was zero. This relies on the program setting Z before the first
        // step.
        if (result != 0) sr &= ~sr_z;
        set_flag(sr, sr_v, dm && rm);
        // A borrow occurs unless both value and result have a clear sign bit: byte 0x01 gives 0xFF
        // (result sign set), 0xFF gives 0x01 (value sign set), while 0x00 with X clear gives 0x00
        // and no borrow.
        set_flag(sr, sr_c, dm || rm);
        set_flag(sr, sr_x, dm || rm);
        break;
    }
    case 0b0010:  // CLR
        result = 0;
        // X is left out of the cleared bits and keeps its old value.
        sr = (sr & ~(sr_n | sr_v | sr_c)) | sr_z;
        break;
    case 0b0100: {  // NEG
        result = (0u - value) & mask;
        const bool dm = (value & sign) != 0, rm = (result & sign) != 0;
        set_flag(sr, sr_n, rm);
        set_flag(sr, sr_z, result == 0);
        // Overflow happens only for the most negative value, which is its own negation: byte 0x80
        // gives 0x80 with V, N, C and X set.
        set_flag(sr, sr_v, dm && rm);
        set_flag(sr, sr_c, result != 0);
        set_flag(sr, sr_x, result != 0);
        break;
    }
    case 0b0110:  // NOT
        result = ~value & mask;
        set_nz_clear_vc(sr, result, size);
        break;
    default:  // TST, or TAS on a byte
        // TST leaves early because it must not write its operand; only the flags are put back.
        if (!tas_form) {
            set_nz_clear_vc(sr, value, size);
            m.registers.slot[reg_sr] = sr;
            return st::ok;
        }
        // The flags describe the byte as it was before bit 7 is set. A first TAS on 0x00 sets Z
        // and stores 0x80; a second one finds 0x80 and sets N, which is how a program sees that
        // the byte was already taken.
        set_nz_clear_vc(sr, value, 1);
        result = value | 0x80;
        break;
    }
    return store_with_flags(m, target, size, result, sr);
}

}  // namespace

// These entry points exist to give each row name a routine of the common form; the shared helper
// decodes the operation again from the word. The trailing underscore in and_, or_ and not_ is
// needed because and, or and not are reserved words in C++.
status_code and_(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_register_form(m, word, row); }
status_code or_(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_register_form(m, word, row); }
status_code eor(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_register_form(m, word, row); }
status_code andi(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_immediate(m, word, row); }
status_code ori(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_immediate(m, word, row); }
status_code eori(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return logic_immediate(m, word, row); }
status_code negx(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }
status_code clr(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }
status_code neg(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }
status_code not_(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }
status_code tst(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }
status_code tas(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return single_operand(m, word, row); }

}  // namespace machine
