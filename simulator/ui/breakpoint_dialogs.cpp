// The BREAKPTS dialogs.
#include "simulator/ui/breakpoint_dialogs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;
namespace st = common::status;

enum class bp_row : std::uint8_t {
    title,               // "BREAKPOINTS"
    header,              // " NUM. ADDR. CNT. ..."
    press_any_key,       // "Press any key..."
    definition_title,    // "BREAKPOINT DEFINITION"
    address_prompt,      // "Breakpoint address: "
    table_full,          // "Breakpoint table is full."
    not_mapped,          // "Address not mapped !"
    counter_prompt,      // "Counter: "
    delete_title,        // "DELETE BREAKPOINTS"
    number_prompt,       // "Breakpoint number (* = All): "
    unvalid_number,      // "Unvalid number !"
    confirm_deletion,    // "Confirm deletion (Y/N)?"
    activation_title,    // "BREAKPOINT ACTIVATION"
    inhibit_question,    // "Breakpoint active. Do you want to inhibit it (Y/N)? "
    activate_question,   // "Breakpoint inactive. Do you want to active it (Y/N)? "
    reset_title,         // "BREAKPOINT RESET"
    not_defined,         // "Breakpoint not defined !"
};

constexpr std::array<catalog_row, 17> breakpoint_texts{{
    {{"PUNTS D'ATURADA",
      "PUNTOS DE PARADA",
      "BREAKPOINTS",
      "POINTS D'ARRET"}},
    {{" NUM. ADR. CMP. ADR. CMP. ADR. CMP. ADR. CMP. EST.",
      " NUM. DIR. CNT. DIR. CNT. DIR. CNT. DIR. CNT. EST.",
      " NUM. ADDR. CNT. ADDR. CNT. ADDR. CNT. ADDR. CNT. STA.",
      " NUM. ADR. CPT. ADR. CPT. ADR. CPT. ADR. CPT. ÉTAT"}},
    {{"Premeu una tecla...",
      "Pulse una tecla...",
      "Press any key...",
      "Appuyez sur une touche..."}},
    {{"DEFINICIO DE PUNTS D'ATURADA",
      "DEFINICION DE PUNTOS DE PARADA",
      "BREAKPOINT DEFINITION",
      "DÉFINITION DES POINTS D'ARRET"}},
    // 4
    {{"Adreça del punt de ruptura: ",
      "Dirección del punto de ruptura: ",
      "Breakpoint address: ",
      "Adresse du point d'arrêt: "}},
    {{"La taula de punts de ruptura és plena.",
      "La tabla de puntos de ruptura está llena.",
      "Breakpoint table is full.",
      "La table des points d'arrêt est pleine."}},
    {{"Adreça fora dels blocs de memòria !",
      "Dirección fuera de los bloques de memoria !",
      "Address not mapped !",
      "Adresse hors des blocs de mémoire !"}},
    {{"Comptador: ",
      "Contador: ",
      "Counter: ",
      "Compteur: "}},
    // 8
    {{"ESBORRAR PUNTS D'ATURADA",
      "BORRAR PUNTOS DE PARADA",
      "DELETE BREAKPOINTS",
      "SUPPRESSION DES POINTS D'ARRET"}},
    {{"Número del punt de ruptura (* = Tots): ",
      "Número del punto de ruptura (* = Todos): ",
      "Breakpoint number (* = All): ",
      "Numéro du point d'arrêt (* = Tous): "}},
    {{"Número no vàlid !",
      "Número no válido !",
      "Unvalid number !",
      "Numéro non valide !"}},
    {{"Confirmeu l'esborrat (S/N)?",
      "Confirmar el borrado (S/N)?",
      "Confirm deletion (Y/N)?",
      "Confirmer la suppression (O/N)?"}},
    // 12
    {{"ACTIVACIO DE PUNTS D'ATURADA",
      "ACTIVACION DE PUNTOS DE PARADA",
      "BREAKPOINT ACTIVATION",
      "ACTIVATION DES POINTS D'ARRET"}},
    {{"Punt de ruptura actiu. Voleu inhibir-lo (S/N)? ",
      "Punto de ruptura activo. ¿Desea inhibirlo (S/N)? ",
      "Breakpoint active. Do you want to inhibit it (Y/N)? ",
      "Point d'arrêt actif. Voulez-vous l'inhiber (O/N)? "}},
    {{"Punt de ruptura inactiu. Voleu activar-lo (S/N)? ",
      "Punto de ruptura inactivo. ¿Desea activarlo (S/N)? ",
      "Breakpoint inactive. Do you want to active it (Y/N)? ",
      "Point d'arrêt inactif. Voulez-vous l'activer (O/N)? "}},
    {{"REINICI DE PUNTS D'ATURADA",
      "REINICIO DE PUNTOS DE PARADA",
      "BREAKPOINT RESET",
      "RÉINITIALISATION DES POINTS D'ARRET"}},
    // 16
    {{"Punt de ruptura no definit !",
      "Punto de ruptura no definido !",
      "Breakpoint not defined !",
      "Point d'arrêt non défini !"}},
}};

