// The shell, the directory listing, the quit question and the note.
#include "simulator/ui/system_dialogs.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;

enum class system_row : std::uint8_t {
    shell_greeting,     // "\nEXIT to come back to simulator..."
    shell_failed,       // "SHELL: Can't exito to the Operating System"
    directory_lost,     // "CAN'T change to directory: %s\n"
    press_any_key,      // "Press any key..."
    directory_title,    // "DISPLAY DIRECTORY"
    mask_prompt,        // "File name mask to search: "
    listing_title,      // "DIRECTORY"
    name_pattern,       // "%-12s  "
    quit_question,      // "QUIT 'VOSKAR' (Y/N)? "
};

constexpr std::array<catalog_row, 9> system_texts{{
    {{"\nEXIT per tornar al simulador...",
      "\nEXIT para volver al simulador...",
      "\nEXIT to come back to simulator...",
      "\nEXIT pour revenir au simulateur..."}},
    {{"SHELL: No es pot sortir al sistema operatiu",
      "SHELL: No se puede salir al sistema operativo",
      "SHELL: Can't exito to the Operating System",
      "SHELL: Impossible de sortir vers le système d'exploitation"}},
    {{"NO es pot tornar al directori: %s\n",
      "NO se puede volver al directorio: %s\n",
      "CAN'T change to directory: %s\n",
      "IMPOSSIBLE de revenir au répertoire: %s\n"}},
    {{"Premeu una tecla...",
      "Pulse una tecla...",
      "Press any key...",
      "Appuyez sur une touche..."}},
    // 4
    {{"MOSTRAR DIRECTORI",
      "MOSTRAR DIRECTORIO",
      "DISPLAY DIRECTORY",
      "AFFICHAGE DU RÉPERTOIRE"}},
    {{"Màscara dels fitxers: ",
      "Máscara de los ficheros: ",
      "File name mask to search: ",
      "Masque des fichiers: "}},
    {{"DIRECTORI",
      "DIRECTORIO",
      "DIRECTORY",
      "RÉPERTOIRE"}},
    {{"%-12s  ",
      "%-12s  ",
      "%-12s  ",
      "%-12s  "}},
    // 8
    {{"SORTIR DE 'VOSKAR' (S/N)? ",
      "SALIR DE 'VOSKAR' (S/N)? ",
      "QUIT 'VOSKAR' (Y/N)? ",
      "SORTIR DU 'VOSKAR' (O/N)? "}},
}};

std::string_view text(const console_context& ctx, system_row r) {
    return common::message(system_texts, static_cast<std::size_t>(r), ctx.language);
}

// The mask's field in the dialog area.
constexpr int mask_column = 5;
constexpr int mask_row = 3;
constexpr int mask_length = 50;

// The listing: window 12 and the screen under it with its frame; three
// columns of 14 cells, six rows of names.
constexpr platform::rect listing_under{18, 3, 62, 11};
constexpr int listing_columns = 3;
constexpr int listing_column_width = 14;
constexpr int listing_name_width = 12;

// The quit question's box: the frame from (13,18) to (67,22) around the inside.
constexpr platform::rect quit_area{13, 18, 67, 22};
constexpr platform::rect quit_inside{14, 19, 66, 21};

// A name as the pattern shows it, in CP437: "%-12s" filled with the name
// padded to 12 cells; a longer name (DOS names never are) keeps 11 cells and
// a '~', so it never runs into the next column.
std::string listed_name(std::string_view pattern, const std::string& name) {
    std::string shown = platform::utf8_to_cp437(name);
    const auto width = static_cast<std::size_t>(listing_name_width);
    if (shown.size() > width) shown = shown.substr(0, width - 1) + '~';
    shown.resize(width, ' ');
    const std::string cp437_pattern = platform::utf8_to_cp437(pattern);
    const std::size_t at = cp437_pattern.find("%-12s");
    if (at == std::string::npos) return shown;
    return cp437_pattern.substr(0, at) + shown + cp437_pattern.substr(at + 5);
}

// Asks the mask until one is typed; nothing after ESC.
std::optional<std::string> ask_mask(console_context& ctx) {
    for (;;) {
        std::string mask;
        read_field(ctx, mask_column, mask_row, mask, mask_length, field_class::printable,
                   text(ctx, system_row::mask_prompt), false);
        if (field_cancelled(mask)) return std::nullopt;
        if (!field_empty(mask)) return mask;
        toolkit::error_beep(ctx);
    }
}

