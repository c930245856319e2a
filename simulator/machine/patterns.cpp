// The pattern table. Rows are in the system's order: family by family, and
// inside a family the first matching row wins, so the specific rows (to CCR/SR,
// MOVEA, DBcc, the register pairs, CMPA) stand before the general ones.
#include "simulator/machine/patterns.h"

#include <array>
#include <iterator>

#include "simulator/machine/decoder.h"

namespace machine {
namespace {

using op = operation;
namespace ex = excluded;
namespace sz = size_code;
namespace md = model;

// Each picture gives the bits of an instruction word from bit 15 down, with X where either value
// will do. The picture alone decides a match; the other columns travel with the row for its users.
// A row's position is also its value in the decode table, so inserting a row shifts the index of
// those after it, and pattern_row_count must grow too. Word E0D0 shows what order does inside
// family E: it fits 1110000X11XXXXXX, the memory AS row, and also 1110XXXXXXX10XXX, the register
// ROX row, and is AS only because that row stands first.
constexpr std::array<pattern_row, pattern_row_count> rows = {{
    // family 0: immediates, bit operations, MOVEP
    {"0000000000111100", "ORI.B #,CCR",      md::XVI,     sz::byte,          ex::none,                op::ori_ccr},
    {"0000000001111100", "ORI.W #,SR",       md::XVI,     sz::word,          ex::none,                op::ori_sr},
    {"0000001000111100", "ANDI.B #,CCR",     md::XVI,     sz::byte,          ex::none,                op::andi_ccr},
    {"0000001001111100", "ANDI.W #,SR",      md::XVI,     sz::word,          ex::none,                op::andi_sr},
    {"0000101000111100", "EORI.B #,CCR",     md::XVI,     sz::byte,          ex::none,                op::eori_ccr},
    {"0000101001111100", "EORI.W #,SR",      md::XVI,     sz::word,          ex::none,                op::eori_sr},
    {"00000000XXXXXXXX", "ORI #",            md::I,       sz::from_bits_7_6, ex::data_alterable,      op::ori},
    {"00000010XXXXXXXX", "ANDI #",           md::I,       sz::from_bits_7_6, ex::data_alterable,      op::andi},
    {"00000100XXXXXXXX", "SUBI #",           md::I,       sz::from_bits_7_6, ex::data_alterable,      op::subi},
    {"00000110XXXXXXXX", "ADDI #",           md::I,       sz::from_bits_7_6, ex::data_alterable,      op::addi},
    {"00001010XXXXXXXX", "EORI #",           md::I,       sz::from_bits_7_6, ex::data_alterable,      op::eori},
    {"00001100XXXXXXXX", "CMPI #",           md::I,       sz::from_bits_7_6, ex::data_alterable,      op::cmpi},
    {"0000100000XXXXXX", "B",                md::II,      sz::byte,          ex::data_except_immediate, op::bit_static},
    {"00001000XXXXXXXX", "B",                md::II,      sz::byte,          ex::data_alterable,      op::bit_static},
    {"0000XXXXX0001XXX", "MOVEP",            md::III,     sz::word,          ex::none,                op::movep},
    {"0000XXXXX1001XXX", "MOVEP",            md::III,     sz::longword,      ex::none,                op::movep},
    {"0000XXXX00XXXXXX", "B",                md::II,      sz::byte,          ex::data,                op::bit_dynamic},
    {"0000XXXXXXXXXXXX", "B",                md::II,      sz::byte,          ex::data_alterable,      op::bit_dynamic},
    // families 1, 2, 3: MOVE and MOVEA
    {"0001XXXXXXXXXXXX", "MOVE.B",           md::IV,      sz::byte,          ex::data_alterable,      op::move_b},
    {"0010XXX001XXXXXX", "MOVEA.L",          md::IV,      sz::longword,      ex::none,                op::movea_l},
    {"0010XXXXXXXXXXXX", "MOVE.L",           md::IV,      sz::longword,      ex::data_alterable,      op::move_l},
    {"0011XXX001XXXXXX", "MOVEA.W",          md::IV,      sz::word,          ex::none,                op::movea_w},
    {"0011XXXXXXXXXXXX", "MOVE.W",           md::IV,      sz::word,          ex::data_alterable,      op::move_w},
    // family 4: miscellaneous
    {"0100101011111100", "ILLEGAL",          md::illegal, sz::none,          ex::none,                op::illegal},
    {"0100111001110000", "RESET",            md::none,    sz::none,          ex::none,                op::reset},
    {"0100111001110001", "NOP",              md::none,    sz::none,          ex::none,                op::nop},
    {"0100111001110010", "STOP",             md::XVI,     sz::none,          ex::none,                op::stop},
    {"0100111001110011", "RTE",              md::none,    sz::none,          ex::none,                op::rte},
    {"0100111001110101", "RTS",              md::none,    sz::none,          ex::none,                op::rts},
    {"0100111001110110", "TRAPV",            md::none,    sz::none,          ex::none,                op::trapv},
    {"0100111001110111", "RTR",              md::none,    sz::none,          ex::none,                op::rtr},
    {"0100100001000XXX", "SWAP.W Dn",        md::VII,     sz::word,          ex::none,                op::swap},
    {"0100100010000XXX", "EXT.W Dn",         md::VII,     sz::word,          ex::none,                op::ext_w},
    {"0100100011000XXX", "EXT.L Dn",         md::VII,     sz::longword,      ex::none,                op::ext_l},
    {"0100111001010XXX", "LINK An,#",        md::VII,     sz::none,          ex::none,                op::link},
    {"0100111001011XXX", "UNLK An",          md::VII,     sz::none,          ex::none,                op::unlk},
    {"0100111001100XXX", "MOVE.L An,USP",    md::VII,     sz::longword,      ex::none,                op::move_to_usp},
    {"0100111001101XXX", "MOVE.L USP,An",    md::VII,     sz::longword,      ex::none,                op::move_from_usp},
    {"010011100100XXXX", "TRAP #",           md::VIII,    sz::none,          ex::none,                op::trap},
    {"0100000011XXXXXX", "MOVE.W SR,*",      md::VI,      sz::word,          ex::data_alterable,      op::move_from_sr},
    {"0100010011XXXXXX", "MOVE.W *,CCR",     md::VI,      sz::word,          ex::data,                op::move_to_ccr},
    {"0100011011XXXXXX", "MOVE.W *,SR",      md::VI,      sz::word,          ex::data,                op::move_to_sr},
    {"0100100000XXXXXX", "NBCD.B *",         md::VI,      sz::byte,          ex::data_alterable,      op::nbcd},
    {"0100100001XXXXXX", "PEA.L *",          md::VI,      sz::longword,      ex::control,             op::pea},
    {"0100100010XXXXXX", "MOVEM.W !",        md::VI,      sz::word,          ex::movem_to_memory,     op::movem_to_memory},
    {"0100100011XXXXXX", "MOVEM.L !",        md::VI,      sz::longword,      ex::movem_to_memory,     op::movem_to_memory},
    {"0100101011XXXXXX", "TAS.B *",          md::VI,      sz::byte,          ex::data_alterable,      op::tas},
    {"0100110010XXXXXX", "MOVEM.W !",        md::VI,      sz::word,          ex::movem_to_registers,  op::movem_to_registers},
    {"0100110011XXXXXX", "MOVEM.L !",        md::VI,      sz::longword,      ex::movem_to_registers,  op::movem_to_registers},
    {"0100111010XXXXXX", "JSR *",            md::VI,      sz::none,          ex::control,             op::jsr},
    {"0100111011XXXXXX", "JMP *",            md::VI,      sz::none,          ex::control,             op::jmp},
    {"01000000XXXXXXXX", "NEGX",             md::I,       sz::from_bits_7_6, ex::data_alterable,      op::negx},
    {"01000010XXXXXXXX", "CLR",              md::I,       sz::from_bits_7_6, ex::data_alterable,      op::clr},
    {"01000100XXXXXXXX", "NEG",              md::I,       sz::from_bits_7_6, ex::data_alterable,      op::neg},
    {"01000110XXXXXXXX", "NOT",              md::I,       sz::from_bits_7_6, ex::data_alterable,      op::not_},
    {"01001010XXXXXXXX", "TST",              md::I,       sz::from_bits_7_6, ex::data_alterable,      op::tst},
    {"0100XXX110XXXXXX", "CHK.W ,Dn",        md::XVII,    sz::word,          ex::data,                op::chk},
    {"0100XXX111XXXXXX", "LEA.L ,An",        md::XVII,    sz::longword,      ex::control,             op::lea},
    // family 5: DBcc, Scc, ADDQ, SUBQ
    {"0101XXXX11001XXX", "DBc.W Dn,",        md::IX,      sz::word,          ex::none,                op::dbcc},
    {"0101XXXX11XXXXXX", "Sc.B",             md::IX,      sz::byte,          ex::data_alterable,      op::scc},
    {"0101XXX0XXXXXXXX", "ADDQ #",           md::V,       sz::from_bits_7_6, ex::alterable,           op::addq},
    {"0101XXX1XXXXXXXX", "SUBQ #",           md::V,       sz::from_bits_7_6, ex::alterable,           op::subq},
    // family 6: branches
    {"01100000XXXXXXXX", "BRA",              md::X,       sz::none,          ex::none,                op::bra},
    {"01100001XXXXXXXX", "BSR",              md::X,       sz::none,          ex::none,                op::bsr},
    {"0110XXXXXXXXXXXX", "B",                md::X,       sz::none,          ex::none,                op::bcc},
    // family 7: MOVEQ
    {"0111XXX0XXXXXXXX", "MOVEQ.L #",        md::XI,      sz::longword,      ex::none,                op::moveq},
    // family 8: SBCD, DIVU, DIVS, OR
    {"1000XXX100000XXX", "SBCD Dy,Dx",       md::XIII,    sz::from_bits_7_6, ex::none,                op::sbcd_registers},
    {"1000XXX100001XXX", "SBCD -(Ay),-(Ax)", md::XIII,    sz::from_bits_7_6, ex::none,                op::sbcd_memory},
    {"1000XXX011XXXXXX", "DIVU.W ,Dn",       md::XII,     sz::word,          ex::data,                op::divu},
    {"1000XXX111XXXXXX", "DIVS.W ,Dn",       md::XII,     sz::word,          ex::data,                op::divs},
    {"1000XXX0XXXXXXXX", "OR",               md::XII,     sz::from_opmode,   ex::data,                op::or_},
    {"1000XXX1XXXXXXXX", "OR",               md::XII,     sz::from_opmode,   ex::memory_alterable,    op::or_},
    // family 9: SUBA, SUBX, SUB
    {"1001XXX011XXXXXX", "SUBA.W ,An",       md::XII,     sz::word,          ex::none,                op::suba_w},
    {"1001XXX111XXXXXX", "SUBA.L ,An",       md::XII,     sz::longword,      ex::none,                op::suba_l},
    {"1001XXX1XX000XXX", "SUBX Dy,Dx",       md::XIII,    sz::from_bits_7_6, ex::none,                op::subx_registers},
    {"1001XXX1XX001XXX", "SUBX -(Ay),-(Ax)", md::XIII,    sz::from_bits_7_6, ex::none,                op::subx_memory},
    {"1001XXX0XXXXXXXX", "SUB",              md::XII,     sz::from_opmode,   ex::none,                op::sub},
    {"1001XXX1XXXXXXXX", "SUB",              md::XII,     sz::from_opmode,   ex::memory_alterable,    op::sub},
    // family A: line 1010
    {"1010XXXXXXXXXXXX", "ILLEGAL",          md::illegal, sz::none,          ex::none,                op::line_1010},
    // family B: CMPA, CMPM, CMP, EOR
    {"1011XXX011XXXXXX", "CMPA.W ,An",       md::XII,     sz::word,          ex::none,                op::cmpa_w},
    {"1011XXX111XXXXXX", "CMPA.L ,An",       md::XII,     sz::longword,      ex::none,                op::cmpa_l},
    {"1011XXX1XX001XXX", "CMPM (Ay)+,(Ax)+", md::XIII,    sz::from_bits_7_6, ex::none,                op::cmpm},
    {"1011XXX0XXXXXXXX", "CMP",              md::XII,     sz::from_opmode,   ex::none,                op::cmp},
    {"1011XXX1XXXXXXXX", "EOR",              md::XII,     sz::from_opmode,   ex::data_alterable,      op::eor},
    // family C: ABCD, EXG, MULU, MULS, AND
    {"1100XXX100000XXX", "ABCD Dy,Dx",       md::XIII,    sz::from_bits_7_6, ex::none,                op::abcd_registers},
    {"1100XXX100001XXX", "ABCD -(Ay),-(Ax)", md::XIII,    sz::from_bits_7_6, ex::none,                op::abcd_memory},
    {"1100XXX101000XXX", "EXG.L Dx,Dy",      md::XIV,     sz::longword,      ex::none,                op::exg_data},
    {"1100XXX101001XXX", "EXG.L Ax,Ay",      md::XIV,     sz::longword,      ex::none,                op::exg_address},
    {"1100XXX110001XXX", "EXG.L Dx,Ay",      md::XIV,     sz::longword,      ex::none,                op::exg_data_address},
    {"1100XXX011XXXXXX", "MULU.W ,Dn",       md::XII,     sz::word,          ex::data,                op::mulu},
    {"1100XXX111XXXXXX", "MULS.W ,Dn",       md::XII,     sz::word,          ex::data,                op::muls},
    {"1100XXX0XXXXXXXX", "AND",              md::XII,     sz::from_opmode,   ex::data,                op::and_},
    {"1100XXX1XXXXXXXX", "AND",              md::XII,     sz::from_opmode,   ex::memory_alterable,    op::and_},
    // family D: ADDA, ADDX, ADD
    {"1101XXX011XXXXXX", "ADDA.W ,An",       md::XII,     sz::word,          ex::none,                op::adda_w},
    {"1101XXX111XXXXXX", "ADDA.L ,An",       md::XII,     sz::longword,      ex::none,                op::adda_l},
    {"1101XXX1XX000XXX", "ADDX Dy,Dx",       md::XIII,    sz::from_bits_7_6, ex::none,                op::addx_registers},
    {"1101XXX1XX001XXX", "ADDX -(Ay),-(Ax)", md::XIII,    sz::from_bits_7_6, ex::none,                op::addx_memory},
    {"1101XXX0XXXXXXXX", "ADD",              md::XII,     sz::from_opmode,   ex::none,                op::add},
    {"1101XXX1XXXXXXXX", "ADD",              md::XII,     sz::from_opmode,   ex::memory_alterable,    op::add},
    // family E: shifts and rotates, memory forms first
    {"1110000X11XXXXXX", "AS",               md::XV,      sz::from_bits_7_6, ex::memory_alterable,    op::as_memory},
    {"1110001X11XXXXXX", "LS",               md::XV,      sz::from_bits_7_6, ex::memory_alterable,    op::ls_memory},
    {"1110010X11XXXXXX", "ROX",              md::XV,      sz::from_bits_7_6, ex::memory_alterable,    op::rox_memory},
    {"1110011X11XXXXXX", "RO",               md::XV,      sz::from_bits_7_6, ex::memory_alterable,    op::ro_memory},
    {"1110XXXXXXX00XXX", "AS",               md::XV,      sz::from_bits_7_6, ex::none,                op::as_register},
    {"1110XXXXXXX01XXX", "LS",               md::XV,      sz::from_bits_7_6, ex::none,                op::ls_register},
    {"1110XXXXXXX10XXX", "ROX",              md::XV,      sz::from_bits_7_6, ex::none,                op::rox_register},
    {"1110XXXXXXX11XXX", "RO",               md::XV,      sz::from_bits_7_6, ex::none,                op::ro_register},
    // family F: line 1111
    {"1111XXXXXXXXXXXX", "ILLEGAL",          md::illegal, sz::none,          ex::none,                op::line_1111},
}};

// The macro keeps the second argument of each list entry and drops the first. operation_name()
// uses the enumerator's value as the index, so the list must run in the same order as the
// enumeration.
constexpr std::string_view names[] = {
#define MACHINE_OPERATION_NAME(op, name) name,
    MACHINE_OPERATIONS(MACHINE_OPERATION_NAME)
#undef MACHINE_OPERATION_NAME
};
// This catches a missing or surplus name at compile time, but it compares only the totals: two
// names in swapped places would still pass.
static_assert(std::size(names) == static_cast<std::size_t>(operation::count));

// Where each family starts in the table; entry 16 is the end.
constexpr std::array<std::size_t, 17> family_starts = [] {
    // There are 17 entries for 16 families so that the rows of family f are always the half-open
    // range from entry f to entry f + 1, with no special case for family F.
    std::array<std::size_t, 17> starts{};
    // The row counter is not reset between families: each one starts where the one before it
    // stopped. Family 0 has 18 rows, so family 1 starts at 18, and its single MOVE.B row puts the
    // start of family 2 at 19.
    std::size_t row = 0;
    for (unsigned f = 0; f < 16; ++f) {
        // The start is stored before the rows are skipped. A family without rows would thus get
        // the same start as the next one, which makes an empty range. The top four bits of a
        // picture must be digits, since they alone tell the walk which family the row belongs to.
        starts[f] = row;
        while (row < rows.size() && (picture_match(rows[row].picture) >> 12) == f) ++row;
    }
    // This is the number of rows the walk got past, not simply the table's size, and that is what
    // lets the assertion below notice a misplaced row.
    starts[16] = row;
    return starts;
}();
// A row that stands after a higher family is never passed: the walk stops at it, the remaining
// families do not match it either, and the end falls short of the row count. A family 2 row placed
// behind family 3 would fail the build this way. The order of rows inside one family is not
// checked, so a general row moved above a specific one compiles and silently changes the decoding.
static_assert(family_starts[16] == pattern_row_count, "rows must be in family order");

// The row index of every word, built by walking each family's rows in order,
// so it reproduces the first match exactly.
std::array<std::uint8_t, 65536> build_decode_table() {
    // One byte per word keeps the table at 64 KB. It also limits the pattern table: every row
    // index has to fit in a byte and differ from no_row, or a valid row would be taken for no
    // match.
    std::array<std::uint8_t, 65536> table{};
    // The pictures are turned into numbers once per row, ahead of the main loop, so that the text
    // is not read again for each of the 65536 words.
    std::array<std::uint16_t, pattern_row_count> mask{}, match{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mask[i] = picture_mask(rows[i].picture);
        match[i] = picture_match(rows[i].picture);
    }
    // The counter is wider than 16 bits on purpose; a 16-bit one would wrap from FFFF to 0 and the
    // loop would never end.
    for (std::size_t word = 0; word < table.size(); ++word) {
        // The top four bits select the family, so a word is compared with the rows of its own
        // family only. This loses no match, because every picture fixes those four bits.
        std::size_t f = word >> 12;
        // The entry is set before the search and stays so when no row fits. Word 7100 is such a
        // case: family 7 has only MOVEQ, whose picture wants bit 8 clear.
        table[word] = no_row;
        for (std::size_t i = family_starts[f]; i < family_starts[f + 1]; ++i) {
            // The mask keeps the bits the picture fixes, and match holds the values they must
            // have. For MOVEQ, 0111XXX0XXXXXXXX, these are F100 and 7000: word 7203 masks to 7000
            // and fits, while 7103 masks to 7100 and does not.
            if ((word & mask[i]) == match[i]) {
                table[word] = static_cast<std::uint8_t>(i);
                // Stopping here is what gives the earlier row precedence. Without it the last
                // fitting row would win, and 90C0, a SUBA.W word, would end up as the general SUB
                // row further down.
                break;
            }
        }
    }
    return table;
}

// Built once, on first use; a constant from then on.
const std::array<std::uint8_t, 65536>& decode_table() {
    // The language runs the initializer of a local static once, even when several threads make the
    // first call together. That first call bears the cost of filling the whole table; later ones
    // just return the reference.
    static const std::array<std::uint8_t, 65536> table = build_decode_table();
    return table;
}

}  // namespace

// A 16-bit word cannot index outside the table. The result may be no_row, so a caller has to test
// for that before using it as a position in pattern_table().
std::uint8_t decode_index(std::uint16_t word) { return decode_table()[word]; }

// Gives the row for a word, or null when no picture fits, as for 7100. The row's excluded
// addressing modes are not tested here, so a row that is found does not yet mean that the operand
// is allowed; that check is left to the caller. The pointer leads into the constant table, stays
// valid for the whole run and must not be freed.
const pattern_row* decode(std::uint16_t word) {
    std::uint8_t i = decode_table()[word];
    // no_row has to be sorted out before the subscript, since it is a marker and not a position in
    // the rows.
    return i == no_row ? nullptr : &rows[i];
}

// The span views the constant table itself without copying it, and its positions are the same
// indices that decode_index() returns.
std::span<const pattern_row> pattern_table() { return rows; }

std::span<const pattern_row> family_rows(unsigned f) {
    // For a larger number, entry f + 1 would lie past the 17 starts, so the answer is an empty
    // span.
    if (f > 15) return {};
    // The second argument is a count, not an end position. For family 1 it is 19 - 18 = 1, so the
    // span holds just the MOVE.B row.
    return std::span<const pattern_row>(rows).subspan(family_starts[f],
                                                      family_starts[f + 1] - family_starts[f]);
}

std::string_view operation_name(operation o) {
    auto i = static_cast<std::size_t>(o);
    // The bound also covers operation::count, which equals the number of names and therefore gives
    // an empty view, as does any larger value cast to the enumeration.
    return i < std::size(names) ? names[i] : std::string_view{};
}

}  // namespace machine