// The state words of the listing, the same in every language.
constexpr std::string_view on_word = "ON";
constexpr std::string_view off_word = "OFF";

// Row 2 of the listing: a blank and 59 dashes.
constexpr int header_dashes = 59;
// The first row of breakpoints in window 10.
constexpr int first_listed_row = 3;
// The character between two conditions on row 4 of the definition: CP437 0xEF, "and".
constexpr char and_sign = '\xEF';

constexpr int address_length = 6;
constexpr int counter_length = 4;
constexpr int number_length = 2;

std::string_view text(const voskar_state& state, bp_row row) {
    return common::message(breakpoint_texts, static_cast<std::size_t>(row), state.context.language);
}

// Window 10 with its frame, in screen coordinates.
platform::rect framed_area() {
    const platform::rect inside = window_table[breakpoint_window].area;
    return {inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1};
}

// What a command saves on entry and puts back on every way out.
struct saved_screen {
    platform::saved_rect under;      // window 10 with its frame
    platform::window_state window;   // the caller's window, attribute and cursor
};

saved_screen save_screen(const voskar_state& state) {
    saved_screen saved;
    save_area(state.context, framed_area(), saved.under);
    saved.window = save_window(state.context);
    return saved;
}

// Puts window 10's area and the caller's window back; with `dialog_used`
// window 2 is cleared first.
void restore_screen(voskar_state& state, const saved_screen& saved, bool dialog_used) {
    if (dialog_used) {
        open_window(state.context, dialog_window, no_frame, "");
        platform::clear_window(state.context.screen());
    }
    restore_area(state.context, saved.under);
    restore_window(state.context, saved.window);
}

// Makes window 2 current again after the listing in window 10.
void use_dialog_area(voskar_state& state) { open_window(state.context, dialog_window, no_frame, ""); }

// Blanks row `row` of the current window.
void clear_row(voskar_state& state, int row) {
    platform::go_to(state.context.screen(), 1, row);
    platform::clear_to_end_of_line(state.context.screen());
}

void write_header(voskar_state& state) {
    platform::screen& s = state.context.screen();
    platform::go_to(s, 1, 1);
    platform::high_intensity(s);
    platform::put_text(s, text(state, bp_row::header));
    platform::low_intensity(s);
    platform::go_to(s, 1, 2);
    platform::put_cp437(s, " " + std::string(header_dashes, '-'));
}

// " %3d", the four conditions as " %06lX" and " %4d ", then " ON" or " OFF".
std::string listing_row(int number, const breakpoint& b) {
    char piece[32];
    std::snprintf(piece, sizeof piece, " %3d", number);
    std::string row = piece;
    for (const breakpoint_condition& c : b.conditions) {
        std::snprintf(piece, sizeof piece, " %06lX %4d ", static_cast<unsigned long>(c.address & 0xFFFFFF),
                      static_cast<int>(c.remaining));
        row += piece;
    }
    row += ' ';
    row += b.on() ? on_word : off_word;
    return row;
}

// "Press any key..." on the last row of the current window.
void press_any_key(voskar_state& state) {
    platform::screen& s = state.context.screen();
    platform::go_to(s, 2, platform::window_height(s));
    platform::put_text(s, text(state, bp_row::press_any_key));
}

// The value of a field of digits in the base; false for anything else.
bool field_value(std::string_view digits, int base, std::uint32_t& value) {
    if (digits.empty()) return false;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    return error == std::errc{} && stop == end;
}

// What a field came back with.
enum class answer { given, empty, cancelled };

