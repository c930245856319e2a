// BTST, BCHG, BCLR, BSET (bits 7-6: 00, 01, 10, 11). The bit number comes from
// an immediate word (static form, bit 8 clear) or from Dn (dynamic form).
#include <cstdint>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/decoder.h"
#include "simulator/machine/effective_address.h"
#include "simulator/machine/instructions.h"

namespace machine {
namespace st = common::status;

namespace {

// A data register is tested over 32 bits, anything else as one byte.
status_code bit_operation(machine_state& m, std::uint16_t word, const pattern_row& row) {
    std::uint32_t number = 0;
    if (bits(word, 8, 8) != 0) {
        number = m.registers.data_register(static_cast<int>(register_field(word)));
    } else {
        std::uint16_t immediate = 0;
        const status_code s = fetch_word(m, immediate);
        if (s != st::ok) return s;
        number = immediate & 0xFF;
    }
    const unsigned size = ea_mode_field(word) == 0 ? 4 : 1;
    operand target;
    std::uint32_t value = 0;
    status_code s = read_ea(m, bits(word, 5, 0), size, row.excluded, target, value);
    if (s != st::ok) return s;
    const std::uint32_t bit = 1u << (number % (size == 4 ? 32 : 8));
    const bool was_clear = (value & bit) == 0;
    const unsigned kind = size_field(word);
    if (kind != 0) {
        const std::uint32_t result = kind == 1 ? value ^ bit : kind == 2 ? value & ~bit : value | bit;
        s = write_operand(m, target, size, result);
        if (s != st::ok) return s;
    }
    set_flag(m.registers.slot[reg_sr], sr_z, was_clear);
    return st::ok;
}

}  // namespace

status_code bit_static(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return bit_operation(m, word, row); }
status_code bit_dynamic(machine_state& m, host&, std::uint16_t word, const pattern_row& row) { return bit_operation(m, word, row); }

}  // namespace machine
