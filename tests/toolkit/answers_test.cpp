// Answer letters per language, wait_key, ask_key, and the status box.
#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace ui {
namespace {

using common::language;
using platform::key_code;
namespace key = platform::key;
using testing_support::k;
using testing_support::toolkit_screen;

// Feeds scripted keys to the question, key-wait and status-box calls and checks the answers, the
// beeps and what is left on screen. The ask_key cases set the language in ctx first, since it
// decides which letters are accepted and what is_yes makes of the returned answer. show_status is
// watched through a hook that runs while it waits for a key, because its box is gone again by the
// time it returns. The remaining tests pin down the letters per language and the tone frequencies.
struct answer_case {
    const char* what;
    language lang;
    std::vector<key_code> script;
    int answer;          // what ask_key returns
    bool yes;
    int error_beeps;
};

class ask_key_cases : public toolkit_screen, public ::testing::WithParamInterface<answer_case> {};

TEST_P(ask_key_cases, takes_only_the_language_letters) {
    const answer_case& c = GetParam();
    ctx.language = c.lang;
    open_window(ctx, dialog_window, no_frame, "");
    // Row 4 of the dialog window is screen row 25, where the question goes. Filling it first shows
    // how much ask_key clears: columns 1 to 4 keep "1234" and the rest turns blank.
    platform::put_text_at(screen(), 1, 4, "1234567890");
    script(c.script);
    const int answer = ask_key(ctx, "Confirm (Y/N)?", yes_no_rows, yes_no_table);
    // The answer comes back as a capital letter even when the small one was typed, and ESC comes
    // back as 27.
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(is_yes(ctx, answer), c.yes);
    // One error beep for each refused key; the accepted one is silent.
    EXPECT_EQ(tones_of(toolkit::error_beep_hz), c.error_beeps);
    EXPECT_EQ(text_at(1, 25, 6), "1234  ") << "the question row is cleared from column 5";
    EXPECT_FALSE(screen().cursor_visible);
    // Shows that ask_key read on past the refused keys and took the whole script.
    EXPECT_EQ(con.keys_left(), 0u);
}

// The letters follow the language, not the keyboard: 'y' is refused in French, where 'o' is yes.
// ESC is accepted too, but is_yes does not count it as a yes.
INSTANTIATE_TEST_SUITE_P(toolkit, ask_key_cases, ::testing::Values(
    answer_case{"english y",                      language::english, {k('y')}, 'Y', true, 0},
    answer_case{"english Y",                      language::english, {k('Y')}, 'Y', true, 0},
    answer_case{"english O and S refused, then n", language::english, {k('O'), k('S'), k('n')}, 'N', false, 2},
    answer_case{"french y refused, then o",       language::french, {k('y'), k('o')}, 'O', true, 1},
    answer_case{"catalan Y refused, then s",      language::catalan, {k('Y'), k('s')}, 'S', true, 1},
    answer_case{"spanish N",                      language::spanish, {k('N')}, 'N', false, 0},
    answer_case{"spanish F1 refused, then ESC",   language::spanish, {key::f1, key::esc}, 27, false, 1}),
    test_support::name_from_what());

TEST_F(toolkit_screen, ask_key_writes_the_question_at_column_5_of_the_last_row) {
    open_window(ctx, dialog_window, no_frame, "");
    // The question is on screen while the key is awaited; ESC ends the wait.
    con.push_key(key::esc);
    const int answer = ask_key(ctx, "Quit (Y/N)?", yes_no_rows, yes_no_table);
    EXPECT_EQ(answer, 27);
    // Eleven cells are the full length of "Quit (Y/N)?", so no part of the question stays behind
    // after ESC.
    EXPECT_EQ(text_at(5, 25, 11), "           ");
}

TEST_F(toolkit_screen, wait_key_matches_characters_by_character_and_extended_keys_whole) {
    // Each row repeats one key in its four columns, so the outcome does not depend on which column
    // wait_key picks.
    constexpr std::array<answer_row, 2> table = {{
        {{key::f1, key::f1, key::f1, key::f1}},
        {{platform::key::enter, key::enter, key::enter, key::enter}},
    }};
    // Ctrl-M is character 13 like Enter: it matches by character. F2 does not.
    script({key::f2, platform::make_key(0x32, 0x0D)});
    // The result is the key that was pressed, not the table entry it matched, so a caller sees the
    // Ctrl-M code rather than Enter.
    EXPECT_EQ(wait_key(ctx, 2, table, false), platform::make_key(0x32, 0x0D));
    script({key::enter, key::f1});
    // With a count of 1 only the F1 row is searched, so Enter is refused here although the second
    // row lists it.
    EXPECT_EQ(wait_key(ctx, 1, table, false), key::f1) << "only the first `count` rows count";
    // The tones add up over both calls: one for F2 in the first, one for Enter in the second.
    EXPECT_EQ(tones_of(toolkit::error_beep_hz), 2);
    EXPECT_TRUE(screen().cursor_visible);
}

TEST(answer_letters, per_language) {
    EXPECT_EQ(yes_letter(language::catalan), 'S');
    EXPECT_EQ(yes_letter(language::spanish), 'S');
    EXPECT_EQ(yes_letter(language::english), 'Y');
    EXPECT_EQ(yes_letter(language::french), 'O');
    for (language l : {language::catalan, language::spanish, language::english, language::french}) {
        EXPECT_EQ(no_letter(l), 'N');
    }
}

TEST(show_status, a_code_shows_its_catalog_row_and_everything_comes_back) {
    // text is what the caller passes; first and second are what rows 24 and 25 should show. A
    // given text is shown as it is. Without one, code 38 gives its catalog message, 99 gives a
    // blank row and 500 gives "Status 500".
    struct row { language lang; common::status_code code; std::string_view text; std::string_view first, second; };
    const row rows[] = {
        {language::english, 38, "", "ERROR 38: File cannot be opened", "Press any key to continue..."},
        {language::catalan, 99, "Adreça no vàlida !", "Adreça no vàlida !", "Prem una tecla per continuar..."},
        {language::french, 99, "", "", "Pour suivre, appuyer sur une touche..."},
        {language::spanish, 99, "x", "x", "Pulsar una tecla para continuar..."},
        {language::english, 500, "", "Status 500", "Press any key to continue..."},
    };
    for (const row& r : rows) {
        platform::headless_console con{key::enter};
        // The status rows at the moment the key is read.
        std::string row_24, row_25;
        std::uint8_t attribute_24 = 0, attribute_25 = 0;
        int reads = 0;
        // Copies the rows and attributes into locals while the box is up; after show_status
        // returns, these cells hold the old screen again.
        con.on_key_wait = [&](const platform::screen& shown) {
            row_24 = platform::row_text(shown, 24);
            row_25 = platform::row_text(shown, 25);
            attribute_24 = platform::cell_at(shown, 5, 24).attribute;
            attribute_25 = platform::cell_at(shown, 5, 25).attribute;
            ++reads;
        };
        console_context ctx{con, r.lang};
        platform::screen& s = con.display();
        platform::put_text_at(s, 1, 24, "menu bar underneath");
        platform::set_window(s, window_table[register_window].area);
        platform::set_attribute(s, 0x1E);
        // Comes after set_window because go_to counts from the window's corner, as do the where_x
        // and where_y checks below.
        platform::go_to(s, 3, 4);
        const std::string before = platform::screen_dump(s);

        show_status(ctx, r.code, r.text);
        std::vector<int> tones;  // frequencies, in order
        for (const platform::tone_record& t : con.tones()) tones.push_back(t.frequency_hz);

        EXPECT_EQ(reads, 1) << "one key closes the box, even an empty one";
        // The row is 80 cells: 4 blanks, the text, then padding. The padding must count
        // characters, not UTF-8 bytes: "Adreça no vàlida !" has 18 characters in 20 bytes, so 76 -
        // 18 = 58 blanks follow.
        EXPECT_EQ(row_24, "    " + std::string(r.first) + std::string(76 - platform::utf8_to_cp437(r.first).size(), ' '));
        EXPECT_EQ(row_25.substr(0, 4 + r.second.size()), "    " + std::string(r.second));
        EXPECT_EQ(attribute_24, 0x4F);
        EXPECT_EQ(attribute_25, 0x47);
        EXPECT_EQ(tones, (std::vector<int>{toolkit::field_beep_hz}));
        EXPECT_EQ(platform::screen_dump(s), before);
        EXPECT_EQ(s.window, window_table[register_window].area);
        EXPECT_EQ(s.attribute, 0x1E);
        EXPECT_EQ(platform::where_x(s), 3);
        EXPECT_EQ(platform::where_y(s), 4);
        EXPECT_FALSE(s.cursor_visible);
    }
}

TEST(tones, the_tone_generator_scale) {
    // Indexed by tone number. 1 to 8 climb one octave from 523 to 1046 Hz, while 0 and 9 share
    // 1975.
    const int expected[] = {1975, 523, 587, 659, 698, 783, 880, 988, 1046, 1975};
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(tone_frequency(n), expected[n]) << n;
    platform::headless_console con;
    console_context ctx{con, language::english};
    error_beep(ctx);
    field_beep(ctx);
    play_tone(ctx, 5, 100);
    // In calling order: the error beep has the pitch of tone 8, the field beep that of tone 1, and
    // play_tone turns number 5 into 783 Hz.
    EXPECT_EQ(con.tones(), (std::vector<platform::tone_record>{{1046, toolkit::error_beep_ms}, {523, 300}, {783, 100}}));
}

}  // namespace
}  // namespace ui
