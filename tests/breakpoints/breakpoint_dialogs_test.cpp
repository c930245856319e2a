// The BREAKPTS dialogs on a scripted console: the listing and its pages, the
// definition of counted conditions, the shared number dialog of Delete,
// Select and Reset, the refused answers, and the screen put back.
#include "simulator/ui/breakpoint_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace ui {
namespace {

namespace key = platform::key;
using platform::key_code;

// A script entry that is no key: the screen of the next key wait is kept, so
// that a test sees a dialog while it waits.
constexpr key_code snapshot = 0xFFFF;

// `count` cells of screen row y from column x, as UTF-8.
std::string text_at(const platform::screen& s, int x, int y, int count) {
    // Columns count from 1, one character a cell. The bytes are gathered first and converted
    // together, so the result has `count` characters but can be longer in bytes: a frame sign or ∩
    // takes three.
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(platform::cell_at(s, x + i, y).character));
    return platform::cp437_to_utf8(bytes);
}

// Screen row y from column x to the end, trailing blanks removed.
std::string rest_of_row(const platform::screen& s, int x, int y) {
    // With columns starting at 1, x = 1 reads the whole row and x = screen_columns a single cell.
    std::string row = text_at(s, x, y, platform::screen_columns - x + 1);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is "".
    // The tests compare with "" to show that a row was cleared.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Window 10's inside is 10,7 - 70,14: its row r is screen row 6 + r, from column 10.
std::string listing_row(const platform::screen& s, int r) {
    // Columns 10 to 70 are 61 cells. Row r = 3, the first breakpoint of a page, is screen row 9.
    const std::string row = text_at(s, 10, 6 + r, 61);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}
// Window 2 is rows 22 to 25: its row r is screen row 21 + r.
constexpr int dialog_row(int r) { return 21 + r; }

// The first part ends in a blank of its own and one more is added here. Four conditions take 56
// characters with that blank, so the state starts at offset 57, where other tests cut it out with
// substr(57).
std::string row_of(std::string_view number_and_conditions, std::string_view state) {
    return std::string(number_and_conditions) + " " + std::string(state);
}

// Runs a dialog against a script laid down beforehand. type() and press() queue keys and mark
// snapshots, the dialog call then consumes them in one go, and the hook set in SetUp copies the
// screen at the marked key waits. Keys have to be queued through these two methods, since pushing
// them straight into the console would leave keys_pushed behind and shift the snapshots.
class dialogs : public ::testing::Test {
protected:
    // Declared before `state`, which is constructed from it; members are initialized in the order
    // of declaration.
    platform::headless_console console;
    voskar_state state{console};
    std::size_t keys_pushed = 0;           // keys put in the console's script so far
    // Filled in script order, so the values never decrease and the hook needs to look at the front
    // alone.
    std::deque<std::size_t> snapshot_at;   // for each `snapshot` not taken yet, the keys before it
    // Copies in the order they were taken. They add up over several dialog calls in one test
    // unless the test clears them.
    std::vector<platform::screen> snapshots;

    void SetUp() override {
        console.on_key_wait = [this](const platform::screen& s) {
            // Keys pushed minus keys left is the number the dialog has consumed. After
            // type("2000\r") a snapshot is marked 5, so it is taken when the dialog waits for its
            // sixth key.
            const std::size_t taken = keys_pushed - console.keys_left();
            // `<=` also catches a mark whose exact count was passed without a wait, and the loop
            // lets several marks share one screen.
            while (!snapshot_at.empty() && snapshot_at.front() <= taken) {
                snapshots.push_back(s);
                snapshot_at.pop_front();
            }
        };
        state.context.language = common::language::english;
        // The addresses the scripts type as valid, such as 1000, 1500 and 2000, have to be mapped
        // by this block, while 9000 must stay outside it. A fatal failure here keeps the test body
        // from running.
        ASSERT_EQ(state.machine.memory.create_block("RAM", 0x1000, 0x2000), common::status::ok);
        state.machine.memory.blocks()[0].type = machine::block_ram;
    }
    // Adds the keys that type the text ('\r' is Enter, '\x1b' ESC).
    void type(std::string_view text) {
        console.type_text(text);
        // Counts one key per byte, so the scripts keep to single-byte characters.
        keys_pushed += text.size();
    }
    // A snapshot adds no key. It shows the first wait after the keys before it, so it needs the
    // dialog to wait once more: one placed after the key that ends the dialog stays pending and
    // makes script_done() false.
    void press(std::initializer_list<key_code> keys) {
        for (key_code k : keys) {
            if (k == snapshot) {
                snapshot_at.push_back(keys_pushed);
            } else {
                console.push_key(k);
                ++keys_pushed;
            }
        }
    }
    // Every key and snapshot of the script was taken.
    bool script_done() const { return console.keys_left() == 0 && snapshot_at.empty(); }
    // A breakpoint of the table, straight in; count 0 leaves the rest of the conditions.
    void define(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> conditions) {
        // Goes past the dialog and its address check. The list may hold no more pairs than a
        // breakpoint has conditions, as the index is not checked.
        breakpoint b;
        std::size_t i = 0;
        for (auto [address, count] : conditions)
            b.conditions[i++] = {.address = address, .remaining = count, .status = breakpoint_on, .initial = count};
        // A fatal assertion leaves just this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));
    }
    // at() throws when the dialog never reached the wait, so a missing snapshot fails the test
    // instead of reading past the vector.
    const platform::screen& shot(std::size_t i) const { return snapshots.at(i); }
    int tones_of(int hz) const {
        // Counts over the console's record of tones, which grows until clear_records(); tests that
        // loop over cases clear it first to count per case.
        return static_cast<int>(std::count_if(console.tones().begin(), console.tones().end(),
                                              [&](const platform::tone_record& t) { return t.frequency_hz == hz; }));
    }
    // Everything but the dialog area, and the current window and attribute.
    struct outside_dialog {
        std::string rows;
        platform::rect window;
        std::uint8_t attribute;
        friend bool operator==(const outside_dialog&, const outside_dialog&) = default;
    };
    outside_dialog outside() const {
        const platform::screen& s = console.display();
        outside_dialog o{"", s.window, s.attribute};
        // dialog_row(1) is 22, so this covers rows 1 to 21, which include the listing's window 10
        // and its frame.
        for (int y = 1; y < dialog_row(1); ++y) o.rows += platform::row_text(s, y) + "\n";
        return o;
    }
    // A main screen of something under window 10, so that a missing restore shows.
    void paint_main_screen() {
        platform::fill_rect(console.display(), {1, 1, 80, 21}, {'.', 0x07});
        // A window and an attribute set on purpose before the dialog runs, so that outside() can
        // tell whether both came back.
        platform::set_window(console.display(), {42, 2, 79, 13});
        platform::set_attribute(console.display(), 0x02);
    }
};

// --- BREAKPTS Add ---------------------------------------------------------------

TEST_F(dialogs, add_shows_the_conditions_on_row_four_and_inserts_in_address_order) {
    paint_main_screen();
    // Taken before the dialog runs and compared after it, so the listing drawn over the dots has
    // to be gone again.
    const outside_dialog before = outside();
    type("2000\r");
    press({snapshot});
    type("5\r");
    press({snapshot});
    type("1500\r\r");  // an empty counter is 1
    press({snapshot});
    type("\r");        // an empty address ends the breakpoint
    press({snapshot});
    // Address 1000, an empty counter, then an empty address that ends the breakpoint.
    type("1000\r\r\r");
    // ESC at a first address leaves the dialog; the two breakpoints already finished stay in the
    // table.
    press({snapshot, key::esc});
    EXPECT_EQ(add_breakpoints_dialog(state), common::status::ok);

    const platform::screen& asking_count = shot(0);
    // Offset 28 is column 29. find() counts bytes, so this also needs the cells left of the title
    // to be single-byte characters.
    EXPECT_EQ(rest_of_row(asking_count, 1, dialog_row(1)).find(" BREAKPOINT DEFINITION "), 28u);
    // The typed 2000 is shown again as six digits once Enter has accepted it.
    EXPECT_EQ(text_at(asking_count, 5, dialog_row(3), 27), "Breakpoint address: 002000 ");
    EXPECT_EQ(text_at(asking_count, 55, dialog_row(3), 9), "Counter: ");
    EXPECT_EQ(platform::cell_at(asking_count, 5, dialog_row(3)).attribute, 0x02);
    EXPECT_EQ(rest_of_row(shot(1), 1, dialog_row(4)), "       002000(005)");
    // The row ends after the prompt: the old address and the counter prompt at column 55 were
    // wiped before the second address is asked.
    EXPECT_EQ(rest_of_row(shot(1), 5, dialog_row(3)), "Breakpoint address:");
    EXPECT_EQ(rest_of_row(shot(2), 5, dialog_row(4)), "   002000(005) ∩ 001500(001)");
    // 002000(005) fills columns 8 to 18 and a blank follows, so the sign stands in column 20. 0xEF
    // is ∩ in code page 437.
    EXPECT_EQ(platform::cell_at(shot(2), 20, dialog_row(4)).character, 0xEF);
    // The breakpoint is in the table, row 4 blank for the next one.
    EXPECT_EQ(listing_row(shot(3), 3), row_of("   1 002000    5  001500    1  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(rest_of_row(shot(3), 1, dialog_row(4)), "");
    // A lower address becomes number 1.
    EXPECT_EQ(listing_row(shot(4), 3), row_of("   1 001000    1  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(listing_row(shot(4), 4), row_of("   2 002000    5  001500    1  000000    0  000000    0 ", "ON"));

    ASSERT_EQ(state.breakpoints.count(), 2);
    // Numbers start at 1 and follow the addresses: 1000 was entered last but is number 1, which
    // makes 2000 number 2.
    const breakpoint& b = state.breakpoints.at(2);
    EXPECT_EQ(b.address(), 0x2000u);
    EXPECT_EQ(b.conditions[1].address, 0x1500u);
    EXPECT_EQ(b.conditions[1].remaining, 1);
    EXPECT_EQ(b.conditions[1].initial, 1);
    EXPECT_EQ(b.conditions[1].status, breakpoint_on);
    // A condition that was not entered keeps address 0, which the listing shows as 000000 with
    // count 0.
    EXPECT_EQ(b.conditions[2].address, 0u);
    EXPECT_EQ(outside(), before);
    EXPECT_EQ(rest_of_row(console.display(), 1, dialog_row(1)), "");
}

// A count of four digits is shown whole: the next condition follows its ")".
TEST_F(dialogs, add_ends_a_breakpoint_after_its_fourth_condition) {
    // Three conditions are complete here, so the snapshot shows the wait for the fourth address.
    type("1000\r1\r1100\r2345\r1200\r3\r");
    press({snapshot});
    type("1300\r4\r");
    // No empty address is typed after the fourth condition: the snapshot already shows the
    // breakpoint in the listing, and ESC answers the first address of the next one.
    press({snapshot, key::esc});
    add_breakpoints_dialog(state);
    // Counts are padded to three digits but not cut to them, so 2345 moves the next condition one
    // column to the right.
    EXPECT_EQ(rest_of_row(shot(0), 5, dialog_row(4)), "   001000(001) ∩ 001100(2345) ∩ 001200(003)");
    ASSERT_EQ(state.breakpoints.count(), 1);
    EXPECT_EQ(state.breakpoints.at(1).conditions[1].initial, 2345);
    EXPECT_EQ(state.breakpoints.at(1).conditions[3].address, 0x1300u);
    EXPECT_EQ(listing_row(shot(1), 3), row_of("   1 001000    1  001100 2345  001200    3  001300    4 ", "ON"));
}

TEST_F(dialogs, add_refuses_an_unmapped_address_and_asks_it_again) {
    type("9000\r");
    // The space only dismisses the message box; the address is then asked again.
    press({snapshot, key::space});
    // The counter is read as decimal in spite of its leading zero: 0120 gives 120, where octal
    // would give 80.
    type("1000\r0120\r\r");
    press({key::esc});
    add_breakpoints_dialog(state);
    const platform::screen& box = shot(0);
    // Row 24 is dialog row 3, so the box covers the prompt for as long as it waits.
    EXPECT_EQ(rest_of_row(box, 5, 24), "Address not mapped !");
    EXPECT_EQ(platform::cell_at(box, 5, 24).attribute, 0x4F);
    EXPECT_EQ(rest_of_row(box, 5, 25), "Press any key to continue...");
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1);
    ASSERT_EQ(state.breakpoints.count(), 1);
    EXPECT_EQ(state.breakpoints.at(1).address(), 0x1000u);
    EXPECT_EQ(state.breakpoints.at(1).conditions[0].initial, 120);
}

TEST_F(dialogs, the_twenty_first_breakpoint_is_refused_and_the_table_kept) {
    // Fills the table from 0x1002 upwards and leaves 0x1000 free, so that the refused breakpoint
    // would sort in as number 1 if it got through.
    for (std::uint32_t i = 1; i <= max_breakpoints; ++i) define({{0x1000 + 2 * i, 1}});
    press({key::esc});  // ends the listing's first page
    type("1000\r\r\r");
    // The space answers the box, and the dialog then ends without an ESC, as script_done()
    // confirms below.
    press({snapshot, key::space});
    EXPECT_EQ(add_breakpoints_dialog(state), common::status::ok);
    EXPECT_EQ(rest_of_row(shot(0), 5, 24), "Breakpoint table is full.");
    EXPECT_EQ(state.breakpoints.count(), max_breakpoints);
    EXPECT_EQ(state.breakpoints.at(1).address(), 0x1002u);
    EXPECT_TRUE(script_done());
}

TEST_F(dialogs, esc_in_the_middle_of_a_definition_leaves_the_table_unchanged) {
    // ESC drops conditions already completed, unlike an empty address: in the second script 1000
    // with count 5 is finished, yet nothing is inserted.
    const std::string_view scripts[] = {
        "1000\r5\r2000\r\x1b",  // at the second counter
        "1000\r5\r\x1b",        // at the second address
        "\x1b",                 // at the first address
    };
    for (std::string_view script : scripts) {
        define({{0x2000, 3}});
        paint_main_screen();
        const outside_dialog before = outside();
        type(script);
        EXPECT_EQ(add_breakpoints_dialog(state), common::status::ok);
        ASSERT_EQ(state.breakpoints.count(), 1) << script;
        EXPECT_EQ(state.breakpoints.at(1).address(), 0x2000u);
        EXPECT_EQ(outside(), before) << script;
        EXPECT_TRUE(script_done());
        // Each script starts from a table holding the one breakpoint defined at the top of the
        // loop.
        state.breakpoints.clear_breakpoints();
    }
}

// --- the listing and BREAKPTS View ---------------------------------------------------

TEST_F(dialogs, view_lists_five_a_page_and_waits_between_pages) {
    for (std::uint32_t i = 0; i < 7; ++i) define({{0x1000 + 0x10 * i, static_cast<std::uint16_t>(i + 1)}});
    // Only `remaining` changes and `initial` stays 7, so the 9999 on page 2 proves that the
    // listing shows the running count.
    state.breakpoints.at(7).conditions[0].remaining = 9999;
    state.breakpoints.at(7).conditions[1] = {.address = 0xABCDEF, .remaining = 12, .status = breakpoint_on, .initial = 12};
    state.breakpoints.breakpoint_off(7);
    paint_main_screen();
    const outside_dialog before = outside();
    // The first space turns page 1, the second is the key View itself waits for after the last
    // page.
    press({snapshot, key::space, snapshot, key::space});
    EXPECT_EQ(view_breakpoints_dialog(state), common::status::ok);

    const platform::screen& page1 = shot(0);
    // The frame lies one cell outside the window's inside of 10,7 to 70,14, hence the corners at
    // 9,6 and 71,15.
    EXPECT_EQ(text_at(page1, 9, 6, 1), "┌");
    EXPECT_NE(rest_of_row(page1, 10, 6).find("─ BREAKPOINTS ─"), std::string::npos);
    EXPECT_EQ(text_at(page1, 71, 15, 1), "┘");
    EXPECT_EQ(listing_row(page1, 1), " NUM. ADDR. CNT. ADDR. CNT. ADDR. CNT. ADDR. CNT. STA.");
    // 0x1B is the normal 0x13 with the intensity bit 0x08 added. Column 11 is read because the
    // line begins with a blank.
    EXPECT_EQ(platform::cell_at(page1, 11, 7).attribute, 0x1B);  // the header at high intensity
    EXPECT_EQ(listing_row(page1, 2), " " + std::string(59, '-'));
    EXPECT_EQ(platform::cell_at(page1, 11, 8).attribute, 0x13);
    EXPECT_EQ(listing_row(page1, 3), row_of("   1 001000    1  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(listing_row(page1, 7), row_of("   5 001040    5  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(platform::cell_at(page1, 12, 9).attribute, 0x13);
    EXPECT_EQ(listing_row(page1, 8), " Press any key...");

    const platform::screen& page2 = shot(1);
    EXPECT_EQ(listing_row(page2, 1), " NUM. ADDR. CNT. ADDR. CNT. ADDR. CNT. ADDR. CNT. STA.");
    EXPECT_EQ(listing_row(page2, 3), row_of("   6 001050    6  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(listing_row(page2, 4), row_of("   7 001060 9999  ABCDEF   12  000000    0  000000    0 ", "OFF"));
    // Page 1 had breakpoint 3 in this row, so a page must clear the window before it is written.
    EXPECT_EQ(listing_row(page2, 5), "");
    EXPECT_EQ(listing_row(page2, 8), " Press any key...");

    EXPECT_TRUE(script_done());
    EXPECT_EQ(outside(), before);
}

TEST_F(dialogs, esc_ends_the_listing_and_a_full_page_asks_no_more) {
    for (std::uint32_t i = 0; i < 11; ++i) define({{0x1000 + 2 * i, 1}});
    // Eleven breakpoints make three pages. ESC at the first wait skips the other two, and the
    // space is still needed for View's own key.
    press({key::esc, snapshot, key::space});
    view_breakpoints_dialog(state);
    EXPECT_EQ(listing_row(shot(0), 7), row_of("   5 001008    1  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_TRUE(script_done());

    state.breakpoints.clear_breakpoints();
    for (std::uint32_t i = 0; i < 5; ++i) define({{0x1000 + 2 * i, 1}});
    press({snapshot, key::space});  // five fit: only View's own key
    view_breakpoints_dialog(state);
    // Index 1, because the snapshot of the first half is still in the vector.
    EXPECT_EQ(listing_row(shot(1), 7).substr(0, 11), "   5 001008");
    EXPECT_EQ(listing_row(shot(1), 8), " Press any key...");
    EXPECT_TRUE(script_done());
}

// --- BREAKPTS Delete, Select, Reset --------------------------------------------------

TEST_F(dialogs, delete_all_asks_first_and_accepts_only_yes_or_no) {
    struct delete_case {
        key_code answer;
        int left;
    };
    for (const delete_case c : {delete_case{'y', 0}, delete_case{'Y', 0}, delete_case{'n', 2}, delete_case{'N', 2}}) {
        define({{0x1000, 1}});
        define({{0x2000, 1}});
        console.clear_records();
        type("*\r");
        // ESC does not leave the question: it is refused with a beep like x, and the dialog waits
        // on for a valid answer.
        press({snapshot, key::esc, 'x', c.answer});
        // After a "yes" to all, the dialog ends by itself; a further key would stay in the script
        // and fail script_done().
        if (c.left != 0) press({key::esc});  // "no" goes on with the dialog
        EXPECT_EQ(delete_breakpoints_dialog(state), common::status::ok);
        EXPECT_EQ(state.breakpoints.count(), c.left);
        EXPECT_EQ(tones_of(toolkit::error_beep_hz), 2);  // ESC and x are refused
        EXPECT_TRUE(script_done());
        // Snapshots pile up over the four cases, so the last one belongs to this case.
        const platform::screen& asked = shot(snapshots.size() - 1);
        EXPECT_EQ(rest_of_row(asked, 1, dialog_row(1)).find(" DELETE BREAKPOINTS "), 29u);
        EXPECT_EQ(text_at(asked, 5, dialog_row(3), 31), "Breakpoint number (* = All): * ");
        EXPECT_EQ(rest_of_row(asked, 5, dialog_row(4)), "Confirm deletion (Y/N)?");
        state.breakpoints.clear_breakpoints();
    }
}

TEST_F(dialogs, delete_one_renumbers_the_ones_after_it) {
    define({{0x1000, 1}});
    define({{0x2000, 2}});
    define({{0x3000, 3}});
    // The answer y works without Enter. 2000 goes, and 3000 moves up from number 3 to number 2.
    type("2\ry");
    press({snapshot});
    type("1\rn");
    press({snapshot, key::esc});
    delete_breakpoints_dialog(state);
    // Sixteen characters reach to the end of the first counter: four for the number, a blank, six
    // for the address and five for the count.
    EXPECT_EQ(listing_row(shot(0), 3).substr(0, 16), "   1 001000    1");
    EXPECT_EQ(listing_row(shot(0), 4).substr(0, 16), "   2 003000    3");
    EXPECT_EQ(listing_row(shot(0), 5), "");
    ASSERT_EQ(state.breakpoints.count(), 2);
    EXPECT_EQ(state.breakpoints.at(2).address(), 0x3000u);
}

TEST_F(dialogs, select_asks_by_state_in_the_language_and_switches) {
    struct language_case {
        common::language language;
        char yes;
        std::string_view title;
        std::string_view inhibit;
        std::string_view activate;
    };
    const language_case cases[] = {
        {common::language::english, 'y', " BREAKPOINT ACTIVATION ",
         "Breakpoint active. Do you want to inhibit it (Y/N)?",
         "Breakpoint inactive. Do you want to active it (Y/N)?"},
        {common::language::spanish, 's', " ACTIVACION DE PUNTOS DE PARADA ",
         "Punto de ruptura activo. ¿Desea inhibirlo (S/N)?",
         "Punto de ruptura inactivo. ¿Desea activarlo (S/N)?"},
    };
    for (const language_case& c : cases) {
        state.context.language = c.language;
        // Starts the indices again, so shots 0 to 3 mean the same waits in both languages.
        snapshots.clear();
        define({{0x1000, 1}});
        define({{0x2000, 1}});
        state.breakpoints.breakpoint_off(2);
        type("1\r");
        press({snapshot, static_cast<key_code>(c.yes), snapshot});  // 1 goes OFF
        type("2\r");
        press({snapshot, static_cast<key_code>(c.yes)});            // 2 goes ON
        type("2\rn");                                               // no: 2 stays ON
        press({snapshot});
        // "*" asks no question and ends the command, so no ESC follows. Breakpoint 1 was still OFF
        // in shot 3, so it is this answer that switches it ON.
        type("*\r");                                                // all ON, the command ends
        EXPECT_EQ(select_breakpoints_dialog(state), common::status::ok);
        EXPECT_NE(rest_of_row(shot(0), 1, dialog_row(1)).find(c.title), std::string::npos);
        EXPECT_EQ(rest_of_row(shot(0), 5, dialog_row(4)), c.inhibit);
        EXPECT_EQ(listing_row(shot(1), 3).substr(57), "OFF");
        EXPECT_EQ(rest_of_row(shot(2), 5, dialog_row(4)), c.activate);
        EXPECT_EQ(listing_row(shot(3), 3).substr(57), "OFF");
        EXPECT_EQ(listing_row(shot(3), 4).substr(57), "ON");
        EXPECT_TRUE(state.breakpoints.at(1).on());
        EXPECT_TRUE(state.breakpoints.at(2).on());
        EXPECT_TRUE(script_done());
        state.breakpoints.clear_breakpoints();
    }
}

TEST_F(dialogs, reset_gives_back_the_initial_counts_and_switches_on) {
    define({{0x1000, 3}, {0x1100, 2}});
    define({{0x2000, 4}});
    // Uses up some counts first; breakpoint 2 is met twice and falls from 4 to 2, as the first
    // snapshot shows.
    for (std::uint32_t pc : {0x1000u, 0x1100u, 0x2000u, 0x2000u}) state.breakpoints.check_breakpoint(pc);
    state.breakpoints.breakpoint_off(1);
    state.breakpoints.breakpoint_off(2);
    // Resets number 1 alone: in the first snapshot 2 still has its lowered count and is OFF.
    type("1\r");
    press({snapshot});
    type("*\r");
    // Unlike in Select, the dialog goes on after "*", so ESC has to end it.
    press({snapshot, key::esc});
    EXPECT_EQ(reset_breakpoints_dialog(state), common::status::ok);
    EXPECT_EQ(listing_row(shot(0), 3), row_of("   1 001000    3  001100    2  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(listing_row(shot(0), 4), row_of("   2 002000    2  000000    0  000000    0  000000    0 ", "OFF"));
    EXPECT_EQ(listing_row(shot(1), 4), row_of("   2 002000    4  000000    0  000000    0  000000    0 ", "ON"));
    EXPECT_EQ(state.breakpoints.at(1).conditions[1].remaining, 2);
    EXPECT_TRUE(state.breakpoints.at(2).on());
}

// Every refused answer of the number dialog, with what it gives.
TEST_F(dialogs, refused_numbers_beep_or_say_why) {
    struct refusal {
        common::status_code (*command)(voskar_state&);
        std::string_view typed;
        int error_beeps;
        std::string_view message;  // in the status box, or none
    };
    // With two breakpoints defined, 3 is a possible number without a breakpoint. Delete answers 0
    // and 21 with the message box, while Select and Reset only beep. Reset has its own text for an
    // undefined number, tried with 20.
    const refusal cases[] = {
        {delete_breakpoints_dialog, "\r", 1, ""},
        {delete_breakpoints_dialog, "3\r", 0, "Unvalid number !"},
        {delete_breakpoints_dialog, "21\r", 0, "Unvalid number !"},
        {delete_breakpoints_dialog, "0\r", 0, "Unvalid number !"},
        {select_breakpoints_dialog, "\r", 1, ""},
        {select_breakpoints_dialog, "3\r", 0, "Unvalid number !"},
        {select_breakpoints_dialog, "21\r", 1, ""},
        {select_breakpoints_dialog, "00\r", 1, ""},
        {select_breakpoints_dialog, "1*\r", 1, ""},
        {reset_breakpoints_dialog, "\r", 1, ""},
        {reset_breakpoints_dialog, "20\r", 0, "Breakpoint not defined !"},
        {reset_breakpoints_dialog, "21\r", 1, ""},
        {reset_breakpoints_dialog, "0\r", 1, ""},
    };
    define({{0x1000, 1}});
    define({{0x2000, 1}});
    for (const refusal& c : cases) {
        console.clear_records();
        snapshots.clear();
        paint_main_screen();
        const outside_dialog before = outside();
        type(c.typed);
        press({snapshot});
        // Only the message box needs a key to go away; after a beep the prompt is already waiting
        // again, and a space would be typed into it.
        if (!c.message.empty()) press({key::space});
        press({key::esc});
        EXPECT_EQ(c.command(state), common::status::ok);
        EXPECT_EQ(tones_of(toolkit::error_beep_hz), c.error_beeps) << c.typed;
        // The box comes with exactly one field beep, a refusal without a box with none, so the two
        // kinds of tone tell the two paths apart.
        EXPECT_EQ(tones_of(toolkit::field_beep_hz), c.message.empty() ? 0 : 1) << c.typed;
        // The status box covers rows 24 and 25; after a beep the number is asked again there.
        EXPECT_EQ(rest_of_row(shot(0), 5, 24), c.message.empty() ? "Breakpoint number (* = All):" : c.message)
            << c.typed;
        EXPECT_EQ(state.breakpoints.count(), 2);
        EXPECT_TRUE(state.breakpoints.at(1).on());
        EXPECT_EQ(outside(), before) << c.typed;
        EXPECT_TRUE(script_done());
    }
}

// --- the catalog ---------------------------------------------------------------------

// The prompts and questions fit their rows in every language: the address
// field ends before the counter at column 55, the counter field and the
// questions before column 80, the header inside window 10.
TEST(breakpoint_texts, fit_their_places_in_every_language) {
    const auto catalog = breakpoint_dialog_catalog();
    for (int l = 0; l < common::language_count; ++l) {
        const auto lang = static_cast<common::language>(l);
        // Characters and not bytes: the ¿ of a Spanish question takes two bytes but one cell.
        const auto width = [&](std::size_t row) { return common::character_count(common::message(catalog, row, lang)); };
        // The prompt starts at column 5 and six address digits follow it. The English text of 20
        // characters gives 5 + 20 + 6 = 31.
        EXPECT_LT(5 + width(4) + 6, 55u) << l;             // "Breakpoint address: "
        // Four digits for the counter; the English prompt gives 55 + 9 + 4 = 68.
        EXPECT_LE(55 + width(7) + 4, 80u) << l;            // "Counter: "
        EXPECT_LE(5 + width(9) + 2, 80u) << l;             // "Breakpoint number (* = All): "
        for (std::size_t question : {11u, 13u, 14u}) EXPECT_LE(5 + width(question), 80u) << l;
        EXPECT_LE(width(1), 61u) << l;                     // the header
        EXPECT_LE(1 + width(2), 61u) << l;                 // "Press any key..."
        // Every character has a form the PC's screen shows (capitals it lacks are written plain).
        for (std::size_t row = 0; row < catalog.size(); ++row) {
            std::string_view t = common::message(catalog, row, lang);
            EXPECT_FALSE(t.empty()) << row;
            while (!t.empty()) {
                std::size_t length = 1;
                const auto ch = platform::decode_utf8(t, length);
                // Fatal, because the lines below dereference the character.
                ASSERT_TRUE(ch.has_value()) << row;
                const auto byte = platform::unicode_to_cp437(*ch);
                // The way there and back shows up a substitute: a capital Á, which code page 437
                // lacks, would return as A if it were replaced by the plain letter, and differ.
                EXPECT_TRUE(*ch < 0x80 || (byte && platform::cp437_to_unicode(*byte) == *ch)) << l << " row " << row;
                // Steps over the bytes of the character just decoded, which ends the loop at the
                // end of the text.
                t.remove_prefix(length);
            }
        }
    }
}

}  // namespace
}  // namespace ui
