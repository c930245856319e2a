/*
 * Turns 6-bit mode/register fields into operands and moves values between them and registers,
 * memory or the stack. Evaluation and transfer are separate steps: evaluate_ea consumes the
 * extension words and steps An once, and leaves a register pointer or an address that later reads
 * and writes can reuse. The state shared between calls is the machine_state, above all the working
 * PC, which has to stand on the next extension word, so operands are evaluated in the order their
 * words follow the instruction. A failing status ends the work at once, and register steps already
 * made are not undone.
 */
#include "simulator/machine/effective_address.h"

#include "simulator/machine/decoder.h"

namespace machine {
namespace st = common::status;

namespace {

// Address register r for the indirect modes: A7 is SSP while S is set.
std::uint32_t& address_register(machine_state& m, unsigned r) {
    return m.registers.address_register(static_cast<int>(r));
}

// The data space of the current mode.
std::uint8_t data_code(const machine_state& m) {
    return m.registers.supervisor() ? fc_supervisor_data : fc_user_data;
}

// The program space of the current mode.
std::uint8_t program_code(const machine_state& m) {
    return m.registers.supervisor() ? fc_supervisor_program : fc_user_program;
}

// Program or data space for the modes that follow the program-space flag.
std::uint8_t space_code(const machine_state& m) {
    // Reached for (An), the displacement, indexed and absolute modes; (An)+ and -(An) take
    // data_code whatever the flag says.
    return m.flags.program_space != 0 ? program_code(m) : data_code(m);
}

}  // namespace

// The working PC itself is handed over, so its advance carries on to the next fetch and successive
// extension words come in order.
status_code fetch_word(machine_state& m, std::uint16_t& word) {
    return m.memory.read_program_word(m.registers.working_pc, word);
}

// A byte still uses up a whole word, which keeps the working PC even: the word 12FF yields FF. Any
// size other than 1 or 4 is read as one word.
status_code fetch_immediate(machine_state& m, unsigned size, std::uint32_t& value) {
    if (size == 4) return m.memory.read_program_long(m.registers.working_pc, value);
    std::uint16_t word = 0;
    const status_code s = fetch_word(m, word);
    if (s != st::ok) return s;
    value = size == 1 ? (word & 0xFFu) : word;
    return st::ok;
}

status_code evaluate_ea(machine_state& m, unsigned field, unsigned size, ea_modes excluded,
                        operand& out) {
    const unsigned mode = (field >> 3) & 7;
    const unsigned reg = field & 7;
    const int number = ea_mode_number(mode, reg);
    if (number == 0) return st::illegal_register_mode7;
    // Both refusals come before any register or the working PC is touched, so a refused field has
    // no side effects.
    if (excluded.contains(number)) return st::mode_not_allowed;
    // A byte through A7 keeps the stack word-aligned.
    const std::uint32_t step = (size == 1 && reg == 7) ? 2 : (size == 0 ? 2 : size);
    out.reg = nullptr;
    if (mode == 0) {
        out.reg = &m.registers.data_register(static_cast<int>(reg));
        return st::ok;
    }
    if (mode == 1) {
        out.reg = &address_register(m, reg);
        return st::ok;
    }
    if (mode == 3 || mode == 4) {
        std::uint32_t& an = address_register(m, reg);
        // The decrement comes before the address is taken and the increment after it. With A0 =
        // 1000 and size 4, -(A0) gives FFC and leaves A0 at FFC, while (A0)+ gives 1000 and leaves
        // 1004.
        if (mode == 4) an -= step;
        out.address = an;
        if (mode == 3) an += step;
        m.registers.function_code = data_code(m);
        return st::ok;
    }
    if (mode == 7 && reg == 4) {  // immediate, held in the immediate cell; no function code
        std::uint32_t value = 0;
        const status_code s = fetch_immediate(m, size == 0 ? 2 : size, value);
        if (s != st::ok) return s;
        // There is one cell per machine, so evaluating another immediate replaces the value this
        // operand points to.
        m.immediate_cell = value;
        out.reg = &m.immediate_cell;
        return st::ok;
    }
    const bool pc_relative = mode == 7 && (reg == 2 || reg == 3);
    m.registers.function_code = pc_relative ? program_code(m) : space_code(m);
    if (mode == 2) {
        out.address = address_register(m, reg);
        return st::ok;
    }
    if (mode == 7 && reg == 1) return m.memory.read_program_long(m.registers.working_pc, out.address);
    // One extension word: d16(An), d8(An,Xi), abs.W, d16(PC), d8(PC,Xi). The PC
    // modes count from the extension word itself.
    const std::uint32_t base = mode != 7 ? address_register(m, reg) : pc_relative ? m.registers.working_pc : 0;
    std::uint16_t ext = 0;
    const status_code s = fetch_word(m, ext);
    if (s != st::ok) return s;
    const bool indexed = mode == 6 || (mode == 7 && reg == 3);
    out.address = base + (indexed ? brief_extension(m, ext) : sign_extend_word(ext));
    return st::ok;
}

// Bytes and words arrive zero-extended. They are assigned even when the read fails, so value
// counts only if the status is ok.
status_code read_memory_operand(machine_state& m, std::uint32_t address, unsigned size, std::uint32_t& value) {
    switch (size) {
    case 1: {
        std::uint8_t b = 0;
        const status_code s = m.memory.read_byte_at(address, b);
        value = b;
        return s;
    }
    case 2: {
        std::uint16_t w = 0;
        const status_code s = m.memory.read_word_at(address, w);
        value = w;
        return s;
    }
    case 4:
        return m.memory.read_long_at(address, value);
    default:
        return st::illegal_instruction_size;
    }
}

// Also the refusal of a register operand of a size other than 1, 2 or 4.
status_code write_memory_operand(machine_state& m, std::uint32_t address, unsigned size, std::uint32_t value) {
    switch (size) {
    case 1:
        return m.memory.write_byte_at(address, static_cast<std::uint8_t>(value));
    case 2:
        return m.memory.write_word_at(address, static_cast<std::uint16_t>(value));
    case 4:
        return m.memory.write_long_at(address, value);
    default:
        return st::illegal_instruction_size;
    }
}

// op stays valid for writing the result back; evaluating the field again instead would step (An)+
// or -(An) twice.
status_code read_ea(machine_state& m, unsigned field, unsigned size, ea_modes excluded, operand& op,
                    std::uint32_t& value) {
    const status_code s = evaluate_ea(m, field, size, excluded, op);
    if (s != st::ok) return s;
    return read_operand(m, op, size, value);
}

status_code store_with_flags(machine_state& m, const operand& op, unsigned size, std::uint32_t value,
                             std::uint32_t new_sr) {
    const status_code s = write_operand(m, op, size, value);
    if (s != st::ok) return s;
    // The whole SR slot is replaced, so new_sr must already contain the bits that are to survive.
    m.registers.slot[reg_sr] = new_sr;
    return st::ok;
}

status_code register_form_operands(machine_state& m, std::uint16_t word, ea_modes excluded, operand& source,
                                   operand& destination, unsigned& size) {
    const unsigned opmode = opmode_field(word);
    // Catches 3 and 7, so below this line opmode is 0-2 or 4-6. D401 has opmode 0 and gives D1 as
    // source and D2 as destination; D511 has opmode 4 and gives D2 as source and (A1) as
    // destination.
    if ((opmode & 3) == 3) return st::illegal_instruction_size;
    size = size_from_field(word);
    const operand dn{&m.registers.data_register(static_cast<int>(register_field(word)))};
    if (opmode < 4) {
        destination = dn;
        return evaluate_ea(m, bits(word, 5, 0), size, size == 1 ? excluded.with(ea_mode::address_register) : excluded,
                           source);
    }
    source = dn;
    return evaluate_ea(m, bits(word, 5, 0), size, excluded, destination);
}

status_code evaluate_operand_pair(machine_state& m, std::uint16_t word, unsigned mode, unsigned size,
                                  operand& source, operand& destination) {
    const unsigned source_field = mode << 3 | ea_register_field(word);
    const unsigned destination_field = mode << 3 | register_field(word);
    // The order shows when both fields name one register: for bytes with mode 4 and A0 = 1000, the
    // operand evaluated first gets FFF and the second FFE.
    const bool source_first = m.hardware_exact();
    const status_code s = evaluate_ea(m, source_first ? source_field : destination_field, size, excluded::none,
                                      source_first ? source : destination);
    if (s != st::ok) return s;
    return evaluate_ea(m, source_first ? destination_field : source_field, size, excluded::none,
                       source_first ? destination : source);
}

// Both operands must be evaluated beforehand. A failed read returns before the destination is
// touched.
status_code move_operand(machine_state& m, const operand& source, const operand& destination,
                         unsigned size, std::uint32_t& value) {
    const status_code s = read_operand(m, source, size, value);
    if (s != st::ok) return s;
    return write_operand(m, destination, size, value);
}

status_code push_long(machine_state& m, std::uint32_t value) {
    // A reference to the active A7, so the decrement takes effect before the write and remains if
    // the write fails.
    std::uint32_t& sp = stack_pointer(m);
    sp -= 4;
    std::uint32_t address = sp;
    return m.memory.write_long(address, value);
}

status_code pop_long(machine_state& m, std::uint32_t& sp, std::uint32_t& value) {
    // The read gets a copy of the address, so sp moves only by the explicit step below, and only
    // after a successful read: 2000 becomes 2004, or stays 2000 on failure.
    std::uint32_t address = sp;
    const status_code s = m.memory.read_long(address, value);
    if (s != st::ok) return s;
    sp += 4;
    return st::ok;
}

status_code pop_word(machine_state& m, std::uint32_t& sp, std::uint16_t& value) {
    std::uint32_t address = sp;
    const status_code s = m.memory.read_word(address, value);
    if (s != st::ok) return s;
    sp += 2;
    return st::ok;
}

}  // namespace machine
