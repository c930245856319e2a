// The texts of the board commands: prompts, notices and result words, four
// languages a row.
//
//   command_text      the rows by name
//   command_texts     the catalog
//   command_message   a row's text in a language
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/catalog.h"

namespace targetlink {

// The rows of command_texts, in catalog order.
enum class command_text : std::size_t {
    // prompts
    initial_address, register_name, new_value, data, address, counter, address_capital,
    // Rows 7 to 12. The texts themselves place the cursor: bytes_to_search closes with CR LF and a
    // blank, so typing starts on the next line, while trace_condition ends with a bare CR and
    // steps begins with one, which stays on the same line. The letters set_breakpoints offers for
    // yes are s, s, y and o by language, so its answer must be read with the language in mind;
    // trace_position takes the digits 0 to 2 in all four.
    bytes_to_search, set_breakpoints, trace_condition, trace_position, steps, new_time,
    // notices
    wait, running, system_reset,
    // result words
    differents, blocks_equal, found, not_found, checksum, actual_time, channel, bauds,
    // Rows 24 to 29. Two stop bits (28) come before one (29), so the row cannot be found by adding
    // the number of stop bits to a base. bits_per_character opens with a blank to stand apart from
    // what is written before it.
    no_parity, even_parity, odd_parity, bits_per_character, two_stop_bits, one_stop_bit,
    // Rows 30 to 33. A name's value is its place in this list, so a new name needs its row at the
    // same place in command_texts, and the array size of 34 raised with it. A name put in just
    // before "to" without a row would still compile, but "to" would become 33 and show the text of
    // "bytes".
    kbytes_ram, user_memory, to, bytes,
};

// Catalan, Spanish, English, French.
inline constexpr std::array<common::catalog_row, 34> command_texts = {{
    // 0: prompts
    {{"adreça inicial: ", "dirección inicial: ", "initial address: ", "adresse initiale: "}},
    {{" registre: ", " registro: ", " register: ", " registre: "}},
    {{"Nou valor: ", "Nuevo valor: ", "New value: ", "Nouvelle valeur: "}},
    {{"  dada: ", "  dato: ", "  data: ", "  donnée: "}},
    {{" adreça: ", " dirección: ", " address: ", " adresse: "}},
    {{" comptador: ", " contador: ", " counter: ", " compteur: "}},
    {{"Adreça: ", "Dirección: ", "Address: ", "Adresse: "}},
    {{"Llista de bytes a cercar:\r\n ", "Lista de bytes a buscar:\r\n ", "Bytes list to search:\r\n ",
      "Liste d'octets à chercher:\r\n "}},
    {{"Voleu activar punts de ruptura? (s/n): ", "¿Activar puntos de ruptura? (s/n): ", "Set breakpoints? (y/n): ",
      "Activer les points de rupture? (o/n): "}},
    {{" Condició de traça:\r", " Condición de traza:\r", " Trace condition:\r", " Condition de trace:\r"}},
    // 10
    {{"0-Final, 1-Principi, 2-Centre? ", "0-Final, 1-Principio, 2-Centro? ", "0-End, 1-Start, 2-Centre? ",
      "0-Fin, 1-Début, 2-Centre? "}},
    {{"\rpassos: ", "\rpasos: ", "\rsteps: ", "\rpas: "}},
    {{"Nova hora:  ", "Nueva hora:  ", "Input new time:  ", "Nouvelle heure:  "}},
    // 13: notices
    {{"    Espereu...", "    Espere...", "    Wait...", "    Attendez..."}},
    {{"Executant...", "Ejecutando...", "Running...", "Exécution..."}},
    {{"Sistema reiniciat", "Sistema reiniciado", "System reset", "Système réinitialisé"}},
    // 16: result words
    {{" Diferents: ", " Diferentes: ", " Differents: ", " Différents: "}},
    {{"Blocs iguals", "Bloques iguales", "Blocks are equals", "Blocs égaux"}},
    {{" Trobat: ", " Hallado: ", " Found: ", " Trouvé: "}},
    {{" No trobat", " No hallado", " Not found", " Pas trouvé"}},
    // 20
    {{"suma = %s", "suma = %s", "checksum = %s", "somme = %s"}},
    {{"L'hora actual és: ", "La hora actual es: ", "Actual time is: ", "L'heure actuelle est: "}},
    {{"Canal de comunicacions: ", "Canal de comunicaciones: ", "Communications channel: ",
      "Canal de communications: "}},
    {{"bauds", "baudios", "bauds", "bauds"}},
    {{"Sense paritat", "Sin paridad", "No Parity", "Sans parité"}},
    {{"Paritat parella", "Paridad par", "Even parity", "Parité paire"}},
    {{"Paritat senar", "Paridad impar", "Odd parity", "Parité impaire"}},
    {{" bits per caràcter", " bits por carácter", " bits per character", " bits par caractère"}},
    {{"2 bits de parada", "2 bits de parada", "2 stop bits", "2 bits d'arrêt"}},
    {{"1 bit de parada", "1 bit de parada", "1 stop bit", "1 bit d'arrêt"}},
    // 30
    {{"Kbytes de RAM", "Kbytes de RAM", "Kbytes RAM", "Ko de RAM"}},
    {{"Memòria disponible per a l'usuari: ", "Memoria disponible para el usuario: ", "User available memory: ",
      "Mémoire disponible pour l'utilisateur: "}},
    {{"a ", "a ", "to ", "à "}},
    {{"bytes", "bytes", "bytes", "octets"}},
}};

// The text of the row in the language.
constexpr std::string_view command_message(command_text row, common::language lang) {
    // The scoped enum does not convert to a number by itself, hence the cast; its value is the row
    // index unchanged. For example, checksum is 20 and gives "checksum = %s" in English, with the
    // placeholder still in it for the caller to fill.
    return common::message(command_texts, static_cast<std::size_t>(row), lang);
}

}  // namespace targetlink
