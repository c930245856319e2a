// The file viewer: a page is built from the file position it starts at,
// which is then taken again, so that moving is counting lines from there;
// the line stack remembers the length of every line moved past, so moving
// back is one seek.
#include "targetlink/file_viewer.h"

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// The keys are told apart by their scan codes alone.
constexpr std::uint8_t scan_esc = platform::key_scan(platform::key::esc);
constexpr std::uint8_t scan_up = platform::key_scan(platform::key::up);
constexpr std::uint8_t scan_page_up = platform::key_scan(platform::key::page_up);
constexpr std::uint8_t scan_down = platform::key_scan(platform::key::down);
constexpr std::uint8_t scan_page_down = platform::key_scan(platform::key::page_down);
constexpr std::string_view tab_blanks = "    ";

// The lengths in bytes (line end included) of the lines moved past, newest last.
using line_stack = std::vector<long>;

// The bytes of one file line, its line feed included (0 at the end of the file).
long skip_line(std::FILE* f) {
    long length = 0;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        ++length;
        if (c == '\n') break;
    }
    return length;
}

// One page line from the file: at most 77 bytes up to and including a line
// feed; a longer line is cut and the rest of it skipped. The line end goes,
// tabs become four blanks, and the result is cut at 77. False at the end of
// the file.
bool read_page_line(std::FILE* f, std::string& shown) {
    std::string raw;
    bool line_end = false;
    while (raw.size() < static_cast<std::size_t>(view_line_width)) {
        const int c = std::getc(f);
        if (c == EOF) break;
        if (c == '\n') {
            line_end = true;
            break;
        }
        raw.push_back(static_cast<char>(c));
    }
    if (raw.empty() && !line_end) return false;
    if (!line_end) skip_line(f);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    shown.clear();
    for (char c : raw) {
        if (c == '\t') {
            shown += tab_blanks;
        } else {
            shown += c;
        }
    }
    if (shown.size() > static_cast<std::size_t>(view_line_width)) shown.resize(view_line_width);
    return true;
}

void draw_page(toolkit::console_context& ctx, std::FILE* f) {
    platform::screen& s = ctx.screen();
    const platform::window_state outside = toolkit::save_window(ctx);
    platform::set_window(s, work_area);
    platform::set_attribute(s, view_attribute);
    platform::clear_window(s);
    std::string shown;
    for (int row = 0; row < view_page_lines && read_page_line(f, shown); ++row) {
        // Cell by cell: a control byte of a binary file shows as its
        // character instead of moving the cursor or ringing.
        int x = work_area.left;
        for (char c : shown) {
            platform::put_cell(s, x++, work_area.top + row, platform::cell{static_cast<std::uint8_t>(c), view_attribute});
        }
    }
    toolkit::restore_window(ctx, outside);
    toolkit::cursor_hide(ctx);
}

void forward(std::FILE* f, line_stack& stack, int lines) {
    for (int i = 0; i < lines; ++i) {
        const long length = skip_line(f);
        if (length == 0) break;
        stack.push_back(length);
    }
}

void back(std::FILE* f, line_stack& stack, int lines) {
    long distance = 0;
    for (int i = 0; i < lines && !stack.empty(); ++i) {
        distance += stack.back();
        stack.pop_back();
    }
    if (distance > 0) std::fseek(f, -distance, SEEK_CUR);
}

}  // namespace

void view_file(toolkit::console_context& ctx, std::FILE* file) {
    if (file == nullptr) return;
    toolkit::cursor_hide(ctx);
    line_stack stack;
    for (;;) {
        const long page_start = std::ftell(file);
        draw_page(ctx, file);
        if (page_start >= 0) std::fseek(file, page_start, SEEK_SET);
        std::clearerr(file);
        const platform::key_code k = ctx.console.get_key();
        switch (platform::key_scan(k)) {
            case scan_esc: return;
            case scan_down: forward(file, stack, 1); break;
            case scan_page_down: forward(file, stack, view_page_step); break;
            case scan_up: back(file, stack, 1); break;
            case scan_page_up: back(file, stack, view_page_step); break;
            default: break;
        }
        std::clearerr(file);
    }
}

bool view_file(toolkit::console_context& ctx, std::string_view dos_name) {
    const platform::file_handle file = platform::open_file(dos_name, platform::file_mode::read);
    if (!file) return false;
    view_file(ctx, file.get());
    return true;
}

}  // namespace targetlink
