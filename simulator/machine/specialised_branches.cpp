// BRA, BSR, Bcc and DBcc specialised by condition and displacement size.
#include "simulator/machine/condition_codes.h"
#include "simulator/machine/specialised_operands.h"
#include "simulator/machine/specialised_routines.h"

namespace machine::specialised {
namespace {

// The word after the operation word: read_program_word, or without a check when the
// burst read the operation word inside the code window (in_window).
template <bool in_window>
inline status_code displacement_word(machine_state& m, std::uint16_t& ext) {
    if constexpr (in_window) {
        m.memory.read_window_word(m.registers.working_pc, ext);
        return st::ok;
    } else {
        return m.memory.read_program_word(m.registers.working_pc, ext);
    }
}

// Bcc (condition cc; 0 BRA, 1 BSR) with an 8-bit displacement, or a word after
// the operation word when the 8 bits are 0.
template <unsigned cc, bool word_displacement, bool in_window = false>
[[gnu::flatten]] status_code branch(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    register_file& r = m.registers;
    const std::uint32_t base = r.working_pc;
    m.flags.program_space = 1;
    std::uint32_t displacement = 0;
    if constexpr (word_displacement) {
        std::uint16_t ext = 0;
        if (const status_code s = displacement_word<in_window>(m, ext); s != st::ok) return s;
        displacement = sign_extend_word(ext);
    } else {
        displacement = sign_extend_byte(word);
    }
    if constexpr (cc == 1) {
        if (push_long(m, r.working_pc) != st::ok) return st::stack_overflow;
        r.working_pc = base + displacement;
        ++m.flags.subroutine_depth;
    } else {
        if (condition_true(cc, r.slot[reg_sr])) r.working_pc = base + displacement;
    }
    return st::ok;
}

// DBcc Dn: when the condition is false Dn.W counts down and the branch is taken
// unless it was 0.
template <unsigned cc, bool in_window = false>
[[gnu::flatten]] status_code decrement_and_branch(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    register_file& r = m.registers;
    const std::uint32_t base = r.working_pc;
    std::uint16_t displacement = 0;
    if (const status_code s = displacement_word<in_window>(m, displacement); s != st::ok) return s;
    if (condition_true(cc, r.slot[reg_sr])) return st::ok;
    std::uint32_t& dn = r.data_register(static_cast<int>(ea_register_field(word)));
    const auto count = static_cast<std::uint16_t>(dn);
    if (count != 0) r.working_pc = base + sign_extend_word(displacement);
    dn = merge(dn, static_cast<std::uint16_t>(count - 1), 2);  // a word store of the low half
    return st::ok;
}

template <bool word_displacement, bool in_window, std::size_t... cc>
constexpr std::array<routine, 16> branches(std::index_sequence<cc...>) {
    return {{&branch<static_cast<unsigned>(cc), word_displacement, in_window && word_displacement>...}};
}
template <bool in_window, std::size_t... cc>
constexpr std::array<routine, 16> decrements(std::index_sequence<cc...>) {
    return {{&decrement_and_branch<static_cast<unsigned>(cc), in_window>...}};
}

// [in the window][displacement: 0 in the word, 1 a word after it][condition]
template <bool in_window>
constexpr std::array<std::array<routine, 16>, 2> branch_routines = {
    branches<false, in_window>(std::make_index_sequence<16>{}), branches<true, in_window>(std::make_index_sequence<16>{})};
template <bool in_window>
constexpr std::array<routine, 16> dbcc_routines = decrements<in_window>(std::make_index_sequence<16>{});

template <bool in_window>
routine choose(std::uint16_t word, const pattern_row& row) {
    switch (row.routine) {
    case operation::bra:
    case operation::bsr:
    case operation::bcc: return branch_routines<in_window>[bits(word, 7, 0) == 0 ? 1 : 0][condition_field(word)];
    case operation::dbcc: return dbcc_routines<in_window>[condition_field(word)];
    default: return nullptr;
    }
}

}  // namespace

routine choose_branch(std::uint16_t word, const pattern_row& row) { return choose<false>(word, row); }

routine choose_window_branch(std::uint16_t word, const pattern_row& row) { return choose<true>(word, row); }

}  // namespace machine::specialised
