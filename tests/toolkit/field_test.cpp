// The field editor: classes, the cursor keys, Backspace, the full field,
// ESC and padding.
#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace ui {
namespace {

using platform::key_code;
namespace key = platform::key;
using testing_support::k;
using testing_support::keys;
using testing_support::toolkit_screen;

// Types scripted keys into read_field and compares the returned text, the cursor position, the
// beeps and the cells left on screen. Each table row is one editing session in a freshly opened
// dialog window, with the accepted characters given as a bit mask. Two further tests check the
// mask on its own through in_field_classes and the cursor shape during editing. A session has to
// end with Enter or ESC; a script that runs out is answered with ESC by the headless console.
struct field_case {
    std::string_view name;
    std::vector<key_code> script;
    int length;
    // Bits may be combined: a character is accepted if any class in the mask holds it, so 0x42
    // takes hex digits as well as '*'.
    std::uint8_t classes;
    // Asks for zeros on the left up to length. An empty answer, an ESC and the "*" typed under
    // mask 0x42 come back unpadded all the same.
    bool pad;
    std::string buffer;      // what comes back
    // Where editing stopped, not the length of buffer: "1f0" padded to "0001F0" still returns 3.
    int position;            // the cursor position returned
    int field_beeps;
    std::string shown;       // the field's cells afterwards
};

// Backspace works only at the end of the text. After "123" and Left the cursor is at 2, so
// Backspace beeps and changes nothing. Right is likewise refused at the end: after "5" the first
// Right beeps, then Left and Right move to 0 and back to 1, which gives one beep in all.
const field_case field_cases[] = {
    {"seventh digit refused", keys("1234567", {key::enter}), 6, 0x02, true, "123456", 6, 1, "123456"},
    {"address padded", keys("1f0", {key::enter}), 6, 0x02, true, "0001F0", 3, 0, "0001F0"},
    {"decimal padded", keys("7", {key::enter}), 3, 0x01, true, "007", 1, 0, "007"},
    {"empty answer stays empty", keys("", {key::enter}), 6, 0x02, true, "", 0, 0, "      "},
    {"ESC cancels, nothing padded", keys("12", {key::esc}), 6, 0x02, true, "\x1b", 2, 0, "12    "},
    {"no padding with '*' allowed", keys("*", {key::enter}), 6, 0x42, true, "*", 1, 0, "*     "},
    {"no padding unless asked", keys("1f", {key::enter}), 6, 0x02, false, "1f", 2, 0, "1f    "},
    {"left then a digit overwrites", keys("12", {key::left, k('9'), key::enter}), 6, 0x02, false, "19", 2, 0, "19    "},
    {"overwrite in a full field", keys("123456", {key::left, k('9'), key::enter}), 6, 0x02, false, "123459", 6, 0, "123459"},
    {"backspace at the end", keys("123", {key::backspace, key::enter}), 6, 0x01, false, "12", 2, 0, "12    "},
    {"backspace refused inside", keys("123", {key::left, key::backspace, key::enter}), 6, 0x01, false, "123", 2, 1, "123   "},
    {"backspace on empty refused", keys("", {key::backspace, key::enter}), 4, 0x01, false, "", 0, 1, "    "},
    {"left at the start refused", keys("", {key::left, k('5'), key::enter}), 4, 0x01, false, "5", 1, 1, "5   "},
    {"right past the text refused", keys("5", {key::right, key::left, key::right, key::enter}), 4, 0x01, false, "5", 1, 1, "5   "},
    {"class refusals", keys("G1 x", {key::enter}), 6, 0x02, false, "1", 1, 3, "1     "},
    {"letters and blank", keys("ab c1", {key::enter}), 9, 0x0C, false, "ab c", 4, 1, "ab c     "},
    {"printable takes punctuation", keys("a.b-c", {key::enter}), 9, 0x80, false, "a.b-c", 5, 0, "a.b-c    "},
    {"above 127 never", {0x0082, key::del, 0x007F, key::enter}, 4, 0x80, false, "", 0, 3, "    "},
    {"other extended keys beep", {key::f1, key::alt_x, key::enter}, 4, 0x80, false, "", 0, 2, "    "},
};

class read_field_cases : public toolkit_screen, public ::testing::WithParamInterface<field_case> {};

TEST_P(read_field_cases, edits_as_the_keys_say) {
    const field_case& c = GetParam();
    open_window(ctx, dialog_window, no_frame, "");
    script(c.script);
    // Old content that must not survive: even an empty answer has to replace it with an empty
    // string.
    std::string buffer = "stale";
    const int p = read_field(ctx, 5, 3, buffer, c.length, c.classes, "Address: ", c.pad);
    EXPECT_EQ(buffer, c.buffer);
    EXPECT_EQ(p, c.position);
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), c.field_beeps);
    EXPECT_EQ(text_at(5, 24, 9), "Address: ");
    // The prompt starts at column 5 and has 9 characters, so the field starts at 14; row 3 of the
    // dialog window is screen row 24. After ESC the cells still show the typed text although
    // buffer holds only "\x1b".
    EXPECT_EQ(text_at(14, 24, c.length), c.shown);
    EXPECT_FALSE(screen().cursor_visible);
    EXPECT_EQ(con.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(toolkit, read_field_cases, ::testing::ValuesIn(field_cases),
                         [](const auto& p) { return test_support::case_name(p.param.name); });

TEST(field_classes, membership) {
    struct row { char c; std::uint8_t classes; bool in; };
    // The '$' and '*' rows separate neighbouring bits: 0x20 takes '$' but not '*', and 0x40 takes
    // '*'. The last row shows that character 127 is refused even with every bit set.
    const row rows[] = {
        {'7', 0x01, true}, {'A', 0x01, false}, {'a', 0x02, true}, {'g', 0x02, false},
        {'g', 0x04, true}, {' ', 0x08, true},  {' ', 0x10, false}, {'$', 0x10, true},
        {'$', 0x20, true}, {'*', 0x20, false}, {'*', 0x40, true}, {'~', 0x80, true},
        {'*', 0x41, true}, {'5', 0x41, true},  {'A', 0x41, false}, {'\x7f', 0xFF, false},
    };
    for (const row& r : rows) EXPECT_EQ(toolkit::in_field_classes(static_cast<std::uint8_t>(r.c), r.classes), r.in) << r.c;
}

TEST_F(toolkit_screen, a_field_shows_the_cursor_while_editing) {
    open_window(ctx, dialog_window, no_frame, "");
    // Hidden first, so that the shape found at the end is due to read_field.
    cursor_hide(ctx);
    con.push_key(platform::key_for_character('1'));
    // The script ends after '1': the next read answers ESC, as a user leaving would.
    std::string buffer;
    read_field(ctx, 5, 2, buffer, 2, field_class::digits, "", false);
    EXPECT_EQ(buffer, "\x1b");
    // Exactly one read found the script empty, so the ESC that ended the field came from there and
    // not from a queued key.
    EXPECT_EQ(con.reads_past_end(), 1);
    // The shape is checked rather than visibility, because the cursor is hidden again once
    // read_field returns, as edits_as_the_keys_say expects.
    EXPECT_EQ(screen().shape, platform::cursor_shape::underline);
}

}  // namespace
}  // namespace ui
