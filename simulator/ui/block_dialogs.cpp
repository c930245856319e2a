// The BLOCKS dialogs and voskar's host of the memory map file.
#include "simulator/ui/block_dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <optional>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "platform/dos_files.h"
#include "platform/keys.h"
#include "simulator/ui/main_screen.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

namespace st = common::status;
using common::catalog_row;

// The catalog of the BLOCKS dialogs: Catalan, Spanish, English, French.
// Prompts on row 3 at column 5 end before column 45, where "End address: " starts;
// a file name prompt is 25 characters at most, so that its 50-character field ends
// before column 80; texts of window 7 fit its 34 columns from column 10.
constexpr std::array<catalog_row, 33> texts{{
    {{"INFORMACIO DE MEMORIA",
      "INFORMACION DE MEMORIA",
      "MEMORY INFORMATION",
      "INFORMATIONS MÉMOIRE"}},  // 0
    {{" NOM INICI FINAL TIPUS ",
      " NOMBRE INICIO FINAL TIPO ",
      " NAME INIT. FINAL TYPE ",
      " NOM DÉBUT FIN TYPE "}},
    {{"MEMORIA BUIDA ",
      "MEMORIA VACIA ",
      "EMPTY MEMORY ",
      "MÉMOIRE VIDE "}},
    {{"Premeu una tecla...",
      "Pulse una tecla...",
      "Press any key...",
      "Tapez une touche..."}},
    {{"AFEGIR UN BLOC DE MEMORIA",
      "AÑADIR UN BLOQUE DE MEMORIA",
      "ADD MEMORY BLOCK",
      "AJOUT D'UN BLOC MÉMOIRE"}},
    {{"Adreça inicial: ",
      "Dirección inicial: ",
      "Initial address: ",
      "Adresse initiale: "}},  // 5
    {{"Adreça final: ",
      "Dirección final: ",
      "End address: ",
      "Adresse finale: "}},
    {{"Límits impossibles !",
      "Límites imposibles !",
      "Impossible limits !",
      "Limites impossibles !"}},
    {{"Bloc massa gran...",
      "Bloque demasiado grande...",
      "Block too large...",
      "Bloc trop grand..."}},
    {{"Valor inicial (hex): $",
      "Valor inicial (hex): $",
      "Initial value (hex): $",
      "Valeur initiale (hex): $"}},
    {{"Nom del bloc: ",
      "Nombre del bloque: ",
      "Block name: ",
      "Nom du bloc: "}},  // 10
    {{"Nom existent  !",
      "Nombre existente  !",
      "Existing name  !",
      "Nom existant  !"}},
    {{"Tipus de memòria (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM): ",
      "Tipo de memoria (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM): ",
      "Memory type (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM): ",
      "Type de mémoire (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM): "}},
    {{"Adreça final més gran que FFFFFF.",
      "Dirección final mayor que FFFFFF.",
      "End address greater than FFFFFF.",
      "Adresse finale supérieure à FFFFFF."}},
    {{"No es pot crear un bloc nou.",
      "No se puede crear un bloque nuevo.",
      "Unable to create a new block.",
      "Impossible de créer un nouveau bloc."}},
    {{"No es pot ampliar el bloc de destinació.",
      "No se puede ampliar el bloque de destino.",
      "Can't extend destination block.",
      "Impossible d'agrandir le bloc de destination."}},  // 15
    {{"Bloc massa gran per cabre a la memòria !",
      "Bloque demasiado grande para caber en memoria !",
      "Block size to large to fit in memory !",
      "Bloc trop grand pour tenir en mémoire !"}},
    {{"ERROR no definit !",
      "ERROR no definido !",
      "Undefined ERROR !",
      "ERREUR non définie !"}},
    {{"ELIMINAR UN BLOC DE MEMORIA",
      "ELIMINAR UN BLOQUE DE MEMORIA",
      "DELETE MEMORY BLOCK",
      "SUPPRESSION D'UN BLOC MÉMOIRE"}},
    {{"Adreça no assignada !",
      "Dirección no asignada !",
      "Non assigned address !",
      "Adresse non assignée !"}},
    {{"Les dues adreces han de ser del mateix bloc !",
      "Las dos direcciones deben ser del mismo bloque !",
      "Both addresses should be into the same block !",
      "Les deux adresses doivent être dans le même bloc !"}},  // 20
    {{"Confirmeu els límits (S/N)? ",
      "¿Confirma los límites (S/N)? ",
      "Limit confirmation (Y/N)? ",
      "Confirmez les limites (O/N)? "}},
    {{"MOURE MEMORIA",
      "MOVER MEMORIA",
      "MOVE MEMORY",
      "DÉPLACEMENT DE MÉMOIRE"}},
    {{"Nom incorrecte.",
      "Nombre incorrecto.",
      "Unproper name.",
      "Nom incorrect."}},
    {{"Adreça de destinació: ",
      "Dirección de destino: ",
      "Destination address: ",
      "Adresse de destination: "}},
    {{"El bloc no es pot encavalcar amb un altre !",
      "El bloque no puede solaparse con otro !",
      "The block can't be overlapped with another !",
      "Le bloc ne peut pas chevaucher un autre bloc !"}},  // 25
    {{"Zona de memòria ocupada !",
      "Zona de memoria ocupada !",
      "Memory zone occuppied !",
      "Zone de mémoire occupée !"}},
    {{"Confirmació (S/N)? ",
      "¿Confirmación (S/N)? ",
      "Confirmation (Y/N)? ",
      "Confirmation (O/N)? "}},
    {{"DESAR EL MAPA DE MEMORIA",
      "GUARDAR EL MAPA DE MEMORIA",
      "SAVE MEMORY MAP",
      "SAUVEGARDE DE LA CARTE MÉMOIRE"}},
    {{"Nom del fitxer [.MEM]: ",
      "Nombre fichero [.MEM]: ",
      "File name [.MEM]: ",
      "Nom du fichier [.MEM]: "}},
    {{"ERROR en crear aquest fitxer !",
      "ERROR al crear este fichero !",
      "ERROR on creating this file !",
      "ERREUR à la création de ce fichier !"}},  // 30
    {{"Mapa de memòria no definit !",
      "Mapa de memoria no definido !",
      "Memory map not defined !",
      "Carte mémoire non définie !"}},
    {{"LLEGIR UN MAPA DE MEMORIA",
      "LEER UN MAPA DE MEMORIA",
      "LOAD MEMORY MAP",
      "LECTURE D'UNE CARTE MÉMOIRE"}},
}};
static_assert(texts.size() == static_cast<std::size_t>(block_text::load_title) + 1);

