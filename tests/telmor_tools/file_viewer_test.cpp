// The file viewer: what a page shows of a file, and moving through it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/headless_console.h"
#include "targetlink/file_viewer.h"
#include "targetlink/screen_areas.h"
#include "tests/support/case_names.h"
#include "tests/support/key_waits.h"
#include "tests/support/scratch_files.h"
#include "tests/telmor_tools/tools_fixture.h"

namespace targetlink {
namespace {

using testing_support::cell_bytes;
using testing_support::trimmed_cells;

// Both edges belong to the area, hence the + 1: columns 2 to 79 make 78.
constexpr int work_width = work_area.right - work_area.left + 1;

// The CP437 bytes of work-area row `row`, blanks at the end removed.
std::string page_row(const platform::screen& s, int row) {
    return trimmed_cells(s, work_area.left, work_area.top + row - 1, work_width);
}

// Empty rows between texts are kept and those below the last text are dropped, so a cleared page
// gives an empty vector, and empty lines at the end of a page cannot be seen in the result.
std::vector<std::string> page_rows(const platform::screen& s) {
    std::vector<std::string> rows;
    for (int row = 1; row <= view_page_lines; ++row) rows.push_back(page_row(s, row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

class viewer : public ::testing::Test {
protected:
    // Views a file of the bytes with the keys (then Esc); the screens at every key wait.
    std::vector<platform::screen> view(std::string_view bytes, const std::vector<platform::key_code>& keys) {
        dir.write("VIEWED.TXT", bytes);
        platform::file_handle f = platform::open_file(dir.file("VIEWED.TXT"), platform::file_mode::read);
        // An EXPECT with an explicit return, because the bare return inside ASSERT does not
        // compile in a function that returns a value.
        EXPECT_NE(f.get(), nullptr);
        if (!f) return {};
        for (platform::key_code k : keys) con.push_key(k);
        con.push_key(platform::key::esc);
        // One screen is recorded per key read, so the result has keys.size() + 1 entries and entry
        // n is the page after the first n keys.
        test_support::key_waits waits(con);
        view_file(ctx, f.get());
        EXPECT_EQ(con.keys_left(), 0u) << "Esc ends the viewer";
        return waits.screens();
    }

    test_support::scratch_directory dir;
    platform::headless_console con;
    toolkit::console_context ctx{con, common::language::english};
};

// --- what a page shows ---------------------------------------------------------------

struct page_case {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;  // the page's rows, blanks at their ends removed
};

// The digits repeat every ten, so a cut shows where it fell: 77 characters end in 6. The
// definition has to stand above page_cases, which is initialised from it, since objects in one
// file are initialised in order.
const std::string hundred = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}();

// Lines are drawn on 77 columns and cut there, not wrapped. A tab is four blanks wherever it
// stands, without tab stops. A tab and 76 letters would need 80 columns, so 4 blanks and 73
// letters remain; after 75 letters a tab has room for two blanks, which trimming removes, and the
// zz is out of sight. A CR is dropped just before an LF and takes a cell elsewhere. Strings with a
// NUL carry an explicit length, as they would otherwise end there.
const page_case page_cases[] = {
    {"LF line ends", "one\ntwo\nthree\n", {"one", "two", "three"}},
    {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
    {"a last line without a line feed", "one\ntwo", {"one", "two"}},
    {"a single line without a line feed", "alone", {"alone"}},
    {"an empty file shows a cleared page", "", {}},
    {"empty lines keep their rows", "a\n\n\nb\n", {"a", "", "", "b"}},
    {"a tab at the start is four blanks", "\tx\n", {"    x"}},
    {"a tab inside is four blanks", "ab\tc\n", {"ab    c"}},
    {"two tabs are eight blanks", "abc\t\tz\n", {"abc        z"}},
    {"a tab near the end is cut at 77", std::string(75, 'a') + "\tzz\n", {std::string(75, 'a')}},
    {"a tab moves the line past 77 and cuts it", "\t" + std::string(76, 'b') + "\nnext\n",
     {"    " + std::string(73, 'b'), "next"}},
    {"a 100 character line shows 77 then the next line", hundred + "\nnext\n", {hundred.substr(0, 77), "next"}},
    {"a 77 character line is whole", std::string(77, 'x') + "\nnext\n", {std::string(77, 'x'), "next"}},
    {"a 76 character line with CR LF", std::string(76, 'y') + "\r\nnext\r\n", {std::string(76, 'y'), "next"}},
    {"a 78 character line loses one", std::string(78, 'z') + "\nnext\n", {std::string(77, 'z'), "next"}},
    {"NUL and high bytes show as their characters", std::string("a\0b\x80\xff\x07\x1b", 7) + "\nnext\n",
     {std::string("a\0b\x80\xff\x07\x1b", 7), "next"}},
    {"a lone CR inside a line shows", "ab\rcd\n", {"ab\rcd"}},
    {"a page holds thirteen lines",
     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
};

class viewer_pages : public viewer, public ::testing::WithParamInterface<page_case> {};

TEST_P(viewer_pages, show_the_file_lines) {
    const page_case& c = GetParam();
    const auto screens = view(c.bytes, {});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(page_rows(screens[0]), c.rows);
}

INSTANTIATE_TEST_SUITE_P(file_viewer, viewer_pages, ::testing::ValuesIn(page_cases), test_support::name_from_what{});

TEST_F(viewer, draws_in_the_work_area_only_and_hides_the_cursor) {
    // Cells the viewer does not touch still show '#', so both drawing outside the area and failing
    // to clear inside it are noticed.
    platform::fill_rect(con.display(), platform::full_screen(), platform::cell{'#', 0x1F});
    const auto screens = view(std::string(100, 'w') + "\n", {});
    const platform::screen& s = screens[0];
    EXPECT_EQ(cell_bytes(s, 1, 9, 1), "#");
    EXPECT_EQ(cell_bytes(s, 80, 9, 1), "#");
    EXPECT_EQ(cell_bytes(s, 2, 8, 78), std::string(78, '#'));
    EXPECT_EQ(cell_bytes(s, 2, 22, 78), std::string(78, '#'));
    EXPECT_EQ(cell_bytes(s, 79, 9, 1), " ") << "the 78th column stays blank";
    EXPECT_EQ(cell_bytes(s, 2, 21, 78), std::string(78, ' '));
    EXPECT_EQ(platform::cell_at(s, 2, 9).attribute, view_attribute);
    EXPECT_FALSE(s.cursor_visible);
}

// --- moving -----------------------------------------------------------------------------

// Lines "line 01", "line 02" ... with the line end given.
std::string numbered_lines(int count, std::string_view line_end) {
    std::string out;
    char line[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "line %02d", i);
        out += line;
        out += line_end;
    }
    return out;
}

struct move_case {
    const char* what;
    int lines;                               // in the file
    std::vector<platform::key_code> keys;
    std::string_view first_row;              // of the last page; empty: a cleared page
};

using namespace platform::key;

const move_case move_cases[] = {
    {"Up on the first page does nothing", 40, {up}, "line 01"},
    {"PgUp on the first page does nothing", 40, {page_up}, "line 01"},
    {"Down moves one line", 40, {down}, "line 02"},
    {"PgDn moves twelve lines", 40, {page_down}, "line 13"},
    {"PgDn then PgUp returns to the same page", 40, {page_down, page_up}, "line 01"},
    {"PgDn then Up goes one line back", 40, {page_down, up}, "line 12"},
    {"PgUp after two Downs stops at the first page", 40, {down, down, page_up}, "line 01"},
    {"another key draws the same page", 40, {0x2D78, f5}, "line 01"},
    {"three PgDn reach the last lines", 40, {page_down, page_down, page_down}, "line 37"},
    {"PgDn past the end shows a cleared page", 40, {page_down, page_down, page_down, page_down}, ""},
    {"PgUp after the end goes back by the lines there were", 40,
     {page_down, page_down, page_down, page_down, page_down, page_down, page_up}, "line 29"},
    {"many PgDn past the end then back to the start", 40,
     {page_down, page_down, page_down, page_down, page_down, page_down, page_down, page_down, page_up, page_up,
      page_up, page_up},
     "line 01"},
    {"Down on the last line leaves a cleared page", 3, {down, down, down}, ""},
    {"Down at the end of the file moves no more", 3, {down, down, down, down, down, up}, "line 03"},
};

class viewer_moves : public viewer, public ::testing::WithParamInterface<move_case> {};

TEST_P(viewer_moves, show_the_page_they_reach) {
    const move_case& c = GetParam();
    // CR LF makes each line a byte longer, so a move that miscounted the line end would show up in
    // one of the two passes.
    for (std::string_view line_end : {"\n", "\r\n"}) {
        SCOPED_TRACE(line_end.size() == 1 ? "LF" : "CR LF");
        const auto screens = view(numbered_lines(c.lines, line_end), c.keys);
        ASSERT_EQ(screens.size(), c.keys.size() + 1);
        EXPECT_EQ(page_row(screens.back(), 1), c.first_row);
    }
}

INSTANTIATE_TEST_SUITE_P(file_viewer, viewer_moves, ::testing::ValuesIn(move_cases), test_support::name_from_what{});

TEST_F(viewer, a_page_after_PgDn_runs_twelve_lines_on) {
    const auto screens = view(numbered_lines(40, "\n"), {page_down});
    EXPECT_EQ(page_row(screens[0], 13), "line 13");
    EXPECT_EQ(page_row(screens[1], 1), "line 13") << "the last line of a page is the first of the next";
    EXPECT_EQ(page_row(screens[1], 13), "line 25");
}

TEST_F(viewer, moving_counts_the_bytes_of_long_and_binary_lines) {
    // The second line has 6 bytes before its CR LF but takes 9 cells, and the first has 100 bytes
    // of which 77 are drawn. Positions therefore have to follow the bytes in the file and not what
    // is on the screen.
    const std::string bytes = hundred + "\n" + std::string("b\0\x80\xfe\tc", 6) + "\r\nthird\n";
    const auto screens = view(bytes, {down, down, up, up, down});
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(page_row(screens[1], 1), std::string("b\0\x80\xfe    c", 9));
    EXPECT_EQ(page_row(screens[2], 1), "third");
    EXPECT_EQ(page_row(screens[3], 1), page_row(screens[1], 1));
    EXPECT_EQ(page_row(screens[4], 1), hundred.substr(0, 77));
    EXPECT_EQ(page_row(screens[5], 1), page_row(screens[1], 1));
}

TEST_F(viewer, a_file_named_is_found_ignoring_case_and_a_missing_one_draws_nothing) {
    dir.write("trace.68k", "first\nsecond\n");
    con.push_keys({down, esc});
    test_support::key_waits waits(con);
    EXPECT_TRUE(view_file(ctx, dir.file("TRACE.68K")));
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(page_row(waits.screens()[1], 1), "second");

    const platform::screen before = con.display();
    EXPECT_FALSE(view_file(ctx, dir.file("MISSING.TXT")));
    EXPECT_EQ(con.display().cells, before.cells);
    EXPECT_EQ(waits.size(), 2u) << "no key read";
}

// --- files a viewer must survive ------------------------------------------------------

TEST_F(viewer, a_directory_name_is_no_file_to_view) {
    // On some systems a directory can be opened for reading and fails only at the first read, so a
    // successful open alone does not prove that there is a file to view.
    std::filesystem::create_directory(dir.path() / "NOTES");
    const platform::screen before = con.display();
    EXPECT_FALSE(view_file(ctx, dir.file("NOTES")));
    EXPECT_EQ(con.display().cells, before.cells);
    EXPECT_EQ(con.reads_past_end(), 0) << "no key read";
}

TEST_F(viewer, one_line_of_a_megabyte_without_a_line_feed_is_one_line) {
    // 1 << 20 is 1048576 bytes. The first Down reaches the end of the file, the second has nowhere
    // to go, and Up has to find the start of the line a megabyte back.
    const auto screens = view(std::string(1 << 20, 'm'), {down, down, up});
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(page_rows(screens[0]), std::vector<std::string>{std::string(77, 'm')});
    EXPECT_TRUE(page_rows(screens[1]).empty()) << "Down moves past the whole line";
    EXPECT_TRUE(page_rows(screens[2]).empty());
    EXPECT_EQ(page_rows(screens[3]), page_rows(screens[0]));
}

TEST_F(viewer, a_file_of_NUL_bytes_is_one_line_of_NUL_cells) {
    const auto screens = view(std::string(5000, '\0'), {down, up});
    ASSERT_EQ(screens.size(), 3u);
    // Compared untrimmed, to show that the NULs fill 77 columns and the 78th is a real blank. The
    // other 4923 bytes are cut.
    EXPECT_EQ(cell_bytes(screens[0], work_area.left, work_area.top, 78), std::string(77, '\0') + " ");
    EXPECT_EQ(page_row(screens[0], 2), "");
    EXPECT_TRUE(page_rows(screens[1]).empty());
    EXPECT_EQ(screens[2].cells, screens[0].cells);
}

TEST_F(viewer, a_file_of_200_KB_pages_down_and_all_the_way_back) {
    std::vector<platform::key_code> keys(1000, page_down);
    keys.insert(keys.end(), 1000, page_up);
    const auto screens = view(numbered_lines(20000, "\r\n").substr(0, 200 * 1024), keys);
    ASSERT_EQ(screens.size(), 2001u);
    EXPECT_EQ(page_row(screens[1000], 1), "line 12001");
    EXPECT_EQ(page_row(screens[2000], 1), "line 01");
}

TEST_F(viewer, a_file_that_shrinks_or_goes_while_viewed_still_ends_with_Esc) {
    dir.write("VIEWED.TXT", numbered_lines(400, "\n"));
    platform::file_handle f = platform::open_file(dir.file("VIEWED.TXT"), platform::file_mode::read);
    ASSERT_NE(f.get(), nullptr);
    con.push_keys({page_down, page_down, page_down, down, page_up, up, page_up, page_up, page_down, up, esc});
    int waits = 0;
    con.on_key_wait = [&](const platform::screen&) {
        ++waits;
        if (waits == 3) std::filesystem::resize_file(dir.file("VIEWED.TXT"), 100);
        // The name disappears while f still holds the file open, so the remaining keys have to be
        // handled without finding it by name again.
        if (waits == 6) std::filesystem::remove(dir.file("VIEWED.TXT"));
    };
    view_file(ctx, f.get());
    // The lambda refers to the local waits, and con outlives the test body, so it is taken off
    // here.
    con.on_key_wait = nullptr;
    // What the pages show after the change is left open; required is that each of the 11 keys gets
    // its wait and Esc ends the viewer.
    EXPECT_EQ(waits, 11);
    EXPECT_EQ(con.keys_left(), 0u);
}

}  // namespace
}  // namespace targetlink
