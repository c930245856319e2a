// ADD, SUB, CMP and their A, Q and I forms specialised by addressing mode and size.
#include <type_traits>

#include "simulator/machine/condition_codes.h"
#include "simulator/machine/specialised_operands.h"
#include "simulator/machine/specialised_routines.h"

namespace machine::specialised {
namespace {

// What the instruction computes and whether it stores the result.
enum class arith : std::uint8_t { add, subtract, compare };

// dest + source or dest - source at size S.
template <arith K, unsigned S>
constexpr std::uint32_t compute(std::uint32_t source, std::uint32_t dest) {
    // The sum wraps at 32 bits and is then cut to the size: for bytes, 0xFF + 0x01 gives 0x00. A
    // comparison takes the subtracting path.
    return (K == arith::add ? dest + source : dest - source) & size_mask(S);
}

// The unsigned and signed host types of a size.
template <unsigned S>
using unsigned_of = std::conditional_t<S == 1, std::uint8_t, std::conditional_t<S == 2, std::uint16_t, std::uint32_t>>;
template <unsigned S>
using signed_of = std::make_signed_t<unsigned_of<S>>;

// The flags of the family: X follows C except for comparisons. The operands are
// already cut to the size, so the host's carry and overflow at that size are the
// 68000's C and V (what add_flags and sub_flags compute bit by bit).
template <arith K, unsigned S>
inline void set_flags(machine_state& m, std::uint32_t source, std::uint32_t dest, std::uint32_t) {
    using u = unsigned_of<S>;
    using i = signed_of<S>;
    // The narrowing casts choose the width at which overflow is detected. For bytes, 0x7F + 0x01
    // gives 0x80 with N and V set and C clear, while 0x00 - 0x01 gives 0xFF with N and C set and V
    // clear.
    const auto s = static_cast<u>(source), d = static_cast<u>(dest);
    u r = 0;
    i signed_result = 0;
    bool c = false, v = false;
    if constexpr (K == arith::add) {
        // The builtin reports whether the exact result fits the type of its third argument, so the
        // unsigned call yields the carry and the signed call below yields the overflow.
        c = __builtin_add_overflow(d, s, &r);
        v = __builtin_add_overflow(static_cast<i>(d), static_cast<i>(s), &signed_result);
    } else {
        c = __builtin_sub_overflow(d, s, &r);
        v = __builtin_sub_overflow(static_cast<i>(d), static_cast<i>(s), &signed_result);
    }
    // Only the bits named here are replaced. For a comparison X is left out of the mask and
    // therefore keeps its value, as do the other bits of the status register.
    constexpr std::uint32_t changed = sr_n | sr_z | sr_v | sr_c | (K == arith::compare ? 0 : sr_x);
    std::uint32_t flags = (static_cast<i>(r) < 0 ? sr_n : 0) | (r == 0 ? sr_z : 0) | (v ? sr_v : 0) | (c ? sr_c : 0);
    if constexpr (K != arith::compare) flags |= c ? sr_x : 0;
    std::uint32_t& sr = m.registers.slot[reg_sr];
    sr = (sr & ~changed) | flags;
}

// ADD, SUB, CMP <ea>,Dn (to_memory false) and ADD, SUB Dn,<ea> (true).
template <arith K, unsigned S, int N, bool to_memory>
[[gnu::flatten]] status_code register_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    // Dn is held by reference and read only after the operand has been located and fetched; a
    // failure in either step returns with Dn and the flags not yet written here.
    std::uint32_t& dn = m.registers.data_register(static_cast<int>(register_field(word)));
    place at;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    std::uint32_t operand_value = 0;
    if (const status_code s = fetch<N, S>(m, at, operand_value); s != st::ok) return s;
    if constexpr (to_memory) {
        const std::uint32_t source = dn & size_mask(S);
        const std::uint32_t result = compute<K, S>(source, operand_value);
        // The store comes before the flags, so a failed write returns without set_flags having
        // run.
        if (const status_code s = store<N, S>(m, at, result); s != st::ok) return s;
        set_flags<K, S>(m, source, operand_value, result);
    } else {
        const std::uint32_t dest = dn & size_mask(S);
        const std::uint32_t result = compute<K, S>(operand_value, dest);
        // For a byte or word just the low part of Dn is replaced: 0x12345678 with the byte result
        // 0x9A becomes 0x1234569A.
        if constexpr (K != arith::compare) dn = merge(dn, result, S);
        set_flags<K, S>(m, operand_value, dest, result);
    }
    return st::ok;
}

// ADDA, SUBA, CMPA: a word source sign-extended, all 32 bits of An; only CMPA sets flags.
template <arith K, unsigned S, int N>
[[gnu::flatten]] status_code address_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    place at;
    std::uint32_t value = 0;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    if (const status_code s = fetch<N, S>(m, at, value); s != st::ok) return s;
    // The word 0xFFFF becomes 0xFFFFFFFF, so ADDA.W with it lowers An by 1 instead of adding
    // 65535.
    if constexpr (S == 2) value = sign_extend_word(value);
    // An is read after the source has been located and fetched, so a change those steps make to
    // the same register, as with a postincrement source, is already in the value used here.
    std::uint32_t& an = m.registers.address_register(static_cast<int>(register_field(word)));
    if constexpr (K == arith::add) {
        an += value;
    } else if constexpr (K == arith::subtract) {
        an -= value;
    } else {
        // The comparison runs at size 4 even for CMPA.W, because the source has been widened and
        // the whole of An takes part.
        sub_flags(m.registers.slot[reg_sr], value, an, an - value, 4, flag_rule::keep_x);
    }
    return st::ok;
}