// Window 7 and the rectangle saved under it: the window with its frame.
constexpr platform::rect listing_under{45, 1, 80, 10};
constexpr int listing_width = 34;     // the columns of window 7
constexpr int area_top = 3;           // the five-row area of the blocks: rows 3 to 7 of window 7
constexpr int area_rows = 5;
constexpr int prompt_row = area_top + area_rows;  // "Press any key..." below the area
constexpr int prompt_column = 10;
constexpr int empty_row = area_top + area_rows / 2;  // "EMPTY MEMORY " in the middle of the area
constexpr std::string_view listing_dashes = " --------------------------------";

constexpr int address_field = 6;
constexpr int value_field = 2;
constexpr int name_field = 9;
constexpr int file_field = 50;
constexpr int end_column = 45;        // the "End address: " field on row 3
// The buffer a file name lives in, terminator included: a name too long for an
// extension is taken as it stands.
constexpr std::size_t file_name_capacity = 80;
// The longest block the dialogs handle: 65535 bytes (last - first below 65535).
constexpr std::uint32_t longest_span = 65535;
// The status row shows a message from column 5 to the end of the row.
constexpr std::size_t status_row_width = 76;

// The memory types of BLOCKS Add, in the order of the question's keys 1 to 4.
struct type_key_row {
    char key;
    std::uint8_t type;
};
constexpr std::array<type_key_row, 4> type_keys{{
    {.key = '1', .type = machine::block_rom},
    {.key = '2', .type = machine::block_ram},
    {.key = '3', .type = machine::block_supervisor | machine::block_rom},
    {.key = '4', .type = machine::block_supervisor | machine::block_ram},
}};
// The answers of the type question: the four digits and ESC, the same in every language.
constexpr std::array<answer_row, 5> type_answers{{
    {{'1', '1', '1', '1'}},
    {{'2', '2', '2', '2'}},
    {{'3', '3', '3', '3'}},
    {{'4', '4', '4', '4'}},
    {{platform::key::esc, platform::key::esc, platform::key::esc, platform::key::esc}},
}};

