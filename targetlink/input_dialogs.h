// The input dialogs of telmor's commands: the one-line field, the checks on
// its text, and the address questions built on it.
//
//   answer_letters, answer_letter_rows, letters_of   yes, no, address and PC letters
//   upper_case        a key's character upper-cased (CP437), as answers compare it
//   input_field       one field after a prompt
//   all_hex           every character a hexadecimal digit
//   register_name     one of the board's register names
//   ask_address       a six-digit hexadecimal address, or cancelled
//   ask_range         a start and a greater end address in the work area
//   ask_address_or_pc 'A' (an address follows) or 'P' (the board's PC)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/catalog.h"
#include "toolkit/toolkit.h"

namespace targetlink {

// The answer letters of a language, upper case.
struct answer_letters {
    char yes;
    char no;
    char address;  // the address-or-PC question's "address" answer
    char pc;
};

// Catalan, Spanish, English, French.
inline constexpr std::array<answer_letters, common::language_count> answer_letter_rows = {{
    {.yes = 'S', .no = 'N', .address = 'A', .pc = 'P'},
    {.yes = 'S', .no = 'N', .address = 'D', .pc = 'P'},
    {.yes = 'Y', .no = 'N', .address = 'A', .pc = 'P'},
    {.yes = 'O', .no = 'N', .address = 'A', .pc = 'P'},
}};

// The answer letters of the language.
constexpr const answer_letters& letters_of(common::language lang) {
    return answer_letter_rows[static_cast<std::size_t>(lang)];
}

// The CP437 character upper-cased: ASCII letters, and the accented letters
// CP437 has in both cases (é gives É, so a French "Élimine" has a hot key).
std::uint8_t upper_case(std::uint8_t character);

// Writes the prompt in 1Fh at (column, row) of the current window (at the
// cursor when either is 0), then `width` blanks in 1Eh, and edits the field:
// Enter puts the text in `buffer` and returns its length (0 when empty); Esc
// returns 0 with the cursor back where it was. The buffer follows the field
// as it is typed and erased, so after Esc it holds what was typed (and is
// untouched when nothing was). Characters are kept as the keyboard gives
// them (CP437). Keys without a character and control characters are
// ignored; a field wider than the room left on the window's row is cut to it.
// The text attribute comes back as it was.
int input_field(toolkit::console_context& ui, int column, int row, std::string_view prompt,
                std::string& buffer, int width);

// True when every character is a hexadecimal digit (either case); true for "".
bool all_hex(std::string_view text);

// True when the text, lower-cased, is pc, sr, ssp, usp, a0..a7 or d0..d7.
bool register_name(std::string_view text);

// Asks a field of six characters at (column, row) of the current window until
// it is ended with text that passes all_hex; true with the address in
// `buffer`. False when the field ends with nothing in it (Esc or Enter on an
// empty field): the dialog is cancelled. The buffer starts empty.
bool ask_address(toolkit::console_context& ui, int column, int row, std::string_view prompt,
                 std::string& buffer);

// Makes the work area the current window and asks, at column 3, the starting
// address on row 1 (ask_address: false when cancelled) and the ending address
// on row 2, until an answer ended with Enter is hexadecimal and greater than
// the start; that field cannot be cancelled, but after the start FFFFFF,
// above which no address lies, it ends the dialog as ask_address does (false).
bool ask_range(toolkit::console_context& ui, std::string& start, std::string& end);

// Makes the work area the current window and asks the one-letter answer at
// column 3 of the row: the language's address letter gives 'A', the PC letter
// 'P'; any other answer, or a cancelled or empty field, gives nothing.
std::optional<char> ask_address_or_pc(toolkit::console_context& ui, int row);

}  // namespace targetlink
