// The status register instructions (MOVE to and from SR and CCR, ANDI, ORI and
// EORI to CCR and SR), MOVE USP, RESET, NOP and STOP.
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/exceptions.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// The source word of MOVE to CCR and MOVE to SR.
status_code source_word(machine_state& m, std::uint16_t word, const pattern_row& row, std::uint32_t& value) {
    operand source;
    return read_ea(m, bits(word, 5, 0), 2, row.excluded, source, value);
}

// ANDI, ORI, EORI (bits 11-8: 0010, 0000, 1010) of the immediate word with the
// low byte of SR (to CCR) or with the whole SR.
status_code immediate_to_status(machine_state& m, std::uint16_t word, bool whole_sr) {
    const unsigned kind = bits(word, 11, 8);
    if (kind != 0b0010 && kind != 0b0000 && kind != 0b1010) return st::instruction_table_error;
    if (whole_sr && !m.registers.supervisor()) return privilege_violation(m, 2);
    std::uint16_t immediate = 0;
    const status_code s = fetch_word(m, immediate);
    if (s != st::ok) return s;
    const std::uint32_t mask = whole_sr ? 0xFFFFu : 0xFFu;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    const std::uint32_t part = sr & mask;
    const std::uint32_t data = immediate & mask;
    const std::uint32_t result = kind == 0b0010 ? part & data : kind == 0b0000 ? part | data : part ^ data;
    m.set_status_register(((sr & ~mask) | result) & sr_bits);
    return st::ok;
}

}  // namespace

status_code move_from_sr(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand destination;
    const status_code s = evaluate_ea(m, bits(word, 5, 0), 2, row.excluded, destination);
    if (s != st::ok) return s;
    return write_operand(m, destination, 2, m.registers.slot[reg_sr] & 0xFFFF);
}

status_code move_to_ccr(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    std::uint32_t value = 0;
    const status_code s = source_word(m, word, row, value);
    if (s != st::ok) return s;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    sr = ((sr & ~0xFFu) | (value & 0xFFu)) & sr_bits;
    return st::ok;
}

// Privileged: refused before the source is evaluated, so no extension word is used.
status_code move_to_sr(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    if (!m.registers.supervisor()) return privilege_violation(m, 2);
    std::uint32_t value = 0;
    const status_code s = source_word(m, word, row, value);
    if (s != st::ok) return s;
    m.set_status_register(value & sr_bits);
    return st::ok;
}

status_code ori_ccr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, false); }
status_code andi_ccr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, false); }
status_code eori_ccr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, false); }
status_code ori_sr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, true); }
status_code andi_sr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, true); }
status_code eori_sr(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return immediate_to_status(m, word, true); }

// MOVE An,USP (bit 3 clear) and MOVE USP,An: slot 15 and the address register
// (A7 being SSP here, since S is set).
status_code move_to_usp(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    if (!m.registers.supervisor()) return privilege_violation(m, 2);
    std::uint32_t& an = m.registers.address_register(static_cast<int>(ea_register_field(word)));
    std::uint32_t& usp = m.registers.slot[reg_usp];
    if (bits(word, 3, 3) == 0) usp = an; else an = usp;
    return st::ok;
}

status_code move_from_usp(machine_state& m, host& h, std::uint16_t word, const pattern_row& row) {
    return move_to_usp(m, h, word, row);
}

status_code reset(machine_state& m, host& h, std::uint16_t, const pattern_row&) {
    if (!m.registers.supervisor()) return privilege_violation(m, 2);
    h.show_text(machine_text::reset_line_activated, 0);
    return st::ok;
}

status_code nop(machine_state&, host&, std::uint16_t, const pattern_row&) { return st::ok; }

// STOP #data: with T set the trace exception comes first; otherwise SR takes the
// word and the processor waits for a request. A word that clears S is refused
// after the load under the system's rules; hardware-exact it is carried out, as the
// MC68000 does, and the processor waits in user mode.
status_code stop(machine_state& m, host& h, std::uint16_t, const pattern_row&) {
    std::uint16_t data = 0;
    const status_code s = fetch_word(m, data);
    if (s != st::ok) return s;
    if (m.registers.trace()) return st::trace_trap;
    if (!m.registers.supervisor()) return privilege_violation(m, 4);
    m.set_status_register(data & sr_bits);
    if (!m.registers.supervisor() && !m.hardware_exact()) return privilege_violation(m, 4);
    return wait_in_stop(m, h);
}

}  // namespace machine
