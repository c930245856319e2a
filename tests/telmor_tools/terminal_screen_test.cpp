// What the terminals write, and the screen images they keep between openings.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "targetlink/screen_images.h"
#include "targetlink/terminal_output.h"
#include "tests/support/case_names.h"
#include "tests/telmor_tools/tools_fixture.h"

namespace targetlink {
namespace {

using testing_support::trimmed_cells;

// Sends bytes through terminal_put to a headless console and reads back cells, cursor and tones,
// then moves between the stored screen images with switch_screen. The table-driven suite checks
// one byte string per case; the fixed tests check attributes, scrolling and the images. The put
// and row helpers work on the display of one console, which is also the console behind ctx. The
// image tests need store_initial_screen before the first switch_screen, and each switch names the
// image being left first and the one being opened second.
class terminal_screen : public ::testing::Test {
protected:
    void put(std::string_view bytes, std::uint8_t attribute = 0x02) {
        for (char c : bytes) terminal_put(ctx, static_cast<std::uint8_t>(c), attribute);
    }
    // Trailing blanks are cut, so an empty result means a blank row and a written blank at the end
    // does not show. Tests that care about such a blank check the cursor as well.
    std::string row(int y) { return trimmed_cells(con.display(), 1, y, 80); }
    platform::screen& screen() { return con.display(); }

