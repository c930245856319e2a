// The PC text screen as a plain record: 80 x 25 cells of a code page 437
// character and an attribute byte, the current window, attribute and cursor.
// Every drawing of every program goes here; only a console backend turns the
// model into something a user sees.
//
//   cell, rect, cursor_shape, screen     the model
//   reset_screen        full-screen window, attribute 7, blank cells, cursor home
//   full_screen         the rectangle 1,1 - 80,25
//   set_window          make a rectangle (screen coordinates) the current window
//   window_width/height size of the current window
//   set_attribute       the attribute later writes use
//   high_intensity      set bit 3 of the current attribute
//   low_intensity       clear bit 3 of the current attribute
//   go_to               move the cursor, 1-based inside the current window
//   where_x / where_y   the cursor, 1-based inside the current window
//   show_cursor / hide_cursor / set_cursor_shape
//   put_char            one CP437 byte at the cursor, wrapping and scrolling in the window
//   put_cp437           CP437 bytes at the cursor
//   put_text            UTF-8 text at the cursor, converted to CP437
//   put_text_at         go_to, then put_text
//   clear_window        blank the window in the current attribute, cursor home
//   clear_to_end_of_line blank from the cursor to the window's right edge
//   scroll_window_up    move the window's rows up by one, blank the last row
//   line_feed           one row down in the same column, scrolling at the bottom
//   put_cell / cell_at  one cell in screen coordinates, no cursor, no scrolling
//   fill_rect           one character and attribute over a rectangle
//   box_lines, single_lines, double_lines, draw_box   a blank box with a CP437 border
//   saved_rect, save_rect, restore_rect   rectangles of cells kept by the caller
//   window_state, save_window_state, restore_window_state
//   row_text            a screen row as UTF-8 (screen dumps, tests)
//   screen_dump         all 25 rows as UTF-8, one line per row
//   row_attributes      the attributes of a screen row
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int screen_cells = screen_columns * screen_rows;

// Attribute bits: 0-3 foreground, 4-6 background, 7 blink.
inline constexpr std::uint8_t attribute_intensity = 0x08;
inline constexpr std::uint8_t attribute_blink = 0x80;
inline constexpr std::uint8_t default_attribute = 0x07;  // light grey on black

// One character cell: a CP437 character and its attribute.
struct cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = default_attribute;
    friend bool operator==(const cell&, const cell&) = default;
};

// A rectangle in 1-based screen coordinates, both corners included.
struct rect {
    int left = 1;
    int top = 1;
    int right = screen_columns;
    int bottom = screen_rows;
    friend bool operator==(const rect&, const rect&) = default;
};

// The cursor shapes of the programs: the two bottom scan lines of the cell
// (the normal one), or the whole cell.
enum class cursor_shape : std::uint8_t { underline, block };

// The whole screen: cells row by row, window, attribute and cursor.
struct screen {
    std::array<cell, screen_cells> cells{};
    rect window{};                      // current window, screen coordinates
    std::uint8_t attribute = default_attribute;
    int cursor_x = 1;                   // 1-based inside the window
    int cursor_y = 1;
    cursor_shape shape = cursor_shape::underline;
    bool cursor_visible = true;
    std::uint64_t changes = 0;          // bumped by every change a user could see
};

// Full-screen window, attribute 7, blank cells, cursor at 1,1, shown.
void reset_screen(screen& s);
// The rectangle of the whole screen.
constexpr rect full_screen() { return rect{}; }
// Makes the rectangle (clipped to the screen) the current window; cursor at 1,1.
// A rectangle with right < left or bottom < top is refused and nothing changes.
void set_window(screen& s, rect area);
// Columns of the current window.
int window_width(const screen& s);
// Rows of the current window.
int window_height(const screen& s);
// The attribute later writes use.
void set_attribute(screen& s, std::uint8_t attribute);
// Sets bit 3 of the current attribute.
void high_intensity(screen& s);
// Clears bit 3 of the current attribute.
void low_intensity(screen& s);
// Moves the cursor to (x, y) of the current window; outside it, nothing moves.
void go_to(screen& s, int x, int y);
// Cursor column inside the current window, 1-based.
int where_x(const screen& s);
// Cursor row inside the current window, 1-based.
int where_y(const screen& s);
// Shows the cursor.
void show_cursor(screen& s);
// Hides the cursor.
void hide_cursor(screen& s);
// Sets the cursor's shape.
void set_cursor_shape(screen& s, cursor_shape shape);

// Writes one CP437 byte at the cursor in the current attribute and advances;
// past the right edge the cursor goes to the next row, past the last row the
// window scrolls up. '\r' goes to column 1, '\n' to column 1 of the next row,
// '\b' one column back (never before column 1), '\a' is ignored.
void put_char(screen& s, std::uint8_t character);
// Writes CP437 bytes with put_char.
void put_cp437(screen& s, std::string_view bytes);
// Writes UTF-8 text converted to CP437 (characters CP437 lacks become '?').
void put_text(screen& s, std::string_view utf8);
// go_to (x, y), then put_text.
void put_text_at(screen& s, int x, int y, std::string_view utf8);
// Blanks the current window in the current attribute; cursor at 1,1.
void clear_window(screen& s);
// Blanks from the cursor to the right edge of the window; the cursor stays.
void clear_to_end_of_line(screen& s);
// Moves the rows of the window up by one and blanks the last row.
void scroll_window_up(screen& s);
// Moves the cursor one row down in the same column, scrolling the window at
// its last row (a teletype's line feed, as the terminals show board output).
void line_feed(screen& s);

// Writes a cell at (x, y) in screen coordinates; outside the screen, nothing.
void put_cell(screen& s, int x, int y, cell c);
// The cell at (x, y) in screen coordinates; a blank cell outside the screen.
cell cell_at(const screen& s, int x, int y);
// Writes the character and attribute over a rectangle (screen coordinates, clipped).
void fill_rect(screen& s, rect area, cell c);

// The CP437 characters of a box border: corners, then the two lines.
struct box_lines {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
inline constexpr box_lines single_lines{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};  // ┌ ┐ └ ┘ ─ │
inline constexpr box_lines double_lines{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};  // ╔ ╗ ╚ ╝ ═ ║
// Blanks the rectangle and draws its border on its outer cells, all in the
// attribute; cell by cell, so a corner at the screen's edge never scrolls.
void draw_box(screen& s, rect area, const box_lines& lines, std::uint8_t attribute);

// A rectangle of cells kept by the caller, big enough for the whole screen.
struct saved_rect {
    rect area{};
    std::array<cell, screen_cells> cells{};
};

// Copies the rectangle (screen coordinates, clipped to the screen) into `out`.
void save_rect(const screen& s, rect area, saved_rect& out);
// Puts the saved cells back where they were taken.
void restore_rect(screen& s, const saved_rect& saved);

// Current window, attribute and cursor, as dialogs save them for a while.
struct window_state {
    rect window{};
    std::uint8_t attribute = default_attribute;
    int cursor_x = 1;
    int cursor_y = 1;
    bool cursor_visible = true;
};

// The current window, attribute and cursor.
window_state save_window_state(const screen& s);
// Makes the saved window, attribute and cursor current again.
void restore_window_state(screen& s, const window_state& state);

// Screen row y (1-based) as UTF-8, trailing blanks kept.
std::string row_text(const screen& s, int y);
// The 25 rows as UTF-8, trailing blanks removed, each ended by '\n'.
std::string screen_dump(const screen& s);
// The 80 attributes of screen row y (1-based).
std::vector<std::uint8_t> row_attributes(const screen& s, int y);

}  // namespace platform
