// The SYSTEM Load and SYSTEM Save dialogs.
#include "simulator/ui/s28_dialogs.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/file_names.h"
#include "platform/screen.h"
#include "simulator/machine/s28_file.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;

enum class s28_row : std::uint8_t {
    read_title,    // "READ FROM DISK"
    file_prompt,   // "File name (.S28): "
    loading,       // "Loading the file "
    save_title,    // "MEMORY SAVE TO DISK"
    first_prompt,  // "Initial address: "
    last_prompt,   // "End address: "
    saving,        // "Transfering memory to file "
};

// A file name prompt at column 5 may be 25 characters at most: the 50-character
// field after it must end before column 80, where writing would move to the next row.
constexpr std::array<catalog_row, 7> s28_texts{{
    {{"LECTURA DES DEL DISC",
      "LECTURA DESDE DISCO",
      "READ FROM DISK",
      "LECTURE DEPUIS LE DISQUE"}},
    {{"Nom del fitxer (.S28): ",
      "Nombre fichero (.S28): ",
      "File name (.S28): ",
      "Nom du fichier (.S28): "}},
    {{"Carregant el fitxer ",
      "Cargando el fichero ",
      "Loading the file ",
      "Chargement du fichier "}},
    {{"DESAR LA MEMORIA AL DISC",
      "GUARDAR LA MEMORIA EN DISCO",
      "MEMORY SAVE TO DISK",
      "SAUVEGARDE DE LA MÉMOIRE SUR DISQUE"}},
    // 4
    {{"Adreça inicial: ",
      "Dirección inicial: ",
      "Initial address: ",
      "Adresse initiale: "}},
    {{"Adreça final: ",
      "Dirección final: ",
      "End address: ",
      "Adresse finale: "}},
    {{"Transferint la memòria al fitxer ",
      "Transfiriendo la memoria al fichero ",
      "Transfering memory to file ",
      "Transfert de la mémoire vers le fichier "}},
}};

constexpr int name_field_length = 50;
constexpr int address_field_length = 6;
// The buffer the name lives in, terminator included: a name too long for an
// extension is taken as it stands.
constexpr std::size_t name_capacity = 80;

std::string_view text(const voskar_state& state, s28_row row) {
    return common::message(s28_texts, static_cast<std::size_t>(row), state.context.language);
}

// What a field came back with.
enum class answer { given, empty, cancelled };

answer read_answer(voskar_state& state, int column, int row, std::string& buffer, int length,
                   std::uint8_t classes, s28_row prompt, bool pad) {
    read_field(state.context, column, row, buffer, length, classes, text(state, prompt), pad);
    if (field_cancelled(buffer)) return answer::cancelled;
    if (field_empty(buffer)) return answer::empty;
    return answer::given;
}

// Writes the notice and the file name at column 5 of row 3, blinking.
void show_busy(voskar_state& state, s28_row notice, std::string_view name) {
    platform::screen& s = state.context.screen();
    const std::uint8_t normal = s.attribute;
    platform::set_attribute(s, normal | platform::attribute_blink);
    platform::put_text_at(s, 5, 3, std::string(text(state, notice)) + std::string(name));
    platform::set_attribute(s, normal);
}

// The address of a padded field of hexadecimal digits.
std::uint32_t hex_address(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace

std::span<const common::catalog_row> s28_dialog_catalog() { return s28_texts; }

common::status_code system_load_dialog(voskar_state& state) {
    open_dialog_area(state.context, text(state, s28_row::read_title));
    std::string name;
    for (;;) {
        const answer a = read_answer(state, 5, 3, name, name_field_length, field_class::printable,
                                     s28_row::file_prompt, false);
        if (a == answer::cancelled) {
            platform::clear_window(state.context.screen());
            return common::status::ok;
        }
        if (a == answer::given) break;
        error_beep(state.context);
    }
    common::add_default_extension(name, ".S28", name_capacity);
    platform::clear_window(state.context.screen());
    show_busy(state, s28_row::loading, name);
    return machine::load_s28(state.machine.memory, name);
}

common::status_code system_save_dialog(voskar_state& state) {
    platform::screen& s = state.context.screen();
    for (;;) {
        open_dialog_area(state.context, text(state, s28_row::save_title));
        std::string first;
        std::string last;
        std::string name;
        answer a = read_answer(state, 5, 3, first, address_field_length, field_class::hex_digits,
                               s28_row::first_prompt, true);
        if (a == answer::given)
            a = read_answer(state, 45, 3, last, address_field_length, field_class::hex_digits,
                            s28_row::last_prompt, true);
        if (a == answer::given)
            a = read_answer(state, 5, 4, name, name_field_length, field_class::printable,
                            s28_row::file_prompt, false);
        if (a == answer::cancelled) {
            platform::clear_window(s);
            return common::status::ok;
        }
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        common::add_default_extension(name, ".s28", name_capacity);
        for (int row : {3, 4}) {
            platform::go_to(s, 1, row);
            platform::clear_to_end_of_line(s);
        }
        show_busy(state, s28_row::saving, name);
        const common::status_code status =
            machine::save_s28(state.machine.memory, name, hex_address(first), hex_address(last));
        if (status == common::status::ok) {
            platform::clear_window(s);
            return status;
        }
        show_status(state.context, status, "");
    }
}

}  // namespace ui
