// The terminals' output.
#include "targetlink/terminal_output.h"

#include <algorithm>

#include "platform/screen.h"

namespace targetlink {

void console_bell(toolkit::console_context& ctx) { ctx.console.tone(console_bell_hz, console_bell_ms); }

void terminal_put(toolkit::console_context& ctx, std::uint8_t byte, std::uint8_t attribute) {
    platform::screen& s = ctx.screen();
    switch (byte) {
        case '\r': platform::go_to(s, 1, s.cursor_y); return;
        case '\n': platform::line_feed(s); return;
        case '\b': platform::go_to(s, std::max(1, s.cursor_x - 1), s.cursor_y); return;
        case '\a': console_bell(ctx); return;
        default: break;
    }
    // The cursor counts from 1 inside the window while put_cell takes screen coordinates: in a
    // window whose left column is 11, cursor column 5 lands on screen column 15.
    platform::put_cell(s, s.window.left + s.cursor_x - 1, s.window.top + s.cursor_y - 1,
                       platform::cell{byte, attribute});
    if (s.cursor_x < platform::window_width(s)) {
        platform::go_to(s, s.cursor_x + 1, s.cursor_y);
    } else {
        // Past the last column: a line feed, then the start of the new row.
        platform::line_feed(s);
        // line_feed keeps the column, so the return to column 1 has its own step; cursor_y is read
        // after the feed because the row may have changed.
        platform::go_to(s, 1, s.cursor_y);
    }
}

}  // namespace targetlink
