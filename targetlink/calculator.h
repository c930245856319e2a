// telmor's calculator (System/Calcul): four operations on 32-bit values in
// hexadecimal or decimal, in a box at columns 45-70 of rows 2-15.
//
//   calc_register_length   the 11 characters of a register
//   zero_register          "          0"
//   calculator_state       the mode kept between openings, and the registers
//   append_digit           a digit typed onto a register
//   calc_outcome, calc_result, calculate   one operation on the registers
//   convert_register       a register written in the other base
//   display_line           where the display line is
//   run_calculator         the calculator until Esc
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace targetlink {

inline constexpr int calc_register_length = 11;
inline constexpr std::string_view zero_register = "          0";

// The calculator's modes: the base its registers are written in.
inline constexpr char hex_mode = 'h';
inline constexpr char decimal_mode = 'd';

// The display line: columns 53-67 of row 4.
inline constexpr platform::rect display_line = {53, 4, 67, 4};

// The calculator's state. `mode` survives between openings; the rest starts
// afresh at each opening.
struct calculator_state {
    char mode = hex_mode;                         // calc mode, 'h' or 'd'
    std::string accumulator{zero_register};       // right-aligned; the only register with a sign
    std::string entry{zero_register};             // the second operand
    char operator_key = ' ';                      // the last operator key
    char pending_operator = ' ';                  // the operator before the current key
    int calc_state = 0;                           // 0 first number, 1 second number, 2 result shown
    bool display_shows_accumulator = true;
};

// The register with the digit typed onto it: a zero (or "-0") becomes the
// digit; a register already holding 8 (hexadecimal) or 10 (decimal) digits
// drops its first; the sign stays in front; upper case, right-aligned in 11.
std::string append_digit(std::string_view reg, char digit, char mode);

enum class calc_outcome { done, overflow, division_error };

// The outcome and, when done, the new accumulator.
struct calc_result {
    calc_outcome outcome = calc_outcome::done;
    std::string accumulator;
};

// accumulator `op` entry in the mode's base (decimal operands taken modulo
// 2^32); results above 2^32 - 1 and the operator ' ' are an overflow, a
// division by zero a division error.
calc_result calculate(std::string_view accumulator, std::string_view entry, char op, char mode);

// The register's value (sign kept) written in the base of `to_mode`, read in
// the other base.
std::string convert_register(std::string_view reg, char to_mode);

// Runs the calculator until Esc; the area under its box, the window, the
// attribute and the cursor are put back and the cursor is shown.
void run_calculator(toolkit::console_context& ctx, calculator_state& state);

}  // namespace targetlink
