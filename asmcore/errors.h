// Assembler error numbers 1..35 and their texts in the four languages.
//
//   error_number                the result of every assembler routine, 0 for success
//   error::...                  named numbers, the number being the catalog row
//   assembler_error_catalog()   rows 0..35 of the assembler (row 0 is empty)
//   line_assembler_error_catalog()  rows 0..34 of the simulator's line assembler: only
//                               the numbers that can occur there, 19 without its comma
#pragma once

#include <cstdint>
#include <span>

#include "common/catalog.h"

namespace asmcore {

// 0 for success, otherwise a row of the assembler error catalog.
using error_number = std::uint8_t;

namespace error {
inline constexpr error_number ok                        = 0;
inline constexpr error_number invalid_mnemonic          = 1;   // "Invalid nemotecnic"
inline constexpr error_number invalid_extension         = 2;
inline constexpr error_number duplicated_label          = 3;
inline constexpr error_number unbalanced_parenthesis    = 4;
inline constexpr error_number operand_count             = 5;
inline constexpr error_number label_missing             = 6;
inline constexpr error_number syntax                    = 7;
inline constexpr error_number addressing_mode           = 8;
inline constexpr error_number end_missing               = 9;
inline constexpr error_number invalid_label             = 10;
inline constexpr error_number label_declared            = 11;
inline constexpr error_number external_assigned         = 12;
inline constexpr error_number absolute_minus_relative   = 13;
inline constexpr error_number relative_plus_relative    = 14;
inline constexpr error_number relative_product          = 15;
inline constexpr error_number undefined_label           = 16;
inline constexpr error_number register_expected         = 17;
inline constexpr error_number incorrect_size            = 18;
inline constexpr error_number data_register_base        = 19;
inline constexpr error_number cannot_be_relative        = 20;
inline constexpr error_number register_pre_post         = 21;
inline constexpr error_number register_indirect         = 22;
inline constexpr error_number address_register_expected = 23;
inline constexpr error_number zero_division             = 24;
inline constexpr error_number register_list             = 25;
inline constexpr error_number displacement_too_big      = 26;
inline constexpr error_number directive_not_first       = 27;
inline constexpr error_number incorrect_value           = 28;
inline constexpr error_number branch_short_to_next      = 29;
inline constexpr error_number cannot_resolve_label      = 30;
inline constexpr error_number incorrect_hexadecimal     = 31;
inline constexpr error_number invalid_external          = 32;
inline constexpr error_number external_size             = 33;
inline constexpr error_number cannot_assemble_directly  = 34;
inline constexpr error_number too_many_segments         = 35;
}  // namespace error

inline constexpr int assembler_error_rows      = 36;  // rows 0..35
inline constexpr int line_assembler_error_rows = 35;  // rows 0..34

// The 36 rows of the assembler's error texts, row = error number (row 0 empty).
std::span<const common::catalog_row> assembler_error_catalog();

// The 35 rows the line assembler shows: empty rows for numbers it cannot produce.
std::span<const common::catalog_row> line_assembler_error_catalog();

}  // namespace asmcore
