// The disassembler: an operation word and the extension words after it as
// one line of 68000 assembly text, completed from the matching pattern row's
// mnemonic template by one formatting routine per model.
//
//   disassembly_text       fixed buffer of one line of text, no heap
//   no_matching_row        the result -1: no pattern row matches the word
//   is_extension_warning() 86, 87, 88: an extension word has bits that should be 0; text complete
//   disassemble()          the word (hex text or number) at the working PC as text
//   check_instruction()    the same reads and results without building any text
//   condition_name()       "T", "F", "HI" ... "LE" by the 4-bit condition field
//   register_list_text()   a MOVEM mask as "D0-D3/A6"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/status.h"
#include "simulator/machine/memory.h"
#include "simulator/machine/registers.h"

namespace machine {

// One line of disassembly. The longest line the models build is a MOVEM with
// eight separate registers and a PC-relative index operand (46 characters).
struct disassembly_text {
    static constexpr std::size_t capacity = 48;
    std::array<char, capacity + 1> chars{};  // NUL-terminated
    std::size_t length = 0;                  // characters in use

    // The text as a view.
    std::string_view view() const { return {chars.data(), length}; }
    // Empties the text.
    void clear() { length = 0; chars[0] = '\0'; }
    // Appends one character (ignored when full).
    void append(char c) {
        if (length < capacity) chars[length++] = c;
        chars[length] = '\0';
    }
    // Appends a text (cut at the capacity).
    void append(std::string_view s) {
        for (char c : s) append(c);
    }
};

// The result -1 of the disassembler: no pattern row matches the word.
inline constexpr status_code no_matching_row = 0xFFFF;

// 86, 87 or 88: an extension word has bits set that should be 0; the text is complete.
constexpr bool is_extension_warning(status_code status) {
    return status == common::status::extension_bits_10_8 || status == common::status::extension_bits_15_8 ||
           status == common::status::extension_bits_15_8_m16;
}

// Disassembles the operation word given as 1 to 4 hex digits. Its extension words
// are read at the working PC, which must point just after the operation word and
// is advanced past every extension word read. 0 text complete; 1 an extension word
// cannot be read; no_matching_row; 14 a row of model 99; 2, 3, 6, 8, 10, 11 operand
// fields not valid for the row; 86, 87, 88 warnings with the text complete;
// 9 when word_text is not a hexadecimal number of 1 to 4 digits.
status_code disassemble(register_file& registers, memory_map& memory, std::string_view word_text,
                        disassembly_text& text);
// The same with the operation word as a number.
status_code disassemble(register_file& registers, memory_map& memory, std::uint16_t word,
                        disassembly_text& text);
// Reads the extension words and gives the result disassemble would give, without
// building the text. The step itself goes by its table of extension-word counts,
// which the tests hold against this.
status_code check_instruction(register_file& registers, memory_map& memory, std::uint16_t word);

// The condition name of a 4-bit condition field (bits 11-8).
std::string_view condition_name(unsigned condition);
// Appends the register list of a MOVEM mask word; predecrement takes the mask bit 15 first.
void register_list_text(std::uint16_t mask, bool predecrement, disassembly_text& text);

}  // namespace machine
