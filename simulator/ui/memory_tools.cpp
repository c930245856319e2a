// The MEMORY tools.
#include "simulator/ui/memory_tools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/machine/hex_digits.h"
#include "simulator/machine/memory.h"
#include "simulator/ui/block_dialogs.h"
#include "simulator/ui/memory_display.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;
namespace st = common::status;
namespace key = platform::key;

// Runs the dialogs that view, fill, copy, move, erase, search, replace and edit the simulated
// memory. A dialog reads its fields in window 2, checks them against the memory map, performs the
// map operation, shows the result as a dump page and leaves window 2 cleared. The field readers
// tell an empty answer from ESC: ESC ends the tool, while an empty field mostly beeps and is asked
// again. Search and Replace share the helpers that turn an address into a store index and a match
// back into an address. The texts come from a table indexed by this enumeration, so enumerators
// and table rows must stay in the same order.
enum class tool_row : std::uint8_t {
    fill_title,             // "INITIALIZE MEMORY"
    non_assigned,           // "Non assigned address !"
    end_below_initial,      // "End address must be greater or equal than the initial one !"
    undefined_between,      // "Undefined memory between these limits"
    not_same_block,         // "End address is not in the same block than the initial one !"
    ascii_code,             // "ASCII code (hex): $"
    copy_title,             // "MEMORY COPY"
    destination_prompt,     // "Destination address: "
    move_title,             // "MOVE MEMORY"
    end_not_above,          // "End address must be greater than initial one !"
    impossible_move,        // "Imposible memory movement !"
    erase_title,            // "DELETE MEMORY"
    search_title,           // "SEARCH STRING"
    search_mode_question,   // "Search in ASCII or in Hex (A/H)? "
    search_hex_title,       // "SEARCH STRING (HEX)"
    search_ascii_title,     // "SEARCH STRING (ASCII)"
    enter_string,           // "  Enter string : [                      ]"
    out_of_memory,          // "Initial address out of assigned memory"
    not_found,              // "String NOT found"
    search_further,         // "Searching further (Y/N)? "
    replace_title,          // "SEARCH AND REPLACE"
    replace_hex_title,      // "SEARCH AND REPLACE (HEX)"
    replace_ascii_title,    // "SEARCH AND REPLACE (ASCII)"
    replace_field,          // "Replace:    [                     ]"
    by_field,               // "by:  [                     ]"
    same_length,            // "Both strings must be the same length !"
    found,                  // "String found"
    replace_question,       // "Replace (Y=yes  N=no  *=All  S=stop)? "
    dump_title,             // "DUMP"
    edit_title,             // "MEMORY EDIT"
    address_prompt,         // "Address: "
    contents,               // "Contents: $%02X"
    replace_by,             // "Replace by: $"
    copy_over_itself,       // "The block can't be copied over itself !"
    destination_no_block,   // "Destination address doesn't belong to any block !"
    initial_prompt,         // "Initial address: "
    end_prompt,             // "End address: "
    limit_confirmation,     // "Limit confirmation (Y/N)? "
};