// ADDQ, SUBQ #1..8 (bits 11-9, 0 meaning 8): on An all 32 bits and no flag.
template <arith K, unsigned S, int N>
[[gnu::flatten]] status_code quick_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    // The three-bit field cannot hold 8, and adding 0 would be pointless, so 0 stands for 8.
    std::uint32_t data = register_field(word);
    if (data == 0) data = 8;
    place at;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    // Mode 2 is the address register itself. It is changed in place over its full width, for word
    // size too, and set_flags is skipped. Subtraction adds the two's complement: SUBQ #1 adds
    // 0xFFFFFFFF, which wraps to one less.
    if constexpr (N == 2) {
        *at.reg += K == arith::subtract ? 0u - data : data;
    } else {
        std::uint32_t dest = 0;
        if (const status_code s = fetch<N, S>(m, at, dest); s != st::ok) return s;
        const std::uint32_t result = compute<K, S>(data, dest);
        if (const status_code s = store<N, S>(m, at, result); s != st::ok) return s;
        set_flags<K, S>(m, data, dest, result);
    }
    return st::ok;
}

// ADDI, SUBI, CMPI #data,<ea>: the immediate first, then the destination.
template <arith K, unsigned S, int N>
[[gnu::flatten]] status_code immediate_form(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    // The immediate follows the operation word directly, ahead of any extension words of the
    // destination. Locating the destination first would take the immediate for part of the
    // address.
    std::uint32_t data = 0;
    if constexpr (S == 4) {
        if (const status_code s = m.memory.read_program_long(m.registers.working_pc, data); s != st::ok) return s;
    } else {
        std::uint16_t w = 0;
        if (const status_code s = m.memory.read_program_word(m.registers.working_pc, w); s != st::ok) return s;
        // A byte immediate still occupies a whole word, of which the low byte counts: 0x12FF
        // supplies 0xFF.
        data = S == 1 ? (w & 0xFFu) : w;
    }
    place at;
    if (const status_code s = locate<N, S>(m, ea_register_field(word), at); s != st::ok) return s;
    std::uint32_t dest = 0;
    if (const status_code s = fetch<N, S>(m, at, dest); s != st::ok) return s;
    const std::uint32_t result = compute<K, S>(data, dest);
    // CMPI skips the store and goes straight to the flags, so its destination is read but not
    // written.
    if constexpr (K != arith::compare) {
        if (const status_code s = store<N, S>(m, at, result); s != st::ok) return s;
    }
    set_flags<K, S>(m, data, dest, result);
    return st::ok;
}

// The modes each form is instantiated for; the row's excluded modes choose among them.
template <int N>
inline constexpr bool alterable_mode = N == 1 || N == 2 || (N >= 3 && N <= 9);

// An entry is null where the form has no specialised routine. Comparisons have no result to store,
// so their whole Dn,<ea> column is null.
template <arith K, unsigned S, bool to_memory>
struct register_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (N == 0 || (to_memory && (!in_memory<N> || N > 9 || K == arith::compare))) {
            return nullptr;
        } else {
            return &register_form<K, S, N, to_memory>;
        }
    }
};

// Every mode except 0 gets a routine here; the row's excluded modes narrow the choice when pick is
// called.
template <arith K, unsigned S>
struct address_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (N == 0) {
            return nullptr;
        } else {
            return &address_form<K, S, N>;
        }
    }
};

