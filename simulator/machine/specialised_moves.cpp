// MOVE, MOVEA and LEA specialised by addressing mode and size.
#include "simulator/machine/condition_codes.h"
#include "simulator/machine/specialised_operands.h"
#include "simulator/machine/specialised_routines.h"

namespace machine::specialised {
namespace {


// MOVE <ea>,<ea>: the source is located first, then the destination; a register
// or immediate source is taken as soon as it is located, a memory source is read
// once the destination is located; N and Z of the value, V and C cleared.
template <unsigned S, int SRC, int DST>
[[gnu::flatten]] status_code move(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    place source, destination;
    if (const status_code s = locate<SRC, S>(m, ea_register_field(word), source); s != st::ok) return s;
    std::uint32_t value = 0;
    if constexpr (!in_memory<SRC>) value = value_now<SRC, S>(source);
    if (const status_code s = locate<DST, S>(m, register_field(word), destination); s != st::ok) return s;
    if constexpr (in_memory<SRC>) {
        if (const status_code s = fetch<SRC, S>(m, source, value); s != st::ok) return s;
    }
    if (const status_code s = store<DST, S>(m, destination, value); s != st::ok) return s;
    set_nz_clear_vc(m.registers.slot[reg_sr], value, S);
    return st::ok;
}

// MOVEA <ea>,An: a word is sign-extended over all of An; no flag changes.
template <unsigned S, int SRC>
[[gnu::flatten]] status_code movea(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    place source;
    std::uint32_t value = 0;
    if (const status_code s = locate<SRC, S>(m, ea_register_field(word), source); s != st::ok) return s;
    if (const status_code s = fetch<SRC, S>(m, source, value); s != st::ok) return s;
    m.registers.address_register(static_cast<int>(register_field(word))) = S == 2 ? sign_extend_word(value) : value;
    return st::ok;
}

// LEA <ea>,An: the address of a control mode.
template <int SRC>
[[gnu::flatten]] status_code lea(machine_state& m, host&, std::uint16_t word, const pattern_row&) {
    place source;
    if (const status_code s = locate<SRC, 4>(m, ea_register_field(word), source); s != st::ok) return s;
    m.registers.address_register(static_cast<int>(register_field(word))) = source.address;
    return st::ok;
}

// Destinations of MOVE: the alterable modes but An (MOVEA's row takes those words).
template <unsigned S, int SRC>
struct move_destinations {
    template <int DST>
    static constexpr routine entry() {
        if constexpr (SRC == 0 || DST == 0 || DST == 2 || DST > 9) {
            return nullptr;
        } else {
            return &move<S, SRC, DST>;
        }
    }
};

template <unsigned S>
struct movea_sources {
    template <int SRC>
    static constexpr routine entry() {
        if constexpr (SRC == 0) {
            return nullptr;
        } else {
            return &movea<S, SRC>;
        }
    }
};

struct lea_sources {
    template <int SRC>
    static constexpr routine entry() {
        if constexpr (!in_memory<SRC> || SRC == 4 || SRC == 5) {
            return nullptr;
        } else {
            return &lea<SRC>;
        }
    }
};

// MOVE by source mode, then destination mode.
template <unsigned S, std::size_t... src>
constexpr std::array<mode_table, 13> move_by_source(std::index_sequence<src...>) {
    return {{by_mode<move_destinations<S, static_cast<int>(src)>>()...}};
}

constexpr std::array<std::array<mode_table, 13>, 3> move_routines = {
    move_by_source<1>(std::make_index_sequence<13>{}),
    move_by_source<2>(std::make_index_sequence<13>{}),
    move_by_source<4>(std::make_index_sequence<13>{}),
};
constexpr std::array<mode_table, 2> movea_routines = {by_mode<movea_sources<2>>(), by_mode<movea_sources<4>>()};
constexpr mode_table lea_routines = by_mode<lea_sources>();

// The destination field of MOVE: mode in bits 8-6, register in bits 11-9.
constexpr unsigned move_destination_field(std::uint16_t word) {
    return (bits(word, 8, 6) << 3) | bits(word, 11, 9);
}

}  // namespace

routine choose_move(std::uint16_t word, const pattern_row& row) {
    const unsigned size = row.size;
    if (size != 1 && size != 2 && size != 4) return nullptr;
    const int source = mode_of(bits(word, 5, 0));
    if (row.routine == operation::movea_w || row.routine == operation::movea_l) {
        if (size == 1 || !mode_allowed(source, row.excluded)) return nullptr;
        return movea_routines[size == 2 ? 0 : 1][static_cast<unsigned>(source)];
    }
    const int destination = mode_of(move_destination_field(word));
    if (!mode_allowed(source, size == 1 ? excluded::data : excluded::none) ||
        !mode_allowed(destination, row.excluded))
        return nullptr;
    // MOVE An,(An)+ and MOVE An,-(An): which value of An is stored is the generic routine's rule.
    if (source == 2 && (destination == 4 || destination == 5) && ea_register_field(word) == register_field(word))
        return nullptr;
    return move_routines[size_slot(size)][static_cast<unsigned>(source)][static_cast<unsigned>(destination)];
}

routine choose_lea(std::uint16_t word, const pattern_row& row) {
    const int source = mode_of(bits(word, 5, 0));
    if (!mode_allowed(source, row.excluded)) return nullptr;
    return lea_routines[static_cast<unsigned>(source)];
}

}  // namespace machine::specialised
