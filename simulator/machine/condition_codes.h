// The condition codes: how each instruction group sets X, N, Z, V and C, and
// the sixteen conditions of Bcc, Scc and DBcc.
//
//   flag()              one SR bit as 0 or 1
//   set_flag()          set or clear one SR bit
//   set_nz_clear_vc()   N and Z from a value, V = C = 0 (MOVE, logic, TST...)
//   arithmetic_flags()  N Z V C (and X) of an addition or a subtraction
//   add_flags()         N Z V C (and X) of dest + source = result
//   sub_flags()         N Z V C (and X) of dest - source = result
//   condition_true()    the condition cc (bits 11-8) against SR
//   sr_bits             the SR bits a 68000 has
#pragma once

#include <cstdint>

#include "simulator/machine/effective_address.h"
#include "simulator/machine/registers.h"

namespace machine {

// The SR bits a 68000 has: T, S, the mask and X N Z V C. Bits 14, 12, 11 and
// 7-5 always read 0, whatever MOVE to SR or CCR, the immediates, RTE, RTR or
// STOP load.
inline constexpr std::uint32_t sr_bits = 0xA71F;

// One SR bit as 0 or 1.
constexpr unsigned flag(std::uint32_t sr, std::uint32_t bit) { return (sr & bit) != 0 ? 1 : 0; }

// Sets (on) or clears one SR bit.
constexpr void set_flag(std::uint32_t& sr, std::uint32_t bit, bool on) {
    sr = on ? (sr | bit) : (sr & ~bit);
}

// N from the sign of the value at the size, Z when it is 0, V and C cleared.
constexpr void set_nz_clear_vc(std::uint32_t& sr, std::uint32_t value, unsigned size) {
    const std::uint32_t v = value & size_mask(size);
    sr &= ~(sr_n | sr_z | sr_v | sr_c);
    if ((v & msb(size)) != 0) sr |= sr_n;
    if (v == 0) sr |= sr_z;
}

// How add_flags and sub_flags treat X and Z.
enum class flag_rule : std::uint8_t {
    keep_x,          // CMP family: X unchanged
    set_x,           // ADD, SUB: X = C
    extended         // ADDX, SUBX, NEGX: X = C, Z cleared when the result is not 0, else unchanged
};

// The flags of dest + source = result (subtract false) or dest - source = result.
// Each flag is the sign bit of a word-wide formula, so that no flag costs a branch.
constexpr void arithmetic_flags(std::uint32_t& sr, std::uint32_t source, std::uint32_t dest, std::uint32_t result,
                                unsigned size, flag_rule rule, bool subtract) {
    const unsigned sign = size == 1 ? 7 : size == 2 ? 15 : 31;
    // V: the operands' signs (dest and the negated source for a subtraction) agree, the result's differs.
    const std::uint32_t overflow = subtract ? (source ^ dest) & (dest ^ result) : (source ^ result) & (dest ^ result);
    const std::uint32_t carry = subtract ? (source & ~dest) | (result & ~dest) | (source & result)
                                         : (source & dest) | (~result & dest) | (source & ~result);
    const std::uint32_t c = (carry >> sign) & 1;
    const bool zero = (result & size_mask(size)) == 0;
    std::uint32_t flags = ((result >> sign) & 1) * sr_n | ((overflow >> sign) & 1) * sr_v | c * sr_c;
    std::uint32_t kept = ~(sr_n | sr_v | sr_c);
    if (rule == flag_rule::extended) {
        if (!zero) kept &= ~sr_z;
    } else {
        kept &= ~sr_z;
        flags |= zero ? sr_z : 0;
    }
    if (rule != flag_rule::keep_x) {
        kept &= ~sr_x;
        flags |= c * sr_x;
    }
    sr = (sr & kept) | flags;
}

// The flags of dest + source = result at the size.
constexpr void add_flags(std::uint32_t& sr, std::uint32_t source, std::uint32_t dest, std::uint32_t result,
                         unsigned size, flag_rule rule) {
    arithmetic_flags(sr, source, dest, result, size, rule, false);
}

// The flags of dest - source = result at the size.
constexpr void sub_flags(std::uint32_t& sr, std::uint32_t source, std::uint32_t dest, std::uint32_t result,
                         unsigned size, flag_rule rule) {
    arithmetic_flags(sr, source, dest, result, size, rule, true);
}

// The condition cc (0 T, 1 F, 2 HI ... 15 LE) against SR.
constexpr bool condition_true(unsigned cc, std::uint32_t sr) {
    const bool c = (sr & sr_c) != 0, v = (sr & sr_v) != 0, z = (sr & sr_z) != 0, n = (sr & sr_n) != 0;
    switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !c && !z;
    case 3: return c || z;
    case 4: return !c;
    case 5: return c;
    case 6: return !z;
    case 7: return z;
    case 8: return !v;
    case 9: return v;
    case 10: return !n;
    case 11: return n;
    case 12: return n == v;
    case 13: return n != v;
    case 14: return !z && n == v;
    default: return z || n != v;
    }
}

}  // namespace machine
