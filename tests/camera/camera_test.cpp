// The screen camera on the headless console: four screen memories, a capture of
// rows 1 to 21 and a view of them, the empty memories, the refused numbers.
#include <array>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "simulator/ui/camera.h"
#include "tests/camera/camera_fixture.h"

namespace main_screen_test {
namespace {

using common::language;
namespace key = platform::key;
using screen_cells = std::array<platform::cell, platform::screen_cells>;

constexpr platform::cell zero_cell{.character = 0, .attribute = 0};
constexpr std::size_t captured_cells = 21 * 80;

class camera_test : public camera_screen_test {
protected:
    // Writes a recognisable picture over rows 1 to 25: the number in every cell, in its own colour.
    void paint(char mark, std::uint8_t attribute) {
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x)
                platform::put_cell(screen(), x, y, {static_cast<std::uint8_t>(mark), attribute});
    }
    // Captures the screen as it is into memory n (1..4), confirming with the language's yes.
    void capture(char n) {
        con.push_keys({k(n), key::enter, k('y'), });
        ASSERT_EQ(ui::camera_capture_dialog(state), common::status::ok);
        ASSERT_EQ(con.keys_left(), 0u);
    }
    // Rows 1 to 21 of a screen.
    static screen_cells top(const screen_cells& cells) {
        screen_cells out{};
        for (std::size_t i = 0; i < captured_cells; ++i) out[i] = cells[i];
        return out;
    }
    int error_beeps() const { return tones_of(toolkit::error_beep_hz); }
};

TEST_F(camera_test, four_memories_capture_and_view_the_same_cells) {
    const std::array<std::uint8_t, 4> colours{0x1E, 0x2F, 0x4A, 0x70};
    for (int n = 0; n < 4; ++n) {
        paint(static_cast<char>('A' + n), colours[static_cast<std::size_t>(n)]);
        const screen_cells before = screen().cells;
        capture(static_cast<char>('1' + n));
        // The capture leaves the screen as it found it, the dialog area included.
        EXPECT_EQ(screen().cells, before) << n;
    }
    for (int n = 0; n < 4; ++n) {
        const screen_cells& memory = state.screen_memories[static_cast<std::size_t>(n)];
        for (std::size_t i = 0; i < captured_cells; ++i) {
            ASSERT_EQ(memory[i].character, 'A' + n) << n << " " << i;
            ASSERT_EQ(memory[i].attribute, colours[static_cast<std::size_t>(n)]) << n << " " << i;
        }
        // The dialog area is never captured: rows 22 to 25 keep their zero bytes.
        for (std::size_t i = captured_cells; i < memory.size(); ++i) ASSERT_EQ(memory[i], zero_cell) << n << " " << i;
    }

    // View pages through them in any order; each shows rows 1 to 21 as captured.
    ui::draw_main_screen(state);
    const platform::screen main = screen();
    waits.clear();
    con.type_text("3\r1\r4\r2\r");
    con.push_keys({key::esc});
    ASSERT_EQ(ui::camera_view_dialog(state), common::status::ok);
    EXPECT_EQ(con.keys_left(), 0u);
    // A wait for each key; the memory chosen shows at the wait for the next number.
    const int order[] = {3, 1, 4, 2};
    ASSERT_EQ(waits.size(), 9u);
    for (int i = 0; i < 4; ++i) {
        const std::size_t wait = static_cast<std::size_t>(2 * i + 2);
        const std::size_t m = static_cast<std::size_t>(order[i] - 1);
        EXPECT_EQ(top(waits.screens()[wait].cells), top(state.screen_memories[m])) << order[i];
        EXPECT_NE(dump_row(waits.dumps()[wait], 22).find("- DISPLAY SCREENS -"), std::string::npos);
    }
    // ESC puts the whole screen back exactly, and the window settings.
    EXPECT_EQ(screen().cells, main.cells);
    EXPECT_EQ(screen().window, main.window);
    EXPECT_EQ(screen().attribute, main.attribute);
    EXPECT_EQ(screen().cursor_visible, main.cursor_visible);
}

TEST_F(camera_test, a_memory_never_captured_blanks_rows_1_to_21_in_black) {
    const platform::screen main = screen();
    con.type_text("4\r");
    con.push_keys({key::esc});
    ui::camera_view_dialog(state);
    ASSERT_EQ(waits.size(), 3u);
    const platform::screen& shown = waits.screens()[2];
    for (std::size_t i = 0; i < captured_cells; ++i) ASSERT_EQ(shown.cells[i], zero_cell) << i;
    // The dialog area still asks, at column 10 of its row 3.
    EXPECT_EQ(dump_row(waits.dumps()[2], 24), "         Screen memory number (1...4)?");
    EXPECT_EQ(screen().cells, main.cells);
}

TEST_F(camera_test, capturing_into_memory_2_twice_keeps_the_second_picture) {
    paint('x', 0x17);
    capture('2');
    paint('y', 0x71);
    capture('2');
    EXPECT_EQ(state.screen_memories[1][0], (platform::cell{'y', 0x71}));
    EXPECT_EQ(state.screen_memories[1][captured_cells - 1], (platform::cell{'y', 0x71}));
    for (std::size_t m : {0u, 2u, 3u}) EXPECT_EQ(state.screen_memories[m][0], zero_cell) << m;
}

TEST_F(camera_test, refused_numbers_only_beep_and_no_asks_again) {
    struct row {
        const char* what;
        const char* keys;      // typed into the dialog ('\x1b' ESC)
        int beeps;             // error beeps
        bool captured;         // memory 1 holds the screen after the dialog
    };
    const row rows[] = {
        {"empty answer", "\r1\ry", 1, true},
        {"0, 5 and 9", "0\r5\r9\r1\ry", 3, true},
        {"a letter is no digit", "a1\ry", 0, true},   // the field refuses it with its own beep
        {"N asks the number again", "1\rn1\ry", 0, true},
        {"ESC at the number", "\x1b", 0, false},
        {"N, then ESC", "1\rN\x1b", 0, false},
        {"ESC is no answer to the confirmation", "1\r\x1by", 1, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        restart(language::english);
        state.screen_memories[0] = ui::empty_screen_memory();
        paint('#', 0x5E);
        const screen_cells before = screen().cells;
        con.type_text(r.keys);
        ui::camera_capture_dialog(state);
        EXPECT_EQ(con.keys_left(), 0u);
        EXPECT_EQ(error_beeps(), r.beeps);
        EXPECT_EQ(state.screen_memories[0][0], r.captured ? (platform::cell{'#', 0x5E}) : zero_cell);
        EXPECT_EQ(screen().cells, before);
    }
    // The view refuses the same numbers.
    restart(language::english);
    con.type_text("\r0\r7\r\x1b");
    ui::camera_view_dialog(state);
    EXPECT_EQ(error_beeps(), 3);
}

TEST_F(camera_test, the_dialogs_speak_the_language) {
    restart(language::french);
    con.type_text("2\ro");
    ui::camera_capture_dialog(state);
    EXPECT_TRUE(seen("SAUVEGARDE D'ÉCRANS"));
    EXPECT_TRUE(seen("Numéro de mémoire d'écran (1...4)? 2"));
    EXPECT_TRUE(seen("\n    Confirmez la sélection (O/N)?"));
    EXPECT_EQ(state.screen_memories[1][0], screen().cells[0]);
    waits.clear();
    con.type_text("\x1b");
    ui::camera_view_dialog(state);
    EXPECT_TRUE(seen("AFFICHAGE D'ÉCRANS"));
}

}  // namespace
}  // namespace main_screen_test
