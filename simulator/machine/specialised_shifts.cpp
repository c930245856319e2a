// ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on a data register specialised by type,
// direction, size and where the count comes from; the result in closed form
// instead of one position at a time.
#include "simulator/machine/condition_codes.h"
#include "simulator/machine/specialised_operands.h"
#include "simulator/machine/specialised_routines.h"

namespace machine::specialised {
namespace {

// The type field, bits 4-3.
enum shift_type : unsigned { arithmetic = 0, logical = 1, rotate_extend = 2, rotate = 3 };

// The value (S bytes) shifted count (0..63) positions and the flags of the group,
// as count single shifts would leave them.
template <unsigned S, unsigned type, bool left>
std::uint32_t shifted(std::uint32_t v, unsigned count, std::uint32_t& sr) {
    constexpr unsigned n = 8 * S;
    constexpr std::uint64_t mask = size_mask(S);
    const std::uint64_t value = v;
    std::uint64_t result = value;
    bool c = false;  // C after the instruction
    bool x = (sr & sr_x) != 0;
    bool v_flag = false;
    if constexpr (type == arithmetic || type == logical) {
        if (count != 0) {
            bool out = false;  // the last bit shifted out
            if constexpr (left) {
                result = (value << count) & mask;
                out = count <= n && ((value >> (n - count)) & 1U) != 0;
                if constexpr (type == arithmetic) {
                    // The sign changes on the way when bits n-1 .. n-1-count (zeros below
                    // bit 0) are not all equal.
                    if (count >= n) {
                        v_flag = value != 0;
                    } else {
                        const std::uint64_t ones = (std::uint64_t{1} << (count + 1)) - 1;
                        const std::uint64_t top = (value >> (n - 1 - count)) & ones;
                        v_flag = top != 0 && top != ones;
                    }
                }
            } else if constexpr (type == logical) {
                result = value >> count;
                out = ((value >> (count - 1)) & 1U) != 0;
            } else {
                const std::int64_t signed_value = (value & msb(S)) != 0 ? static_cast<std::int64_t>(value | ~mask)
                                                                        : static_cast<std::int64_t>(value);
                result = static_cast<std::uint64_t>(signed_value >> count) & mask;
                out = ((signed_value >> (count - 1)) & 1) != 0;
            }
            c = out;
            x = out;
        }
    } else if constexpr (type == rotate) {
        if (count != 0) {
            const unsigned r = count % n;
            if (r != 0) {
                result = left ? ((value << r) | (value >> (n - r))) & mask : ((value >> r) | (value << (n - r))) & mask;
            }
            c = left ? (result & 1U) != 0 : (result & msb(S)) != 0;
        }
    } else {  // through X: n + 1 bits
        constexpr std::uint64_t wide = (std::uint64_t{1} << (n + 1)) - 1;
        const unsigned r = count % (n + 1);
        std::uint64_t w = left ? (std::uint64_t{x} << n) | value : (value << 1) | std::uint64_t{x};
        if (r != 0) w = left ? ((w << r) | (w >> (n + 1 - r))) & wide : ((w >> r) | (w << (n + 1 - r))) & wide;
        result = left ? w & mask : w >> 1;
        x = left ? ((w >> n) & 1U) != 0 : (w & 1U) != 0;
        c = x;
    }
    set_flag(sr, sr_n, (result & msb(S)) != 0);
    set_flag(sr, sr_z, result == 0);
    set_flag(sr, sr_v, v_flag);
    set_flag(sr, sr_c, c);
    set_flag(sr, sr_x, x);
    return static_cast<std::uint32_t>(result);
}

// The count in bits 11-9 (0 meaning 8) or in the data register they name (modulo 64).
template <unsigned S, unsigned type, bool left, bool count_in_register>
[[gnu::flatten]] status_code shift(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    register_file& r = m.registers;
    const unsigned field = register_field(word);
    unsigned count = 0;
    if constexpr (count_in_register) {
        count = r.data_register(static_cast<int>(field)) % 64;
    } else {
        count = field == 0 ? 8 : field;
    }
    std::uint32_t& dn = r.data_register(static_cast<int>(ea_register_field(word)));
    std::uint32_t sr = r.slot[reg_sr];
    const std::uint32_t result = shifted<S, type, left>(dn & size_mask(S), count, sr);
    dn = merge(dn, result, S);
    r.slot[reg_sr] = sr;
    return st::ok;
}

// [size slot][type][left][count in a register]
template <unsigned S, unsigned type>
constexpr std::array<std::array<routine, 2>, 2> directions = {{
    {&shift<S, type, false, false>, &shift<S, type, false, true>},
    {&shift<S, type, true, false>, &shift<S, type, true, true>},
}};
template <unsigned S>
constexpr std::array<std::array<std::array<routine, 2>, 2>, 4> types = {
    directions<S, arithmetic>, directions<S, logical>, directions<S, rotate_extend>, directions<S, rotate>};
constexpr std::array<std::array<std::array<std::array<routine, 2>, 2>, 4>, 3> shift_routines = {types<1>, types<2>,
                                                                                                  types<4>};

}  // namespace

routine choose_shift(std::uint16_t word, const pattern_row&) {
    const unsigned size = size_from_field(word);
    if (size == 0) return nullptr;
    return shift_routines[size_slot(size)][bits(word, 4, 3)][bits(word, 8, 8)][bits(word, 5, 5)];
}

}  // namespace machine::specialised
