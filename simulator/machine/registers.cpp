// The register file of the simulated 68000.
#include "simulator/machine/registers.h"

#include <array>

namespace machine {

namespace {

// The range test runs on the signed number, so a negative n is refused before the callers cast it
// to unsigned for indexing.
bool valid_slot(int n) { return n >= 0 && n < register_count; }

// The register window's names of the function codes, by code.
struct function_code_row {
    std::uint8_t code;
    std::string_view name;
};
constexpr std::array<function_code_row, 5> function_code_names{{
    {.code = fc_user_data,             .name = "U_DTA"},
    {.code = fc_user_program,          .name = "U_PRG"},
    {.code = fc_supervisor_data,       .name = "S_DTA"},
    {.code = fc_supervisor_program,    .name = "S_PRG"},
    {.code = fc_interrupt_acknowledge, .name = "I_ACK"},
}};

// One letter of the flags line: upper case when the bit is set.
char flag_letter(std::uint32_t value, std::uint32_t bit, char letter) {
    // The lower-case form relies on letter being an upper-case ASCII letter: 'T' - 'A' + 'a' gives
    // 't'.
    return (value & bit) != 0 ? letter : static_cast<char>(letter - 'A' + 'a');
}

}  // namespace

status_code register_file::set_register(int n, std::uint32_t value) {
    if (!valid_slot(n)) return common::status::illegal_register_number;
    slot[static_cast<unsigned>(n)] = value;
    return common::status::ok;
}

std::uint32_t register_file::get_register(int n) const {
    return valid_slot(n) ? slot[static_cast<unsigned>(n)] : 0;
}

std::uint32_t& register_file::register_slot(int n) {
    // Writes through a bad number land in spare, which is not zeroed here, so a later bad number
    // reads back what was left there.
    if (!valid_slot(n)) return spare;
    return slot[static_cast<unsigned>(n)];
}

void register_file::set_register_bit(int n, unsigned bit) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test on bit before the
    // shift.
    if (valid_slot(n) && bit < 32) slot[static_cast<unsigned>(n)] |= 1u << bit;
}

void register_file::clear_register_bit(int n, unsigned bit) {
    if (valid_slot(n) && bit < 32) slot[static_cast<unsigned>(n)] &= ~(1u << bit);
}

int register_file::test_register_bit(int n, unsigned bit) const {
    if (!valid_slot(n) || bit >= 32) return 0;
    return (slot[static_cast<unsigned>(n)] >> bit) & 1u;
}

void register_file::set_interrupt_mask(unsigned level) {
    // With SR 0x2704 and level 5, the mask bits are cleared to 0x2004, then 0x0500 is merged in,
    // giving 0x2504.
    slot[reg_sr] = (slot[reg_sr] & ~sr_mask_bits) | ((level & 7u) << 8);
}

void register_file::exchange_registers(std::array<std::uint32_t, register_count>& values) {
    for (std::size_t n = 0; n < slot.size(); ++n) {
        // Zero means "read this slot", so this call cannot store a zero; clear_registers does
        // that. Afterwards values equals the whole register file.
        if (values[n] != 0) slot[n] = values[n];
        else values[n] = slot[n];
    }
}

void register_file::clear_registers(const std::array<std::uint32_t, register_count>& which) {
    for (std::size_t n = 0; n < slot.size(); ++n)
        if (which[n] != 0) slot[n] = 0;
}

std::string register_file::flags_text(std::uint32_t sr) const {
    const std::uint32_t own = slot[reg_sr];
    // The mask is shown unadjusted, so 7 prints as '7' although interrupt_mask() reports 6. Slot
    // 18 at 0x2000 with sr 0x0704 gives "t-S-7-x-n-Z-v-c".
    const char mask = static_cast<char>('0' + ((sr & sr_mask_bits) >> 8));
    return {flag_letter(own, sr_t, 'T'), '-', flag_letter(own, sr_s, 'S'), '-', mask, '-',
            flag_letter(sr, sr_x, 'X'),  '-', flag_letter(sr, sr_n, 'N'),  '-',
            flag_letter(sr, sr_z, 'Z'),  '-', flag_letter(sr, sr_v, 'V'),  '-',
            flag_letter(sr, sr_c, 'C')};
}

int function_code_name(std::uint8_t fc, std::string_view& name) {
    for (const function_code_row& row : function_code_names) {
        if (row.code == fc) {
            name = row.name;
            return 0;
        }
    }
    // The placeholder has the same five-character width as the real names, and name is set even on
    // failure.
    name = "-----";
    return -1;
}

}  // namespace machine
