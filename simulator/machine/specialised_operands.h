// Operands of the specialised routines: the effective-address modes of the
// operand layer (effective_address.h) with the mode number known at compile
// time, so that each instantiation keeps only its own mode's steps. They do
// exactly what evaluate_ea, read_operand and write_operand do for that mode:
// the same extension-word reads, the same function code, the same register
// changes and the same memory accesses, in the same order.
//
//   mode numbers          1 Dn  2 An  3 (An)  4 (An)+  5 -(An)  6 d16(An)  7 d8(An,Xi)
//                         8 abs.W  9 abs.L  10 d16(PC)  11 d8(PC,Xi)  12 #imm
//   in_memory<N>          the mode names a memory operand (3..11)
//   place                 where an operand is: a register slot (or the immediate cell), or an address
//   locate<N, S>()        evaluate_ea for mode N at size S
//   fetch<N, S>()         the operand's value (read_operand)
//   store<N, S>()         the operand's new value (write_operand)
//   read_memory_at<S>()   a memory read of S bytes
//   write_memory_at<S>()  a memory write of S bytes
//   mode_of()             the mode number of a 6-bit mode/register field (0 when invalid)
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/machine_state.h"

namespace machine::specialised {

using common::status_code;
namespace st = common::status;

// Memory operands: every mode but Dn, An and #imm.
template <int N>
inline constexpr bool in_memory = N >= 3 && N <= 11;

// Where an operand is.
struct place {
    std::uint32_t* reg = nullptr;  // Dn, An or the immediate cell (register modes and #imm)
    std::uint32_t address = 0;     // memory modes
};

// The mode number of a mode field (bits 5-3) and register field (bits 2-0).
constexpr int mode_of(unsigned field) { return ea_mode_number((field >> 3) & 7, field & 7); }

// The function codes evaluate_ea gives each memory mode.
// The supervisor codes are the user codes + 4, S being SR bit 13: no branch.
static_assert(fc_supervisor_data == fc_user_data + 4 && fc_supervisor_program == fc_user_program + 4 &&
              fc_user_program == fc_user_data + 1 && sr_s >> 11 == 4);
inline std::uint8_t data_code(const machine_state& m) {
    return static_cast<std::uint8_t>(fc_user_data + ((m.registers.slot[reg_sr] >> 11) & 4));
}
inline std::uint8_t program_code(const machine_state& m) {
    return static_cast<std::uint8_t>(data_code(m) + 1);
}
// What evaluate_ea gives the data modes: the program code only while BRA, BSR, JMP
// or JSR has set program_space, which no specialised routine does before its
// operands, and which the step clears before every routine: here always the data code.
inline std::uint8_t space_code(const machine_state& m) { return data_code(m); }

// A memory read of S bytes at the address, as read_memory_operand does it.
template <unsigned S>
inline status_code read_memory_at(machine_state& m, std::uint32_t address, std::uint32_t& value) {
    if constexpr (S == 1) {
        std::uint8_t b = 0;
        const status_code s = m.memory.read_byte_at(address, b);
        value = b;
        return s;
    } else if constexpr (S == 2) {
        std::uint16_t w = 0;
        const status_code s = m.memory.read_word_at(address, w);
        value = w;
        return s;
    } else {
        static_assert(S == 4);
        return m.memory.read_long_at(address, value);
    }
}

// A memory write of S bytes at the address, as write_memory_operand does it.
template <unsigned S>
inline status_code write_memory_at(machine_state& m, std::uint32_t address, std::uint32_t value) {
    if constexpr (S == 1) {
        return m.memory.write_byte_at(address, static_cast<std::uint8_t>(value));
    } else if constexpr (S == 2) {
        return m.memory.write_word_at(address, static_cast<std::uint16_t>(value));
    } else {
        static_assert(S == 4);
        return m.memory.write_long_at(address, value);
    }
}

// evaluate_ea for mode N (register field reg) at size S: the extension words at
// the working PC, post-increment and pre-decrement (a byte through A7 moves it by
// 2), the function code, the immediate cell.
template <int N, unsigned S>
inline status_code locate(machine_state& m, unsigned reg, place& out) {
    static_assert(N >= 1 && N <= 12 && (S == 1 || S == 2 || S == 4));
    register_file& r = m.registers;
    if constexpr (N == 1) {
        out.reg = &r.data_register(static_cast<int>(reg));
    } else if constexpr (N == 2) {
        out.reg = &r.address_register(static_cast<int>(reg));
    } else if constexpr (N == 3) {
        r.function_code = space_code(m);
        out.address = r.address_register(static_cast<int>(reg));
    } else if constexpr (N == 4 || N == 5) {
        std::uint32_t& an = r.address_register(static_cast<int>(reg));
        const std::uint32_t step = (S == 1 && reg == 7) ? 2 : S;
        if constexpr (N == 5) an -= step;
        out.address = an;
        if constexpr (N == 4) an += step;
        r.function_code = data_code(m);
    } else if constexpr (N == 12) {  // no function code
        std::uint32_t value = 0;
        if constexpr (S == 4) {
            if (const status_code s = m.memory.read_program_long(r.working_pc, value); s != st::ok) return s;
        } else {
            std::uint16_t w = 0;
            if (const status_code s = m.memory.read_program_word(r.working_pc, w); s != st::ok) return s;
            value = S == 1 ? (w & 0xFFu) : w;
        }
        m.immediate_cell = value;
        out.reg = &m.immediate_cell;
    } else if constexpr (N == 9) {
        r.function_code = space_code(m);
        return m.memory.read_program_long(r.working_pc, out.address);
    } else {  // one extension word: d16(An), d8(An,Xi), abs.W, d16(PC), d8(PC,Xi)
        constexpr bool pc_relative = N == 10 || N == 11;
        r.function_code = pc_relative ? program_code(m) : space_code(m);
        std::uint32_t base = 0;
        if constexpr (N == 6 || N == 7) base = r.address_register(static_cast<int>(reg));
        if constexpr (pc_relative) base = r.working_pc;  // counted from the extension word
        std::uint16_t ext = 0;
        if (const status_code s = m.memory.read_program_word(r.working_pc, ext); s != st::ok) return s;
        if constexpr (N == 7 || N == 11) {
            out.address = base + brief_extension(m, ext);
        } else {
            out.address = base + sign_extend_word(ext);
        }
    }
    return st::ok;
}

// The operand's value at size S.
template <int N, unsigned S>
inline status_code fetch(machine_state& m, const place& at, std::uint32_t& value) {
    if constexpr (in_memory<N>) {
        return read_memory_at<S>(m, at.address, value);
    } else {
        value = *at.reg & size_mask(S);
        return st::ok;
    }
}

// The operand's new value at size S: a register keeps its upper bits.
template <int N, unsigned S>
inline status_code store(machine_state& m, const place& at, std::uint32_t value) {
    if constexpr (in_memory<N>) {
        return write_memory_at<S>(m, at.address, value);
    } else {
        *at.reg = merge(*at.reg, value, S);
        return st::ok;
    }
}

// The value of a register operand or an immediate, known once it is located:
// read at once, before any later operand is evaluated.
template <int N, unsigned S>
inline std::uint32_t value_now(const place& at) {
    static_assert(!in_memory<N>);
    return *at.reg & size_mask(S);
}

}  // namespace machine::specialised
