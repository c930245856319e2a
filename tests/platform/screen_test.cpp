// The screen model: writing, wrapping and scrolling inside windows, clearing,
// saving and restoring rectangles, dumps.
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The characters of screen row y from column `left`, `count` cells.
std::string cells_text(const screen& s, int left, int y, int count) {
    // Takes screen coordinates, which start at 1 and ignore the window. The stored bytes are
    // returned as they are, in CP437, so compare them with plain ASCII only.
    std::string out;
    for (int x = left; x < left + count; ++x) out.push_back(static_cast<char>(cell_at(s, x, y).character));
    return out;
}

class screen_model : public ::testing::Test {
protected:
    void SetUp() override { reset_screen(s); }
    screen s;
};

TEST_F(screen_model, text_wraps_and_scrolls_inside_the_window_only) {
    fill_rect(s, full_screen(), cell{'.', 0x07});
    // Ten letters in four columns make the rows abcd, efgh and ij. The third needs a scroll, and
    // the dots around the window show that nothing outside it moved.
    set_window(s, rect{10, 5, 13, 6});   // 4 columns, 2 rows
    set_attribute(s, 0x1E);
    put_text(s, "abcdefghij");
    // "abcd" scrolled away, "efgh" moved up, "ij" on the last row.
    EXPECT_EQ(cells_text(s, 9, 5, 6), ".efgh.");
    EXPECT_EQ(cells_text(s, 9, 6, 6), ".ij  .");
    EXPECT_EQ(cells_text(s, 9, 4, 6), "......");
    EXPECT_EQ(cells_text(s, 9, 7, 6), "......");
    EXPECT_EQ(cell_at(s, 10, 5).attribute, 0x1E);
    EXPECT_EQ(cell_at(s, 12, 6).attribute, 0x1E) << "the scrolled-in row is blank in the current attribute";
    // The cursor is counted from the window's corner: after "ij" it stands in column 3 of row 2,
    // which is screen column 12, row 6.
    EXPECT_EQ(where_x(s), 3);
    EXPECT_EQ(where_y(s), 2);
}

// Filling the last cell moves the cursor past the end, so the screen scrolls and X ends up on row
// 24. put_cell is the way to fill that corner without a scroll.
TEST_F(screen_model, writing_the_last_cell_of_the_screen_scrolls_but_put_cell_does_not) {
    put_text_at(s, 80, 25, "X");
    EXPECT_EQ(cell_at(s, 80, 24).character, 'X');
    EXPECT_EQ(cell_at(s, 80, 25).character, ' ');
    put_cell(s, 80, 25, cell{'Y', 0x02});
    EXPECT_EQ(cell_at(s, 80, 25).character, 'Y');
    EXPECT_EQ(cell_at(s, 80, 24).character, 'X');
}

TEST_F(screen_model, control_characters_move_the_cursor) {
    set_window(s, rect{1, 1, 10, 3});
    // Carriage return goes back to column 1, where c replaces a and leaves "cb". The newline goes
    // to column 1 of the next row, the backspace lets e replace d, and the bell moves nothing.
    put_text(s, "ab\rc\nd\be\a");
    EXPECT_EQ(cells_text(s, 1, 1, 3), "cb ");
    EXPECT_EQ(cells_text(s, 1, 2, 3), "e  ");
    EXPECT_EQ(where_x(s), 2);
    EXPECT_EQ(where_y(s), 2);
}

TEST_F(screen_model, a_line_feed_keeps_the_column_and_scrolls_at_the_bottom) {
    // After "ab" the cursor is in column 3 and the line feed keeps it there, so c lands under the
    // blank after b. The second feed starts on the bottom row and scrolls instead.
    set_window(s, rect{1, 1, 10, 2});
    put_text(s, "ab");
    line_feed(s);
    put_text(s, "c");
    EXPECT_EQ(cells_text(s, 1, 2, 4), "  c ");
    line_feed(s);
    EXPECT_EQ(cells_text(s, 1, 1, 4), "  c ") << "scrolled up by one";
    EXPECT_EQ(where_x(s), 4);
    EXPECT_EQ(where_y(s), 2);
}

TEST_F(screen_model, coordinates_are_relative_to_the_window_and_checked) {
    set_window(s, rect{20, 10, 29, 12});
    // Column 3, row 2 of a window whose corner is at 20, 10 is screen cell 22, 11, where the Q is
    // found below.
    go_to(s, 3, 2);
    EXPECT_EQ(where_x(s), 3);
    // The window is ten columns wide and counting starts at 1, so both 11 and 0 are outside.
    go_to(s, 11, 1);   // outside: the cursor stays
    go_to(s, 0, 1);
    EXPECT_EQ(where_x(s), 3);
    EXPECT_EQ(where_y(s), 2);
    put_text(s, "Q");
    EXPECT_EQ(cell_at(s, 22, 11).character, 'Q');

    // The right edge, 4, lies before the left edge, 5, so the earlier window stays in force.
    set_window(s, rect{5, 5, 4, 9});   // empty: refused
    EXPECT_EQ(s.window, (rect{20, 10, 29, 12}));
    set_window(s, rect{70, 20, 99, 99});   // clipped to the screen
    EXPECT_EQ(s.window, (rect{70, 20, 80, 25}));
}

