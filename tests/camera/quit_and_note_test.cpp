// The quit question and show_note on the headless console.
#include <string>

#include <gtest/gtest.h>

#include "simulator/ui/system_dialogs.h"
#include "tests/camera/camera_fixture.h"

namespace main_screen_test {
namespace {

namespace key = platform::key;
using common::language;

TEST_F(camera_screen_test, ask_quit_takes_the_letters_of_the_language) {
    struct row {
        language lang;
        const char* typed;  // the keys ('\x1b' ESC)
        int answer;
        int beeps;          // refused keys
        const char* question;
    };
    const row rows[] = {
        {language::catalan, "s", -1, 0, "SORTIR DE 'VOSKAR' (S/N)? "},
        {language::catalan, "yoS", -1, 2, "SORTIR DE 'VOSKAR' (S/N)? "},
        {language::catalan, "n", 0, 0, "SORTIR DE 'VOSKAR' (S/N)? "},
        {language::french, "o", -1, 0, "SORTIR DU 'VOSKAR' (O/N)? "},
        {language::french, "ysO", -1, 2, "SORTIR DU 'VOSKAR' (O/N)? "},
        {language::french, "N", 0, 0, "SORTIR DU 'VOSKAR' (O/N)? "},
        {language::french, "\x1b", 0, 0, "SORTIR DU 'VOSKAR' (O/N)? "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        restart(r.lang);
        const platform::screen before = screen();
        con.type_text(r.typed);
        EXPECT_EQ(ui::ask_quit(state), r.answer);
        EXPECT_EQ(con.keys_left(), 0u);
        EXPECT_EQ(tones_of(toolkit::error_beep_hz), r.beeps);
        ASSERT_FALSE(waits.empty());
        const platform::screen& asked = waits.screens()[0];
        // The frame from (13,18) to (67,22), blank inside, the question at (7,2) of it in high intensity.
        EXPECT_EQ(platform::cell_at(asked, 13, 18).character, platform::single_lines.top_left);
        EXPECT_EQ(platform::cell_at(asked, 67, 22).character, platform::single_lines.bottom_right);
        EXPECT_EQ(text_of(asked, 13, 20, 7 + 26), "│      " + std::string(r.question));
        EXPECT_EQ(platform::cell_at(asked, 20, 20).attribute, 0x1B);
        EXPECT_EQ(platform::cell_at(asked, 15, 19).character, ' ');
        EXPECT_TRUE(asked.cursor_visible);
        // Everything under the box comes back, and the window settings.
        EXPECT_EQ(screen().cells, before.cells);
        EXPECT_EQ(screen().window, before.window);
        EXPECT_EQ(screen().attribute, before.attribute);
    }
}

TEST_F(camera_screen_test, show_note_waits_on_the_last_row_and_gives_the_whole_key) {
    struct row {
        language lang;
        platform::key_code k;
        const char* press;
    };
    const row rows[] = {
        {language::english, key::esc, "Press any key..."},
        {language::spanish, key::f1, "Pulse una tecla..."},
        {language::catalan, k('a'), "Premeu una tecla..."},
        {language::french, key::alt_x, "Appuyez sur une touche..."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.press);
        restart(r.lang);
        ui::open_window(state.context, ui::shell_window, ui::single_frame, "");
        platform::put_text_at(screen(), 1, 7, "old text on the last row");
        const std::uint8_t attribute = screen().attribute;
        con.push_key(r.k);
        EXPECT_EQ(ui::show_note(state.context, "Note: "), r.k);
        ASSERT_EQ(waits.size(), 1u);
        const platform::screen& shown = waits.screens()[0];
        // Window 12's last row is screen row 10; column 5 of it is screen column 23.
        const std::string note = std::string("Note: ") + r.press;
        EXPECT_EQ(text_of(shown, 19, 10, 43), "old " + note + std::string(39 - note.size(), ' '));
        EXPECT_EQ(platform::cell_at(shown, 23, 10).attribute, 0x1B);  // the text in high intensity
        EXPECT_EQ(platform::cell_at(shown, 29, 10).attribute, 0x13);  // "Press any key..." in low
        EXPECT_TRUE(shown.cursor_visible);
        // The row cleared again from column 5, the cursor hidden, the attribute kept.
        EXPECT_EQ(text_at(19, 10, 43), "old" + std::string(40, ' '));
        EXPECT_FALSE(screen().cursor_visible);
        EXPECT_EQ(screen().attribute, attribute);
    }
}

}  // namespace
}  // namespace main_screen_test
