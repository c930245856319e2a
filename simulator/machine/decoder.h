// Decoding operation words against the pattern table, and the named
// helpers that take an operation word apart.
//
//   decode()            the first matching row of the word's family, or nullptr
//   decode_index()      the same as an index into pattern_table(), or no_row
//   bits()              bits high..low of a word as a number
//   family()            bits 15-12
//   ea_mode_field()     bits 5-3;  ea_register_field() bits 2-0
//   register_field()    bits 11-9 (the second register of most instructions)
//   size_field()        bits 7-6;  opmode_field() bits 8-6
//   condition_field()   bits 11-8
//   size_from_field()   bits 7-6 as a size in bytes (0 for 11)
//   sign_extend_byte/word()  8 and 16 bits to 32 (displacements, immediates)
//   word_to_bits()      the 16-character '0'/'1' text of a word, bit 15 first
//   bits_to_number()    the value of a '0'/'1' text of up to 16 characters, -1 if not one
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "simulator/machine/patterns.h"

namespace machine {

inline constexpr std::uint8_t no_row = 0xFF;

// The index in pattern_table() of the row that matches the word, or no_row.
std::uint8_t decode_index(std::uint16_t word);

// The row that matches the word, or nullptr when no row of its family does.
const pattern_row* decode(std::uint16_t word);

// Bits high..low of the word as an unsigned number.
constexpr unsigned bits(std::uint16_t word, unsigned high, unsigned low) {
    return (static_cast<unsigned>(word) >> low) & ((1U << (high - low + 1)) - 1U);
}

// Bits 15-12: the instruction family.
constexpr unsigned family(std::uint16_t word) { return bits(word, 15, 12); }
// Bits 5-3: the effective-address mode.
constexpr unsigned ea_mode_field(std::uint16_t word) { return bits(word, 5, 3); }
// Bits 2-0: the effective-address register (or the first register of a pair).
constexpr unsigned ea_register_field(std::uint16_t word) { return bits(word, 2, 0); }
// Bits 11-9: the data or address register of two-operand instructions.
constexpr unsigned register_field(std::uint16_t word) { return bits(word, 11, 9); }
// Bits 7-6: the size field.
constexpr unsigned size_field(std::uint16_t word) { return bits(word, 7, 6); }
// Bits 8-6: the operation mode of ADD, SUB, CMP, AND, OR, EOR and friends.
constexpr unsigned opmode_field(std::uint16_t word) { return bits(word, 8, 6); }
// Bits 11-8: the condition of Bcc, Scc and DBcc.
constexpr unsigned condition_field(std::uint16_t word) { return bits(word, 11, 8); }

// Bits 7-6 as a size in bytes: 00 byte 1, 01 word 2, 10 long 4, 11 none (0).
constexpr unsigned size_from_field(std::uint16_t word) {
    constexpr unsigned sizes[4] = {1, 2, 4, 0};
    return sizes[size_field(word)];
}

// 8 bits sign-extended to 32.
constexpr std::uint32_t sign_extend_byte(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v & 0xFF)));
}

// 16 bits sign-extended to 32.
constexpr std::uint32_t sign_extend_word(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v & 0xFFFF)));
}

// The 16-character form of a word: '0'/'1', bit 15 first.
constexpr std::array<char, 16> word_to_bits(std::uint16_t word) {
    std::array<char, 16> text{};
    for (unsigned i = 0; i < 16; ++i) text[i] = ((word >> (15 - i)) & 1U) != 0 ? '1' : '0';
    return text;
}

// The value of a '0'/'1' text of 1 to 16 characters; -1 if it holds any other character.
constexpr std::int32_t bits_to_number(std::string_view text) {
    if (text.empty() || text.size() > 16) return -1;
    std::int32_t value = 0;
    for (char c : text) {
        if (c != '0' && c != '1') return -1;
        value = value * 2 + (c - '0');
    }
    return value;
}

}  // namespace machine
