// AND, OR, EOR, their immediate forms, CLR and TST specialised by addressing mode and size.
#include "simulator/machine/condition_codes.h"
#include "simulator/machine/specialised_operands.h"
#include "simulator/machine/specialised_routines.h"

namespace machine::specialised {
namespace {

enum class logic : std::uint8_t { and_op, or_op, eor_op };

// The operation is fixed at compile time; whatever is neither AND nor OR falls through to
// exclusive or. No size is applied here, so the callers mask the result.
template <logic K>
constexpr std::uint32_t apply(std::uint32_t a, std::uint32_t b) {
    if constexpr (K == logic::and_op) return a & b;
    if constexpr (K == logic::or_op) return a | b;
    return a ^ b;
}

// dest op source stored into the destination at place `at` (already located);
// N and Z from the result, V and C cleared.
template <logic K, unsigned S, int N>
inline status_code combine_into(machine_state& m, const place& at, std::uint32_t source) {
    // The destination is fetched and stored through the same place, so the address is worked out
    // once. Locating it again for the write could step a postincrement or predecrement register
    // twice.
    std::uint32_t dest = 0;
    if (const status_code s = fetch<N, S>(m, at, dest); s != st::ok) return s;
    const std::uint32_t result = apply<K>(dest, source) & size_mask(S);
    if (const status_code s = store<N, S>(m, at, result); s != st::ok) return s;
    // The flags are touched last: a failed fetch or store returns with N, Z, V and C as this
    // instruction found them. X is not part of the group.
    set_nz_clear_vc(m.registers.slot[reg_sr], result, S);
    return st::ok;
}

// AND, OR <ea>,Dn (to_ea false) and AND, OR, EOR Dn,<ea> (true).
template <logic K, unsigned S, int N, bool to_ea>
[[gnu::flatten]] status_code register_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(register_field(word)));
    place at;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    if constexpr (to_ea) {
        // Dn is cut to the size before it is combined, so a byte operation on 0x12345678 uses
        // 0x78.
        return combine_into<K, S, N>(m, at, dn & size_mask(S));
    } else {
        std::uint32_t source = 0;
        if (const status_code s = fetch<N, S>(m, at, source); s != st::ok) return s;
        const std::uint32_t result = apply<K>(dn & size_mask(S), source) & size_mask(S);
        // Bits of Dn above the size survive: a word AND of 0x12345678 with 0x00FF leaves
        // 0x12340078.
        dn = merge(dn, result, S);
        set_nz_clear_vc(m.registers.slot[reg_sr], result, S);
        return st::ok;
    }
}

// ANDI, ORI, EORI #data,<ea>: the immediate first, then the destination.
template <logic K, unsigned S, int N>
[[gnu::flatten]] status_code immediate_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    // The immediate lies between the operation word and the destination's extension words, so it
    // must be consumed before locate runs.
    std::uint32_t data = 0;
    if constexpr (S == 4) {
        if (const status_code s = m.memory.read_program_long(m.registers.working_pc, data); s != st::ok) return s;
    } else {
        std::uint16_t w = 0;
        if (const status_code s = m.memory.read_program_word(m.registers.working_pc, w); s != st::ok) return s;
        // The high byte of the word is dropped for byte size: 0xAB0F supplies 0x0F.
        data = S == 1 ? (w & 0xFFu) : w;
    }
    place at;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    return combine_into<K, S, N>(m, at, data);
}

// CLR (clear true) and TST: the operand is read first, CLR's included; CLR's
// flags change only once the zero is stored.
template <bool clear, unsigned S, int N>
[[gnu::flatten]] status_code single_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    // Both instructions share the locate and fetch steps, so CLR fails on an operand that cannot
    // be read just as TST does, before anything is stored.
    place at;
    std::uint32_t value = 0;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    if (const status_code s = fetch<N, S>(m, at, value); s != st::ok) return s;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    if constexpr (clear) {
        if (const status_code s = store<N, S>(m, at, 0); s != st::ok) return s;
        // The outcome of CLR is known in advance, so Z is set and N, V and C are cleared without
        // looking at a result; X stays as it was.
        sr = (sr & ~(sr_n | sr_v | sr_c)) | sr_z;
    } else {
        set_nz_clear_vc(sr, value, S);
    }
    return st::ok;
}

