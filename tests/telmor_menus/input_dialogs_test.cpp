// The input dialogs of telmor's commands on the headless console: the field
// editor, the text checks and the address questions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/screen_areas.h"
#include "tests/support/case_names.h"
#include "tests/support/key_waits.h"
#include "tests/telmor_menus/telmor_fixture.h"

namespace targetlink {
namespace {

namespace key = platform::key;
using platform::key_code;
using telmor_test::cells_text;
using telmor_test::keys;

// The dialogs run in the work area, as the commands open it.
class dialog_screen : public telmor_test::telmor_screen {
protected:
    void SetUp() override {
        platform::set_window(console.display(), work_area);
        // An attribute unlike those the field uses (1F and 1E), so a test can tell whether the
        // caller's own was given back.
        platform::set_attribute(console.display(), 0x13);
    }
};

// --- input_field ------------------------------------------------------------------

struct field_case {
    std::string_view what;
    std::string buffer_before;
    std::vector<key_code> keys;
    int width;
    // The length of the text after Enter and 0 after Esc. An empty field ended by Enter gives 0
    // too, so the number alone does not tell the two apart.
    int result;
    std::string buffer_after;
    std::string shown;   // the field's cells afterwards, trailing blanks removed
    // Counted from the field's first cell; -1 means not checked, for the Esc cases, where the
    // cursor goes back to where the caller had it.
    int cursor;          // the cursor's offset in the field after Enter
};

// A full field goes on taking characters in its last cell: with six cells, A to F fill it and G
// replaces F, giving ABCDEG with the cursor still at offset 5. Enter always writes the buffer,
// even to empty, while Esc writes it only if something was typed: "1234" becomes "AB" after AB and
// Esc, but stays after Esc alone.
const field_case field_cases[] = {
    {"seven characters in six cells leave the seventh in the last", "", keys("ABCDEFG\r"), 6, 6, "ABCDEG", "ABCDEG", 5},
    {"Backspace on a full field clears the last cell and Enter gives 5", "", keys("ABCDEFG", {key::backspace, key::enter}), 6, 5, "ABCDE", "ABCDE", 5},
    {"after that Backspace the next character fills the last cell", "", keys("ABCDEFG", {key::backspace, platform::key_for_character('H'), key::enter}), 6, 6, "ABCDEH", "ABCDEH", 5},
    {"Backspace clears the cell of the last character", "", keys("123", {key::backspace, key::enter}), 6, 2, "12", "12", 2},
    {"Backspace on an empty field does nothing", "", keys("", {key::backspace, key::backspace, platform::key_for_character('1'), key::enter}), 6, 1, "1", "1", 1},
    {"keys without a character are ignored", "", {key::f1, key::left, key::alt_x, key::up, platform::key_for_character('7'), key::enter}, 6, 1, "7", "7", 1},
    {"control characters are never stored", "", {key::tab, key::ctrl_c, platform::make_key(0x0E, 0x7F), platform::key_for_character('7'), key::enter}, 6, 1, "7", "7", 1},
    {"letters keep their case", "", keys("aF\r"), 6, 2, "aF", "aF", 2},
    {"a one cell field takes the last character", "", keys("ab\r"), 1, 1, "b", "b", 0},
    {"Enter on an empty field gives 0 and an empty buffer", "12", keys("\r"), 6, 0, "", "", 0},
    {"Esc keeps what was typed and gives 0", "1234", keys("AB\x1b"), 6, 0, "AB", "AB", -1},
    {"Esc with nothing typed leaves the buffer as it was", "1234", keys("\x1b"), 6, 0, "1234", "", -1},
};

class field_cases_test : public dialog_screen, public ::testing::WithParamInterface<field_case> {};

TEST_P(field_cases_test, edits_as_the_keys_say) {
    const field_case& c = GetParam();
    script(c.keys);
    std::string buffer = c.buffer_before;
    // "P: " at (3, 2) of the work area: the field starts at screen column 7 of row 10.
    EXPECT_EQ(input_field(ui, 3, 2, "P: ", buffer, c.width), c.result);
    EXPECT_EQ(buffer, c.buffer_after);
    // Read from the screen and not from the buffer, so a cell left uncleared by Backspace would
    // show here.
    EXPECT_EQ(cells_text(screen(), 10, 7, 7 + c.width - 1), c.shown);
    EXPECT_EQ(console.keys_left(), 0u);
    if (c.cursor >= 0) {
        // where_x counts within the window, whose column 1 is screen column 2. The field's first
        // cell, screen column 7, is therefore window column 6.
        EXPECT_EQ(platform::where_x(screen()), 6 + c.cursor);
        EXPECT_EQ(platform::where_y(screen()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(input_field, field_cases_test, ::testing::ValuesIn(field_cases),
                         test_support::name_from_what{});

TEST_F(dialog_screen, field_draws_prompt_and_field_and_gives_back_attribute_and_cursor) {
    // A place away from the field, so that going back to it after Esc can be seen.
    platform::go_to(console.display(), 10, 5);
    script(keys("1\x1b"));
    // Keeps a copy of the screen at every key wait: the first is taken before the 1 is read, the
    // second before the Esc. The final screen alone could not show the field while it was open.
    test_support::key_waits waits(console);
    std::string buffer;
    EXPECT_EQ(input_field(ui, 3, 2, "Go: ", buffer, 4), 0);
    // Fatal, since the two screens are indexed below.
    ASSERT_EQ(waits.size(), 2u);
    const platform::screen& shown = waits.screens()[0];
    EXPECT_EQ(cells_text(shown, 10, 4, 7), "Go:");
    // The prompt covers its four cells including the blank, then come the field's four in their
    // own attribute. Column 12, the first after the field, must stay untouched.
    for (int x = 4; x <= 7; ++x) EXPECT_EQ(platform::cell_at(shown, x, 10).attribute, 0x1F) << x;
    for (int x = 8; x <= 11; ++x) EXPECT_EQ(platform::cell_at(shown, x, 10).attribute, 0x1E) << x;
    EXPECT_EQ(platform::cell_at(shown, 12, 10).attribute, platform::default_attribute);
    EXPECT_EQ(platform::where_x(shown), 7);  // at the start of the field
    EXPECT_EQ(platform::cell_at(waits.screens()[1], 8, 10).character, '1');
    // Esc: the attribute and the cursor of the call.
    EXPECT_EQ(screen().attribute, 0x13);
    EXPECT_EQ(platform::where_x(screen()), 10);
    EXPECT_EQ(platform::where_y(screen()), 5);

    script(keys("2\r"));
    EXPECT_EQ(input_field(ui, 3, 2, "Go: ", buffer, 4), 1);
    // Enter gives back the attribute as Esc does, though it leaves the cursor in the field.
    EXPECT_EQ(screen().attribute, 0x13);
}

TEST_F(dialog_screen, field_without_a_position_starts_at_the_cursor) {
    platform::go_to(console.display(), 20, 4);
    script(keys("ab\r"));
    std::string buffer;
    // A column of 0 means the cursor's column: window column 20 is screen column 21, and row 4 is
    // screen row 12.
    EXPECT_EQ(input_field(ui, 0, 4, "", buffer, 2), 2);
    EXPECT_EQ(cells_text(screen(), 12, 21, 22), "ab");
}

// A field that would run past the window stops at its edge: the frame of the
// work area at column 80 is never written.
TEST_F(dialog_screen, field_never_runs_past_the_window) {
    platform::put_cell(console.display(), 80, 10, platform::cell{0xBA, 0x1F});
    script(keys("123456\r"));
    std::string buffer;
    // Window column 75 is screen column 76, so only 76 to 79 are free and the six cells shrink to
    // four. 1, 2 and 3 fill the first three; 4, 5 and 6 land in the last one in turn, which leaves
    // 1236.
    EXPECT_EQ(input_field(ui, 75, 2, "", buffer, 6), 4);
    EXPECT_EQ(buffer, "1236");
    EXPECT_EQ(platform::cell_at(screen(), 80, 10), (platform::cell{0xBA, 0x1F}));
}

// --- the text checks --------------------------------------------------------------------

TEST(text_checks, all_hex_and_register_name) {
    // The two checks are independent: a0 is both a number and a register, d8 only a number and PC
    // only a register. Empty text counts as hexadecimal, so a caller that needs a digit has to
    // test for emptiness itself. Register names are accepted in either case, with numbers up to 7,
    // and plain SP is not one of them.
    struct check { std::string_view text; bool hex; bool register_name; };
    constexpr check checks[] = {
        {"", true, false},       {"00a0FF", true, false}, {"12G", false, false}, {" 1", false, false},
        {"a0", true, true},      {"D7", true, true},      {"d8", true, false},   {"a", true, false},
        {"PC", false, true},     {"sR", false, true},     {"ssp", false, true},  {"USP", false, true},
        {"sp", false, false},    {"pc ", false, false},   {"a00", true, false},  {"-1", false, false},
    };
    for (const check& c : checks) {
        EXPECT_EQ(all_hex(c.text), c.hex) << '"' << c.text << '"';
        EXPECT_EQ(register_name(c.text), c.register_name) << '"' << c.text << '"';
    }
}

// --- ask_address ------------------------------------------------------------------------

struct address_case {
    std::string_view what;
    std::vector<key_code> keys;
    bool answered;
    std::string address;
};

// Only an empty field cancels. Esc after 12 makes the field editor return 0 but leaves 12 typed,
// and the question is put again instead of being given up.
const address_case address_cases[] = {
    {"hexadecimal text accepted", keys("00a0\r"), true, "00a0"},
    {"text that is not hexadecimal is asked again", keys("12G\r1F\r"), true, "1F"},
    {"Enter on an empty field cancels", keys("\r"), false, ""},
    {"Esc on an empty field cancels", keys("\x1b"), false, ""},
    {"Esc with text typed asks again", keys("12\x1b" "3\r"), true, "3"},
    {"refused text then an empty field cancels", keys("XY\r\r"), false, ""},
};

class address_cases_test : public dialog_screen, public ::testing::WithParamInterface<address_case> {};

TEST_P(address_cases_test, asks_until_hexadecimal_or_cancelled) {
    const address_case& c = GetParam();
    script(c.keys);
    // Old text in the caller's buffer must not count as an answer: the field editor leaves the
    // buffer alone on a bare Esc, and the dialog still has to report a cancel.
    std::string buffer = "stale";
    EXPECT_EQ(ask_address(ui, 3, 1, "Starting address: ", buffer), c.answered);
    // After a cancel the content of the buffer is not promised, so it is not compared.
    if (c.answered) {
        EXPECT_EQ(buffer, c.address);
    }
    EXPECT_EQ(console.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ask_address, address_cases_test, ::testing::ValuesIn(address_cases),
                         test_support::name_from_what{});

// --- ask_range ------------------------------------------------------------------------------

struct range_case {
    std::string_view what;
    std::vector<key_code> keys;
    bool answered;
    std::string start;
    std::string end;
    // After the start FFFFFF the dialog can be cancelled at the end field, so row 10 is not blank
    // then and the check for that is left out.
    bool end_asked = false;  // for a cancelled dialog: the end field was shown
};

// The ends are compared as numbers, not as text: FF after 100 is refused although it sorts higher
// as text. The end must be greater than the start, so an empty field, Esc and 20G are all asked
// again. FFFFFF is the one start with no greater six-digit end; without a way out there the dialog
// could never finish. FFFFFE still has FFFFFF above it, so its empty end is refused.
const range_case range_cases[] = {
    {"an end equal to the start is refused, 00000b after 00000A accepted", keys("00000A\r00000A\r00000b\r"), true, "00000A", "00000b"},
    {"an end below the start is refused", keys("100\rFF\r200\r"), true, "100", "200"},
    {"the end field cannot be cancelled", keys("100\r\x1b\r20G\r12\x1b" "101\r"), true, "100", "101"},
    {"a cancelled start ends the dialog", keys("\r"), false, "", ""},
    {"after the start FFFFFF an empty end field ends the dialog", keys("FFFFFF\rFFFFFF\r\r"), false, "", "", true},
    {"after the start ffffff Esc with text asks again", keys("ffffff\r1\x1b\r"), false, "", "", true},
    {"the start FFFFFE still needs an end", keys("FFFFFE\r\rFFFFFF\r"), true, "FFFFFE", "FFFFFF"},
};

class range_cases_test : public dialog_screen, public ::testing::WithParamInterface<range_case> {};

TEST_P(range_cases_test, asks_a_start_and_a_greater_end) {
    const range_case& c = GetParam();
    script(c.keys);
    std::string start;
    std::string end;
    EXPECT_EQ(ask_range(ui, start, end), c.answered);
    if (c.answered) {
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    } else if (!c.end_asked) {
        // Screen row 10 is the dialog's second row, where the end would be asked.
        EXPECT_EQ(cells_text(screen(), 10, 2, 79), "");  // no end field
    }
    EXPECT_EQ(console.keys_left(), 0u);
    // With no key left over and no read beyond the script, the dialog asked exactly as often as
    // the case says.
    EXPECT_EQ(console.reads_past_end(), 0);
}

INSTANTIATE_TEST_SUITE_P(ask_range, range_cases_test, ::testing::ValuesIn(range_cases),
                         test_support::name_from_what{});

TEST_F(dialog_screen, range_prompts_are_at_column_3_of_rows_1_and_2_in_each_language) {
    struct prompts { common::language language; std::string_view start; std::string_view end; };
    // The texts are padded to the same 17 cells, so that both fields start at screen column 22 in
    // each language. A changed wording has to keep that width.
    constexpr prompts languages[] = {
        {common::language::catalan, " Adreça inicial :", "   Adreça final :"},
        {common::language::spanish, "Dirección inicio:", "Dirección final :"},
        {common::language::english, "Starting address:", " Ending address :"},
        {common::language::french, " Adresse initial:", "  Adresse final :"},
    };
    for (const prompts& p : languages) {
        ui.language = p.language;
        platform::set_window(console.display(), platform::full_screen());  // ask_range opens the work area itself
        script(keys("10\r20\r"));
        std::string start;
        std::string end;
        ASSERT_TRUE(ask_range(ui, start, end));
        EXPECT_EQ(cells_text(screen(), 9, 4, 20), p.start);
        EXPECT_EQ(cells_text(screen(), 10, 4, 20), p.end);
        EXPECT_EQ(cells_text(screen(), 9, 22, 27), "10");
        EXPECT_EQ(cells_text(screen(), 10, 22, 27), "20");
    }
}

// --- ask_address_or_pc -------------------------------------------------------------------------

struct choice_case {
    std::string_view what;
    common::language language;
    std::vector<key_code> keys;
    // The answer does not depend on the language: A for the address, even where the user types D
    // for it, and P for the PC. An empty optional stands for Esc, an empty field or a letter that
    // is not offered.
    std::optional<char> choice;
};

// D and A change roles between Spanish and English, so each is tried in both. In "xp" the p
// replaces the x, as the last character does in a one-cell field.
const choice_case choice_cases[] = {
    {"Spanish D is the address", common::language::spanish, keys("D\r"), 'A'},
    {"Spanish d is the address", common::language::spanish, keys("d\r"), 'A'},
    {"Spanish A answers nothing", common::language::spanish, keys("A\r"), std::nullopt},
    {"Spanish p is the PC", common::language::spanish, keys("p\r"), 'P'},
    {"English a is the address", common::language::english, keys("a\r"), 'A'},
    {"English D answers nothing", common::language::english, keys("D\r"), std::nullopt},
    {"Catalan A is the address", common::language::catalan, keys("A\r"), 'A'},
    {"French P is the PC", common::language::french, keys("P\r"), 'P'},
    {"the last letter typed counts", common::language::english, keys("xp\r"), 'P'},
    {"Esc answers nothing", common::language::english, keys("a\x1b"), std::nullopt},
    {"an empty field answers nothing", common::language::english, keys("\r"), std::nullopt},
};

class choice_cases_test : public dialog_screen, public ::testing::WithParamInterface<choice_case> {};

TEST_P(choice_cases_test, gives_the_letter_of_the_answer) {
    const choice_case& c = GetParam();
    ui.language = c.language;
    script(c.keys);
    EXPECT_EQ(ask_address_or_pc(ui, 1), c.choice);
    // One line of keys is enough even for a wrong letter: the question is not repeated, and the
    // caller gets the empty result.
    EXPECT_EQ(console.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ask_address_or_pc, choice_cases_test, ::testing::ValuesIn(choice_cases),
                         test_support::name_from_what{});

TEST_F(dialog_screen, address_or_pc_prompt_at_column_3_of_its_row) {
    ui.language = common::language::spanish;
    script(keys("d\r"));
    EXPECT_EQ(ask_address_or_pc(ui, 2), 'A');
    // Row 2 of the work area is screen row 10. The typed d stays on the screen as it was entered,
    // although the result is the letter A.
    EXPECT_EQ(cells_text(screen(), 10, 4, 46), "¿Introducir Dirección o PC actual? (D/P): d");
}

}  // namespace
}  // namespace targetlink
