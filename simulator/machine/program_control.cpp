// Branches, DBcc, Scc, JMP, JSR, RTS, RTR, RTE, TRAP, TRAPV, CHK, and the
// routine of the illegal words (which the step never calls).
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// Bcc, BRA, BSR: an 8-bit displacement, or a word after the operation word when it is 0.
status_code branch(machine_state& m, std::uint16_t word) {
    const std::uint32_t base = m.registers.working_pc;
    m.flags.program_space = 1;
    std::uint32_t displacement = sign_extend_byte(bits(word, 7, 0));
    if (displacement == 0) {
        std::uint16_t ext = 0;
        const status_code s = fetch_word(m, ext);
        if (s != st::ok) return s;
        displacement = sign_extend_word(ext);
    }
    const unsigned cc = condition_field(word);
    if (cc == 1) {  // BSR
        if (push_long(m, m.registers.working_pc) != st::ok) return st::stack_overflow;
        m.registers.working_pc = base + displacement;
        ++m.flags.subroutine_depth;
        return st::ok;
    }
    if (condition_true(cc, m.registers.slot[reg_sr])) m.registers.working_pc = base + displacement;
    return st::ok;
}

// JMP, JSR (bit 6 clear): the target is the effective address; JSR pushes the
// address after its extension words.
status_code jump(machine_state& m, std::uint16_t word, const pattern_row& row) {
    m.flags.program_space = 1;
    operand target;
    const status_code s = evaluate_ea(m, bits(word, 5, 0), 4, row.excluded, target);
    if (s != st::ok) return s;
    if (target.in_register()) return st::mode_not_allowed;
    if (bits(word, 6, 6) == 0) {
        if (push_long(m, m.registers.working_pc) != st::ok) return st::stack_overflow;
        ++m.flags.subroutine_depth;
    }
    m.registers.working_pc = target.address;
    return st::ok;
}

// RTS (bits 2-0 101), RTR (111), RTE (011). The stack pointer in use when the
// instruction began takes the final stack address.
status_code return_from(machine_state& m, std::uint16_t word) {
    const unsigned kind = bits(word, 2, 0);
    if (kind != 0b101 && kind != 0b111 && kind != 0b011) return st::instruction_table_error;
    if (kind == 0b011) {
        if (!m.registers.supervisor()) return privilege_violation(m, 2);
        if (m.flags.pending_exceptions > 0) --m.flags.pending_exceptions;
    }
    std::uint32_t& stack = stack_pointer(m);
    std::uint32_t sp = stack;
    std::uint16_t status_word = 0;
    if (kind != 0b101 && pop_word(m, sp, status_word) != st::ok) return st::stack_overflow;
    std::uint32_t pc = 0;
    if (pop_long(m, sp, pc) != st::ok) return st::stack_overflow;
    m.registers.working_pc = pc;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    if (kind == 0b011) m.set_status_register(status_word & sr_bits);
    if (kind == 0b111) sr = ((sr & ~0xFFu) | (status_word & 0xFFu)) & sr_bits;
    stack = sp;
    if (kind != 0b011) --m.flags.subroutine_depth;
    return st::ok;
}

}  // namespace

status_code bra(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return branch(m, word); }
status_code bsr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return branch(m, word); }
status_code bcc(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return branch(m, word); }
status_code jmp(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return jump(m, word, row); }
status_code jsr(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return jump(m, word, row); }
status_code rts(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return return_from(m, word); }
status_code rtr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return return_from(m, word); }
status_code rte(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return return_from(m, word); }

// DBcc Dn: when the condition is false the low word of Dn counts down, and the
// branch is taken unless it was 0.
status_code dbcc(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    const std::uint32_t base = m.registers.working_pc;
    std::uint16_t displacement = 0;
    const status_code s = fetch_word(m, displacement);
    if (s != st::ok) return s;
    if (condition_true(condition_field(word), m.registers.slot[reg_sr])) return st::ok;
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(ea_register_field(word)));
    const std::uint32_t count = dn & 0xFFFF;
    if (count != 0) m.registers.working_pc = base + sign_extend_word(displacement);
    dn = merge(dn, count - 1, 2);
    return st::ok;
}

// Scc: the byte is read first, then set to FF or 00.
status_code scc(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand target;
    std::uint32_t value = 0;
    if (const status_code s = read_ea(m, bits(word, 5, 0), 1, row.excluded, target, value); s != st::ok) return s;
    const bool set = condition_true(condition_field(word), m.registers.slot[reg_sr]);
    return write_operand(m, target, 1, set ? 0xFF : 0x00);
}

status_code trap(machine_state&, host&, std::uint16_t word, const pattern_row&) {
    return static_cast<status_code>(st::trap_0 + bits(word, 3, 0));
}

status_code trapv(machine_state& m, host&, std::uint16_t, const pattern_row&) {
    return (m.registers.slot[reg_sr] & sr_v) != 0 ? st::trapv_trap : st::ok;
}

// CHK <ea>,Dn: Dn (signed word) must lie in 0..bound, else N tells which side and 51.
status_code chk(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand source;
    std::uint32_t bound_word = 0;
    if (const status_code s = read_ea(m, bits(word, 5, 0), 2, row.excluded, source, bound_word); s != st::ok)
        return s;
    const auto bound = static_cast<std::int16_t>(bound_word);
    const auto dn = static_cast<std::int16_t>(m.registers.data_register(static_cast<int>(register_field(word))));
    if (dn >= 0 && dn <= bound) return st::ok;
    set_flag(m.registers.slot[reg_sr], sr_n, dn < 0);
    return st::chk_trap;
}

// ILLEGAL, line 1010 and line 1111 are refused by the step before any routine runs.
status_code illegal(machine_state&, host&, std::uint16_t, const pattern_row&) { return st::instruction_table_error; }
status_code line_1010(machine_state&, host&, std::uint16_t, const pattern_row&) { return st::instruction_table_error; }
status_code line_1111(machine_state&, host&, std::uint16_t, const pattern_row&) { return st::instruction_table_error; }

}  // namespace machine