// The bracketed fields keep the English width in every language; the field
// starts after the '[' of the language's text.
constexpr std::array<catalog_row, 38> tool_texts{{
    {{"INICIALITZAR MEMORIA", "INICIALIZAR MEMORIA", "INITIALIZE MEMORY", "INITIALISER LA MÉMOIRE"}},
    {{"Adreça no assignada !", "¡ Dirección no asignada !", "Non assigned address !", "Adresse non assignée !"}},
    {{"L'adreça final ha de ser més gran o igual que la inicial !",
      "¡ La dirección final debe ser mayor o igual que la inicial !",
      "End address must be greater or equal than the initial one !",
      "L'adresse finale doit être supérieure ou égale à l'initiale !"}},
    {{"Memòria no definida entre aquests límits", "Memoria no definida entre estos límites",
      "Undefined memory between these limits", "Mémoire non définie entre ces limites"}},
    // 4
    {{"L'adreça final no és al mateix bloc que la inicial !",
      "¡ La dirección final no está en el mismo bloque que la inicial !",
      "End address is not in the same block than the initial one !",
      "L'adresse finale n'est pas dans le même bloc que l'initiale !"}},
    {{"Codi ASCII (hex): $", "Código ASCII (hex): $", "ASCII code (hex): $", "Code ASCII (hex): $"}},
    {{"COPIA DE MEMORIA", "COPIA DE MEMORIA", "MEMORY COPY", "COPIE DE MÉMOIRE"}},
    {{"Adreça de destinació: ", "Dirección de destino: ", "Destination address: ", "Adresse de destination: "}},
    // 8
    {{"MOURE MEMORIA", "MOVER MEMORIA", "MOVE MEMORY", "DÉPLACER LA MÉMOIRE"}},
    {{"L'adreça final ha de ser més gran que la inicial !", "¡ La dirección final debe ser mayor que la inicial !",
      "End address must be greater than initial one !", "L'adresse finale doit être supérieure à l'initiale !"}},
    {{"Moviment de memòria impossible !", "¡ Movimiento de memoria imposible !", "Imposible memory movement !",
      "Déplacement de mémoire impossible !"}},
    {{"ESBORRAR MEMORIA", "BORRAR MEMORIA", "DELETE MEMORY", "EFFACER LA MÉMOIRE"}},
    // 12
    {{"CERCAR CADENA", "BUSCAR CADENA", "SEARCH STRING", "RECHERCHER UNE CHAINE"}},
    {{"Cercar en ASCII o en hex (A/H)? ", "¿ Buscar en ASCII o en hex (A/H)? ", "Search in ASCII or in Hex (A/H)? ",
      "Rechercher en ASCII ou en hex (A/H)? "}},
    {{"CERCAR CADENA (HEX)", "BUSCAR CADENA (HEX)", "SEARCH STRING (HEX)", "RECHERCHER UNE CHAINE (HEX)"}},
    {{"CERCAR CADENA (ASCII)", "BUSCAR CADENA (ASCII)", "SEARCH STRING (ASCII)", "RECHERCHER UNE CHAINE (ASCII)"}},
    // 16
    {{"  Cadena a cercar: [                      ]", "  Cadena a buscar: [                      ]",
      "  Enter string : [                      ]", "  Chaîne cherchée : [                      ]"}},
    {{"Adreça inicial fora de la memòria assignada", "Dirección inicial fuera de la memoria asignada",
      "Initial address out of assigned memory", "Adresse initiale hors de la mémoire assignée"}},
    {{"Cadena NO trobada", "Cadena NO encontrada", "String NOT found", "Chaîne NON trouvée"}},
    {{"Continuar cercant (S/N)? ", "¿ Seguir buscando (S/N)? ", "Searching further (Y/N)? ",
      "Continuer la recherche (O/N)? "}},
    // 20
    {{"CERCAR I SUBSTITUIR", "BUSCAR Y REEMPLAZAR", "SEARCH AND REPLACE", "RECHERCHER ET REMPLACER"}},
    {{"CERCAR I SUBSTITUIR (HEX)", "BUSCAR Y REEMPLAZAR (HEX)", "SEARCH AND REPLACE (HEX)",
      "RECHERCHER ET REMPLACER (HEX)"}},
    {{"CERCAR I SUBSTITUIR (ASCII)", "BUSCAR Y REEMPLAZAR (ASCII)", "SEARCH AND REPLACE (ASCII)",
      "RECHERCHER ET REMPLACER (ASCII)"}},
    {{"Cercar:     [                     ]", "Buscar:     [                     ]",
      "Replace:    [                     ]", "Chercher:   [                     ]"}},
    // 24
    {{"per: [                     ]", "por: [                     ]", "by:  [                     ]",
      "par: [                     ]"}},
    {{"Les dues cadenes han de tenir la mateixa longitud !", "¡ Las dos cadenas deben tener la misma longitud !",
      "Both strings must be the same length !", "Les deux chaînes doivent avoir la même longueur !"}},
    {{"Cadena trobada", "Cadena encontrada", "String found", "Chaîne trouvée"}},
    {{"Substituir (S=sí  N=no  *=Tots  P=para)? ", "¿ Reemplazar (S=sí  N=no  *=Todos  P=parar)? ",
      "Replace (Y=yes  N=no  *=All  S=stop)? ", "Remplacer (O=oui  N=non  *=Tous  A=arrêt)? "}},
    // 28
    {{"BOLCAT", "VOLCADO", "DUMP", "VIDAGE"}},
    {{"EDICIO DE MEMORIA", "EDICION DE MEMORIA", "MEMORY EDIT", "ÉDITION DE LA MÉMOIRE"}},
    {{"Adreça: ", "Dirección: ", "Address: ", "Adresse: "}},
    {{"Contingut: $%02X", "Contenido: $%02X", "Contents: $%02X", "Contenu: $%02X"}},
    // 32
    {{"Substitueix per: $", "Reemplazar por: $", "Replace by: $", "Remplacer par: $"}},
    {{"El bloc no es pot copiar sobre si mateix !", "¡ El bloque no se puede copiar sobre sí mismo !",
      "The block can't be copied over itself !", "Le bloc ne peut pas être copié sur lui-même !"}},
    {{"L'adreça de destinació no pertany a cap bloc !", "¡ La dirección de destino no pertenece a ningún bloque !",
      "Destination address doesn't belong to any block !", "L'adresse de destination n'appartient à aucun bloc !"}},
    {{"Adreça inicial: ", "Dirección inicial: ", "Initial address: ", "Adresse initiale: "}},
    // 36
    {{"Adreça final: ", "Dirección final: ", "End address: ", "Adresse finale: "}},
    {{"Confirmeu els límits (S/N)? ", "¿ Confirma los límites (S/N)? ", "Limit confirmation (Y/N)? ",
      "Confirmation des limites (O/N)? "}},
}};
// limit_confirmation must remain the last enumerator: its value 37 plus 1 has to equal the 38
// rows. This catches a row added on one side only, but not two rows swapped, which would compile
// and show the wrong text.
static_assert(tool_texts.size() == static_cast<std::size_t>(tool_row::limit_confirmation) + 1);

