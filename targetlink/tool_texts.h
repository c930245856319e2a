// The texts of telmor's local tools, each a row of four languages.
//
//   calculator_help_text   the keypad's last row
//   overflow_text          the display line after an overflow
//   division_error_text    the display line after a division by zero
#pragma once

#include "common/catalog.h"

namespace targetlink {

inline constexpr common::catalog_row calculator_help_text = {
    {"F1-inici ESC-surt", "F1-borra ESC-sale", "F1-clear ESC-quit", "F1-init. ESC-sort"}};

// Both fill the 15 cells of the display line.
inline constexpr common::catalog_row overflow_text = {
    {"    ERROR      ", "    ERROR      ", "   OVERFLOW    ", "    ERREUR     "}};
inline constexpr common::catalog_row division_error_text = {
    {"    ERROR      ", "    ERROR      ", "  DIV. ERROR   ", "    ERREUR     "}};

}  // namespace targetlink