// The messages of a failed fill_memory, by status; any other status is undefined.
struct fill_message_row {
    common::status_code status;
    block_text text;
};
constexpr std::array<fill_message_row, 4> fill_messages{{
    {.status = st::block_overlaps,       .text = block_text::cannot_create},
    {.status = st::end_address_overflow, .text = block_text::end_past_space},
    {.status = st::cannot_extend_block,  .text = block_text::cannot_extend},
    {.status = st::store_limit,          .text = block_text::too_large_for_store},
}};

std::string_view text(const voskar_state& state, block_text row) { return block_message(state, row); }

void show_literal(voskar_state& state, std::string_view message) {
    show_status(state.context, st::literal_text, message);
}
void show_text(voskar_state& state, block_text row) { show_literal(state, text(state, row)); }

// A name or a line from a file as the screen may show it: one cell a byte,
// tabs as blanks, control characters and bytes outside ASCII as '?'.
std::string printable(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        out += c == '\t' ? ' ' : byte < 0x20 || byte >= 0x7F ? '?' : c;
    }
    return out;
}

// "%06lX" of an address.
std::string hex6(std::uint32_t address) {
    std::array<char, 16> out{};
    std::snprintf(out.data(), out.size(), "%06" PRIX32, address);
    return out.data();
}

// The value of a padded field of hexadecimal digits.
std::uint32_t field_value(std::string_view digits) {
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

// One row of the listing: " %-8s  %06lX  %06lX   %-5s", cut to the window's width.
std::string listing_line(const machine::memory_block& block) {
    std::string name = printable(block.name_view());
    if (name.size() < 8) name.resize(8, ' ');
    std::string type(machine::block_type_name(block.type));
    if (type.empty()) type = "*****";
    type.resize(std::max<std::size_t>(type.size(), 5), ' ');
    std::string line = " " + name + "  " + hex6(block.first_address) + "  " + hex6(block.last_address) + "   " + type;
    line.resize(std::min<std::size_t>(line.size(), listing_width));
    return line;
}

// What a field came back with.
enum class answer { given, empty, cancelled };

answer ask_field(voskar_state& state, int column, int row, std::string& buffer, int length, std::uint8_t classes,
                 block_text prompt, bool pad) {
    read_field(state.context, column, row, buffer, length, classes, text(state, prompt), pad);
    if (field_cancelled(buffer)) return answer::cancelled;
    if (field_empty(buffer)) return answer::empty;
    return answer::given;
}

// Blanks a row of the dialog area from column 5.
void clear_row(voskar_state& state, int row) {
    platform::screen& s = state.context.screen();
    platform::go_to(s, 5, row);
    platform::clear_to_end_of_line(s);
}

void clear_question_rows(voskar_state& state) {
    clear_row(state, 3);
    clear_row(state, 4);
}

// An address range of the dialogs: the initial address at (5,3), the end
// address at (45,3). Nothing after ESC; an empty answer beeps and gives an empty range.
struct address_range {
    std::uint32_t initial = 0;
    std::uint32_t end = 0;
};
enum class range_answer { given, empty, cancelled };

range_answer ask_range(voskar_state& state, address_range& range) {
    std::string initial;
    answer a = ask_field(state, 5, 3, initial, address_field, field_class::hex_digits, block_text::initial_prompt, true);
    std::string end;
    if (a == answer::given)
        a = ask_field(state, end_column, 3, end, address_field, field_class::hex_digits, block_text::end_prompt, true);
    if (a == answer::cancelled) return range_answer::cancelled;
    if (a == answer::empty) {
        error_beep(state.context);
        return range_answer::empty;
    }
    range.initial = field_value(initial);
    range.end = field_value(end);
    return range_answer::given;
}

// The main screen shows memory that a dialog changed: the disassembly and
// window 9 are drawn again when nothing covers them.
void refresh_after_change(voskar_state& state) {
    if (state.main_screen_intact) refresh_main_screen(state, state.page.first);
}

// Ends a dialog that showed the listing: window 7's area back, the dialog area cleared.
common::status_code end_listing_dialog(voskar_state& state, const block_listing& listing, bool changed,
                                       common::status_code status) {
    close_block_listing(state, listing);
    open_window(state.context, dialog_window, no_frame, "");
    platform::clear_window(state.context.screen());
    if (changed) refresh_after_change(state);
    restore_window(state.context, listing.window);
    return status;
}

// ---------------------------------------------------------------- BLOCKS Add

// The name of a new block: letters, upper-cased, not a block's yet. Nothing after ESC.
std::optional<std::string> ask_new_name(voskar_state& state) {
    for (;;) {
        clear_row(state, 4);
        std::string name;
        const answer a = ask_field(state, 5, 4, name, name_field, field_class::letters, block_text::name_prompt, false);
        if (a == answer::cancelled) return std::nullopt;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (state.machine.memory.find_block_by_name(name) == nullptr) return name;
        show_text(state, block_text::existing_name);
    }
}

// The type of a new block from one key 1 to 4. Nothing after ESC.
std::optional<std::uint8_t> ask_type(voskar_state& state) {
    clear_row(state, 4);
    platform::put_text_at(state.context.screen(), 5, 4, text(state, block_text::type_prompt));
    const platform::key_code k = wait_key(state.context, static_cast<int>(type_answers.size()), type_answers, true);
    const char c = static_cast<char>(platform::key_character(k));
    for (const type_key_row& row : type_keys)
        if (row.key == c) return row.type;
    return std::nullopt;
}

// True when the range touches no block: neither end lies in one and none begins inside.
bool range_is_new(const machine::memory_map& memory, const address_range& range) {
    if (memory.find_block(range.initial) != nullptr || memory.find_block(range.end) != nullptr) return false;
    return std::none_of(memory.blocks().begin(), memory.blocks().end(), [&](const machine::memory_block& b) {
        return b.first_address >= range.initial && b.first_address <= range.end;
    });
}

// ---------------------------------------------------------------- BLOCKS Load

// The memory map as it stood, to put back when a file gives no block at all.
struct map_snapshot {
    std::vector<machine::memory_block> blocks;  // in store order
    std::vector<std::uint8_t> store;            // the used part of the store
    port_table ports;
};

map_snapshot take_snapshot(const voskar_state& state) {
    const machine::memory_map& memory = state.machine.memory;
    map_snapshot snapshot{.blocks = {memory.blocks().begin(), memory.blocks().end()},
                          .store = {memory.store().begin(), memory.store().begin() + memory.next_free_index()},
                          .ports = state.ports};
    std::sort(snapshot.blocks.begin(), snapshot.blocks.end(),
              [](const machine::memory_block& a, const machine::memory_block& b) { return a.first_index < b.first_index; });
    return snapshot;
}

// Builds the blocks again in their store order with their types and bytes, and
// the port table as it was.
void put_back(voskar_state& state, const map_snapshot& snapshot) {
    machine::memory_map& memory = state.machine.memory;
    memory.clear();
    for (const machine::memory_block& old : snapshot.blocks) {
        if (memory.create_block(old.name_view(), old.first_address, old.size()) != st::ok) continue;
        machine::memory_block* block = memory.find_block(old.first_address);
        block->type = old.type;
        std::copy_n(snapshot.store.begin() + old.first_index, old.size(), memory.store().begin() + block->first_index);
    }
    state.ports = snapshot.ports;
    state.ports.tell_memory(memory);
}

// A file name field at (5,3) with ".MEM" added when the name has none; nothing after ESC.
std::optional<std::string> ask_file_name(voskar_state& state) {
    for (;;) {
        clear_question_rows(state);
        std::string name;
        const answer a = ask_field(state, 5, 3, name, file_field, field_class::printable, block_text::file_prompt, false);
        if (a == answer::cancelled) return std::nullopt;
        if (a == answer::given) {
            common::add_default_extension(name, ".MEM", file_name_capacity);
            return name;
        }
        error_beep(state.context);
    }
}

common::status_code end_file_dialog(voskar_state& state, common::status_code status) {
    platform::clear_window(state.context.screen());
    return status;
}

}  // namespace