// The enumerator's value is the row index and the language is read from the context on each call,
// so nothing about the language is kept between two texts.
std::string_view text(const voskar_state& state, tool_row row) {
    return common::message(tool_texts, static_cast<std::size_t>(row), state.context.language);
}

// The search mode answers: 'A' ASCII, 'H' hexadecimal, either case, and ESC.
constexpr std::array<answer_row, 5> search_mode_table = {{
    {{'A', 'A', 'A', 'A'}},
    {{'a', 'a', 'a', 'a'}},
    {{'H', 'H', 'H', 'H'}},
    {{'h', 'h', 'h', 'h'}},
    {{key::esc, key::esc, key::esc, key::esc}},
}};

// The answers of Replace: yes, no, '*' (all) and stop, either case, and ESC.
constexpr std::array<answer_row, 8> replace_answer_table = {{
    {{'S', 'S', 'Y', 'O'}},
    {{'s', 's', 'y', 'o'}},
    {{'N', 'N', 'N', 'N'}},
    {{'n', 'n', 'n', 'n'}},
    {{'*', '*', '*', '*'}},
    {{'P', 'P', 'S', 'A'}},
    {{'p', 'p', 's', 'a'}},
    {{key::esc, key::esc, key::esc, key::esc}},
}};
// Indexed by language in the column order of the tables above. The letter has to depend on the
// language because 'S' is the yes of the first two columns but the stop of the third. Replace
// compares the answer with the capital alone, so it relies on ask_key giving back the upper-case
// form of a letter.
constexpr std::array<char, common::language_count> stop_letters = {'P', 'P', 'S', 'A'};
// The value ask_key's result is compared with to recognise ESC, which the answer tables list as
// key::esc.
constexpr int escape = 27;

// Six hexadecimal digits reach at most FFFFFF, so a typed address cannot lie above the 24-bit
// space, and sums such as end - initial + 1 stay far below the limit of 32 bits.
constexpr int address_length = 6;
// Two digits give at most FF, so the later casts of the value to an 8-bit byte lose nothing.
constexpr int byte_length = 2;
// Must match the blanks between the brackets of enter_string. In hexadecimal mode 22 digits make a
// pattern of 11 bytes.
constexpr int search_length = 22;
// Must match the blanks between the brackets of replace_field and by_field. In hexadecimal mode 21
// digits make 10 pairs and a lone last digit, so 11 bytes as well.
constexpr int replace_length = 21;

// --- fields and messages ---------------------------------------------------------------

// What a field came back with.
enum class answer { given, empty, cancelled };

// A padded field of hexadecimal digits after the prompt at (column, row) of window 2.
answer read_hex(voskar_state& state, int column, int row, int length, std::string_view prompt, std::uint32_t& value) {
    // The number is built in a local string, and value is assigned only when something was typed.
    // After empty or cancelled the caller's variable keeps what it held, so callers must look at
    // the answer before they use it.
    std::string buffer;
    read_field(state.context, column, row, buffer, length, field_class::hex_digits, prompt, true);
    if (field_cancelled(buffer)) return answer::cancelled;
    if (field_empty(buffer)) return answer::empty;
    value = 0;
    // Base 16 without a prefix: "1A2" gives 0x1A2, or 418. At most six digits arrive here, so the
    // result fits in 32 bits.
    std::from_chars(buffer.data(), buffer.data() + buffer.size(), value, 16);
    return answer::given;
}

// show_status with one of the texts.
void message(voskar_state& state, tool_row row) { show_status(state.context, st::literal_text, text(state, row)); }

// Window 2 current and cleared: how every tool ends.
void clear_dialog(voskar_state& state) {
    // The window has to be opened first because clear_window works on the current window; in the
    // other order it would wipe whichever window the tool used last.
    open_window(state.context, dialog_window, no_frame, "");
    platform::clear_window(state.context.screen());
}

// --- the block listing ------------------------------------------------------------------

// The frame of Fill, Copy, Move and Erase as the command starts: window 7 with
// the BLOCKS listing, left on the screen (the pages the command shows later draw
// over it, so what was under it is not put back).
void open_tool_frame(voskar_state& state) {
    state.main_screen_intact = false;
    block_listing listing;
    open_block_listing(state, listing);
}

// --- search and replace -------------------------------------------------------------------

// The store index where a search from the address begins: the address's own, or
// the first byte of the next block when it lies in a gap; none past the last block.
std::optional<std::uint32_t> search_start(const machine::memory_map& memory, std::uint32_t address) {
    // Addresses above the space are turned away before the blocks are looked at, so the loop deals
    // only with addresses a block could hold or precede.
    if (address > machine::highest_address) return std::nullopt;
    for (const machine::memory_block& b : memory.blocks()) {
        if (b.contains(address)) return b.index_of(address);
        // This depends on blocks() being in ascending address order: the first block that starts
        // above the address is then the nearest one. With blocks 1000-1FFF and 4000-4FFF, address
        // 2500 gives the first index of the second block, and 5000 falls out of the loop and gives
        // none.
        if (b.first_address > address) return b.first_index;
    }
    return std::nullopt;
}

