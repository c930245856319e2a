// Message catalogs: every text a user sees is one row of four texts.
//
//   language          the four languages, in catalog column order
//   catalog_row       one row: Catalan, Spanish, English, French (in(): one language)
//   message()         the text of a row in a language
//   fill_in()         a text with its "%s" replaced (texts are never printf formats)
//   right_aligned()   printf's "%min.maxs" counted in characters of UTF-8 text
//   character_count() the characters of UTF-8 text, as the screen shows them
//
// Each module keeps its own catalog as a constexpr array of rows, in the
// order its status or message numbers give, with the row number in a
// comment every few rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace common {

// The language index of every program: 0 Catalan, 1 Spanish, 2 English, 3 French.
enum class language : std::int16_t { catalan = 0, spanish = 1, english = 2, french = 3 };

inline constexpr int language_count = 4;

// One catalog row: the same text in the four languages, in language order.
struct catalog_row {
    std::array<std::string_view, language_count> text;

    // The row's text in the language.
    constexpr std::string_view in(language lang) const { return text[static_cast<std::size_t>(lang)]; }
};

// The row's text in the language; an empty text for a row outside the catalog.
constexpr std::string_view message(std::span<const catalog_row> catalog, std::size_t row,
                                   language lang) {
    if (row >= catalog.size()) return {};
    return catalog[row].in(lang);
}

// The text with its first "%s" replaced by the value; a text without one is
// returned as it is. Catalog texts are never handed to printf, so a '%' in a
// file name or in a translation can do no harm.
std::string fill_in(std::string_view text, std::string_view value);

// printf's "%min.maxs" for UTF-8 text, counted in characters as the screen
// shows them: at most max characters, blanks in front up to min.
std::string right_aligned(std::string_view text, std::size_t min, std::size_t max);

// The number of characters of UTF-8 text (not of bytes).
std::size_t character_count(std::string_view text);

}  // namespace common