std::string_view block_message(const voskar_state& state, block_text row) {
    return common::message(texts, static_cast<std::size_t>(row), state.context.language);
}

std::span<const common::catalog_row> block_dialogs_catalog() { return texts; }

// ---------------------------------------------------------------- the map file host

void voskar_map_host::load_port(std::uint32_t address, char type_letter, char view_letter) {
    ui::load_port(state_, address, type_letter, view_letter);
}

bool voskar_map_host::save_ports(std::FILE* file) { return ui::save_ports(state_, file) == st::ok; }

void voskar_map_host::report(machine::map_file_problem problem, std::string_view name, long) {
    if (problem == machine::map_file_problem::unreadable_record) {
        if (unreadable_shown_) return;
        unreadable_shown_ = true;
    }
    const std::string_view message = startup_text(
        problem == machine::map_file_problem::block_too_long ? startup_row::block_too_long : startup_row::block_not_created,
        state_.context.language);
    // A name too long for the row is cut, so that the message never runs on under
    // "Press any key..." or scrolls the box.
    const std::size_t fixed = common::character_count(message) - 2;  // all but the "%s"
    const std::size_t room = fixed < status_row_width ? status_row_width - fixed : 0;
    std::string shown = printable(name);
    shown.resize(std::min(shown.size(), room));
    show_literal(state_, common::fill_in(message, shown));
}