// The address of the next match from the address on, or none.
std::optional<std::uint32_t> find_from(voskar_state& state, std::string_view pattern, int mode, std::uint32_t address) {
    // The map searches by store index while the dialogs think in addresses, so the start is
    // converted to an index here and the match converted back at the end. Each failure on the way
    // becomes none, which the callers report as not_found.
    machine::memory_map& memory = state.machine.memory;
    const std::optional<std::uint32_t> start = search_start(memory, address);
    if (!start) return std::nullopt;
    std::uint32_t found = 0;
    if (memory.search_memory(pattern, mode, *start, found) != st::ok) return std::nullopt;
    std::uint32_t at = 0;
    // An index at or past next_free_index is not a stored byte, so such a result counts as no
    // match. The test comes first so that address_of_index is asked only about indexes in use.
    if (found >= memory.next_free_index() || memory.address_of_index(found, at) != st::ok) return std::nullopt;
    return at;
}

// The bytes of a search string: its characters (ASCII), or pairs of hexadecimal
// digits with a last lone digit a byte of its own, as search_memory reads them.
std::string string_bytes(std::string_view typed, int mode) {
    if (mode == machine::search_text) return std::string(typed);
    std::string bytes;
    // Takes two digits at a time: "41424" becomes the three bytes 41, 42 and 04. Replace compares
    // lengths on this result, so "414" and "4142" count as equally long, two bytes each.
    for (std::size_t p = 0; p < typed.size(); p += 2) {
        unsigned value = 0;
        // The min keeps the end of a lone last digit inside the string; p + 2 would point one
        // character past it when the number of digits is odd.
        std::from_chars(typed.data() + p, typed.data() + std::min(p + 2, typed.size()), value, 16);
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Asks the search mode with the title; the mode (1 ASCII, 2 hexadecimal), or none after ESC.
std::optional<int> ask_search_mode(voskar_state& state, tool_row title) {
    open_dialog_area(state.context, text(state, title));
    const int a = ask_key(state.context, text(state, tool_row::search_mode_question),
                          static_cast<int>(search_mode_table.size()), search_mode_table);
    if (a == escape) return std::nullopt;
    // What is neither ESC nor 'A' is taken as hexadecimal. That holds because the table admits
    // just the two letters in either case, and because a typed 'a' is expected back as 'A'.
    return a == 'A' ? machine::search_text : machine::search_hex;
}

// A new title on row 1 of window 2.
void retitle(voskar_state& state, tool_row title) {
    // Called once the mode is known, to replace the general title with the ASCII or hexadecimal
    // one. The row is wiped first so that nothing of the old title is left beside the new one.
    platform::screen& s = state.context.screen();
    platform::go_to(s, 1, 1);
    platform::clear_to_end_of_line(s);
    title_line(state.context, text(state, title));
}

// A bracketed field: its text at (column, row), the field after its '['; the
// typed string (an empty one gives error_beep and is asked again), or none after ESC.
std::optional<std::string> read_bracketed(voskar_state& state, int column, int row, tool_row bracket, int length,
                                          int mode) {
    const std::string_view shown = text(state, bracket);
    // Counts the columns before the '[' after conversion to CP437, where a character is one byte.
    // The French "  Chaîne cherchée : " is 20 columns but 22 bytes in UTF-8; with column 5 the
    // field starts at 5 + 20 + 1 = 26, while the UTF-8 length would put it two columns too far
    // right.
    const auto open = static_cast<int>(platform::utf8_to_cp437(shown.substr(0, shown.find('['))).size());
    const std::uint8_t classes = mode == machine::search_text ? field_class::printable : field_class::hex_digits;
    for (;;) {
        // Drawn again on each round, so that after an empty answer the brackets and the blanks
        // between them are back before the field is read. The field itself gets an empty prompt
        // because this text already serves as one.
        platform::put_text_at(state.context.screen(), column, row, shown);
        std::string buffer;
        read_field(state.context, column + open + 1, row, buffer, length, classes, "", false);
        // ESC is tested before emptiness, so that a cancelled field leaves the loop instead of
        // beeping and being asked again.
        if (field_cancelled(buffer)) return std::nullopt;
        if (!field_empty(buffer)) return buffer;
        error_beep(state.context);
    }
}

// "Initial address: " at column 5, row 4; empty answers give error_beep; none after ESC.
std::optional<std::uint32_t> read_search_address(voskar_state& state) {
    // Only the typing is checked here. An address in a gap or past the last block is returned as
    // it is, and the caller tests it with search_start.
    for (;;) {
        std::uint32_t address = 0;
        const answer a = read_hex(state, 5, 4, address_length, text(state, tool_row::initial_prompt), address);
        if (a == answer::cancelled) return std::nullopt;
        if (a == answer::given) return address;
        error_beep(state.context);
    }
}

// Windows 0 and 1 cleared (the first match of a search).
void clear_dump_area(voskar_state& state) {
    // Opening windows 0 and 1 changes the current window, so the caller's window is saved here and
    // restored after the loop. Without that, the next prompt of the search would land in the dump
    // area.
    const platform::window_state before = save_window(state.context);
    for (int id : {block_header_window, block_list_window}) {
        open_window(state.context, id, no_frame, "");
        platform::clear_window(state.context.screen());
    }
    restore_window(state.context, before);
    state.main_screen_intact = false;
}

// The replacement stored straight into the blocks' storage, no access rule.
void store_replacement(voskar_state& state, std::uint32_t address, std::string_view bytes) {
    // The caller has checked that bytes is as long as the pattern in bytes, so this overwrites as
    // many bytes as were matched and nothing has to shift. The address is a copy, so the caller's
    // match still points at the first byte afterwards.
    for (char c : bytes) state.machine.memory.write_byte_direct(address++, static_cast<std::uint8_t>(c));
}

}  // namespace

std::span<const common::catalog_row> memory_tools_catalog() { return tool_texts; }

// --- View ---------------------------------------------------------------------------------

common::status_code memory_view_dialog(voskar_state& state) {
    // The loop repeats after an empty answer and after an address that memory_display refuses; in
    // the second case the display has already shown its message. It ends with ESC at the prompt or
    // with ESC in the display.
    for (;;) {
        open_dialog_area(state.context, text(state, tool_row::dump_title));
        std::uint32_t address = 0;
        const answer a = read_hex(state, 5, 3, address_length, text(state, tool_row::initial_prompt), address);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        if (memory_display(state, address)) break;
    }
    clear_dialog(state);
    return st::ok;
}

// --- Fill, Copy, Move, Erase ---------------------------------------------------------------

common::status_code memory_fill_dialog(voskar_state& state) {
    // Unlike Copy, Move and Erase, Fill goes back to the first field after a successful fill, so
    // several ranges can be filled in one visit. ESC in one of the three fields is the way out.
    machine::memory_map& memory = state.machine.memory;
    open_tool_frame(state);
    for (;;) {
        open_dialog_area(state.context, text(state, tool_row::fill_title));
        std::uint32_t initial = 0, end = 0, value = 0;
        answer a = read_hex(state, 10, 3, address_length, text(state, tool_row::initial_prompt), initial);
        // The answer a carries the state through the three fields: a field is read only while the
        // previous one was given, so one pair of tests further down handles ESC and empty for them
        // all. A refused value uses continue, which starts again with fresh variables at the first
        // field.
        if (a == answer::given) {
            if (memory.find_block(initial) == nullptr) {
                message(state, tool_row::non_assigned);
                continue;
            }
            show_memory_page(state, initial);
            a = read_hex(state, 45, 3, address_length, text(state, tool_row::end_prompt), end);
        }
        if (a == answer::given) {
            if (end < initial) {
                message(state, tool_row::end_below_initial);
                continue;
            }
            // A result of 0 means that the whole range is mapped. Since the test is on mapping and
            // not on one block, a range across two adjoining blocks passes, which Move and Erase
            // do not allow.
            if (memory.range_is_mapped(initial, end) != 0) {
                message(state, tool_row::undefined_between);
                continue;
            }
            a = read_hex(state, 10, 4, byte_length, text(state, tool_row::ascii_code), value);
        }
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        // Both limits belong to the range, hence the + 1: 1000 to 100F is 0x10, or 16 bytes. The
        // earlier test on end < initial keeps this unsigned subtraction from wrapping.
        const common::status_code status = memory.fill_memory(initial, end - initial + 1, static_cast<std::uint8_t>(value));
        if (status != st::ok) {
            show_fill_failure(state, status);
            continue;
        }
        show_memory_page(state, initial);
    }
    clear_dialog(state);
    return st::ok;
}

// Asks for a source range and a destination, copies once and returns. The source is checked here
// only for the order of its limits; whatever else copy_memory objects to comes back as its status
// and is passed to the caller after window 2 is cleared.
common::status_code memory_copy_dialog(voskar_state& state) {
    machine::memory_map& memory = state.machine.memory;
    open_tool_frame(state);
    for (;;) {
        open_dialog_area(state.context, text(state, tool_row::copy_title));
        std::uint32_t initial = 0, end = 0, destination = 0;
        answer a = read_hex(state, 5, 3, address_length, text(state, tool_row::initial_prompt), initial);
        if (a == answer::given) a = read_hex(state, 45, 3, address_length, text(state, tool_row::end_prompt), end);
        // Tested before the destination is asked, so that a reversed range is refused at once.
        // Equal limits pass and copy a single byte.
        if (a == answer::given && end < initial) {
            message(state, tool_row::end_below_initial);
            continue;
        }
        if (a == answer::given)
            a = read_hex(state, 7, 4, address_length, text(state, tool_row::destination_prompt), destination);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        // This looks at the first destination byte alone; whether the rest of the range fits is
        // left to copy_memory.
        if (memory.find_block(destination) == nullptr) {
            message(state, tool_row::destination_no_block);
            continue;
        }
        if (destination == initial) {
            message(state, tool_row::copy_over_itself);
            continue;
        }
        const common::status_code status = memory.copy_memory(initial, end - initial + 1, destination);
        // Cleared before the display opens because memory_display writes its own key rows in
        // window 2. The display starts at the source address, not at the destination, and its
        // result is ignored because the tool ends either way.
        clear_dialog(state);
        if (status == st::ok) memory_display(state, initial);
        return status;
    }
    clear_dialog(state);
    return st::ok;
}

namespace {

// True when moving count bytes from source to destination cannot be done whole:
// inside one block both ranges must stay in it; into another block the whole
// destination range must be mapped and must not reach the source range, whose
// erasing would close up over the bytes just copied.
bool move_impossible(const machine::memory_map& memory, std::uint32_t source, std::uint32_t count,
                     std::uint32_t destination) {
    // Needs a count of at least 1 and a source range that lies whole in one block. The move dialog
    // ensures both by refusing end <= initial and an end past the block.
    const machine::memory_block* from = memory.find_block(source);
    const machine::memory_block* to = memory.find_block(destination);
    // Written as a subtraction from the highest address, so no sum can pass the end of the space.
    // With count 10 (hex) the limit is FFFFF0, so a destination of FFFFF1 is refused.
    if (to == nullptr || destination > machine::highest_address - (count - 1)) return true;
    const std::uint32_t last = destination + (count - 1);
    // Inside one block it is enough to test the range that starts higher. In block 1000-1FFF,
    // moving 100 (hex) bytes from 1000 to 1F80 would end at 207F, past 1FFF, and is impossible.
    // Overlap of the two ranges is no obstacle here.
    if (from == to) return std::max(source, destination) + (count - 1) > from->last_address;
    // The usual test for two ranges that meet. It matters when blocks adjoin: with 1000-1FFF and
    // 2000-2FFF, moving 20 (hex) bytes from 2000 to 1FF0 would write up to 200F, into the source
    // itself.
    if (destination <= source + (count - 1) && last >= source) return true;
    return memory.range_is_mapped(destination, last) != 0;
}

}  // namespace

// Moves a range of at least two bytes out of one block, once, and then shows the memory from the
// old source address. The checks run from the narrowest to the widest so that each refusal has its
// own message, and a refusal starts the dialog again at the first field.
common::status_code memory_move_dialog(voskar_state& state) {
    machine::memory_map& memory = state.machine.memory;
    open_tool_frame(state);
    for (;;) {
        open_dialog_area(state.context, text(state, tool_row::move_title));
        std::uint32_t initial = 0, end = 0, destination = 0;
        answer a = read_hex(state, 5, 3, address_length, text(state, tool_row::initial_prompt), initial);
        // Null both when no address was given and when the address lies in no block. The second
        // case is refused just below, so block may be followed wherever a is still given after
        // that.
        const machine::memory_block* block = a == answer::given ? memory.find_block(initial) : nullptr;
        if (a == answer::given) {
            if (block == nullptr) {
                message(state, tool_row::non_assigned);
                continue;
            }
            show_memory_page(state, initial);
            a = read_hex(state, 45, 3, address_length, text(state, tool_row::end_prompt), end);
        }
        if (a == answer::given) {
            // Equal limits are refused here, unlike in Erase, so count is at least 2 further down.
            if (end <= initial) {
                message(state, tool_row::end_not_above);
                continue;
            }
            // The source range is taken out of its block: it must lie in one.
            if (end > block->last_address) {
                message(state, tool_row::not_same_block);
                continue;
            }
            a = read_hex(state, 6, 4, address_length, text(state, tool_row::destination_prompt), destination);
        }
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        // move_impossible would refuse this destination too; testing it first gives the message
        // about an unassigned address instead of the general one.
        if (memory.find_block(destination) == nullptr) {
            message(state, tool_row::non_assigned);
            continue;
        }
        const std::uint32_t count = end - initial + 1;
        if (move_impossible(memory, initial, count, destination)) {
            message(state, tool_row::impossible_move);
            continue;
        }
        const common::status_code status = memory.move_memory(initial, count, destination);
        clear_dialog(state);
        if (status == st::ok) memory_display(state, initial);
        return status;
    }
    clear_dialog(state);
    return st::ok;
}

// Erases a range inside one block after the limits are confirmed, once, and then shows the memory
// from the first erased address. Here ESC and empty are handled before the range is judged, so
// from there on both limits are typed values and block is not null.
common::status_code memory_erase_dialog(voskar_state& state) {
    machine::memory_map& memory = state.machine.memory;
    open_tool_frame(state);
    for (;;) {
        open_dialog_area(state.context, text(state, tool_row::erase_title));
        std::uint32_t initial = 0, end = 0;
        answer a = read_hex(state, 5, 3, address_length, text(state, tool_row::initial_prompt), initial);
        const machine::memory_block* block = a == answer::given ? memory.find_block(initial) : nullptr;
        if (a == answer::given) {
            if (block == nullptr) {
                message(state, tool_row::non_assigned);
                continue;
            }
            show_memory_page(state, initial);
            a = read_hex(state, 45, 3, address_length, text(state, tool_row::end_prompt), end);
        }
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        if (end < initial) {
            message(state, tool_row::end_below_initial);
            continue;
        }
        // The bytes close up inside their block: the range must lie in one.
        if (end > block->last_address) {
            message(state, tool_row::not_same_block);
            continue;
        }
        // Three outcomes: ESC leaves the tool, a no goes back to the first field with nothing
        // erased, and a yes goes on to the erasing. ESC must be tested before is_yes, or it would
        // count as a no and restart the dialog.
        const int confirmed = ask_key(state.context, text(state, tool_row::limit_confirmation), yes_no_rows, yes_no_table);
        if (confirmed == escape) break;
        if (!is_yes(state.context, confirmed)) continue;
        const common::status_code status = memory.erase_memory(initial, end - initial + 1);
        clear_dialog(state);
        if (status == st::ok) memory_display(state, initial);
        return status;
    }
    clear_dialog(state);
    return st::ok;
}

// --- Search and Replace ---------------------------------------------------------------------

common::status_code memory_search_dialog(voskar_state& state) {
    // The outer loop repeats only when the starting address has no block at or after it; the whole
    // dialog is then asked again, mode included. Otherwise one search runs and the break at the
    // end leaves.
    for (;;) {
        const std::optional<int> mode = ask_search_mode(state, tool_row::search_title);
        if (!mode) break;
        retitle(state, *mode == machine::search_text ? tool_row::search_ascii_title : tool_row::search_hex_title);
        const std::optional<std::string> pattern =
            read_bracketed(state, 5, 3, tool_row::enter_string, search_length, *mode);
        if (!pattern) break;
        const std::optional<std::uint32_t> address = read_search_address(state);
        if (!address) break;
        if (!search_start(state.machine.memory, *address)) {
            message(state, tool_row::out_of_memory);
            continue;
        }
        std::uint32_t from = *address;
        // first makes the dump area be cleared at the first match only. A search that finds
        // nothing leaves the upper part of the screen as it was.
        for (bool first = true;; first = false) {
            const std::optional<std::uint32_t> match = find_from(state, *pattern, *mode, from);
            if (!match) {
                message(state, tool_row::not_found);
                break;
            }
            if (first) clear_dump_area(state);
            show_memory_page(state, *match);
            const int further = ask_key(state.context, text(state, tool_row::search_further), yes_no_rows, yes_no_table);
            // The highest address ends the search too, since there is no next byte to continue
            // from. ESC needs no test of its own because it is not a yes.
            if (!is_yes(state.context, further) || *match == machine::highest_address) break;
            // Goes on one byte further rather than behind the match, so overlapping matches are
            // found: "AA" in "AAA" is reported at the first and at the second byte.
            from = *match + 1;
        }
        break;
    }
    clear_dialog(state);
    return st::ok;
}

// Replaces in place, match by match, with a question for each until '*' is answered. What has been
// replaced stays replaced when the user stops or presses ESC, as nothing is put back.
common::status_code memory_replace_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const char stop = stop_letters[static_cast<std::size_t>(ctx.language)];
    for (;;) {
        const std::optional<int> mode = ask_search_mode(state, tool_row::replace_title);
        if (!mode) break;
        retitle(state, *mode == machine::search_text ? tool_row::replace_ascii_title : tool_row::replace_hex_title);
        const std::optional<std::string> pattern =
            read_bracketed(state, 5, 3, tool_row::replace_field, replace_length, *mode);
        if (!pattern) break;
        const std::optional<std::string> replacement =
            read_bracketed(state, 45, 3, tool_row::by_field, replace_length, *mode);
        if (!replacement) break;
        const std::string bytes = string_bytes(*replacement, *mode);
        // Lengths are compared in bytes, not in typed characters, because the replacement is
        // written over the match and cannot make the block longer or shorter.
        if (string_bytes(*pattern, *mode).size() != bytes.size()) {
            message(state, tool_row::same_length);
            continue;
        }
        const std::optional<std::uint32_t> address = read_search_address(state);
        if (!address) break;
        if (!search_start(state.machine.memory, *address)) {
            message(state, tool_row::out_of_memory);
            continue;
        }
        // At least 1, because read_bracketed does not return an empty string; the search therefore
        // advances after each replacement.
        const auto length = static_cast<std::uint32_t>(bytes.size());
        std::uint32_t from = *address;
        bool all = false;
        std::optional<std::uint32_t> last_replaced;
        for (bool first = true;; first = false) {
            const std::optional<std::uint32_t> match = find_from(state, *pattern, *mode, from);
            if (!match) {
                // After '*' the pages are not drawn match by match, so the last replaced place is
                // shown once at the end. Without '*' the user has already seen each match.
                if (last_replaced && all) show_memory_page(state, *last_replaced);
                message(state, tool_row::not_found);
                break;
            }
            if (first) clear_dump_area(state);
            bool replace = all;
            if (!all) {
                show_memory_page(state, *match);
                platform::high_intensity(s);
                platform::put_text_at(s, 5, 2, text(state, tool_row::found));
                platform::low_intensity(s);
                const int a = ask_key(ctx, text(state, tool_row::replace_question),
                                      static_cast<int>(replace_answer_table.size()), replace_answer_table);
                // The found message in row 2 is wiped before the answer is acted on, so it does
                // not stand there during the next search or when the loop ends.
                platform::go_to(s, 1, 2);
                platform::clear_to_end_of_line(s);
                if (a == escape || a == stop) break;
                // '*' covers the current match and all later ones: all stays set, and the
                // following rounds skip the question.
                all = a == '*';
                replace = all || is_yes(ctx, a);
            }
            if (replace) {
                store_replacement(state, *match, bytes);
                last_replaced = match;
            }
            // After a replacement the search goes on behind it, else from the next byte.
            const std::uint32_t step = replace ? length : 1;
            // Stops when the next start would pass the end of the space. With a step of 4 the
            // limit is FFFFFB, so a match at FFFFFC ends the search here instead of going on at
            // 1000000.
            if (*match > machine::highest_address - step) {
                if (last_replaced && all) show_memory_page(state, *last_replaced);
                message(state, tool_row::not_found);
                break;
            }
            // Stepping over the replacement keeps new bytes from being matched again. Replacing
            // "AB" by "CA" in "ABB" gives "CAB"; a step of 1 would find the "AB" at the second
            // byte, half of it just written.
            from = *match + step;
        }
        break;
    }
    clear_dialog(state);
    return st::ok;
}