TEST_F(screen_model, clearing_uses_the_current_attribute) {
    fill_rect(s, full_screen(), cell{'#', 0x07});
    set_window(s, rect{2, 2, 6, 3});
    set_attribute(s, 0x4F);
    // Window column 3 is screen column 4, so screen columns 4 to 6 are cleared and the # to the
    // right of the window stay. This clearing leaves the cursor where it is, while clear_window
    // sends it home.
    go_to(s, 3, 1);
    clear_to_end_of_line(s);
    EXPECT_EQ(cells_text(s, 1, 2, 8), "###   ##");
    EXPECT_EQ(cell_at(s, 6, 2).attribute, 0x4F);
    EXPECT_EQ(where_x(s), 3);
    clear_window(s);
    EXPECT_EQ(cells_text(s, 1, 3, 8), "#     ##");
    EXPECT_EQ(where_x(s), 1);
}

TEST_F(screen_model, intensity_changes_bit_3_only) {
    // 0x92 is 1001 0010 in binary; setting bit 3 gives 1001 1010, which is 0x9A. The background
    // and the top bit are left alone.
    set_attribute(s, 0x92);
    high_intensity(s);
    EXPECT_EQ(s.attribute, 0x9A);
    low_intensity(s);
    EXPECT_EQ(s.attribute, 0x92);
}

TEST_F(screen_model, a_saved_rectangle_comes_back_exactly) {
    put_text_at(s, 1, 24, "status line one");
    // The second row gets its own attribute, so the test can tell that colours come back along
    // with the characters.
    set_attribute(s, 0x13);
    put_text_at(s, 1, 25, "two");
    saved_rect saved;
    save_rect(s, rect{1, 24, 80, 25}, saved);
    const std::string before = screen_dump(s);
    fill_rect(s, full_screen(), cell{'x', 0x4F});
    restore_rect(s, saved);
    EXPECT_EQ(row_text(s, 24).substr(0, 15), "status line one");
    EXPECT_EQ(cell_at(s, 1, 25).attribute, 0x13);
    EXPECT_EQ(row_text(s, 23), std::string(80, 'x')) << "only the saved rows come back";
}

// The state holds the window, the attribute, the cursor's place and its visibility. Window,
// attribute and visibility are changed in between, so a part left out of the restore would show.
TEST_F(screen_model, window_state_round_trip) {
    set_window(s, rect{3, 3, 20, 8});
    set_attribute(s, 0x1F);
    go_to(s, 4, 5);
    hide_cursor(s);
    const window_state state = save_window_state(s);
    set_window(s, full_screen());
    set_attribute(s, 0x07);
    show_cursor(s);
    restore_window_state(s, state);
    EXPECT_EQ(s.window, (rect{3, 3, 20, 8}));
    EXPECT_EQ(s.attribute, 0x1F);
    EXPECT_EQ(where_x(s), 4);
    EXPECT_EQ(where_y(s), 5);
    EXPECT_FALSE(s.cursor_visible);
}

TEST_F(screen_model, utf8_text_is_stored_as_cp437_and_dumped_back) {
    // Each character takes one cell however many UTF-8 bytes it has: ç is in column 5 and the
    // corner in column 8. The comparisons below go back to UTF-8 and so cut at a length in bytes.
    put_text(s, "Adreça ┌─┐ Ω");
    EXPECT_EQ(cell_at(s, 5, 1).character, 0x87);
    EXPECT_EQ(cell_at(s, 8, 1).character, 0xDA);
    EXPECT_EQ(row_text(s, 1).substr(0, std::string("Adreça ┌─┐ Ω").size()), "Adreça ┌─┐ Ω");
    const std::string dump = screen_dump(s);
    // The dump's first line ends right after the last letter, so the trailing blanks of the row
    // are left out.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "Adreça ┌─┐ Ω");
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), screen_rows);
}

TEST_F(screen_model, every_change_a_user_could_see_is_counted) {
    // The tests ask only that the counter grows, not by how much, so one call may count several
    // changes.
    const auto before = s.changes;
    put_text(s, "a");
    EXPECT_GT(s.changes, before);
    const auto after_text = s.changes;
    set_attribute(s, 0x70);   // invisible until something is written
    EXPECT_EQ(s.changes, after_text);
    hide_cursor(s);
    EXPECT_GT(s.changes, after_text);
}

}  // namespace
}  // namespace platform
