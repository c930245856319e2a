// Language selection of the four programs. Each program settles its
// language once at start-up from its command line and the environment
// variable IDIOMA, by its own rule:
//
//   read_idioma_number()         IDIOMA's value as a number (blanks, sign, digits)
//   idioma_from_environment()    the value of IDIOMA, or nothing when it is unset
//   language_or_catalan()        an index 0..3 as a language, anything else Catalan
//   voskar_language()            -i option, else IDIOMA, else 0; out of range 0
//   telmor_environment_language() IDIOMA when it reads 0..3, else 0
//   telmor_option_language()     an -I value (hexadecimal, 0..3), or nothing when bad
//   ordila_basten_language()     IDIOMA only; absent 0; out of range English
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/catalog.h"

namespace common {

// voskar's language index before any -i option: not chosen yet.
inline constexpr std::int16_t language_not_chosen = 10;

// The number that IDIOMA's text reads as: leading blanks skipped, an optional
// sign, then the digits up to the first other character; no digits read 0.
// Values beyond the range of long saturate (they are out of range anyway).
long read_idioma_number(std::string_view text);

// The value of the environment variable IDIOMA, or nothing when it is unset.
std::optional<std::string> idioma_from_environment();

// The language of index 0..3; any other index gives Catalan.
language language_or_catalan(long index);

// voskar: the -i index when one was given (not language_not_chosen), else
// IDIOMA's number, else 0; any value outside 0..3 becomes Catalan.
language voskar_language(std::int16_t option_index, std::optional<std::string_view> idioma);

// telmor: IDIOMA's number when it is 0..3, otherwise (or unset) Catalan.
language telmor_environment_language(std::optional<std::string_view> idioma);

// telmor: the language of an -I value read as a hexadecimal number; nothing
// (a command-line error) when the value is empty, not hexadecimal or above 3.
std::optional<language> telmor_option_language(std::string_view value);

// ordila and basten: IDIOMA's number, 0 when unset; outside 0..3 English.
language ordila_basten_language(std::optional<std::string_view> idioma);

}  // namespace common
