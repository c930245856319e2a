// Execution routines specialised by addressing mode and size for the frequent
// instructions, instantiated at compile time from templates over the mode
// numbers and sizes and chosen per operation word when the decoded table is
// built. A specialised routine does exactly what the row's generic routine does
// (statuses, condition codes, extension words, accesses, at the same point);
// every word it is not given to runs the generic routine. Each routine is
// flattened ([[gnu::flatten]]): the operand layer's inline steps, the memory's
// fast path and the flag helpers become part of it, only the slow paths stay calls.
//
//   specialised_routine()   the specialised routine of a word and its row, or nullptr
//   window_routine()        the routine of a word whose extension words lie in the code window
//   mode_table              routines by mode number (entry 0 and refused modes: nullptr)
//   by_mode()               a mode_table from a template of one mode number
//   mode_allowed()          a mode number the row's excluded modes let through
//   pick()                  a table's routine for a mode number the excluded modes let through
//   data_alterable_mode<N>  Dn and the memory modes but the PC-relative ones
//   size_slot()             1, 2, 4 bytes as 0, 1, 2
//   specialised::choose_...()  the choice of one family, from the word and its row
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "simulator/machine/instructions.h"
#include "simulator/machine/patterns.h"

namespace machine {

// The specialised routine of the word (decoded to row), or nullptr when the
// row's generic routine must run it.
routine specialised_routine(std::uint16_t word, const pattern_row& row);
// The routine of the word for a burst that read it with read_operation_word, whose
// extension words are then in the code window: a routine that reads them unchecked
// where that pays (the branches), else specialised_routine's.
routine window_routine(std::uint16_t word, const pattern_row& row);

namespace specialised {

// Routines indexed by mode number 0..12.
using mode_table = std::array<routine, 13>;

// The table whose entry N is pick::template entry<N>() (entry<0> must give nullptr).
template <typename pick, std::size_t... n>
constexpr mode_table by_mode(std::index_sequence<n...>) {
    return {{pick::template entry<static_cast<int>(n)>()...}};
}
template <typename pick>
constexpr mode_table by_mode() {
    return by_mode<pick>(std::make_index_sequence<13>{});
}

// True for a mode number 1..12 that the excluded modes let through.
constexpr bool mode_allowed(int mode_number, ea_modes excluded) {
    return mode_number != 0 && !excluded.contains(mode_number);
}

// The routine of mode number n in a table, when the excluded modes let it through.
inline routine pick(const mode_table& table, int n, ea_modes excluded) {
    return mode_allowed(n, excluded) ? table[static_cast<unsigned>(n)] : nullptr;
}

// Data alterable modes: Dn and the memory modes but the PC-relative ones.
template <int N>
inline constexpr bool data_alterable_mode = N == 1 || (N >= 3 && N <= 9);

// The index of a size of 1, 2 or 4 bytes in the routine tables.
constexpr unsigned size_slot(unsigned size) { return size == 4 ? 2 : size - 1; }

// One choice per family (nullptr: the generic routine).
routine choose_move(std::uint16_t word, const pattern_row& row);        // MOVE, MOVEA
routine choose_lea(std::uint16_t word, const pattern_row& row);         // LEA
routine choose_arithmetic(std::uint16_t word, const pattern_row& row);  // ADD, SUB, CMP and A, Q, I forms
routine choose_logic(std::uint16_t word, const pattern_row& row);       // AND, OR, EOR and I forms
routine choose_single(std::uint16_t word, const pattern_row& row);      // CLR, TST
routine choose_branch(std::uint16_t word, const pattern_row& row);      // BRA, BSR, Bcc, DBcc
routine choose_window_branch(std::uint16_t word, const pattern_row& row);  // the same, extension in the window
routine choose_shift(std::uint16_t word, const pattern_row& row);       // shifts and rotates on Dn

}  // namespace specialised
}  // namespace machine