// ---------------------------------------------------------------- the listing

void list_blocks(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    open_window(ctx, memory_frame_window, no_frame, "");
    platform::clear_window(s);
    platform::high_intensity(s);
    platform::put_text_at(s, 1, 1, text(state, block_text::listing_header));
    platform::low_intensity(s);
    platform::put_text_at(s, 1, 2, listing_dashes);

    const std::span<const machine::memory_block> blocks = state.machine.memory.blocks();
    if (blocks.empty()) platform::put_text_at(s, prompt_column, empty_row, text(state, block_text::empty_memory));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i >= area_rows && i % area_rows == 0) {
            platform::put_text_at(s, prompt_column, prompt_row, text(state, block_text::press_any_key));
            const platform::key_code k = ctx.console.get_key();
            platform::go_to(s, 1, prompt_row);
            platform::clear_to_end_of_line(s);
            if (platform::key_character(k) == 27) break;
        }
        // The area scrolls: it shows the last five blocks listed.
        const std::size_t top = i < area_rows ? 0 : i - (area_rows - 1);
        for (std::size_t k = top; k <= i; ++k) {
            const int row = area_top + static_cast<int>(k - top);
            platform::go_to(s, 1, row);
            platform::clear_to_end_of_line(s);
            platform::put_text(s, listing_line(blocks[k]));
        }
    }
    restore_window(ctx, before);
}

void open_block_listing(voskar_state& state, block_listing& saved) {
    console_context& ctx = state.context;
    saved.window = save_window(ctx);
    save_area(ctx, listing_under, saved.under);
    open_window(ctx, memory_frame_window, single_frame, text(state, block_text::information_title));
    restore_window(ctx, saved.window);
    list_blocks(state);
}