    // Declared before ctx, because members are built in declaration order and ctx is initialised
    // from con.
    platform::headless_console con;
    toolkit::console_context ctx{con, common::language::english};
};

// --- terminal_put --------------------------------------------------------------------

struct put_case {
    const char* what;
    int start_row;             // the cursor starts at column 1 of this row
    std::string bytes;
    int check_row;             // the row checked, and the one after it
    // A view, not a copy: it may point at a literal or at eighty, but an expression such as eighty
    // + "b" would leave it dangling. Only bytes owns its text.
    std::string_view row_text;
    std::string_view next_row_text;
    int cursor_x, cursor_y;
};

// Must be defined before put_cases, whose rows copy it into bytes and keep views of it in
// row_text, and must stay unchanged while the tests run.
const std::string eighty(80, 'a');

// The wrap happens as soon as column 80 is filled, not when the next character comes: 80
// characters from row 1 leave the cursor at column 1 of row 2, and the 81st then moves it to
// column 2.
const put_case put_cases[] = {
    {"printable bytes at the cursor", 1, "hello", 1, "hello", "", 6, 1},
    {"80 printable characters fill the row and wrap", 1, eighty, 1, eighty, "", 1, 2},
    {"the 81st character starts the next row", 1, eighty + "b", 1, eighty, "b", 2, 2},
    {"CR goes back to column 1", 1, "abc\rX", 1, "Xbc", "", 2, 1},
    {"LF goes one row down in the same column", 1, "ab\ncd", 1, "ab", "  cd", 5, 2},
    {"CR LF starts the next row", 1, "ab\r\ncd", 1, "ab", "cd", 3, 2},
    {"backspace goes one column back", 1, "ab\bX", 1, "aX", "", 3, 1},
    {"backspace stops at column 1", 1, "\b\bX", 1, "X", "", 2, 1},
    {"bell writes nothing", 1, "a\ab", 1, "ab", "", 3, 1},
    {"another control byte shows as its character", 1, "a\x01z", 1, "a\x01z", "", 4, 1},
    {"LF on the last row scrolls", 25, "last\r\n", 24, "last", "", 1, 25},
    {"a wrap on the last row scrolls", 25, eighty + "c", 24, eighty, "c", 2, 25},
};

class terminal_puts : public terminal_screen, public ::testing::WithParamInterface<put_case> {};

TEST_P(terminal_puts, leave_the_rows_and_the_cursor) {
    const put_case& c = GetParam();
    platform::go_to(screen(), 1, c.start_row);
    put(c.bytes);
    EXPECT_EQ(row(c.check_row), c.row_text);
    // For the cases that start on row 25 this is row 25 itself after the scroll: blank after
    // "last\r\n", or "c" when the 81st character lands there.
    EXPECT_EQ(row(c.check_row + 1), c.next_row_text);
    EXPECT_EQ(screen().cursor_x, c.cursor_x);
    EXPECT_EQ(screen().cursor_y, c.cursor_y);
}

INSTANTIATE_TEST_SUITE_P(terminal_output, terminal_puts, ::testing::ValuesIn(put_cases),
                         test_support::name_from_what{});

TEST_F(terminal_screen, bytes_take_the_attribute_and_the_bell_sounds) {
    put("A", 0x03);
    put("\a");
    EXPECT_EQ(platform::cell_at(screen(), 1, 1), (platform::cell{'A', 0x03}));
    // The whole list is compared, so this also shows that writing 'A' made no sound.
    EXPECT_EQ(con.tones(), (std::vector<platform::tone_record>{{console_bell_hz, console_bell_ms}}));
}

TEST_F(terminal_screen, scrolling_moves_every_row_up) {
    // X, the 24th letter, leaves the cursor on row 25. The line feeds after Y and Z then scroll
    // once each, so A and B are lost, C reaches row 1 and Z ends on row 24.
    for (int i = 0; i < 26; ++i) put(std::string(1, static_cast<char>('A' + i)) + "\r\n");
    EXPECT_EQ(row(1), "C");
    EXPECT_EQ(row(24), "Z");
    EXPECT_EQ(row(25), "");
}

// --- the screen images -------------------------------------------------------------------

TEST_F(terminal_screen, each_image_keeps_its_content_and_cursor) {
    screen_images images;
    // Taken while the screen is still untouched; the main text and attribute are set afterwards,
    // so their return later must come from what switch_screen saved on leaving.
    store_initial_screen(screen(), images);
    platform::set_attribute(screen(), 0x1F);
    platform::put_text_at(screen(), 3, 4, "main screen");

    switch_screen(ctx, images, screen_image::main, screen_image::monitor);
    EXPECT_EQ(row(4), "") << "a terminal opened the first time is blank";
    EXPECT_EQ(screen().attribute, 0x02);
    EXPECT_EQ(screen().window, platform::full_screen());
    EXPECT_EQ(screen().cursor_x, 1);
    EXPECT_EQ(screen().cursor_y, 1);
    put("board says hi\r\n> ");

    switch_screen(ctx, images, screen_image::monitor, screen_image::main);
    EXPECT_EQ(row(4), "  main screen");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(screen().attribute, 0x1F);
    // The text has 11 characters and starts at column 3, so writing stops at 3 + 11 = 14.
    EXPECT_EQ(screen().cursor_x, 14) << "where the main screen's writing stopped";
    EXPECT_EQ(screen().cursor_y, 4);

    switch_screen(ctx, images, screen_image::main, screen_image::aux);
    EXPECT_EQ(row(1), "") << "the aux image is its own";
    EXPECT_EQ(screen().attribute, 0x07);
    put("aux text");

    switch_screen(ctx, images, screen_image::aux, screen_image::monitor);
    EXPECT_EQ(row(1), "board says hi");
    // The blank written after '>' is trimmed here; cursor column 3 below accounts for it.
    EXPECT_EQ(row(2), ">");
    EXPECT_EQ(screen().cursor_x, 3) << "the monitor goes on where it stopped";
    EXPECT_EQ(screen().cursor_y, 2);

    switch_screen(ctx, images, screen_image::monitor, screen_image::aux);
    EXPECT_EQ(row(1), "aux text");
    EXPECT_EQ(screen().cursor_x, 9);
}

TEST_F(terminal_screen, the_cursor_is_kept_in_screen_coordinates_from_any_window) {
    screen_images images;
    store_initial_screen(screen(), images);
    platform::set_window(screen(), platform::rect{2, 9, 79, 21});
    // Window coordinates: column 5 in a window starting at 2 is screen column 2 + 5 - 1 = 6, and
    // row 2 from top 9 is 9 + 2 - 1 = 10. The window itself is not restored, so the same cell must
    // be found again in full-screen terms.
    platform::go_to(screen(), 5, 2);
    switch_screen(ctx, images, screen_image::main, screen_image::monitor);
    switch_screen(ctx, images, screen_image::monitor, screen_image::main);
    EXPECT_EQ(screen().window, platform::full_screen());
    EXPECT_EQ(screen().cursor_x, 6);
    EXPECT_EQ(screen().cursor_y, 10);
}

}  // namespace
}  // namespace targetlink