// Byte size on an address register gets no routine, since An is changed only as a word or long
// operation.
template <arith K, unsigned S>
struct quick_forms {
    template <int N>
    static constexpr routine entry() {
        if constexpr (!alterable_mode<N> || (N == 2 && S == 1)) {
            return nullptr;
        } else {
            return &quick_form<K, S, N>;
        }
    }
};

template <arith K, unsigned S>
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

// [size slot][direction: 0 <ea>,Dn, 1 Dn,<ea>]
template <arith K>
constexpr std::array<std::array<mode_table, 2>, 3> register_table = {{
    {by_mode<register_forms<K, 1, false>>(), by_mode<register_forms<K, 1, true>>()},
    {by_mode<register_forms<K, 2, false>>(), by_mode<register_forms<K, 2, true>>()},
    {by_mode<register_forms<K, 4, false>>(), by_mode<register_forms<K, 4, true>>()},
}};
// Address forms have no byte size, so slot 0 is the word table and slot 1 the long table, unlike
// the three-slot tables around it.
template <arith K>
constexpr std::array<mode_table, 2> address_table = {by_mode<address_forms<K, 2>>(), by_mode<address_forms<K, 4>>()};
template <arith K>
constexpr std::array<mode_table, 3> quick_table = {by_mode<quick_forms<K, 1>>(), by_mode<quick_forms<K, 2>>(),
                                                   by_mode<quick_forms<K, 4>>()};
template <arith K>
constexpr std::array<mode_table, 3> immediate_table = {
    by_mode<immediate_forms<K, 1>>(), by_mode<immediate_forms<K, 2>>(), by_mode<immediate_forms<K, 4>>()};

// Turns an operation word into one routine of the tables above, or null when no specialised one
// applies. The order of the tests matters, because the same bits mean different things in
// different forms.
template <arith K>
routine choose(std::uint16_t word, const pattern_row& row, operation address_w, operation address_l,
               operation quick, operation immediate) {
    const int n = mode_of(bits(word, 5, 0));
    const unsigned field = size_from_field(word);
    // The address forms must be tested first: their words carry 11 in bits 7-6, which the size
    // test below would turn away. Their size therefore comes from the row.
    if (row.routine == address_w || row.routine == address_l) {
        if (row.size != 2 && row.size != 4) return nullptr;
        return pick(address_table<K>[row.size == 2 ? 0 : 1], n, row.excluded);
    }
    if (field == 0) return nullptr;  // size 11: the generic routine's refusal
    // An address register cannot be a byte operand, so it is added to the excluded modes for size
    // 1; at word and long size the row alone decides.
    const ea_modes byte_refused = field == 1 ? row.excluded.with(ea_mode::address_register) : row.excluded;
    // Comparisons have no quick form, and the compile-time test keeps a quick table from being
    // instantiated for them.
    if constexpr (K != arith::compare) {
        if (row.routine == quick) return pick(quick_table<K>[size_slot(field)], n, byte_refused);
    }
    // This has to precede the opmode test, since in an immediate instruction those bits do not
    // give a direction and the register table would be chosen by mistake.
    if (row.routine == immediate) return pick(immediate_table<K>[size_slot(field)], n, row.excluded);
    const unsigned opmode = opmode_field(word);
    if ((opmode & 3) == 3) return nullptr;
    // Opmodes 0 to 2 are <ea>,Dn and 4 to 6 are Dn,<ea>. For ADD.W D1,(A0), word 0xD350, the
    // opmode is 5, so the entry is the word row and the memory column.
    const bool to_memory = opmode >= 4;
    return pick(register_table<K>[size_slot(field)][to_memory ? 1 : 0], n, to_memory ? row.excluded : byte_refused);
}

}  // namespace

// The row's operation selects the instantiation, and the four operations passed along let choose
// tell the forms of that family apart.
routine choose_arithmetic(std::uint16_t word, const pattern_row& row) {
    using op = operation;
    switch (row.routine) {
    case op::add:
    case op::adda_w:
    case op::adda_l:
    case op::addq:
    case op::addi: return choose<arith::add>(word, row, op::adda_w, op::adda_l, op::addq, op::addi);
    case op::sub:
    case op::suba_w:
    case op::suba_l:
    case op::subq:
    case op::subi: return choose<arith::subtract>(word, row, op::suba_w, op::suba_l, op::subq, op::subi);
    case op::cmp:
    case op::cmpa_w:
    case op::cmpa_l:
    // op::count fills the place of the quick operation, which choose does not look at for
    // comparisons.
    case op::cmpi: return choose<arith::compare>(word, row, op::cmpa_w, op::cmpa_l, op::count, op::cmpi);
    default: return nullptr;
    }
}

}  // namespace machine::specialised