// EOR exists only as Dn,<ea>, so its <ea>,Dn column is null. Towards the operand the mode must be
// data alterable, while as a source every mode but 0 has a routine and the row excludes the rest.
template <logic K, unsigned S, bool to_ea>
struct register_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (N == 0 || (to_ea && !data_alterable_mode<N>) || (!to_ea && K == logic::eor_op)) {
            return nullptr;
        } else {
            return &register_form<K, S, N, to_ea>;
        }
    }
};

template <logic K, unsigned S>
struct immediate_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (!data_alterable_mode<N>) {
            return nullptr;
        } else {
            return &immediate_form<K, S, N>;
        }
    }
};

// CLR and TST accept the same set of modes, although TST writes nothing.
template <bool clear, unsigned S>
struct single_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (!data_alterable_mode<N>) {
            return nullptr;
        } else {
            return &single_form<clear, S, N>;
        }
    }
};

// The first index is the size slot for 1, 2 and 4 bytes, the second the direction: 0 for <ea>,Dn
// and 1 for Dn,<ea>. The table must keep this order, because choose computes both indexes.
template <logic K>
constexpr std::array<std::array<mode_table, 2>, 3> register_table = {{
    {by_mode<register_forms<K, 1, false>>(), by_mode<register_forms<K, 1, true>>()},
    {by_mode<register_forms<K, 2, false>>(), by_mode<register_forms<K, 2, true>>()},
    {by_mode<register_forms<K, 4, false>>(), by_mode<register_forms<K, 4, true>>()},
}};
template <logic K>
constexpr std::array<mode_table, 3> immediate_table = {
    by_mode<immediate_forms<K, 1>>(), by_mode<immediate_forms<K, 2>>(), by_mode<immediate_forms<K, 4>>()};
template <bool clear>
constexpr std::array<mode_table, 3> single_table = {
    by_mode<single_forms<clear, 1>>(), by_mode<single_forms<clear, 2>>(), by_mode<single_forms<clear, 4>>()};

// A null return means that no specialised routine fits the word; the immediate argument tells
// which of the two table families to search.
template <logic K>
routine choose(std::uint16_t word, const pattern_row& row, bool immediate) {
    const int n = mode_of(bits(word, 5, 0));
    const unsigned size = size_from_field(word);
    if (size == 0) return nullptr;  // size 11: the generic routine's refusal
    // Immediate words are settled before the opmode is read. ANDI.W to D0, word 0x0240, would
    // otherwise show opmode 1 and be taken for a word AND into a data register.
    if (immediate) return pick(immediate_table<K>[size_slot(size)], n, row.excluded);
    const unsigned opmode = opmode_field(word);
    if ((opmode & 3) == 3) return nullptr;
    const bool to_ea = opmode >= 4;
    // As a byte source an address register is refused in addition to the row's modes. In the other
    // direction the table already limits the modes, so the row's set is passed unchanged.
    const ea_modes refused = size == 1 && !to_ea ? row.excluded.with(ea_mode::address_register) : row.excluded;
    // For EOR.B D0,D1, word 0xB101, the opmode is 4, so the lookup uses the byte row and column 1.
    return pick(register_table<K>[size_slot(size)][to_ea ? 1 : 0], n, refused);
}

}  // namespace

// The operation comes from the row, not from the word; the last argument separates the immediate
// forms, which share their logic with the register forms.
routine choose_logic(std::uint16_t word, const pattern_row& row) {
    using op = operation;
    switch (row.routine) {
    case op::and_: return choose<logic::and_op>(word, row, false);
    case op::or_: return choose<logic::or_op>(word, row, false);
    case op::eor: return choose<logic::eor_op>(word, row, false);
    case op::andi: return choose<logic::and_op>(word, row, true);
    case op::ori: return choose<logic::or_op>(word, row, true);
    case op::eori: return choose<logic::eor_op>(word, row, true);
    default: return nullptr;
    }
}

// There is no direction to decode here, so the size slot and the mode are enough to find the
// routine.
routine choose_single(std::uint16_t word, const pattern_row& row) {
    const unsigned size = size_from_field(word);
    if (size == 0) return nullptr;  // TAS and the refusals stay generic
    const int n = mode_of(bits(word, 5, 0));
    if (row.routine == operation::clr) return pick(single_table<true>[size_slot(size)], n, row.excluded);
    if (row.routine == operation::tst) return pick(single_table<false>[size_slot(size)], n, row.excluded);
    return nullptr;
}

}  // namespace machine::specialised
