// ABCD, SBCD and NBCD: packed decimal bytes with the X bit as carry or borrow.
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

struct decimal_result {
    std::uint32_t value;  // the result byte
    bool carry;           // decimal carry or borrow
};

// dest + source + x in packed BCD.
constexpr decimal_result decimal_add(std::uint32_t dest, std::uint32_t source, std::uint32_t x) {
    std::uint32_t sum = dest + source + x;
    if ((dest & 0x0F) + (source & 0x0F) + x > 9) sum += 0x06;
    const bool carry = sum > 0x99;
    if (carry) sum += 0x60;
    return {sum & 0xFF, carry};
}

// dest - source - x in packed BCD.
constexpr decimal_result decimal_subtract(std::uint32_t dest, std::uint32_t source, std::uint32_t x) {
    int difference = static_cast<int>(dest) - static_cast<int>(source) - static_cast<int>(x);
    if (static_cast<int>(dest & 0x0F) - static_cast<int>(source & 0x0F) - static_cast<int>(x) < 0) difference -= 0x06;
    const bool borrow = difference < 0;
    if (borrow) difference -= 0x60;
    return {static_cast<std::uint32_t>(difference) & 0xFF, borrow};
}

// X and C from the decimal carry; Z cleared by a non-zero result; N and V unchanged.
void decimal_flags(std::uint32_t& sr, const decimal_result& r) {
    set_flag(sr, sr_x, r.carry);
    set_flag(sr, sr_c, r.carry);
    if (r.value != 0) sr &= ~sr_z;
}

// Bit 3: Dy,Dx or -(Ay),-(Ax); the operands in the order of the mode, as ADDX's.
status_code decimal_pair(machine_state& m, std::uint16_t word, bool subtract) {
    const unsigned mode = bits(word, 3, 3) != 0 ? 4 : 0;
    operand destination, source;
    status_code s = evaluate_operand_pair(m, word, mode, 1, source, destination);
    if (s != st::ok) return s;
    std::uint32_t src = 0, dst = 0;
    s = read_operand(m, source, 1, src);
    if (s != st::ok) return s;
    s = read_operand(m, destination, 1, dst);
    if (s != st::ok) return s;
    std::uint32_t sr = m.registers.slot[reg_sr];
    const std::uint32_t x = flag(sr, sr_x);
    const decimal_result r = subtract ? decimal_subtract(dst, src, x) : decimal_add(dst, src, x);
    decimal_flags(sr, r);
    return store_with_flags(m, destination, 1, r.value, sr);
}

}  // namespace

status_code abcd_registers(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return decimal_pair(m, word, false); }
status_code abcd_memory(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return decimal_pair(m, word, false); }
status_code sbcd_registers(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return decimal_pair(m, word, true); }
status_code sbcd_memory(machine_state& m, host&, std::uint16_t word, const pattern_row&) { return decimal_pair(m, word, true); }

// 0 - operand - X in packed BCD.
status_code nbcd(machine_state& m, host&, std::uint16_t word, const pattern_row& row) {
    operand target;
    std::uint32_t value = 0;
    if (const status_code s = read_ea(m, bits(word, 5, 0), 1, row.excluded, target, value); s != st::ok) return s;
    std::uint32_t sr = m.registers.slot[reg_sr];
    const decimal_result r = decimal_subtract(0, value, flag(sr, sr_x));
    decimal_flags(sr, r);
    return store_with_flags(m, target, 1, r.value, sr);
}

}  // namespace machine