void close_block_listing(voskar_state& state, const block_listing& saved) {
    restore_area(state.context, saved.under);
    restore_window(state.context, saved.window);
}

void show_fill_failure(voskar_state& state, common::status_code status) {
    block_text row = block_text::undefined_error;
    for (const fill_message_row& m : fill_messages)
        if (m.status == status) row = m.text;
    show_text(state, row);
}

// ---------------------------------------------------------------- the dialogs

common::status_code blocks_view_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    block_listing listing;
    open_block_listing(state, listing);
    open_window(ctx, memory_frame_window, no_frame, "");
    platform::put_text_at(ctx.screen(), prompt_column, prompt_row, text(state, block_text::press_any_key));
    ctx.console.get_key();
    close_block_listing(state, listing);
    return st::ok;
}

common::status_code blocks_add_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    machine::memory_map& memory = state.machine.memory;
    block_listing listing;
    open_block_listing(state, listing);
    open_dialog_area(ctx, text(state, block_text::add_title));
    bool changed = false;
    for (;;) {
        clear_question_rows(state);
        address_range range;
        const range_answer got = ask_range(state, range);
        if (got == range_answer::cancelled) break;
        if (got == range_answer::empty) continue;
        if (range.initial > range.end) {
            show_text(state, block_text::impossible_limits);
            continue;
        }
        if (range.end - range.initial >= longest_span) {
            show_text(state, block_text::block_too_large);
            continue;
        }
        const bool fresh = range_is_new(memory, range);
        std::string value;
        const answer a = ask_field(state, 5, 4, value, value_field, field_class::hex_digits, block_text::value_prompt, true);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(ctx);
            continue;
        }
        std::string name;
        std::uint8_t type = 0;
        if (fresh) {
            const std::optional<std::string> new_name = ask_new_name(state);
            if (!new_name) break;
            const std::optional<std::uint8_t> new_type = ask_type(state);
            if (!new_type) break;
            name = *new_name;
            type = *new_type;
        }
        const common::status_code status =
            memory.fill_memory(range.initial, range.end - range.initial + 1, static_cast<std::uint8_t>(field_value(value)));
        changed = true;  // a failed fill may have grown a block before it stopped
        if (status != st::ok) {
            show_fill_failure(state, status);
        } else if (fresh) {
            if (machine::memory_block* block = memory.find_block(range.initial + (range.end - range.initial) / 2)) {
                block->set_name(name);
                block->type = type;
            }
        }
        list_blocks(state);
    }
    return end_listing_dialog(state, listing, changed, st::ok);
}

common::status_code blocks_delete_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    machine::memory_map& memory = state.machine.memory;
    block_listing listing;
    open_block_listing(state, listing);
    open_dialog_area(ctx, text(state, block_text::delete_title));
    for (;;) {
        clear_question_rows(state);
        address_range range;
        const range_answer got = ask_range(state, range);
        if (got == range_answer::cancelled) break;
        if (got == range_answer::empty) continue;
        const machine::memory_block* block = memory.find_block(range.initial);
        if (range.initial > range.end) {
            show_text(state, block_text::impossible_limits);
        } else if (block == nullptr) {
            show_text(state, block_text::not_assigned);
        } else if (range.end > block->last_address) {
            show_text(state, block_text::not_same_block);
        } else if (range.end - range.initial >= longest_span) {
            show_text(state, block_text::block_too_large);
        } else if (is_yes(ctx, ask_key(ctx, text(state, block_text::limit_question), yes_no_rows, yes_no_table))) {
            const common::status_code status = memory.remove_bytes(range.initial, range.end - range.initial + 1);
            return end_listing_dialog(state, listing, true, status);
        }
    }
    return end_listing_dialog(state, listing, false, st::ok);
}

