// The screen camera.
#include "simulator/ui/camera.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;

// Each enumerator is used as an index into camera_texts, so both must keep the same order.
enum class camera_row : std::uint8_t {
    capture_title,   // "SAVE SCREENS"
    number_prompt,   // "Screen memory number (1...4)? "
    confirm,         // "Confirm selection (Y/N)? "
    view_title,      // "DISPLAY SCREENS"
};

constexpr std::array<catalog_row, 4> camera_texts{{
    {{"DESAR PANTALLES",
      "GUARDAR PANTALLAS",
      "SAVE SCREENS",
      "SAUVEGARDE D'ÉCRANS"}},
    {{"Número de memòria de pantalla (1...4)? ",
      "Número de memoria de pantalla (1...4)? ",
      "Screen memory number (1...4)? ",
      "Numéro de mémoire d'écran (1...4)? "}},
    {{"Confirmeu la selecció (S/N)? ",
      "Confirme la selección (S/N)? ",
      "Confirm selection (Y/N)? ",
      "Confirmez la sélection (O/N)? "}},
    {{"MOSTRAR PANTALLES",
      "MOSTRAR PANTALLAS",
      "DISPLAY SCREENS",
      "AFFICHAGE D'ÉCRANS"}},
}};

std::string_view text(const console_context& ctx, camera_row r) {
    return common::message(camera_texts, static_cast<std::size_t>(r), ctx.language);
}

// Where the number is asked, in the dialog area.
constexpr int number_column = 10;
constexpr int number_row = 3;
// The yes/no rows of the confirmation, without ESC.
constexpr int yes_no_letters_only = 4;

// Asks the memory number until a digit 1 to 4 comes (0 to 3), or nothing
// after ESC; an empty answer or another digit beeps.
std::optional<std::size_t> ask_memory_number(console_context& ctx) {
    platform::screen& s = ctx.screen();
    for (;;) {
        // The digit of the last answer goes, so the field starts blank.
        platform::go_to(s, number_column, number_row);
        platform::clear_to_end_of_line(s);
        std::string answer;
        read_field(ctx, number_column, number_row, answer, 1, field_class::digits, text(ctx, camera_row::number_prompt),
                   false);
        // Cancelling is tested before the digit, so ESC leaves the loop without a beep.
        if (field_cancelled(answer)) return std::nullopt;
        if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '4') {
            // The typed number becomes an index into screen_memories: '1' gives 0 and '4' gives 3.
            return static_cast<std::size_t>(answer[0] - '1');
        }
        toolkit::error_beep(ctx);
    }
}

}  // namespace

// The number and the confirmation form one loop. ESC at the number question and a finished copy
// both leave it by break, so the dialog area and window settings are put back in one place.
common::status_code camera_capture_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    platform::saved_rect dialog;
    save_area(ctx, toolkit::dialog_area.area, dialog);

    toolkit::open_dialog_area(ctx, text(ctx, camera_row::capture_title));
    for (;;) {
        const std::optional<std::size_t> number = ask_memory_number(ctx);
        if (!number) break;
        const int answer = toolkit::ask_key(ctx, text(ctx, camera_row::confirm), yes_no_letters_only, yes_no_table);
        // Any answer but yes goes back to the number question with nothing copied; the dialog ends
        // without a capture only through ESC there.
        if (!toolkit::is_yes(ctx, answer)) continue;
        screen_memory& memory = state.screen_memories[*number];
        // Cells are stored row by row, so rows 1 to 21 are simply the first camera_rows *
        // screen_columns cells and one flat loop copies them.
        const std::size_t captured = static_cast<std::size_t>(camera_rows * platform::screen_columns);
        for (std::size_t i = 0; i < captured; ++i) memory[i] = s.cells[i];
        break;
    }

    restore_area(ctx, dialog);
    restore_window(ctx, before);
    return common::status::ok;
}

// Here the whole cell array is kept, not just the dialog area, because each picture overwrites 21
// full rows. The number is asked again after every picture, so a new choice replaces the last one
// until ESC.
common::status_code camera_view_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    const std::array<platform::cell, platform::screen_cells> whole = s.cells;

    toolkit::open_dialog_area(ctx, text(ctx, camera_row::view_title));
    // The loop tests whether a number came back, not its value: memory 1 yields index 0 and is
    // still shown.
    while (const std::optional<std::size_t> number = ask_memory_number(ctx)) {
        const screen_memory& memory = state.screen_memories[*number];
        for (int y = 1; y <= camera_rows; ++y) {
            for (int x = 1; x <= platform::screen_columns; ++x) {
                // Same layout as the capture, with screen coordinates counted from 1: row 1,
                // column 1 reads index 0, and row 2, column 1 reads index screen_columns.
                platform::put_cell(s, x, y, memory[static_cast<std::size_t>((y - 1) * platform::screen_columns + x - 1)]);
            }
        }
    }

    s.cells = whole;
    // The cells were assigned directly, without a platform call, so the change counter is advanced
    // by hand.
    ++s.changes;
    restore_window(ctx, before);
    return common::status::ok;
}

}  // namespace ui