// Writes the names into the current window (window 12), a page at a time.
void list_names(console_context& ctx, const std::vector<std::string>& names) {
    platform::screen& s = ctx.screen();
    if (names.empty()) {
        show_note(ctx, "");
        return;
    }
    const std::string_view pattern = text(ctx, system_row::name_pattern);
    std::size_t next = 0;
    int on_page = 0;
    while (next < names.size()) {
        const int column = 2 + (on_page % listing_columns) * listing_column_width;
        const int row = 1 + on_page / listing_columns;
        platform::go_to(s, column, row);
        platform::put_cp437(s, listed_name(pattern, names[next]));
        ++next;
        if (++on_page < directory_page_names) continue;
        if (show_note(ctx, "") == platform::key::esc) break;
        platform::clear_window(s);
        on_page = 0;
    }
    // The search advanced once more: another name (only after ESC) ends the
    // listing at once; the end of the names waits for a key.
    if (next == names.size()) show_note(ctx, "");
}

}  // namespace

common::status_code shell_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    platform::set_window(s, platform::full_screen());
    state.saved_screen = s;
    const std::string directory = platform::current_directory();

    const std::string_view greeting = text(ctx, system_row::shell_greeting);
    platform::low_intensity(s);
    platform::clear_window(s);
    platform::go_to(s, platform::screen_columns, platform::screen_rows);
    platform::put_text(s, greeting);
    const int result = platform::run_command_interpreter(ctx.console, std::string(greeting) + "\n");
    if (result < 0) show_status(ctx, common::status::literal_text, text(ctx, system_row::shell_failed));

    if (!directory.empty() && !platform::change_directory(directory)) {
        if (platform::where_x(s) != 1) platform::put_char(s, '\n');  // not after the greeting
        platform::put_text(s, common::fill_in(text(ctx, system_row::directory_lost), directory));
        cursor_show(ctx);
        platform::put_text(s, text(ctx, system_row::press_any_key));
        ctx.console.get_key();
        cursor_hide(ctx);
    }

    platform::clear_window(s);
    s.cells = state.saved_screen.cells;
    ++s.changes;
    restore_window(ctx, before);
    return common::status::ok;
}

common::status_code directory_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    toolkit::open_dialog_area(ctx, text(ctx, system_row::directory_title));
    const std::optional<std::string> mask = ask_mask(ctx);
    if (mask) {
        platform::saved_rect under;
        save_area(ctx, listing_under, under);
        open_window(ctx, shell_window, single_frame, text(ctx, system_row::listing_title));
        // A directory that cannot be read matches nothing.
        list_names(ctx, platform::list_directory(*mask).value_or(std::vector<std::string>{}));
        restore_area(ctx, under);
    }
    open_window(ctx, dialog_window, no_frame, "");
    platform::clear_window(ctx.screen());
    return common::status::ok;
}

int ask_quit(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    save_area(ctx, quit_area, under);
    draw_frame(ctx, quit_inside.left, quit_inside.top, quit_inside.right, quit_inside.bottom, single_frame, "");
    platform::high_intensity(s);
    platform::put_text_at(s, 7, 2, text(ctx, system_row::quit_question));
    const platform::key_code k = wait_key(ctx, yes_no_rows, yes_no_table, true);
    const int answer = std::toupper(platform::key_character(k));
    platform::low_intensity(s);
    restore_area(ctx, under);
    restore_window(ctx, before);
    return answer == yes_letter(ctx.language) ? -1 : 0;
}

platform::key_code show_note(console_context& ctx, std::string_view note) {
    platform::screen& s = ctx.screen();
    const std::uint8_t attribute = s.attribute;
    const int last = platform::window_height(s);
    platform::go_to(s, 5, last);
    platform::clear_to_end_of_line(s);
    platform::high_intensity(s);
    platform::put_text(s, note);
    platform::low_intensity(s);
    platform::put_text(s, text(ctx, system_row::press_any_key));
    cursor_show(ctx);
    const platform::key_code k = ctx.console.get_key();
    cursor_hide(ctx);
    platform::go_to(s, 5, last);
    platform::clear_to_end_of_line(s);
    platform::set_attribute(s, attribute);
    return k;
}

}  // namespace ui
