// Status codes of the simulator: 0 success, 1..89 a row of the status
// catalog, 99 "show the literal text passed with the code".
//
//   status_code       the 16-bit result of every simulator operation
//   status::...       named codes, the number being the catalog row
//   status_catalog()  the 90 rows in the four languages (status.cpp)
#pragma once

#include <cstdint>
#include <span>

#include "common/catalog.h"

namespace common {

using status_code = std::uint16_t;

namespace status {
// A code is tied to its text by its number alone, so renumbering a constant makes it show another
// row's message. Row 0 goes to success, and failures start at 1.
inline constexpr status_code ok                        = 0;
inline constexpr status_code bus_read_unallocated      = 1;
inline constexpr status_code illegal_size_code         = 2;
// In mode 7 the register field selects a further addressing mode instead of a register; the 68000
// defines 0..4 there, which leaves 5..7 illegal.
inline constexpr status_code illegal_register_mode7    = 3;
inline constexpr status_code no_code_in_table          = 4;
inline constexpr status_code illegal_operating_mode    = 5;
inline constexpr status_code mode_not_allowed          = 6;
inline constexpr status_code illegal_length_mode13     = 7;
inline constexpr status_code model_out_of_range        = 8;
// Disassembling a word given as text answers this for anything but 1 to 4 hex digits, and then
// leaves the working PC where it was.
inline constexpr status_code wrong_number              = 9;
inline constexpr status_code wrong_size_for_ea         = 10;
inline constexpr status_code error_in_operating_mode   = 11;
inline constexpr status_code zero_divide               = 12;
inline constexpr status_code stack_overflow            = 13;
inline constexpr status_code illegal_instruction       = 14;
inline constexpr status_code instruction_table_error   = 15;
inline constexpr status_code zone_not_initialized      = 16;
inline constexpr status_code illegal_instruction_size  = 17;
inline constexpr status_code write_to_rom              = 18;
inline constexpr status_code buffer_too_long           = 19;
inline constexpr status_code block_overlaps            = 20;
inline constexpr status_code no_memory_for_block       = 21;
inline constexpr status_code end_address_overflow      = 22;
inline constexpr status_code not_enough_characters     = 23;
inline constexpr status_code block_to_delete_missing   = 24;
inline constexpr status_code cannot_extend_block       = 25;
inline constexpr status_code store_limit               = 26;
inline constexpr status_code gap_over_64k              = 27;
inline constexpr status_code address_in_block          = 28;
inline constexpr status_code display_error             = 29;
inline constexpr status_code block_cannot_be_added     = 30;
inline constexpr status_code address_in_no_block       = 31;
inline constexpr status_code removal_overflows_block   = 32;
inline constexpr status_code no_space_between_blocks   = 33;
inline constexpr status_code move_block_error          = 34;
inline constexpr status_code wrong_search_mode         = 35;
inline constexpr status_code index_in_no_block         = 36;
inline constexpr status_code move_stopped_at_gap       = 37;
inline constexpr status_code file_cannot_be_opened     = 38;
inline constexpr status_code not_s28_format            = 39;
// An S-record ends in the ones' complement of the low byte of the sum of its count, address and
// data bytes. For S804000000FB the sum is 04, and its complement is FB.
inline constexpr status_code checksum_error            = 40;
inline constexpr status_code cannot_add_block_from_disk = 41;
inline constexpr status_code menu_structure_error      = 42;
inline constexpr status_code no_such_position          = 43;
inline constexpr status_code destination_in_no_block   = 44;
inline constexpr status_code source_in_no_block        = 45;
inline constexpr status_code distance_too_large        = 46;
inline constexpr status_code screen_address_in_no_block = 47;
// The 68000 accesses words and long words at even addresses only; bytes may lie at odd ones.
inline constexpr status_code odd_address               = 48;
inline constexpr status_code illegal_register_number   = 49;
inline constexpr status_code privilege_violation       = 50;
inline constexpr status_code chk_trap                  = 51;
inline constexpr status_code trapv_trap                = 52;
// TRAP #15 gives 53 + 15 = 68, so 53..68 are all taken although only the first has a name. A new
// code placed in that range would be confused with a trap.
inline constexpr status_code trap_0                    = 53;  // TRAP #n is trap_0 + n, n = 0..15
// Operation words with 1010 in their top four bits, A000 to AFFF; those with 1111, F000 to FFFF,
// have the next code.
inline constexpr status_code line_1010                 = 69;
inline constexpr status_code line_1111                 = 70;
// 4AFC is the operation word of the 68000's ILLEGAL instruction, kept apart from the general
// illegal_instruction code.
inline constexpr status_code illegal_4afc              = 71;
inline constexpr status_code trace_trap                = 72;
inline constexpr status_code halted                    = 73;
inline constexpr status_code read_output_port          = 74;
inline constexpr status_code supervisor_memory         = 75;
inline constexpr status_code no_more_ports             = 76;
inline constexpr status_code write_input_port          = 77;
inline constexpr status_code interrupt_detected        = 78;
inline constexpr status_code interrupted_by_user       = 79;
// In the 68000's indexed modes, bits 10 to 8 of the extension word are zero, between the index
// size bit and the 8-bit displacement. Rows 80..85 before this one have no named code.
inline constexpr status_code extension_bits_10_8       = 86;
inline constexpr status_code extension_bits_15_8       = 87;
inline constexpr status_code extension_bits_15_8_m16   = 88;
inline constexpr status_code copy_incomplete           = 89;
// Lies beyond the last catalog row, 89, so it has to be handled before a code is used as an index
// into status_catalog().
inline constexpr status_code literal_text              = 99;
}  // namespace status

// Counts row 0 as well, so the highest row is copy_incomplete, 89; adding a row at the end means
// raising this too.
inline constexpr int status_rows = 90;

// The 90 rows of the status catalog, row = status code.
std::span<const catalog_row> status_catalog();

}  // namespace common
