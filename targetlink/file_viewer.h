// telmor's file viewer (Files/Dsiplay, Processor/Displ_tr.): a pager over
// any file in the work area, 13 lines of at most 77 characters a page.
//
//   view_page_lines, view_line_width, view_page_step   the page's measures
//   view_file        pages through an open file (or a file found by its DOS name) until Esc
#pragma once

#include <cstdio>
#include <string_view>

#include "toolkit/toolkit.h"

namespace targetlink {

inline constexpr int view_page_lines = 13;
inline constexpr int view_line_width = 77;
inline constexpr int view_page_step = 12;    // the lines PgDn and PgUp move
inline constexpr std::uint8_t view_attribute = 0x1F;  // the main screen's white on blue

// Shows the file (open for reading in binary mode) from where it stands, a
// page at a time in the work area: Esc ends, Down and Up move one line, PgDn
// and PgUp twelve, any other key draws the page again. Tabs show as four
// blanks, a longer line as its first 77 characters; every other byte shows as
// its PC character. The cursor is left hidden, the page on the screen.
void view_file(toolkit::console_context& ctx, std::FILE* file);

// Opens the file of that DOS name for reading in binary mode, views it from
// its start and closes it; false, with nothing drawn, when it cannot be opened.
bool view_file(toolkit::console_context& ctx, std::string_view dos_name);

}  // namespace targetlink