answer read_answer(voskar_state& state, int column, int row, std::string& buffer, int length,
                   std::uint8_t classes, bp_row prompt, bool pad) {
    read_field(state.context, column, row, buffer, length, classes, text(state, prompt), pad);
    if (field_cancelled(buffer)) return answer::cancelled;
    if (field_empty(buffer)) return answer::empty;
    return answer::given;
}

// One condition as row 4 of the definition shows it: "   %06lX(%03d)" for the
// first, " ∩ %06lX(%03d)" for the next ones.
std::string condition_text(int index, const breakpoint_condition& c) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%06lX(%03d)", static_cast<unsigned long>(c.address), static_cast<int>(c.initial));
    return (index == 0 ? std::string("   ") : std::string{' ', and_sign, ' '}) + shown;
}

// How the definition of one breakpoint ended.
enum class definition { complete, nothing, cancelled };

// Asks the conditions of one breakpoint on rows 3 and 4 of window 2.
definition define_breakpoint(voskar_state& state, breakpoint& record) {
    platform::screen& s = state.context.screen();
    int entered = 0;
    int shown_column = 5;  // where row 4 goes on: 5 + 14 per condition while counts stay below 1000
    while (entered < conditions_per_breakpoint) {
        clear_row(state, 3);
        std::string digits;
        const answer a = read_answer(state, 5, 3, digits, address_length, field_class::hex_digits,
                                     bp_row::address_prompt, true);
        if (a == answer::cancelled) return definition::cancelled;
        if (a == answer::empty) break;
        std::uint32_t address = 0;
        field_value(digits, 16, address);
        if (state.machine.memory.find_block(address) == nullptr) {
            show_status(state.context, st::literal_text, text(state, bp_row::not_mapped));
            continue;
        }
        std::string counter;
        const answer c = read_answer(state, 55, 3, counter, counter_length, field_class::digits,
                                     bp_row::counter_prompt, true);
        if (c == answer::cancelled) return definition::cancelled;
        std::uint32_t count = 1;
        if (c == answer::given) field_value(counter, 10, count);
        breakpoint_condition& condition = record.conditions[static_cast<std::size_t>(entered)];
        condition = {.address = address,
                     .remaining = static_cast<std::uint16_t>(count),
                     .status = breakpoint_on,
                     .initial = static_cast<std::uint16_t>(count)};
        platform::go_to(s, shown_column, 4);
        platform::put_cp437(s, condition_text(entered, condition));
        shown_column = platform::where_x(s);
        ++entered;
    }
    return entered == 0 ? definition::nothing : definition::complete;
}

// The three commands of the shared number dialog.
enum class number_command { delete_breakpoints, select_breakpoints, reset_breakpoints };

// The answer of the number field: all, a number 1..20 (maybe undefined), or
// anything else (0, above 20, digits mixed with '*').
struct chosen {
    bool all = false;
    int number = 0;  // 1..max_breakpoints, or 0 when the text names none
};

chosen choice_of(std::string_view typed) {
    if (std::all_of(typed.begin(), typed.end(), [](char c) { return c == '*'; })) return {.all = true};
    std::uint32_t value = 0;
    if (!field_value(typed, 10, value) || value < 1 || value > max_breakpoints) return {};
    return {.number = static_cast<int>(value)};
}

// A yes/no question on the last row of window 2, without ESC.
bool confirmed(voskar_state& state, bp_row question) {
    constexpr int yes_no_without_esc = 4;
    return is_yes(state.context, ask_key(state.context, text(state, question), yes_no_without_esc, yes_no_table));
}

// The listing again, window 2 current afterwards.
void redraw_table(voskar_state& state) {
    list_breakpoints(state);
    use_dialog_area(state);
}

// One answer of each command of the number dialog; true when the command ends.
bool delete_answer(voskar_state& state, const chosen& choice) {
    breakpoint_table& table = state.breakpoints;
    if (choice.all) {
        if (!confirmed(state, bp_row::confirm_deletion)) return false;
        table.clear_breakpoints();
        return true;
    }
    if (choice.number < 1 || choice.number > table.count()) {
        show_status(state.context, st::literal_text, text(state, bp_row::unvalid_number));
        return false;
    }
    if (confirmed(state, bp_row::confirm_deletion)) {
        table.delete_breakpoint(choice.number);
        redraw_table(state);
    }
    return false;
}

