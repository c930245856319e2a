// The texts of the board's error replies and of the protocol's own pop-ups,
// four languages each.
//
//   function_result_text   "#Fnn#" codes 0..7
//   exception_text         "#Enn#" codes 0..15 (rows 1, 2 and 15 end in a blank)
//   assembler_error_text   "#Ann#" codes 1..34 (rows a one-line assembler cannot give are empty)
//   board_word, board_word_text   the words put into the bus/address and code 15 pop-ups
//   protocol_message, protocol_text   "System not ready" and the protocol's other pop-ups
//   *_catalog              the tables themselves (tests, fuzzers)
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/catalog.h"

namespace targetlink {

inline constexpr int function_result_codes = 8;
inline constexpr int exception_codes = 16;
inline constexpr int assembler_error_codes = 34;  // codes 1..34

// The row of a function result code 0..7; empty outside.
std::string_view function_result_text(int code, common::language lang);
// The row of an exception code 0..15; empty outside.
std::string_view exception_text(int code, common::language lang);
// The row of an assembler error code 1..34; empty outside (and for the empty rows).
std::string_view assembler_error_text(int code, common::language lang);

// The words that the bus/address error and code 15 pop-ups are built from.
enum class board_word : std::uint8_t { read, write, at_address, opcode, address };
std::string_view board_word_text(board_word word, common::language lang);

// The protocol's own pop-ups.
enum class protocol_message : std::uint8_t {
    system_not_ready,  // "System not ready": no ready prompt, or the board stopped answering
    unexpected_reply,  // a reply without the marker the command relies on
    capture_failed,    // the received file could not be written
};
std::string_view protocol_text(protocol_message message, common::language lang);

std::span<const common::catalog_row> function_result_catalog();
std::span<const common::catalog_row> exception_catalog();
std::span<const common::catalog_row> assembler_error_catalog();

}  // namespace targetlink
