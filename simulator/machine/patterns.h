// The instruction pattern table: 108 rows in 16 families, one family per
// value of bits 15-12 of the operation word.
//
//   ea_mode / ea_modes     effective-address mode numbers 1..12 and sets of them
//   modes()                a set from a list of modes
//   ea_mode_number()       the mode number of a mode and a register field (0 when invalid)
//   excluded::...          the excluded-mode lists of the rows, each named once
//   model                  the operand syntax classes 0, I..XVII and 99 (illegal)
//   operation              the execution routine a row names (shared with the disassembler)
//   size_code              the row's operand size code
//   pattern_row            one row: picture, mnemonic template, model, size, excluded modes
//   pattern_table()        the 108 rows in the system's order
//   family_rows()          the rows of one family
//   picture_mask/match()   the picture turned into a mask and a match value
//   operation_name()       the lower-case name of an operation, for messages and tests
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace machine {

// Effective-address mode numbers, as the excluded-mode lists count them.
//   1 Dn  2 An  3 (An)  4 (An)+  5 -(An)  6 d16(An)  7 d8(An,Xi)
//   8 abs.W  9 abs.L  10 d16(PC)  11 d8(PC,Xi)  12 #imm
enum class ea_mode : std::uint8_t {
    data_register = 1,
    address_register = 2,
    indirect = 3,
    postincrement = 4,
    predecrement = 5,
    displacement = 6,
    indexed = 7,
    absolute_word = 8,
    absolute_long = 9,
    pc_displacement = 10,
    pc_indexed = 11,
    immediate = 12,
};

// A set of mode numbers: bit n stands for mode number n.
struct ea_modes {
    std::uint16_t bits = 0;

    // True when the set holds the mode number (1..12).
    constexpr bool contains(int mode_number) const {
        return mode_number >= 1 && mode_number <= 12 && ((bits >> mode_number) & 1U) != 0;
    }
    // True when the set holds the mode.
    constexpr bool contains(ea_mode mode) const { return contains(static_cast<int>(mode)); }
    // The set with one more mode.
    constexpr ea_modes with(ea_mode mode) const {
        return {static_cast<std::uint16_t>(bits | (1U << static_cast<int>(mode)))};
    }
};

// A set from a list of modes.
constexpr ea_modes modes(std::initializer_list<ea_mode> list) {
    ea_modes set;
    for (ea_mode m : list) set = set.with(m);
    return set;
}

// The mode number of a mode field (bits 5-3) and register field (bits 2-0):
// mode + 1 for modes 0-6, 8 + register for mode 7; 0 for mode 7 with a register above 4.
constexpr int ea_mode_number(unsigned mode, unsigned reg) {
    if (mode < 7) return static_cast<int>(mode) + 1;
    return reg <= 4 ? 8 + static_cast<int>(reg) : 0;
}

// The excluded-mode lists of the rows, each defined once.
//                              mode numbers refused
namespace excluded {
using enum ea_mode;
inline constexpr ea_modes none{};
inline constexpr ea_modes data = modes({address_register});                                 // 2
inline constexpr ea_modes data_except_immediate = modes({address_register, immediate});     // 2, 12
inline constexpr ea_modes alterable = modes({pc_displacement, pc_indexed, immediate});      // 10, 11, 12
inline constexpr ea_modes data_alterable =                                                  // 2, 10, 11, 12
    modes({address_register, pc_displacement, pc_indexed, immediate});
inline constexpr ea_modes memory_alterable =                                                // 1, 2, 10, 11, 12
    modes({data_register, address_register, pc_displacement, pc_indexed, immediate});
inline constexpr ea_modes control =                                                         // 1, 2, 4, 5, 12
    modes({data_register, address_register, postincrement, predecrement, immediate});
inline constexpr ea_modes movem_to_memory =                                                 // 1, 2, 4, 10, 11, 12
    modes({data_register, address_register, postincrement, pc_displacement, pc_indexed, immediate});
inline constexpr ea_modes movem_to_registers =                                              // 1, 2, 5, 12
    modes({data_register, address_register, predecrement, immediate});
}  // namespace excluded

// Operand syntax classes of the disassembler; written I to XVII in messages.
namespace model {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t I = 1, II = 2, III = 3, IV = 4, V = 5, VI = 6, VII = 7, VIII = 8,
                              IX = 9, X = 10, XI = 11, XII = 12, XIII = 13, XIV = 14, XV = 15,
                              XVI = 16, XVII = 17;
inline constexpr std::uint8_t illegal = 99;
}  // namespace model

// Operand size codes of a row.
namespace size_code {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t byte = 1;
inline constexpr std::uint8_t word = 2;
inline constexpr std::uint8_t longword = 4;
inline constexpr std::uint8_t from_bits_7_6 = 5;   // 00 byte, 01 word, 10 long
inline constexpr std::uint8_t from_opmode = 6;     // bits 8-6: bits 7-6 as above, bit 8 the direction
}  // namespace size_code

// The execution routines a row names, in one list from which the operation enum,
// the names and the routine table (step.cpp) are all made, so that they cannot
// fall out of step. Rows of one instruction share a name (the two OR rows, the
// two MOVEP rows...); the disassembler names its routines the same way.
// X(enumerator, name) per operation; the routine of each is the function of the
// enumerator's name (instructions.h).
#define MACHINE_OPERATIONS(X)                                                                                   \
    X(ori_ccr, "ori_ccr") X(ori_sr, "ori_sr") X(andi_ccr, "andi_ccr") X(andi_sr, "andi_sr")                      \
    X(eori_ccr, "eori_ccr") X(eori_sr, "eori_sr")                                                                \
    X(ori, "ori") X(andi, "andi") X(subi, "subi") X(addi, "addi") X(eori, "eori") X(cmpi, "cmpi")                \
    X(bit_static, "bit_static") X(movep, "movep") X(bit_dynamic, "bit_dynamic")                                  \
    X(move_b, "move_b") X(movea_l, "movea_l") X(move_l, "move_l") X(movea_w, "movea_w") X(move_w, "move_w")      \
    X(illegal, "illegal") X(reset, "reset") X(nop, "nop") X(stop, "stop") X(rte, "rte") X(rts, "rts")            \
    X(trapv, "trapv") X(rtr, "rtr")                                                                              \
    X(swap, "swap") X(ext_w, "ext_w") X(ext_l, "ext_l") X(link, "link") X(unlk, "unlk")                          \
    X(move_to_usp, "move_to_usp") X(move_from_usp, "move_from_usp") X(trap, "trap")                              \
    X(move_from_sr, "move_from_sr") X(move_to_ccr, "move_to_ccr") X(move_to_sr, "move_to_sr") X(nbcd, "nbcd")    \
    X(pea, "pea") X(movem_to_memory, "movem_to_memory") X(tas, "tas") X(movem_to_registers, "movem_to_registers") \
    X(jsr, "jsr") X(jmp, "jmp") X(negx, "negx") X(clr, "clr") X(neg, "neg") X(not_, "not") X(tst, "tst")         \
    X(chk, "chk") X(lea, "lea")                                                                                  \
    X(dbcc, "dbcc") X(scc, "scc") X(addq, "addq") X(subq, "subq")                                                \
    X(bra, "bra") X(bsr, "bsr") X(bcc, "bcc")                                                                    \
    X(moveq, "moveq")                                                                                            \
    X(sbcd_registers, "sbcd_registers") X(sbcd_memory, "sbcd_memory") X(divu, "divu") X(divs, "divs")            \
    X(or_, "or")                                                                                                 \
    X(suba_w, "suba_w") X(suba_l, "suba_l") X(subx_registers, "subx_registers") X(subx_memory, "subx_memory")    \
    X(sub, "sub")                                                                                                \
    X(line_1010, "line_1010")                                                                                    \
    X(cmpa_w, "cmpa_w") X(cmpa_l, "cmpa_l") X(cmpm, "cmpm") X(cmp, "cmp") X(eor, "eor")                          \
    X(abcd_registers, "abcd_registers") X(abcd_memory, "abcd_memory") X(exg_data, "exg_data")                    \
    X(exg_address, "exg_address") X(exg_data_address, "exg_data_address") X(mulu, "mulu") X(muls, "muls")        \
    X(and_, "and")                                                                                               \
    X(adda_w, "adda_w") X(adda_l, "adda_l") X(addx_registers, "addx_registers") X(addx_memory, "addx_memory")    \
    X(add, "add")                                                                                                \
    X(as_memory, "as_memory") X(ls_memory, "ls_memory") X(rox_memory, "rox_memory") X(ro_memory, "ro_memory")    \
    X(as_register, "as_register") X(ls_register, "ls_register") X(rox_register, "rox_register")                  \
    X(ro_register, "ro_register")                                                                                \
    X(line_1111, "line_1111")

enum class operation : std::uint8_t {
#define MACHINE_OPERATION_ENUMERATOR(op, name) op,
    MACHINE_OPERATIONS(MACHINE_OPERATION_ENUMERATOR)
#undef MACHINE_OPERATION_ENUMERATOR
    count
};

// One row of the pattern table.
struct pattern_row {
    std::string_view picture;   // bits 15..0 as '0', '1' or 'X' (don't care)
    std::string_view mnemonic;  // start of the disassembly text
    std::uint8_t model;         // operand syntax class (model::...)
    std::uint8_t size;          // operand size code (size_code::...)
    ea_modes excluded;          // mode numbers the effective address refuses
    operation routine;          // what runs the instruction
};

inline constexpr std::size_t pattern_row_count = 108;

// The 108 rows, family 0 first; inside a family the first matching row wins.
std::span<const pattern_row> pattern_table();

// The rows of family 0..15 (bits 15-12 of the word), in order.
std::span<const pattern_row> family_rows(unsigned family);

// The mask of a picture: 1 where the bit is fixed.
constexpr std::uint16_t picture_mask(std::string_view picture) {
    std::uint16_t mask = 0;
    for (char c : picture) mask = static_cast<std::uint16_t>((mask << 1) | (c != 'X' ? 1U : 0U));
    return mask;
}

// The value the fixed bits of a picture must have.
constexpr std::uint16_t picture_match(std::string_view picture) {
    std::uint16_t match = 0;
    for (char c : picture) match = static_cast<std::uint16_t>((match << 1) | (c == '1' ? 1U : 0U));
    return match;
}

// The name of an operation ("movea_l", "not"), for messages and tests.
std::string_view operation_name(operation op);

}  // namespace machine