// Select and Reset: true for the number of a defined breakpoint; a number
// outside 1..20 beeps, one without a breakpoint shows `undefined`.
bool defined_number(voskar_state& state, const chosen& choice, bp_row undefined) {
    if (choice.number == 0) {
        error_beep(state.context);
        return false;
    }
    if (choice.number > state.breakpoints.count()) {
        show_status(state.context, st::literal_text, text(state, undefined));
        return false;
    }
    return true;
}

bool select_answer(voskar_state& state, const chosen& choice) {
    breakpoint_table& table = state.breakpoints;
    if (choice.all) {
        for (int n = 1; n <= table.count(); ++n) table.switch_breakpoint(n, true);
        return true;
    }
    if (!defined_number(state, choice, bp_row::unvalid_number)) return false;
    const bool on = table.at(choice.number).on();
    if (confirmed(state, on ? bp_row::inhibit_question : bp_row::activate_question)) {
        table.switch_breakpoint(choice.number, !on);
        redraw_table(state);
    }
    return false;
}

bool reset_answer(voskar_state& state, const chosen& choice) {
    breakpoint_table& table = state.breakpoints;
    if (choice.all) {
        for (int n = 1; n <= table.count(); ++n) table.reset_breakpoint(n);
        redraw_table(state);
        return false;
    }
    if (!defined_number(state, choice, bp_row::not_defined)) return false;
    table.reset_breakpoint(choice.number);
    redraw_table(state);
    return false;
}

// The dialog Delete, Select and Reset share: the table in window 10, the
// number asked in window 2 until ESC or a command that ends.
common::status_code number_dialog(voskar_state& state, number_command command, bp_row title) {
    const saved_screen saved = save_screen(state);
    list_breakpoints(state);
    open_dialog_area(state.context, text(state, title));
    for (;;) {
        clear_row(state, 3);
        std::string typed;
        const answer a = read_answer(state, 5, 3, typed, number_length, field_class::digits | field_class::star,
                                     bp_row::number_prompt, false);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(state.context);
            continue;
        }
        const chosen choice = choice_of(typed);
        bool ends = false;
        switch (command) {
            case number_command::delete_breakpoints: ends = delete_answer(state, choice); break;
            case number_command::select_breakpoints: ends = select_answer(state, choice); break;
            case number_command::reset_breakpoints: ends = reset_answer(state, choice); break;
        }
        if (ends) break;
    }
    restore_screen(state, saved, true);
    return st::ok;
}

}  // namespace

std::span<const common::catalog_row> breakpoint_dialog_catalog() { return breakpoint_texts; }

void list_breakpoints(voskar_state& state) {
    platform::screen& s = state.context.screen();
    open_window(state.context, breakpoint_window, single_frame, text(state, bp_row::title));
    write_header(state);
    const int last = platform::window_height(s);
    int row = first_listed_row;
    for (int number = 1; number <= state.breakpoints.count(); ++number) {
        if (row == last) {
            press_any_key(state);
            if (state.context.console.get_key() == platform::key::esc) return;
            platform::clear_window(s);
            write_header(state);
            row = first_listed_row;
        }
        platform::go_to(s, 1, row++);
        platform::put_cp437(s, listing_row(number, state.breakpoints.at(number)));
    }
}

common::status_code view_breakpoints_dialog(voskar_state& state) {
    const saved_screen saved = save_screen(state);
    list_breakpoints(state);
    press_any_key(state);
    state.context.console.get_key();
    restore_screen(state, saved, false);
    return st::ok;
}

common::status_code add_breakpoints_dialog(voskar_state& state) {
    const saved_screen saved = save_screen(state);
    list_breakpoints(state);
    open_dialog_area(state.context, text(state, bp_row::definition_title));
    for (;;) {
        breakpoint record;
        if (define_breakpoint(state, record) != definition::complete) break;
        if (!state.breakpoints.insert_breakpoint(record)) {
            show_status(state.context, st::literal_text, text(state, bp_row::table_full));
            break;
        }
        redraw_table(state);
        clear_row(state, 4);
    }
    restore_screen(state, saved, true);
    return st::ok;
}

common::status_code delete_breakpoints_dialog(voskar_state& state) {
    return number_dialog(state, number_command::delete_breakpoints, bp_row::delete_title);
}

common::status_code select_breakpoints_dialog(voskar_state& state) {
    return number_dialog(state, number_command::select_breakpoints, bp_row::activation_title);
}

common::status_code reset_breakpoints_dialog(voskar_state& state) {
    return number_dialog(state, number_command::reset_breakpoints, bp_row::reset_title);
}

}  // namespace ui