// --- the byte editor -------------------------------------------------------------------------

common::status_code memory_edit_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    machine::memory_map& memory = state.machine.memory;
    open_dialog_area(ctx, text(state, tool_row::edit_title));
    // Declared outside the loop because the editing loop below starts from it. The first loop ends
    // by break only with an address that lies in a block.
    std::uint32_t address = 0;
    for (;;) {
        const answer a = read_hex(state, 5, 3, address_length, text(state, tool_row::address_prompt), address);
        if (a == answer::cancelled) {
            clear_dialog(state);
            return st::ok;
        }
        if (a == answer::empty) {
            error_beep(ctx);
            continue;
        }
        if (memory.find_block(address) != nullptr) break;
        message(state, tool_row::non_assigned);
    }
    for (;;) {
        // The page is drawn anew for each byte, so the value stored in the previous round appears
        // and the highlight moves on. The address is mapped in each round: the first one was
        // checked above, and the later ones before the increment.
        show_memory_page(state, address);
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        memory.read_byte_direct(address, byte, index);
        platform::go_to(s, 5, 3);
        platform::clear_to_end_of_line(s);
        platform::put_text(s, text(state, tool_row::address_prompt));
        platform::put_text(s, address_text(address).view());
        // Copied into a string because the placeholder in the catalog text is filled in by hand,
        // wherever the language puts it.
        std::string contents(text(state, tool_row::contents));
        // High digit first: byte 3C gives '3' from the shift and 'C' from the mask. The two
        // characters then take the place of the four of "%02X".
        const char digits[] = {machine::hex_digits[byte >> 4], machine::hex_digits[byte & 0xF]};
        if (const std::size_t at = contents.find("%02X"); at != std::string::npos)
            contents.replace(at, 4, std::string_view(digits, 2));
        platform::go_to(s, 5, 4);
        platform::clear_to_end_of_line(s);
        platform::put_text(s, contents);
        std::uint32_t value = 0;
        const answer a = read_hex(state, 25, 4, byte_length, text(state, tool_row::replace_by), value);
        if (a == answer::cancelled) break;
        // An empty answer leaves the byte unchanged and moves on to the next one, so Enter can be
        // used to step through memory; unlike in the address field it does not beep.
        if (a == answer::given) memory.write_byte_direct(address, static_cast<std::uint8_t>(value));
        // The highest address is tested first, so address + 1 is looked up only when it lies
        // inside the space. An adjoining block counts as a continuation, so editing runs on across
        // the border and stops at a gap.
        if (address == machine::highest_address || memory.find_block(address + 1) == nullptr) {
            // Drawn once more because the loop ends here, and the byte just stored would otherwise
            // not show on the page.
            show_memory_page(state, address);
            message(state, tool_row::non_assigned);
            break;
        }
        ++address;
    }
    clear_dialog(state);
    return st::ok;
}

}  // namespace ui
