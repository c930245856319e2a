// Source line scanner and operand parser, shared by ordila and the line assembler.
//
//   size_code               the size suffix of a mnemonic field
//   scanned_line            label, mnemonic, suffix and operand position of one line
//   scan_line()             splits a line into its fields
//   operand_mode            the fourteen operand modes
//   index_register, operand one operand, as the encoder takes it
//   operand_result          an operand with its status and the position after it
//   parse_operand()         reads one operand at a position of the line
//   operand_text()          the text of the operand at a position (the same extraction rules)
//   register_list_result    a MOVEM register mask with its status
//   parse_register_list()   reads Dn/An lists and ranges
//   parse_register()        D0..D7, A0..A7, SP (either case)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asmcore/errors.h"
#include "asmcore/expression.h"

namespace asmcore {

// Longest line the scanner takes; longer input is cut into pieces of this length.
inline constexpr std::size_t max_line_length = 254;
// A label keeps this many characters when it is defined.
inline constexpr std::size_t label_significant_length = 15;

// The suffix of the mnemonic field; also used as the bits of a row's allowed sizes.
enum class size_code : std::uint8_t {
    byte_size  = 1,   // ".B"
    word_size  = 2,   // ".W"
    long_size  = 4,   // ".L"
    short_size = 8,   // ".S"
    none       = 16,  // no suffix
    invalid    = 32,  // any other letter after "."
};

// The fields of one source line. Views point into the scanned line.
struct scanned_line {
    bool blank_or_comment = false;  // empty, all blanks, or "*"/";" first: no code, no error
    bool has_label = false;         // the first field is a label (column 1 or a trailing ":")
    std::string_view label;         // the label without ":" and cut to 15 characters
    std::string_view mnemonic;      // the mnemonic without its suffix (may be empty: label only)
    size_code size = size_code::none;
    std::size_t operand_position = 0;  // first character after the blanks behind the mnemonic
    // (a label alone, or a label and a comment, leaves the mnemonic empty)
    // 2 for an invalid suffix or ".S" on anything but a three-letter B mnemonic (a pass-1
    // test: pass 2 rejects the line with 18 in the size check); 34 in the line assembler
    // for a first field ending in ":". The label is valid whatever this says.
    error_number status = error::ok;
};

// Splits a line. The assembler variant knows labels (column 1 or a trailing ":"); the
// line-assembler variant has none.
scanned_line scan_line(std::string_view line, variant kind = variant::assembler);

// The fourteen operand modes; the numbers are the system's.
enum class operand_mode : std::uint8_t {
    none             = 0,   // no operand read
    data_register    = 1,   // Dn
    indexed          = 2,   // d(An,Xi)
    immediate        = 3,   // #expr
    indirect         = 4,   // (An)
    predecrement     = 5,   // -(An)
    postincrement    = 6,   // (An)+
    address_register = 7,   // An, SP
    pc_relative      = 8,   // relative expression, d(PC)
    pc_indexed       = 9,   // d(PC,Xi), relative(Xi)
    displacement     = 10,  // d(An)
    absolute         = 11,  // absolute expression (always absolute long)
    ccr              = 12,  // CCR
    sr               = 13,  // SR
    usp              = 14,  // USP (MOVE only)
};

// The index register of modes 2 and 9.
struct index_register {
    std::uint8_t number = 0;
    bool address = false;     // An rather than Dn
    bool long_size = false;   // ".L"; a word index otherwise
};

// One operand. value: register number (1, 7), immediate (3), displacement (2, 10),
// target address (8, 9: d(PC) already has the location added), address (11).
struct operand {
    operand_mode mode = operand_mode::none;
    std::int32_t value = 0;
    std::uint8_t base = 0;         // An of modes 2, 4, 5, 6, 10
    index_register index;          // modes 2, 9
    bool external = false;         // an EXTERNAL label took part
    bool forward = false;          // pass 1: the value stands in for a name not yet defined
    std::string_view text;         // the operand as written (view into the line)
};

// parse_operand's answer.
struct operand_result {
    operand value;
    error_number status = error::ok;
    std::size_t next = 0;     // position after the operand, after its "," if any
    bool comma = false;       // a "," ended the operand
};

// Reads the operand that starts at position. USP comes back as mode 14 with status 8,
// which only MOVE accepts.
operand_result parse_operand(std::string_view line, std::size_t position,
                             const assembly_context& context);

// The text of the operand at position, with parse_operand's extraction rules; status 4, 5
// or 7 as parse_operand would give them.
struct operand_text_result {
    std::string_view text;
    error_number status = error::ok;
    std::size_t next = 0;
    bool comma = false;
};
operand_text_result operand_text(std::string_view line, std::size_t position);

// parse_register_list's answer: bit n for Dn, bit 8+n for An.
struct register_list_result {
    std::uint16_t mask = 0;
    error_number status = error::ok;  // 25 for any fault
    std::size_t next = 0;             // the character that ended the list (blank, "," or end)
};

// Reads a list like D0-D3/A6, ending at a blank, the end of the line or ",".
register_list_result parse_register_list(std::string_view line, std::size_t position);

// A register name: number 0..7 and whether it is an address register ("SP" is A7).
struct register_name {
    bool valid = false;
    bool address = false;
    std::uint8_t number = 0;
};
register_name parse_register(std::string_view text);

}  // namespace asmcore
