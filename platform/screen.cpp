// The screen model: windows, cursor, writing, scrolling, saving rectangles.
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {
namespace {

bool on_screen(int x, int y) { return x >= 1 && x <= screen_columns && y >= 1 && y <= screen_rows; }

// Rows lie one after another, so (1, 1) is index 0 and (80, 25) is 24 * 80 + 79 = 1999, the last
// cell. The range is not checked here: callers clip or test the coordinates first.
std::size_t index_of(int x, int y) {
    return static_cast<std::size_t>((y - 1) * screen_columns + (x - 1));
}

cell& at(screen& s, int x, int y) { return s.cells[index_of(x, y)]; }

// An area wholly off the screen comes out inverted: columns 90 to 95 become left 90, right 80.
// Callers therefore test the result with is_empty before using it.
rect clipped(rect area) {
    return rect{std::max(area.left, 1), std::max(area.top, 1), std::min(area.right, screen_columns),
                std::min(area.bottom, screen_rows)};
}

bool is_empty(rect area) { return area.right < area.left || area.bottom < area.top; }

cell blank(const screen& s) { return cell{' ', s.attribute}; }

// Moves the cursor to the start of the next row, scrolling at the bottom.
void new_line(screen& s) {
    // The column is set here because line_feed keeps it; line_feed also counts the change.
    s.cursor_x = 1;
    line_feed(s);
}

}  // namespace

void reset_screen(screen& s) {
    s.window = full_screen();
    s.attribute = default_attribute;
    s.cells.fill(cell{' ', default_attribute});
    s.cursor_x = 1;
    s.cursor_y = 1;
    s.shape = cursor_shape::underline;
    s.cursor_visible = true;
    // The counter goes on rather than back to 0, so a reset also shows up as a change.
    ++s.changes;
}

void set_window(screen& s, rect area) {
    // Clipping comes before the test, so an area wholly off the screen is refused too. The window
    // thus stays inside the screen, which put_char relies on when it indexes cells unchecked.
    const rect r = clipped(area);
    if (is_empty(r)) return;
    s.window = r;
    s.cursor_x = 1;
    s.cursor_y = 1;
    ++s.changes;
}

int window_width(const screen& s) { return s.window.right - s.window.left + 1; }

int window_height(const screen& s) { return s.window.bottom - s.window.top + 1; }

void set_attribute(screen& s, std::uint8_t attribute) { s.attribute = attribute; }

void high_intensity(screen& s) { s.attribute |= attribute_intensity; }

// The complement is computed as an int, and the cast brings it back to the byte 0xF7: 0x0F becomes
// 0x07.
void low_intensity(screen& s) { s.attribute &= static_cast<std::uint8_t>(~attribute_intensity); }

void go_to(screen& s, int x, int y) {
    if (x < 1 || y < 1 || x > window_width(s) || y > window_height(s)) return;
    s.cursor_x = x;
    s.cursor_y = y;
    ++s.changes;
}

int where_x(const screen& s) { return s.cursor_x; }

int where_y(const screen& s) { return s.cursor_y; }

void show_cursor(screen& s) {
    s.cursor_visible = true;
    ++s.changes;
}

void hide_cursor(screen& s) {
    s.cursor_visible = false;
    ++s.changes;
}

void set_cursor_shape(screen& s, cursor_shape shape) {
    s.shape = shape;
    ++s.changes;
}

void put_char(screen& s, std::uint8_t character) {
    switch (character) {
        case '\r': s.cursor_x = 1; break;
        case '\n': new_line(s); break;
        case '\b': s.cursor_x = std::max(1, s.cursor_x - 1); break;
        case '\a': break;
        default:
            // Window corner and cursor both count from 1, hence the - 1: with the window's left at
            // 10, cursor column 1 is screen column 10.
            at(s, s.window.left + s.cursor_x - 1, s.window.top + s.cursor_y - 1) =
                cell{character, s.attribute};
            // The wrap happens as soon as the last column is written, so the cursor never rests
            // past the edge. A character in the window's bottom right cell scrolls the window at
            // once.
            if (s.cursor_x < window_width(s)) {
                ++s.cursor_x;
            } else {
                new_line(s);
            }
            break;
    }
    ++s.changes;
}

void put_cp437(screen& s, std::string_view bytes) {
    for (char c : bytes) put_char(s, static_cast<std::uint8_t>(c));
}

void put_text(screen& s, std::string_view utf8) { put_cp437(s, utf8_to_cp437(utf8)); }

void put_text_at(screen& s, int x, int y, std::string_view utf8) {
    // A position outside the window leaves the cursor alone, and the text then goes to where the
    // cursor already was.
    go_to(s, x, y);
    put_text(s, utf8);
}

void clear_window(screen& s) {
    fill_rect(s, s.window, blank(s));
    s.cursor_x = 1;
    s.cursor_y = 1;
}

void clear_to_end_of_line(screen& s) {
    const int y = s.window.top + s.cursor_y - 1;
    fill_rect(s, rect{s.window.left + s.cursor_x - 1, y, s.window.right, y}, blank(s));
}

void scroll_window_up(screen& s) {
    const rect& w = s.window;
    // Going from the top down, each row is copied up before it is overwritten itself. In a one-row
    // window the loop does nothing and only the blanking below remains.
    for (int y = w.top; y < w.bottom; ++y) {
        std::copy_n(&at(s, w.left, y + 1), window_width(s), &at(s, w.left, y));
    }
    fill_rect(s, rect{w.left, w.bottom, w.right, w.bottom}, blank(s));
}

void line_feed(screen& s) {
    if (s.cursor_y < window_height(s)) {
        ++s.cursor_y;
    } else {
        scroll_window_up(s);
    }
    ++s.changes;
}

void put_cell(screen& s, int x, int y, cell c) {
    if (!on_screen(x, y)) return;
    at(s, x, y) = c;
    ++s.changes;
}

cell cell_at(const screen& s, int x, int y) {
    if (!on_screen(x, y)) return cell{};
    return s.cells[index_of(x, y)];
}

void fill_rect(screen& s, rect area, cell c) {
    const rect r = clipped(area);
    if (is_empty(r)) return;
    for (int y = r.top; y <= r.bottom; ++y) std::fill_n(&at(s, r.left, y), r.right - r.left + 1, c);
    ++s.changes;
}

// The border uses the unclipped area and put_cell drops what is off the screen, so a box partly
// outside loses those edges instead of having them moved inward.
void draw_box(screen& s, rect area, const box_lines& lines, std::uint8_t attribute) {
    fill_rect(s, area, cell{' ', attribute});
    for (int x = area.left + 1; x < area.right; ++x) {
        put_cell(s, x, area.top, cell{lines.horizontal, attribute});
        put_cell(s, x, area.bottom, cell{lines.horizontal, attribute});
    }
    for (int y = area.top + 1; y < area.bottom; ++y) {
        put_cell(s, area.left, y, cell{lines.vertical, attribute});
        put_cell(s, area.right, y, cell{lines.vertical, attribute});
    }
    put_cell(s, area.left, area.top, cell{lines.top_left, attribute});
    put_cell(s, area.right, area.top, cell{lines.top_right, attribute});
    put_cell(s, area.left, area.bottom, cell{lines.bottom_left, attribute});
    put_cell(s, area.right, area.bottom, cell{lines.bottom_right, attribute});
}

void save_rect(const screen& s, rect area, saved_rect& out) {
    // The clipped area is stored even when empty, so that restore_rect then does nothing.
    out.area = clipped(area);
    if (is_empty(out.area)) return;
    const int width = out.area.right - out.area.left + 1;
    // Rows are packed without gaps: an area 10 wide and 3 high fills the first 30 cells.
    auto* to = out.cells.data();
    for (int y = out.area.top; y <= out.area.bottom; ++y, to += width) {
        std::copy_n(&s.cells[index_of(out.area.left, y)], width, to);
    }
}

void restore_rect(screen& s, const saved_rect& saved) {
    const rect r = clipped(saved.area);
    // The packed rows are as wide as the saved area, so a clipped width would read them out of
    // step; an area that clipping changes is refused whole.
    if (is_empty(r) || r != saved.area) return;
    const int width = r.right - r.left + 1;
    const auto* from = saved.cells.data();
    for (int y = r.top; y <= r.bottom; ++y, from += width) std::copy_n(from, width, &at(s, r.left, y));
    ++s.changes;
}

window_state save_window_state(const screen& s) {
    return window_state{s.window, s.attribute, s.cursor_x, s.cursor_y, s.cursor_visible};
}

void restore_window_state(screen& s, const window_state& state) {
    // The window comes first: set_window homes the cursor, and go_to checks the position against
    // the window now current.
    set_window(s, state.window);
    s.attribute = state.attribute;
    go_to(s, state.cursor_x, state.cursor_y);
    s.cursor_visible = state.cursor_visible;
}

std::string row_text(const screen& s, int y) {
    std::string bytes;
    if (y < 1 || y > screen_rows) return bytes;
    for (int x = 1; x <= screen_columns; ++x) bytes.push_back(static_cast<char>(cell_at(s, x, y).character));
    return cp437_to_utf8(bytes);
}

std::string screen_dump(const screen& s) {
    std::string out;
    for (int y = 1; y <= screen_rows; ++y) {
        std::string row = row_text(s, y);
        // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and only its newline is put out.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row;
        out += '\n';
    }
    return out;
}

std::vector<std::uint8_t> row_attributes(const screen& s, int y) {
    std::vector<std::uint8_t> out;
    if (y < 1 || y > screen_rows) return out;
    for (int x = 1; x <= screen_columns; ++x) out.push_back(cell_at(s, x, y).attribute);
    return out;
}

}  // namespace platform
