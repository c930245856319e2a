// Instruction encoder: operand checks, the 68000 bit patterns, external references.
//
//   max_instruction_words     the longest instruction (MOVE.L abs,abs): five words
//   external_reference        one placeholder long word the object writer announces
//   machine_code              the words of one instruction, their hex text, its references
//   encode_ea()               operation word with an effective address, then its extension
//   encode_immediate_ea()     operation word, immediate data, then the destination's extension
//   encode_instruction()      checks and encodes a row with its two operands
//   instruction_result        status, location advance and code of one instruction line
//   assemble_instruction()    size check, operand reading and encoding of an instruction row
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asmcore/errors.h"
#include "asmcore/expression.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"

namespace asmcore {

inline constexpr std::size_t max_instruction_words = 5;

// A long word of the instruction left as 0000 0000 for the linker to fill in.
// word is the index (0 = operation word) of the first of its two words. The object writer
// writes the "KKKK" record before the instruction when the reader's rule "the first free
// 0000 0000 pair after the record" finds that word from there, and immediately before the
// word otherwise (an immediate 0 ahead of an external address, MOVE.L #0,EXTLAB).
struct external_reference {
    std::string_view expression;   // the operand text without "#" (a view into the line)
    std::uint8_t word = 0;
};

// The code of one instruction.
struct machine_code {
    std::array<std::uint16_t, max_instruction_words> words{};
    std::uint8_t word_count = 0;
    std::array<external_reference, 2> references{};   // in operand order
    std::uint8_t reference_count = 0;
    std::array<char, 4 * max_instruction_words> text{};  // upper-case hex, four per word
    bool with_text = true;  // false: push leaves text alone (a first pass reads no text)

    std::uint32_t length() const { return 2u * word_count; }  // bytes
    std::string_view hex() const { return {text.data(), 4u * word_count}; }
    std::string_view word_hex(std::size_t i) const { return {text.data() + 4 * i, 4}; }
    void push(std::uint16_t word);                        // appends a word (and its text)
    void push_long(std::uint32_t value);                  // two words, high first
};

// Appends the operation word with the effective-address field (bits 5-0) of op filled in,
// then op's extension words. size matters only for immediate data.
error_number encode_ea(std::uint16_t operation, const operand& op, size_code size,
                       const assembly_context& context, machine_code& code);

// Appends the operation word, the immediate data of source (one word for byte and word,
// two for long), then the destination's extension words.
error_number encode_immediate_ea(std::uint16_t operation, const operand& source,
                                 const operand& destination, size_code size,
                                 const assembly_context& context, machine_code& code);

// Checks the operands against the row and appends the instruction. size is the checked size
// (check_size); first and second are the operands in source order (mode none if absent).
// Branch and DBcc targets come as operands too (an address or d(PC)); MOVEM reads its
// register list from the line, so only assemble_instruction encodes it (8 here).
error_number encode_instruction(const mnemonic_row& row, size_code size, const operand& first,
                                const operand& second, const assembly_context& context,
                                machine_code& code);

// One instruction line's outcome.
struct instruction_result {
    error_number status = error::ok;
    // Bytes the location counter moves: the code's length; on failure the row's fixed
    // length, or the length the line would have when only a value failed (a range, an
    // external), or 0 when the operand forms do not fit the row. Pass 1 and pass 2 give the
    // same figure for a line that assembles in pass 2: pass 1 skips the value checks of
    // operands that name a label not yet defined.
    std::uint32_t advance = 0;
    machine_code code;   // empty on failure
};

// Steps of an instruction row after the lookup: size check, operands at operand_position
// (by the row's shape, including the register lists of MOVEM and the label targets of
// branches), the end of the operand field, and the encoding. The status is meant to be
// shown in pass 2 (and by the line assembler); in pass 1 only advance counts.
instruction_result assemble_instruction(const mnemonic_row& row, size_code suffix,
                                        std::string_view line, std::size_t operand_position,
                                        const assembly_context& context);

}  // namespace asmcore
