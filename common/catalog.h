// Message catalogs: every text a user sees is one row of four texts.
//
//   language          the four languages, in catalog column order
//   catalog_row       one row: Catalan, Spanish, English, French
//   message()         the text of a row in a language
//
// Each module keeps its own catalog as a constexpr array of rows, in the
// order its status or message numbers give, with the row number in a
// comment every few rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace common {

// The language index of every program: 0 Catalan, 1 Spanish, 2 English, 3 French.
enum class language : std::int16_t { catalan = 0, spanish = 1, english = 2, french = 3 };

inline constexpr int language_count = 4;

// One catalog row: the same text in the four languages, in language order.
struct catalog_row {
    std::array<std::string_view, language_count> text;
};

// The row's text in the language; an empty text for a row outside the catalog.
constexpr std::string_view message(std::span<const catalog_row> catalog, std::size_t row,
                                   language lang) {
    if (row >= catalog.size()) return {};
    return catalog[row].text[static_cast<std::size_t>(lang)];
}

}  // namespace common