common::status_code blocks_move_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    machine::memory_map& memory = state.machine.memory;
    block_listing listing;
    open_block_listing(state, listing);
    open_dialog_area(ctx, text(state, block_text::move_title));
    bool changed = false;
    for (;;) {
        clear_question_rows(state);
        std::string name;
        const answer a = ask_field(state, 5, 3, name, name_field, field_class::letters | field_class::hex_digits,
                                   block_text::name_prompt, false);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(ctx);
            continue;
        }
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        machine::memory_block* block = memory.find_block_by_name(name);
        if (block == nullptr) {
            show_text(state, block_text::unproper_name);
            continue;
        }
        std::string field;
        const answer d = ask_field(state, 5, 4, field, address_field, field_class::hex_digits,
                                   block_text::destination_prompt, true);
        if (d == answer::cancelled) break;
        if (d == answer::empty) {
            error_beep(ctx);
            continue;
        }
        const std::uint32_t destination = field_value(field);
        const std::int64_t new_last =
            std::int64_t{block->last_address} + destination - std::int64_t{block->first_address};
        if (new_last > machine::highest_address) {
            show_status(ctx, st::end_address_overflow, "");
            continue;
        }
        if (block->contains(destination)) {
            const auto next = std::find_if(memory.blocks().begin(), memory.blocks().end(), [&](const auto& b) {
                return b.first_address > block->last_address;
            });
            if (next != memory.blocks().end() && next->first_address <= new_last) {
                show_text(state, block_text::cannot_overlap);
                continue;
            }
        } else {
            machine::memory_block* before = nullptr;
            machine::memory_block* after = nullptr;
            if (memory.find_neighbours(destination, before, after) != st::ok ||
                (after != nullptr && after->first_address <= new_last)) {
                show_text(state, block_text::zone_occupied);
                continue;
            }
        }
        if (!is_yes(ctx, ask_key(ctx, text(state, block_text::confirm_question), yes_no_rows, yes_no_table))) continue;
        const common::status_code status = memory.relocate_block(*block, destination);
        if (status != st::ok) {
            show_status(ctx, status, "");
            continue;
        }
        changed = true;
        list_blocks(state);
    }
    return end_listing_dialog(state, listing, changed, st::ok);
}

common::status_code blocks_save_dialog(voskar_state& state) {
    open_dialog_area(state.context, text(state, block_text::save_title));
    for (;;) {
        const std::optional<std::string> name = ask_file_name(state);
        if (!name) return end_file_dialog(state, st::ok);
        // Checked before the file is made, so that an existing file is not emptied for nothing.
        if (!state.machine.memory.has_blocks()) {
            show_text(state, block_text::map_not_defined);
            continue;
        }
        const platform::file_handle file = platform::open_file(*name, platform::file_mode::write);
        if (!file) {
            show_text(state, block_text::file_error);
            continue;
        }
        voskar_map_host host(state);
        common::status_code status = machine::write_map_file(state.machine.memory, file.get(), &host);
        if (status == st::ok && (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0))
            status = st::file_cannot_be_opened;
        return end_file_dialog(state, status);
    }
}

common::status_code blocks_load_dialog(voskar_state& state) {
    open_dialog_area(state.context, text(state, block_text::load_title));
    for (;;) {
        const std::optional<std::string> name = ask_file_name(state);
        if (!name) return end_file_dialog(state, st::ok);
        const platform::file_handle file = platform::open_file(*name, platform::file_mode::read);
        if (!file) {
            show_text(state, block_text::file_error);
            continue;
        }
        const map_snapshot before = take_snapshot(state);
        voskar_map_host host(state);
        if (machine::read_map_file(state.machine.memory, file.get(), &host) != 0) {
            // A file without a single block would leave no memory at all: the map,
            // its contents and the ports stay as they were.
            put_back(state, before);
            show_text(state, block_text::map_not_defined);
        }
        end_file_dialog(state, st::ok);
        draw_ports_window(state);
        refresh_after_change(state);
        return st::ok;
    }
}

}  // namespace ui
