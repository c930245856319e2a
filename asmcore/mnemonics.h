// The mnemonic table: 124 instruction rows and 24 directive rows, sorted by name.
//
//   family                  the routine that checks and encodes a row
//   directive               which directive a directive row is (ordila runs them)
//   operand_shape           none, one, two or free form
//   mnemonic_row            one row of the table
//   mnemonic_table()        the 148 rows
//   find_mnemonic()         case-insensitive lookup by a hash of the name; the row or none
//   default_size()          the size a row takes without a suffix
//   size_result, check_size()   the suffix against the row's allowed sizes (18)
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "asmcore/errors.h"
#include "asmcore/scanner.h"

namespace asmcore {

// One routine serves a family of rows.
enum class family : std::uint8_t {
    bcd,                // ABCD SBCD
    extended,           // ADDX SUBX
    add_sub,            // ADD SUB
    address_arith,      // ADDA SUBA CMPA
    immediate_arith,    // ADDI SUBI CMPI
    quick,              // ADDQ SUBQ
    logical,            // AND OR
    exclusive_or,       // EOR
    immediate_logical,  // ANDI ORI EORI
    compare,            // CMP
    compare_memory,     // CMPM
    shift_rotate,       // ASL ASR LSL LSR ROL ROR ROXL ROXR
    branch,             // BRA BSR Bcc
    bit,                // BTST BCHG BCLR BSET
    word_on_dn,         // CHK DIVS DIVU MULS MULU
    single_sized,       // CLR NEG NEGX NOT TST
    single_byte,        // NBCD TAS
    decrement_branch,   // DBcc
    set_condition,      // Scc
    exchange,           // EXG
    sign_extend,        // EXT
    no_operand,         // ILLEGAL NOP RESET RTE RTR RTS TRAPV
    jump,               // JMP JSR PEA
    load_address,       // LEA
    link,               // LINK
    unlink,             // UNLK
    move,               // MOVE
    move_address,       // MOVEA
    move_multiple,      // MOVEM
    move_peripheral,    // MOVEP
    move_quick,         // MOVEQ
    stop,               // STOP
    swap,               // SWAP
    trap,               // TRAP
    directive,          // assembler directives, run by ordila's driver
};

// The directive a directive row stands for (synonyms share one).
enum class directive : std::uint8_t {
    none,      // an instruction row
    absolute,  // ABSOLUTE
    relative,  // RELATIVE
    origin,    // ORG ORIGIN
    end,       // END
    equate,    // EQU EQUAL
    high,      // HIGH
    low,       // LOW
    external,  // EXTERN EXTERNAL
    global,    // GLOBAL PUBLIC
    data,      // DC DB DW DL BYTE WORD LONG (the size is the row's default or the suffix)
    storage,   // DS
    eject,     // EJECT PAGE
    title,     // TITLE
};

// How the operand field of a row is read.
enum class operand_shape : std::uint8_t { none, one, two, free };

// Allowed-size bits: the size_code values of the suffixes a row accepts; 0 = no suffix.
inline constexpr std::uint8_t sizes_none = 0;
inline constexpr std::uint8_t size_b = static_cast<std::uint8_t>(size_code::byte_size);
inline constexpr std::uint8_t size_w = static_cast<std::uint8_t>(size_code::word_size);
inline constexpr std::uint8_t size_l = static_cast<std::uint8_t>(size_code::long_size);
inline constexpr std::uint8_t size_s = static_cast<std::uint8_t>(size_code::short_size);

// One row of the mnemonic table.
struct mnemonic_row {
    std::string_view name;              // upper case
    std::uint8_t sizes;                 // allowed suffixes (size_b | size_w ...), 0 = none
    std::int32_t base;                  // base operation word; shift selector -1..-8
    operand_shape shape;
    std::uint8_t fixed_length;          // bytes, 0 when the operands decide
    family routine;
    directive kind = directive::none;
};

inline constexpr int mnemonic_rows = 148;
inline constexpr int instruction_rows = 124;

// The whole table, sorted by name in byte order.
std::span<const mnemonic_row> mnemonic_table();

// The row of a mnemonic, case-insensitive; nullptr when there is none. With
// variant::line_assembler the directive rows are not found.
const mnemonic_row* find_mnemonic(std::string_view name, variant kind = variant::assembler);

// The size a row takes without a suffix: word if allowed (and for branches), else long,
// else byte. Rows without suffixes answer size_code::none.
size_code default_size(const mnemonic_row& row);

// The size a line is encoded with, or 18.
struct size_result {
    size_code size = size_code::none;
    error_number status = error::ok;
};
// A suffix must be one of the row's sizes; no suffix takes the default; a row that accepts
// no suffix rejects every suffix.
size_result check_size(const mnemonic_row& row, size_code suffix);

}  // namespace asmcore
