// The mnemonic table and its lookup.
#include "asmcore/mnemonics.h"

#include <algorithm>
#include <array>

namespace asmcore {
namespace {

// Sorted by name in byte order of upper-case ASCII; find_mnemonic reaches a row through a
// hash of its name (below).
// Sizes are the suffixes a row accepts (sizes_none: no suffix at all); base is the
// operation word (shifts and rotates: their selector); fixed_length is counted before the
// operands are read (0: the operands decide).
constexpr std::array<mnemonic_row, mnemonic_rows> rows{{
    {.name = "ABCD",     .sizes = size_b,                  .base = 0xC100, .shape = operand_shape::two, .fixed_length = 2, .routine = family::bcd},
    {.name = "ABSOLUTE", .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::none, .fixed_length = 0, .routine = family::directive, .kind = directive::absolute},
    {.name = "ADD",      .sizes = size_w | size_b | size_l, .base = 0xD000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::add_sub},
    {.name = "ADDA",     .sizes = size_w | size_l,         .base = 0xD000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::address_arith},
    {.name = "ADDI",     .sizes = size_w | size_b | size_l, .base = 0x0600, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_arith},
    {.name = "ADDQ",     .sizes = size_w | size_b | size_l, .base = 0x5000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::quick},
    {.name = "ADDX",     .sizes = size_w | size_b | size_l, .base = 0xD100, .shape = operand_shape::two, .fixed_length = 2, .routine = family::extended},
    {.name = "AND",      .sizes = size_w | size_b | size_l, .base = 0xC000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::logical},
    {.name = "ANDI",     .sizes = size_w | size_b | size_l, .base = 0x0200, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_logical},
    {.name = "ASL",      .sizes = size_w | size_b | size_l, .base = -1,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "ASR",      .sizes = size_w | size_b | size_l, .base = -2,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "BCC",      .sizes = size_b | size_l | size_s, .base = 0x0064, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BCHG",     .sizes = size_l | size_b,         .base = 0x0040, .shape = operand_shape::two, .fixed_length = 0, .routine = family::bit},
    {.name = "BCLR",     .sizes = size_l | size_b,         .base = 0x0080, .shape = operand_shape::two, .fixed_length = 0, .routine = family::bit},
    {.name = "BCS",      .sizes = size_b | size_l | size_s, .base = 0x0065, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BEQ",      .sizes = size_b | size_l | size_s, .base = 0x0067, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BGE",      .sizes = size_b | size_l | size_s, .base = 0x006C, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BGT",      .sizes = size_b | size_l | size_s, .base = 0x006E, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BHI",      .sizes = size_b | size_l | size_s, .base = 0x0062, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BHS",      .sizes = size_b | size_l | size_s, .base = 0x0064, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BLE",      .sizes = size_b | size_l | size_s, .base = 0x006F, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BLO",      .sizes = size_b | size_l | size_s, .base = 0x0065, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BLS",      .sizes = size_b | size_l | size_s, .base = 0x0063, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BLT",      .sizes = size_b | size_l | size_s, .base = 0x006D, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BMI",      .sizes = size_b | size_l | size_s, .base = 0x006B, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BNE",      .sizes = size_b | size_l | size_s, .base = 0x0066, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BPL",      .sizes = size_b | size_l | size_s, .base = 0x006A, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BRA",      .sizes = size_b | size_l | size_s, .base = 0x0060, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BSET",     .sizes = size_l | size_b,         .base = 0x00C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::bit},
    {.name = "BSR",      .sizes = size_b | size_l | size_s, .base = 0x0061, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BTST",     .sizes = size_l | size_b,         .base = 0x0000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::bit},
    {.name = "BVC",      .sizes = size_b | size_l | size_s, .base = 0x0068, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BVS",      .sizes = size_b | size_l | size_s, .base = 0x0069, .shape = operand_shape::one, .fixed_length = 0, .routine = family::branch},
    {.name = "BYTE",     .sizes = size_b,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "CHK",      .sizes = size_w,                  .base = 0x4180, .shape = operand_shape::two, .fixed_length = 0, .routine = family::word_on_dn},
    {.name = "CLR",      .sizes = size_w | size_b | size_l, .base = 0x4200, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_sized},
    {.name = "CMP",      .sizes = size_w | size_b | size_l, .base = 0xB000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::compare},
    {.name = "CMPA",     .sizes = size_w | size_l,         .base = 0xB000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::address_arith},
    {.name = "CMPI",     .sizes = size_w | size_b | size_l, .base = 0x0C00, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_arith},
    {.name = "CMPM",     .sizes = size_w | size_b | size_l, .base = 0xB108, .shape = operand_shape::two, .fixed_length = 2, .routine = family::compare_memory},
    {.name = "DB",       .sizes = size_b,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "DBCC",     .sizes = size_w,                  .base = 0x54C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBCS",     .sizes = size_w,                  .base = 0x55C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBEQ",     .sizes = size_w,                  .base = 0x57C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBF",      .sizes = size_w,                  .base = 0x51C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBGE",     .sizes = size_w,                  .base = 0x5CC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBGT",     .sizes = size_w,                  .base = 0x5EC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBHI",     .sizes = size_w,                  .base = 0x52C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBHS",     .sizes = size_w,                  .base = 0x54C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBLE",     .sizes = size_w,                  .base = 0x5FC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBLO",     .sizes = size_w,                  .base = 0x55C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBLS",     .sizes = size_w,                  .base = 0x53C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBLT",     .sizes = size_w,                  .base = 0x5DC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBMI",     .sizes = size_w,                  .base = 0x5BC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBNE",     .sizes = size_w,                  .base = 0x56C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBPL",     .sizes = size_w,                  .base = 0x5AC8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBRA",     .sizes = size_w,                  .base = 0x51C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBT",      .sizes = size_w,                  .base = 0x50C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBVC",     .sizes = size_w,                  .base = 0x58C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DBVS",     .sizes = size_w,                  .base = 0x59C8, .shape = operand_shape::two, .fixed_length = 4, .routine = family::decrement_branch},
    {.name = "DC",       .sizes = size_w | size_b | size_l, .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "DIVS",     .sizes = size_w,                  .base = 0x81C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::word_on_dn},
    {.name = "DIVU",     .sizes = size_w,                  .base = 0x80C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::word_on_dn},
    {.name = "DL",       .sizes = size_l,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "DS",       .sizes = size_w | size_b | size_l, .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::storage},
    {.name = "DW",       .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "EJECT",    .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::none, .fixed_length = 0, .routine = family::directive, .kind = directive::eject},
    {.name = "END",      .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::none, .fixed_length = 0, .routine = family::directive, .kind = directive::end},
    {.name = "EOR",      .sizes = size_w | size_b | size_l, .base = 0x0140, .shape = operand_shape::two, .fixed_length = 0, .routine = family::exclusive_or},
    {.name = "EORI",     .sizes = size_w | size_b | size_l, .base = 0x0A00, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_logical},
    {.name = "EQU",      .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::equate},
    {.name = "EQUAL",    .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::equate},
    {.name = "EXG",      .sizes = size_l,                  .base = 0xC100, .shape = operand_shape::two, .fixed_length = 2, .routine = family::exchange},
    {.name = "EXT",      .sizes = size_w | size_l,         .base = 0x4800, .shape = operand_shape::one, .fixed_length = 2, .routine = family::sign_extend},
    {.name = "EXTERN",   .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::external},
    {.name = "EXTERNAL", .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::external},
    {.name = "GLOBAL",   .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::global},
    {.name = "HIGH",     .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::high},
    {.name = "ILLEGAL",  .sizes = sizes_none,              .base = 0x4AFC, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "JMP",      .sizes = size_w,                  .base = 0x4EC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::jump},
    {.name = "JSR",      .sizes = size_w,                  .base = 0x4E80, .shape = operand_shape::one, .fixed_length = 0, .routine = family::jump},
    {.name = "LEA",      .sizes = size_w | size_l,         .base = 0x41C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::load_address},
    {.name = "LINK",     .sizes = size_w,                  .base = 0x4E50, .shape = operand_shape::two, .fixed_length = 4, .routine = family::link},
    {.name = "LONG",     .sizes = size_l,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
    {.name = "LOW",      .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::low},
    {.name = "LSL",      .sizes = size_w | size_b | size_l, .base = -3,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "LSR",      .sizes = size_w | size_b | size_l, .base = -4,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "MOVE",     .sizes = size_w | size_b | size_l, .base = 0x0000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::move},
    {.name = "MOVEA",    .sizes = size_w | size_l,         .base = 0x2040, .shape = operand_shape::two, .fixed_length = 0, .routine = family::move_address},
    {.name = "MOVEM",    .sizes = size_w | size_l,         .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::move_multiple},
    {.name = "MOVEP",    .sizes = size_w | size_l,         .base = 0x0108, .shape = operand_shape::two, .fixed_length = 4, .routine = family::move_peripheral},
    {.name = "MOVEQ",    .sizes = size_l,                  .base = 0x0000, .shape = operand_shape::two, .fixed_length = 2, .routine = family::move_quick},
    {.name = "MULS",     .sizes = size_w,                  .base = 0xC1C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::word_on_dn},
    {.name = "MULU",     .sizes = size_w,                  .base = 0xC0C0, .shape = operand_shape::two, .fixed_length = 0, .routine = family::word_on_dn},
    {.name = "NBCD",     .sizes = size_b,                  .base = 0x4800, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_byte},
    {.name = "NEG",      .sizes = size_w | size_b | size_l, .base = 0x4400, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_sized},
    {.name = "NEGX",     .sizes = size_w | size_b | size_l, .base = 0x4000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_sized},
    {.name = "NOP",      .sizes = sizes_none,              .base = 0x4E71, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "NOT",      .sizes = size_w | size_b | size_l, .base = 0x4600, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_sized},
    {.name = "OR",       .sizes = size_w | size_b | size_l, .base = 0x8000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::logical},
    {.name = "ORG",      .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::origin},
    {.name = "ORI",      .sizes = size_w | size_b | size_l, .base = 0x0000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_logical},
    {.name = "ORIGIN",   .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::one, .fixed_length = 0, .routine = family::directive, .kind = directive::origin},
    {.name = "PAGE",     .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::none, .fixed_length = 0, .routine = family::directive, .kind = directive::eject},
    {.name = "PEA",      .sizes = size_l,                  .base = 0x4840, .shape = operand_shape::one, .fixed_length = 0, .routine = family::jump},
    {.name = "PUBLIC",   .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::global},
    {.name = "RELATIVE", .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::none, .fixed_length = 0, .routine = family::directive, .kind = directive::relative},
    {.name = "RESET",    .sizes = sizes_none,              .base = 0x4E70, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "ROL",      .sizes = size_w | size_b | size_l, .base = -5,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "ROR",      .sizes = size_w | size_b | size_l, .base = -7,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "ROXL",     .sizes = size_w | size_b | size_l, .base = -6,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "ROXR",     .sizes = size_w | size_b | size_l, .base = -8,     .shape = operand_shape::two, .fixed_length = 0, .routine = family::shift_rotate},
    {.name = "RTE",      .sizes = sizes_none,              .base = 0x4E73, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "RTR",      .sizes = sizes_none,              .base = 0x4E77, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "RTS",      .sizes = sizes_none,              .base = 0x4E75, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "SBCD",     .sizes = size_b,                  .base = 0x8100, .shape = operand_shape::two, .fixed_length = 2, .routine = family::bcd},
    {.name = "SCC",      .sizes = size_b,                  .base = 0x54C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SCS",      .sizes = size_b,                  .base = 0x55C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SEQ",      .sizes = size_b,                  .base = 0x57C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SF",       .sizes = size_b,                  .base = 0x51C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SGE",      .sizes = size_b,                  .base = 0x5CC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SGT",      .sizes = size_b,                  .base = 0x5EC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SHI",      .sizes = size_b,                  .base = 0x52C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SHS",      .sizes = size_b,                  .base = 0x54C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SLE",      .sizes = size_b,                  .base = 0x5FC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SLO",      .sizes = size_b,                  .base = 0x55C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SLS",      .sizes = size_b,                  .base = 0x53C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SLT",      .sizes = size_b,                  .base = 0x5DC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SMI",      .sizes = size_b,                  .base = 0x5BC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SNE",      .sizes = size_b,                  .base = 0x56C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SPL",      .sizes = size_b,                  .base = 0x5AC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "ST",       .sizes = size_b,                  .base = 0x50C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "STOP",     .sizes = sizes_none,              .base = 0x4E72, .shape = operand_shape::one, .fixed_length = 4, .routine = family::stop},
    {.name = "SUB",      .sizes = size_w | size_b | size_l, .base = 0x9000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::add_sub},
    {.name = "SUBA",     .sizes = size_w | size_l,         .base = 0x9000, .shape = operand_shape::two, .fixed_length = 0, .routine = family::address_arith},
    {.name = "SUBI",     .sizes = size_w | size_b | size_l, .base = 0x0400, .shape = operand_shape::two, .fixed_length = 0, .routine = family::immediate_arith},
    {.name = "SUBQ",     .sizes = size_w | size_b | size_l, .base = 0x5100, .shape = operand_shape::two, .fixed_length = 0, .routine = family::quick},
    {.name = "SUBX",     .sizes = size_w | size_b | size_l, .base = 0x9100, .shape = operand_shape::two, .fixed_length = 2, .routine = family::extended},
    {.name = "SVC",      .sizes = size_b,                  .base = 0x58C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SVS",      .sizes = size_b,                  .base = 0x59C0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::set_condition},
    {.name = "SWAP",     .sizes = size_w,                  .base = 0x4840, .shape = operand_shape::one, .fixed_length = 2, .routine = family::swap},
    {.name = "TAS",      .sizes = size_b,                  .base = 0x4AC0, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_byte},
    {.name = "TITLE",    .sizes = sizes_none,              .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::title},
    {.name = "TRAP",     .sizes = sizes_none,              .base = 0x4E40, .shape = operand_shape::one, .fixed_length = 2, .routine = family::trap},
    {.name = "TRAPV",    .sizes = sizes_none,              .base = 0x4E76, .shape = operand_shape::none, .fixed_length = 2, .routine = family::no_operand},
    {.name = "TST",      .sizes = size_w | size_b | size_l, .base = 0x4A00, .shape = operand_shape::one, .fixed_length = 0, .routine = family::single_sized},
    {.name = "UNLK",     .sizes = size_w,                  .base = 0x4E58, .shape = operand_shape::one, .fixed_length = 2, .routine = family::unlink},
    {.name = "WORD",     .sizes = size_w,                  .base = 0x0000, .shape = operand_shape::free, .fixed_length = 0, .routine = family::directive, .kind = directive::data},
}};

// Compares neighbouring rows with a strict less-than, so a misplaced row and a repeated name both
// give false. A name that begins a longer one comes first, as in ADD, ADDA, ADDI, ADDQ, ADDX, AND.
// The hash lookup would find a row in any order; what relies on this one is mnemonic_table(),
// which hands the rows out as they stand, and the check on row_keys further down.
constexpr bool sorted_by_name() {
    // The loop starts at 1 because row i is compared with row i - 1, which does not exist for the
    // first row.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!(rows[i - 1].name < rows[i].name)) return false;
    return true;
}
// Evaluated while compiling, so a row inserted at the wrong place stops the build. A new name goes
// where its upper-case bytes put it: BHS stands after BHI and before BLE because the letters are
// compared from the left.
static_assert(sorted_by_name(), "the mnemonic table must stay sorted by name");

// Counts the rows that encode a machine instruction, which are those whose routine is not
// family::directive. NOP and ILLEGAL count although they take no operand; DC and EQU do not count,
// whatever operands they accept.
constexpr int count_instruction_rows() {
    int n = 0;
    // The comparison gives a bool, which is added as 1 for an instruction row and 0 for a
    // directive row.
    for (const mnemonic_row& r : rows) n += r.routine != family::directive;
    return n;
}
// Ties the constant instruction_rows to the table. A new instruction row needs both mnemonic_rows
// and instruction_rows raised by one; a new directive row needs only mnemonic_rows raised. A row
// moved from one group to the other changes this count while the size of the array stays the same,
// and that is caught here too.
static_assert(count_instruction_rows() == instruction_rows);

// Works on ASCII letters alone: 'a' is 97 and becomes 65, 'A'. Digits, punctuation and bytes above
// 127 pass through unchanged. It does not depend on the locale, and being constexpr it can serve
// both the keys built at compile time and the names looked up at run time, so both sides are
// folded by the same rule.
constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// No row name is longer than a key holds.
constexpr std::size_t key_length = 8;

// A name of up to eight characters as one number: its upper-cased bytes from the most
// significant end, zeros after it. Comparing two keys compares the names in byte order
// (a shorter name sorts before a longer one it begins), so one integer comparison
// replaces a character loop at every step of the search. 0 for a name no row can have.
constexpr std::uint64_t name_key(std::string_view name) {
    // Both length tests protect the arithmetic below. An empty name would ask for a final shift by
    // 64 bits, which is undefined for a 64-bit number. A name of nine characters would push its
    // first byte out of the top of the key and make the subtraction in the final shift wrap
    // around. As 0 is never a row's key, the caller can take it as "not in the table".
    if (name.empty() || name.size() > key_length) return 0;
    std::uint64_t key = 0;
    for (const char c : name) {
        // The unused end of a key is filled with zeros, so a zero byte inside a name could not be
        // told from that filling. Refusing it here keeps the mapping one to one, apart from letter
        // case: two accepted names with equal keys are the same name.
        if (c == '\0') return 0;  // "ADD\0" is not "ADD"
        // Moves the bytes read so far up by one place and puts the new one at the bottom. The cast
        // to unsigned char matters where char is signed: a byte such as 0xE9 would otherwise be
        // extended with ones and overwrite the characters already collected above it.
        key = (key << 8) | static_cast<unsigned char>(upper(c));
    }
    // Moves the first character to the top byte whatever the length, which makes keys of different
    // lengths comparable. "add" is collected as 0x414444 and shifted by 8 * (8 - 3) = 40 bits to
    // 0x4144440000000000. "ADDA" is shifted by 32 bits to 0x4144444100000000, which is greater,
    // just as ADDA follows ADD in the table. A name of eight characters, such as ABSOLUTE, is
    // shifted by 0.
    return key << (8 * (key_length - name.size()));
}

// The rows' keys, in the rows' order (which is therefore also the keys' order, checked below).
constexpr std::array<std::uint64_t, mnemonic_rows> row_keys = [] {
    std::array<std::uint64_t, mnemonic_rows> keys{};
    // keys[i] belongs to rows[i], and the lookup relies on this shared index: the number found in
    // a hash slot leads to the key and to the row alike. Keeping the keys in an array of their own
    // lets a search compare plain integers and touch a row only after its key has matched.
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = name_key(rows[i].name);
    return keys;
}();

// An open-addressing hash of the keys: slot i holds a row's index plus one (0: empty);
// a lookup probes from the key's slot to the next empty one, a step or two on average,
// instead of eight steps of a binary search.
constexpr std::size_t hash_slots = 512;  // a power of two, over three times the rows
// Gives the slot where the search for a key starts. The multiplication is unsigned and wraps
// modulo 2^64, which is well defined, and the result is taken from the top of the product because
// the upper bits depend on all the bytes of the key. The lower bits would be useless: a name of up
// to six characters leaves at least 16 zero bits at the end of its key, the product ends in as
// many zeros, and all those names would start at slot 0.
constexpr std::size_t hash_slot(std::uint64_t key) {
    // A shift by 55 leaves 64 - 55 = 9 bits, a number from 0 to 511, which matches the 512 slots.
    // The shift and hash_slots belong together: with 1024 slots and the same shift, no search
    // would start in the upper half, and the names would crowd together in the lower one. The mask
    // keeps the index inside the array if the number of slots is made smaller.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 55) & (hash_slots - 1);
}
// Fills the table at compile time by the same probing that find_mnemonic uses, and the two must
// stay alike. If one of them used another starting slot, step or wrap, the lookup could meet an
// empty slot before the row it wants and report a known name as unknown. Nothing is removed from
// the table later, so the chains built here stay unbroken.
constexpr std::array<std::uint8_t, hash_slots> key_slots = [] {
    std::array<std::uint8_t, hash_slots> slots{};
    for (std::size_t i = 0; i < row_keys.size(); ++i) {
        // When the starting slot is taken, the loop below steps to the next free one, going from
        // slot 511 back to slot 0 through the mask. It ends because there are more slots than
        // rows. Rows placed earlier keep their slots, so among colliding names the one earlier in
        // the table is found in fewer steps.
        std::size_t s = hash_slot(row_keys[i]);
        while (slots[s] != 0) s = (s + 1) & (hash_slots - 1);
        // Storing the index plus one keeps 0 free as the mark of an empty slot. ABCD, the row with
        // index 0, is stored as 1; without the offset its slot would look empty and the name could
        // not be found.
        slots[s] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}();
// The largest number stored equals mnemonic_rows. Beyond 255 the cast to a byte would wrap: 256
// would become 0 and turn an occupied slot into an empty one, and larger numbers would point to
// the wrong rows. A table that outgrows this limit needs a wider element type in key_slots.
static_assert(mnemonic_rows < 255, "a slot holds a row index plus one in a byte");

// Checks the keys themselves, after the names have been checked. A zero key means that a row's
// name is empty, longer than eight characters or contains a zero byte, and such a row could never
// be found. Strictly rising keys also rule out duplicates, of which the lookup would reach only
// the first one placed.
constexpr bool keys_sorted_and_nonzero() {
    // The test on i comes before the comparison so that row_keys[i - 1] is not read for the first
    // key, which has no predecessor and need only be non-zero.
    for (std::size_t i = 0; i < row_keys.size(); ++i)
        if (row_keys[i] == 0 || (i > 0 && !(row_keys[i - 1] < row_keys[i]))) return false;
    return true;
}
// This also catches a row name typed in lower case where folding changes its place or makes it
// equal to another: sorted_by_name compares the names as written, the keys compare them in upper
// case.
static_assert(keys_sorted_and_nonzero(), "every row name must fit a key, in the rows' order");

}  // namespace

// The span covers instructions and directives together, in name order, without copying them. The
// rows are constants with static storage, so the span and pointers into it stay valid for the
// whole run. A caller that serves the line assembler has to leave out the directives itself, since
// the filter is in find_mnemonic.
std::span<const mnemonic_row> mnemonic_table() { return rows; }

// Turns the name into its key, probes the hash from the key's starting slot and returns the
// matching row, or null. Letter case makes no difference: "move", "Move" and "MOVE" give one key.
// The name must come without its size suffix, because a "." would become part of the key and match
// no row. The pointer leads into the constant table, so the caller does not own it and may keep
// it.
const mnemonic_row* find_mnemonic(std::string_view name, variant kind) {
    const std::uint64_t key = name_key(name);
    // Leaves early for a name no row can have. There would be no match for key 0 in any case, as
    // the row keys are checked to be non-zero, but the search would still walk to the next empty
    // slot.
    if (key == 0) return nullptr;
    // The loop has no end condition of its own. It ends at a match or at an empty slot, and empty
    // slots are certain to exist because 512 slots hold fewer than 255 rows.
    for (std::size_t s = hash_slot(key);; s = (s + 1) & (hash_slots - 1)) {
        const std::size_t slot = key_slots[s];
        // An empty slot proves that the name is absent: had the row existed, the filling loop
        // would have placed it here at the latest.
        if (slot == 0) return nullptr;
        // Different names can share a starting slot or lie in each other's way, so the full key
        // decides, not the slot. A mismatch goes on to the next slot. Subtracting one undoes the
        // offset with which the index was stored.
        if (row_keys[slot - 1] != key) continue;
        const mnemonic_row* row = &rows[slot - 1];
        // The line assembler treats a directive like an unknown word. "DC" gives its row to the
        // assembler, but null here, and assemble_line then answers invalid_mnemonic. The search
        // can stop at once because no second row has the same key.
        if (kind == variant::line_assembler && row->routine == family::directive) return nullptr;
        return row;
    }
}

// Chooses the size for a mnemonic written without a suffix, in the order word, long, byte. MOVE
// gets word, MOVEQ long and ABCD byte. The order matters for rows that accept several sizes: BCHG
// accepts long and byte and gets long.
size_code default_size(const mnemonic_row& row) {
    // Rows such as NOP and TRAP have no size at all. This test must come first, since the lines
    // below end in a real size for whatever reaches them.
    if (row.sizes == sizes_none) return size_code::none;
    // Branches need their own condition because their rows list size_b, size_l and size_s but not
    // size_w. Without it, a plain BRA would fall through to the next test and come out as
    // long_size.
    if ((row.sizes & size_w) || row.routine == family::branch) return size_code::word_size;
    if (row.sizes & size_l) return size_code::long_size;
    // What remains accepts neither word nor long, for example TAS, NBCD and the set-on-condition
    // rows such as SEQ.
    return size_code::byte_size;
}

// Settles the size of an instruction from its row and the suffix typed. A missing suffix is
// replaced by the default; a given one must be among the sizes of the row. On failure the size is
// none, so the caller has to look at the status before using it.
size_result check_size(const mnemonic_row& row, size_code suffix) {
    // The default is returned without being tested against row.sizes, and this is needed: the word
    // default of a branch is not among the sizes its row lists, and NOP answers none with status
    // ok.
    if (suffix == size_code::none) return {default_size(row), error::ok};
    // The values of size_code for real suffixes double as the bits used in row.sizes, so a single
    // AND tests membership. A new size needs the same value in both places.
    const auto bit = static_cast<std::uint8_t>(suffix);
    // The invalid suffix is tested by name, so its refusal does not depend on which bits its value
    // happens to have. For ADDA, which lists word and long, a byte suffix finds no common bit and
    // gives incorrect_size. A row with sizes_none refuses a suffix in the same way.
    if (suffix == size_code::invalid || (row.sizes & bit) == 0)
        return {size_code::none, error::incorrect_size};
    return {suffix, error::ok};
}

}  // namespace asmcore
