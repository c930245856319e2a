/*
 * Turns the program's arguments into a telmor_options record and builds the usage screen in a
 * given language. parse_command_line walks the arguments from left to right; rate, parity, stop
 * and data values are looked up in small tables and stored in the current port's settings, and -c
 * changes which port is current, so the order of the options matters. A bad option does not stop
 * the walk but ends in show_usage. usage_text does not depend on the parsing: it joins the rows of
 * one table, each in the language asked for.
 */
#include "targetlink/command_line.h"

#include <array>
#include <cctype>

#include "common/language.h"

namespace targetlink {
namespace {

// One value an option takes: the text after the letter and the field it gives.
struct option_value {
    // Compared with a value already in upper case, so letters in these tables must be upper case.
    std::string_view text;
    std::uint8_t field;
};

// The four tables fill separate bits, 0xE0, 0x18, 0x04 and 0x03, so one value from each can share
// a byte without overlap.
constexpr std::array<option_value, 8> rate_values{{
    {"110", 0x00}, {"150", 0x20}, {"300", 0x40}, {"600", 0x60},
    {"1200", 0x80}, {"2400", 0xA0}, {"4800", 0xC0}, {"9600", 0xE0},
}};
constexpr std::array<option_value, 3> parity_values{{{"N", 0x00}, {"O", 0x08}, {"E", 0x18}}};
constexpr std::array<option_value, 2> stop_values{{{"1", 0x00}, {"2", 0x04}}};
constexpr std::array<option_value, 4> data_values{{{"5", 0x00}, {"6", 0x01}, {"7", 0x02}, {"8", 0x03}}};

// Stores the value's field, or says that the value is not in the table.
bool look_up(std::span<const option_value> table, std::string_view value, std::uint8_t& field) {
    for (const option_value& row : table) {
        if (row.text == value) {
            field = row.field;
            return true;
        }
    }
    // The field is untouched, so the setting made before stays.
    return false;
}

using common::catalog_row;

// The usage screen: the catalog rows and the fixed texts in the order printed.
// A row with one text only is the same in every language.
struct usage_line {
    catalog_row row;
};
// Each row carries its own line breaks, as usage_text only joins them. In a row with several texts
// the order is Catalan, Spanish, English, French, as numbered in the -i row.
constexpr std::array<usage_line, 14> usage_lines{{
    {{{"\r\nTELMOR  versió 1.0  -  (c) Els autors de la cadena d'eines m68k. Programari lliure.\r\n",
       "\r\nTELMOR  versión 1.0  -  (c) Los autores de la cadena de herramientas m68k. Software libre.\r\n",
       "\r\nTELMOR  version 1.0  -  (c) The authors of the m68k toolchain. Free software.\r\n",
       "\r\nTELMOR  version 1.0  -  (c) Les auteurs de la chaîne d'outils m68k. Logiciel libre.\r\n"}}},
    {{{"\r\nSintaxi:  telmor [ opcions ]\r\n", "\r\nSintaxis:  telmor [ opciones ]\r\n",
       "\r\nSyntax:  telmor [ options ]\r\n", "\r\nSyntaxe:  telmor [ options ]\r\n"}}},
    {{{"\r\n  -h      Ajuda", "\r\n  -h      Ayuda", "\r\n  -h      Help", "\r\n  -h      Aide"}}},
    {{{"\r\n  -ix     0:Català   1:Castellano   2:English   3:Français"}}},
    {{{"\r\n  -cx     1:COM1     2:COM2"}}},
    {{{"\r\n  -bxxxx  velocitat en bauds (110, 150, 300, 600, 1200, 2400, 4800, 9600)",
       "\r\n  -bxxxx  velocidad en baudios (110, 150, 300, 600, 1200, 2400, 4800, 9600)",
       "\r\n  -bxxxx  baud rate (110, 150, 300, 600, 1200, 2400, 4800, 9600)",
       "\r\n  -bxxxx  vitesse en bauds (110, 150, 300, 600, 1200, 2400, 4800, 9600)"}}},
    {{{"\r\n  -px     Paritat    N:Cap\t O:Senar     E:Parell",
       "\r\n  -px     Paridad    N:Ninguna\t O:Impar     E:Par",
       "\r\n  -px     Parity     N:None\t O:Odd       E:Even",
       "\r\n  -px     Parité     N:Aucune\t O:Impaire   E:Paire"}}},
    {{{"\r\n  -dx     Bits/c   (5, 6, 7, 8)"}}},
    {{{"\r\n  -sx     stop bits  (1, 2)\r\n"}}},
    {{{"\r\nExemple:", "\r\nEjemplo:", "\r\nExample:", "\r\nExemple:"}}},
    {{{"  telmor -i2 -c1 -b9600 -pn -d8 -s2 -c2 -b2400 -pe -d7 -s2\r\n"}}},
    {{{"\r\nValors per defecte:   Idioma: Català", "\r\nValores por defecto:  Idioma: Català",
       "\r\nDefault values:      Language: Català", "\r\nValeurs par défaut:   Langue: Català"}}},
    {{{"\r\n                     COM1:   9600, NOP, 8 bits/c, 2 stop bits"}}},
    {{{"\r\n                     COM2:   No s'usa", "\r\n                     COM2:   No se usa",
       "\r\n                     COM2:   Not used", "\r\n                     COM2:   Pas utilisé"}}},
}};

}  // namespace

telmor_options parse_command_line(std::span<const std::string_view> arguments,
                                  std::optional<std::string_view> idioma) {
    telmor_options options;
    // Taken first, so a valid -i overrides the environment's choice.
    options.language = common::telmor_environment_language(idioma);
    // Port options ahead of any -c go to COM1. With -b9600 -c2 -b2400, COM1 gets 0xE0 and COM2
    // 0xA0.
    port_settings* group = &options.com1;
    bool fault = false;
    for (std::string_view argument : arguments) {
        if (!argument.starts_with('-')) {
            // A bare word ends the parsing at once; the arguments after it are not read, unlike
            // after a bad option.
            options.show_usage = true;
            return options;
        }
        // A copy, since the argument is a read-only view. The value taken below points into it and
        // lasts for one turn of the loop.
        std::string rest(argument.substr(1));
        for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (rest.empty()) {
            fault = true;
            continue;
        }
        const char letter = rest[0];
        const std::string_view value = std::string_view(rest).substr(1);
        switch (letter) {
            case 'B': fault |= !look_up(rate_values, value, group->rate); break;
            case 'P': fault |= !look_up(parity_values, value, group->parity); break;
            case 'S': fault |= !look_up(stop_values, value, group->stop_bits); break;
            case 'D': fault |= !look_up(data_values, value, group->data_bits); break;
            case 'C':
                if (value == "1") {
                    group = &options.com1;
                    options.com1_used = true;
                } else if (value == "2") {
                    group = &options.com2;
                    options.com2_used = true;
                } else {
                    fault = true;
                }
                break;
            case 'I':
                if (const auto lang = common::telmor_option_language(value)) options.language = *lang;
                else fault = true;
                break;
            default: fault = true; break;  // 'H' too: the usage screen is the help
        }
    }
    // Settings from the good options are returned even when the usage screen is due.
    options.show_usage = fault;
    return options;
}

std::string usage_text(common::language lang) {
    std::string text;
    for (const usage_line& line : usage_lines) {
        // A row with a single text is empty in the other languages and falls back to its first.
        const std::string_view own = line.row.in(lang);
        text += own.empty() ? line.row.text[0] : own;
    }
    return text;
}

}  // namespace targetlink
