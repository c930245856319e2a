// Windows, frames and title lines.
#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_fixture.h"

namespace ui {
namespace {

using testing_support::toolkit_screen;

// Draws windows, frames and title lines on the fixture's screen and compares cells, attributes and
// the active window. Coordinates passed to draw_frame are those of the interior, so the border
// lies one cell outside them, while open_window takes its area and attribute from window_table.
// That table is indexed by window id, which is why its rows must stay in id order.
TEST_F(toolkit_screen, window_table_rows_are_in_id_order) {
    for (std::size_t i = 0; i < window_table.size(); ++i) EXPECT_EQ(window_table[i].id, static_cast<int>(i));
    EXPECT_EQ(window_table[status_window].area, (platform::rect{1, 24, 80, 25}));
    EXPECT_EQ(window_table[status_window].attribute, 0x4F);
}

TEST_F(toolkit_screen, open_window_without_frame_sets_window_and_attribute_only) {
    // Dots everywhere make any drawn character visible: the dump may then hold only dots and line
    // ends. The dump is searched for characters, not attributes.
    platform::fill_rect(screen(), platform::full_screen(), platform::cell{'.', 0x07});
    open_window(ctx, memory_frame_window, no_frame, "IGNORED");
    EXPECT_EQ(screen().window, (platform::rect{46, 2, 79, 9}));
    EXPECT_EQ(screen().attribute, 0x13);
    EXPECT_EQ(platform::screen_dump(screen()).find_first_not_of(".\n"), std::string::npos) << "nothing drawn";
}

TEST_F(toolkit_screen, single_frame_with_centred_title) {
    // Interior 19..61 x 6..14: the frame runs from column 18 to 62, rows 5 to 15.
    draw_frame(ctx, 19, 6, 61, 14, single_frame, "MEMORY INFORMATION");
    // 45 cells run from column 18 to 62: two corners and 43 dashes. The dash takes several bytes
    // in UTF-8, so it is appended in a loop instead of using the std::string fill constructor.
    EXPECT_EQ(text_at(18, 15, 45), "└" + [] { std::string s; for (int i = 0; i < 43; ++i) s += "─"; return s; }() + "┘");
    EXPECT_EQ(text_at(18, 6, 1), "│");
    EXPECT_EQ(text_at(62, 14, 1), "│");
    // width = 61 - 19 + 2 = 44; column (44 - 18) / 2 + 1 = 14 of the frame, i.e. screen column 31.
    EXPECT_EQ(text_at(18, 5, 13), "┌────────────");
    // 18 letters and a blank on each side fill columns 31 to 50, leaving 12 cells for the rest of
    // the border: 13 + 20 + 12 = 45.
    EXPECT_EQ(text_at(31, 5, 20), " MEMORY INFORMATION ");
    EXPECT_EQ(text_at(51, 5, 12), "───────────┐");
    EXPECT_EQ(platform::cell_at(screen(), 18, 5).attribute, 0x13);
    // Column 32 is the first letter, after the blank at 31. 0x1B is the frame's 0x13 with the
    // intensity bit 0x08 added.
    EXPECT_EQ(platform::cell_at(screen(), 32, 5).attribute, 0x1B) << "title at high intensity";
    EXPECT_EQ(platform::cell_at(screen(), 30, 10).attribute, 0x13) << "inside cleared in the frame attribute";
    EXPECT_EQ(screen().window, (platform::rect{19, 6, 61, 14}));
    EXPECT_EQ(screen().attribute, 0x13);
}

TEST_F(toolkit_screen, double_frame_in_green_and_the_screen_never_scrolls) {
    platform::put_text_at(screen(), 1, 1, "top row stays");
    // The interior 2..79 by 3..24 puts the border on columns 1 and 80 and rows 2 and 25. Its last
    // corner falls on the bottom right cell, where ordinary writing would wrap and scroll; row 1
    // staying in place shows that it did not.
    draw_frame(ctx, 2, 3, 79, 24, double_frame, "");
    EXPECT_EQ(text_at(1, 1, 13), "top row stays");
    EXPECT_EQ(text_at(1, 25, 1), "╚");
    EXPECT_EQ(text_at(80, 25, 1), "╝");
    EXPECT_EQ(text_at(1, 2, 2), "╔═");
    EXPECT_EQ(platform::cell_at(screen(), 80, 25).attribute, 0x02);
    EXPECT_EQ(text_at(2, 25, 3), "═══");
}

TEST_F(toolkit_screen, a_frame_around_a_window_at_the_screen_edge_is_clipped) {
    platform::put_text_at(screen(), 1, 20, "kept");
    open_window(ctx, dialog_window, single_frame, "DISASSEMBLED MEMORY");
    // The window covers columns 1 to 80 and rows 22 to 25, so the corners would be at columns 0
    // and 81 and the bottom at row 26. Only the top border on row 21 is left, and it starts with a
    // dash, not a corner.
    EXPECT_EQ(text_at(1, 21, 3), "───");
    EXPECT_EQ(text_at(1, 20, 4), "kept");
    EXPECT_EQ(screen().window, (platform::rect{1, 22, 80, 25}));
}

TEST_F(toolkit_screen, title_line_centres_the_text_between_dashes) {
    struct row { platform::rect window; std::string_view title; std::string expected; };
    const row rows[] = {
        // w = 79, d1 = (79 - 9) / 2 - 1 = 34, d2 = 79 - 9 - 34 - 1 = 35
        {{1, 22, 80, 25}, "EXECUTION", std::string(34, '-') + " EXECUTION " + std::string(35, '-')},
        // w = 9, d1 = (9 - 4) / 2 - 1 = 1, d2 = 9 - 4 - 1 - 1 = 3
        {{11, 3, 20, 6}, "ABCD", "- ABCD ---"},
        // an accented title counts its characters, not its bytes
        {{11, 3, 20, 6}, "ADRÇ", "- ADRÇ ---"},
    };
    for (const row& r : rows) {
        platform::set_window(screen(), r.window);
        title_line(ctx, r.title);
        // The expected text fills the window to its last column: 34 + 11 + 35 = 80 cells, and 1 +
        // 6 + 3 = 10 in the narrow window. When the dashes cannot be split evenly, the right side
        // gets more.
        EXPECT_EQ(text_at(r.window.left, r.window.top, r.window.right - r.window.left + 1), r.expected);
        // Guards against a wrap after the last column spilling into the row below.
        EXPECT_EQ(text_at(r.window.left, r.window.top + 1, 1), " ") << "the next row is untouched";
    }
}

}  // namespace
}  // namespace ui
