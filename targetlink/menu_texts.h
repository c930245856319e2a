// The texts of telmor's menu loop and input dialogs, four languages a row.
//
//   menu_text         the rows by name
//   menu_texts        the catalog
//   menu_message      a row's text in a language
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/catalog.h"

namespace targetlink {

// The rows of menu_texts, in catalog order.
enum class menu_text : std::size_t {
    quit_question,     // System/Quit, on the message line
    starting_address,  // ask_range's first field, and the commands' address fields
    ending_address,    // ask_range's second field
    address_or_pc,     // ask_address_or_pc
};

// Catalan, Spanish, English, French.
inline constexpr std::array<common::catalog_row, 4> menu_texts = {{
    // 0
    {{"Voleu abandonar el programa? (s/n) ", "¿Quiere abandonar el programa? (s/n) ", "Quit the program? (y/n) ", "Voulez vous abandonner le programme? (o/n) "}},
    {{" Adreça inicial : ", "Dirección inicio: ", "Starting address: ", " Adresse initial: "}},
    {{"   Adreça final : ", "Dirección final : ", " Ending address : ", "  Adresse final : "}},
    {{"Introduir Adreça o PC actual? (A/P): ", "¿Introducir Dirección o PC actual? (D/P): ", "Input Address or actual PC? (A/P): ", "Introduir Adresse ou PC actuel? (A/P): "}},
}};

// The text of the row in the language.
constexpr std::string_view menu_message(menu_text row, common::language lang) {
    return common::message(menu_texts, static_cast<std::size_t>(row), lang);
}

}  // namespace targetlink
