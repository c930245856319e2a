// Which family chooses the specialised routine of a row.
#include "simulator/machine/specialised_routines.h"

namespace machine {

// Sorts a row's operation into a family, whose chooser then picks by the word's modes and size and
// may still give nullptr. build_decoded_words calls both functions while filling its tables, so
// neither switch runs per executed instruction.
routine specialised_routine(std::uint16_t word, const pattern_row& row) {
    using op = operation;
    namespace sp = specialised;
    switch (row.routine) {
    case op::move_b:
    case op::move_w:
    case op::move_l:
    case op::movea_w:
    case op::movea_l: return sp::choose_move(word, row);
    case op::lea: return sp::choose_lea(word, row);
    case op::add:
    case op::sub:
    case op::cmp:
    case op::adda_w:
    case op::adda_l:
    case op::suba_w:
    case op::suba_l:
    case op::cmpa_w:
    case op::cmpa_l:
    case op::addq:
    case op::subq:
    case op::addi:
    case op::subi:
    case op::cmpi: return sp::choose_arithmetic(word, row);
    case op::and_:
    case op::or_:
    case op::eor:
    case op::andi:
    case op::ori:
    case op::eori: return sp::choose_logic(word, row);
    case op::clr:
    case op::tst: return sp::choose_single(word, row);
    case op::bra:
    case op::bsr:
    case op::bcc:
    case op::dbcc: return sp::choose_branch(word, row);
    // choose_shift ignores the row: type, direction, size and count source come from the word,
    // bits 4-3 equal to 3 selecting rotate.
    case op::as_register:
    case op::ls_register:
    case op::rox_register:
    case op::ro_register: return sp::choose_shift(word, row);
    // routine_of turns nullptr into the operation's entry in routines; STOP ends up here.
    default: return nullptr;
    }
}

routine window_routine(std::uint16_t word, const pattern_row& row) {
    using op = operation;
    switch (row.routine) {
    // On nullptr the burst table takes the step's routine, so choose_branch's choice still comes
    // before the generic one.
    case op::bra:
    case op::bsr:
    case op::bcc:
    case op::dbcc: return specialised::choose_window_branch(word, row);
    default: return specialised_routine(word, row);
    }
}

}  // namespace machine
