// The console toolkit of the full-screen programs (voskar, basten, telmor):
// windows, framed boxes, the title line, the field editor, the answer prompts,
// the status box and the tones every dialog is built from. It draws on the
// console of a console_context that the program owns; nothing here keeps
// state of its own. The string helpers of the dialogs are toolkit/text_helpers.h.
//
//   console_context      the console and the language of the run
//   window_row           a fixed window: rectangle and attribute
//   dialog_area, status_box   the two windows every program shares
//   open_window          attribute of a window, then make it current or frame it
//   draw_frame           framed box, the inside becomes the current window
//   title_line           "--- text ---" on row 1 of the current window
//   open_dialog_area     the dialog area cleared, with a dialog's title line
//   banner_texts, banner_width   the lines of a program's banner and its inner width
//   put_centred          text centred in the banner's width
//   draw_banner          the double-framed banner box of ordila and basten
//   draw_banner_name     its name line in an attribute (the colour sweep)
//   draw_title_box       the single-framed title under the banner
//   field_class::...     character classes of read_field
//   read_field           the one-line field editor
//   field_cancelled / field_empty   how callers test a field's answer
//   show_field           a field's text as typed so far, its end in view
//   answer_row, yes_no_table, yes_no_rows, yes_letter, no_letter
//   wait_key             wait for a key of an answer table
//   ask_key              question on the last row, answer upper-cased
//   is_yes               the answer is the language's yes letter
//   show_status          the status box for a status code (99: the text)
//   press_any_key_text   "Press any key to continue..." in the language
//   error_beep, field_beep, tone_frequency, play_tone
//   cursor_hide, cursor_show
//   save_area, restore_area         rectangles of the screen
//   save_window, restore_window     current window, attribute and cursor
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/catalog.h"
#include "common/status.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace toolkit {

// What every toolkit call needs: the program's console and its language.
struct console_context {
    platform::console& console;
    common::language language = common::language::english;

    // The screen model of the console.
    platform::screen& screen() const { return console.display(); }
};

// --- the windows ------------------------------------------------------------

// One fixed window: its rectangle in screen coordinates and the attribute set
// when it is opened without a frame.
struct window_row {
    int id;
    platform::rect area;
    std::uint8_t attribute;
};

// The two windows every program's dialogs share: the dialog area on rows 22
// to 25 and the status box on rows 24 and 25.
inline constexpr window_row dialog_area = {.id = 2, .area = {1, 22, 80, 25}, .attribute = 0x02};
inline constexpr window_row status_box = {.id = 13, .area = {1, 24, 80, 25}, .attribute = 0x4F};

// Frame styles of open_window and draw_frame.
inline constexpr int no_frame = 0;
inline constexpr int single_frame = 1;   // single lines, cyan on blue
inline constexpr int double_frame = 2;   // double lines, green on black

// Sets the window's attribute; with style 0 makes its rectangle the current
// window (nothing drawn), otherwise draws a frame around it with the title.
void open_window(console_context& ctx, const window_row& window, int frame_style, std::string_view title);

// Draws a frame one cell outside the rectangle (screen coordinates), clears the
// framed area, writes the title centred on the top line and makes the
// rectangle the current window. Style 1: single lines in 0x13; any other:
// double lines in 0x02.
void draw_frame(console_context& ctx, int left, int top, int right, int bottom, int style,
                std::string_view title);

// Row 1 of the current window: dashes, a blank, the text, a blank, dashes.
void title_line(console_context& ctx, std::string_view text);

// Opens the dialog area without a frame, clears it and writes the
// title line; a dialog that ends opens it with an empty title.
void open_dialog_area(console_context& ctx, std::string_view title);

// --- the banners of ordila and basten -------------------------------------------

// The four lines of a program's banner.
struct banner_texts {
    std::string_view name;     // 43 columns, the line of the colour sweep
    std::string_view title;
    std::string_view author;
    std::string_view rights;
};
// The columns inside a banner's frame.
inline constexpr int banner_width = 43;

// The text centred in the banner_width columns that start at column `left`
// of screen row y; only the text's own cells are written.
void put_centred(platform::screen& s, int left, int y, std::string_view text, std::uint8_t attribute);

// A box of banner_width + 2 columns and 7 rows with its top-left corner at
// (left, top), screen coordinates: a double frame and blank inside in the
// attribute, the name line on row 2, the title, the author and the rights
// centred on rows 4 to 6.
void draw_banner(platform::screen& s, int left, int top, const banner_texts& texts, std::uint8_t attribute);

// The name line of that box in an attribute.
void draw_banner_name(platform::screen& s, int left, int top, std::string_view name, std::uint8_t attribute);

// A box of banner_width + 2 columns and 3 rows at (left, top): a single frame
// in the frame attribute and the title centred in the text attribute.
void draw_title_box(platform::screen& s, int left, int top, std::string_view title, std::uint8_t frame_attribute,
                    std::uint8_t text_attribute);

// --- the field editor ---------------------------------------------------------

// Character classes of read_field; a character is accepted when one of the
// selected classes holds it. Characters 127 and above never are.
namespace field_class {
inline constexpr std::uint8_t digits = 0x01;
inline constexpr std::uint8_t hex_digits = 0x02;
inline constexpr std::uint8_t letters = 0x04;
inline constexpr std::uint8_t blank = 0x08;
inline constexpr std::uint8_t punctuation = 0x10;
inline constexpr std::uint8_t dollar = 0x20;
inline constexpr std::uint8_t star = 0x40;
inline constexpr std::uint8_t printable = 0x80;
}  // namespace field_class

// True when the character belongs to one of the classes of the mask.
bool in_field_classes(std::uint8_t character, std::uint8_t classes);

// Edits a field of `length` characters after the prompt written at (column,
// row) of the current window. The buffer comes back with the text, or with
// the single character 27 after ESC; with `pad` and digit classes only (at
// most 0x03) a non-empty answer is padded with leading zeros to the length
// and upper-cased. Returns the cursor position in the field at the end.
int read_field(console_context& ctx, int column, int row, std::string& buffer, int length,
               std::uint8_t classes, std::string_view prompt, bool pad);

// Writes a field's text at (column, row) of the current window in the
// attribute, clears the rest of the row and shows the cursor after it. A text
// longer than the room before the screen's last column shows its end, where
// the typing is (a character in the last column would move the cursor on).
void show_field(console_context& ctx, int column, int row, std::string_view text, std::uint8_t attribute);

// True when the field was left with ESC.
inline bool field_cancelled(std::string_view buffer) {
    return !buffer.empty() && buffer[0] == 27;
}
// True when the field was left empty with Enter.
inline bool field_empty(std::string_view buffer) { return buffer.empty(); }

// --- answers ------------------------------------------------------------------

// One row of an answer table: the key of each language (character in the low
// byte, scan code in the high byte; character 0 matches by the whole code).
struct answer_row {
    std::array<platform::key_code, common::language_count> key;
};

// The yes/no table of every confirmation: yes upper and lower case, no upper
// and lower case, ESC.
inline constexpr std::array<answer_row, 5> yes_no_table = {{
    {{'S', 'S', 'Y', 'O'}},
    {{'s', 's', 'y', 'o'}},
    {{'N', 'N', 'N', 'N'}},
    {{'n', 'n', 'n', 'n'}},
    {{platform::key::esc, platform::key::esc, platform::key::esc, platform::key::esc}},
}};
// The rows of yes_no_table a confirmation offers: yes, no and ESC.
inline constexpr int yes_no_rows = 5;

// The upper-case yes letter of the language: S, S, Y, O.
char yes_letter(common::language lang);
// The upper-case no letter of the language: N.
char no_letter(common::language lang);

// Waits for a key of rows 0..count-1 of the table in the current language; a
// key with a character is compared by character only, an extended key by its
// whole code. Refused keys give error_beep. The cursor is shown when a key
// matches (and while waiting with `show_cursor`).
platform::key_code wait_key(console_context& ctx, int count, std::span<const answer_row> table,
                            bool show_cursor);

// Writes the question at column 5 of the last row of the current window, waits
// with wait_key, clears the row and returns the key's character upper-cased
// (27 for ESC, 0 for an extended key).
int ask_key(console_context& ctx, std::string_view question, int count,
            std::span<const answer_row> table);

// True when the answer of ask_key is the language's yes letter.
bool is_yes(const console_context& ctx, int answer);

// --- the status box -------------------------------------------------------------

// Shows the status box on rows 24 and 25: the status catalog row of `code` in
// the language (or `text` when code is 99), "Press any key to continue...",
// waits for a key and puts back what was under it.
void show_status(console_context& ctx, common::status_code code, std::string_view text);

// "Press any key to continue..." in the language.
std::string_view press_any_key_text(common::language lang);

// --- tones and cursor -------------------------------------------------------------

inline constexpr int error_beep_hz = 1046;
inline constexpr int error_beep_ms = 30;
inline constexpr int field_beep_hz = 523;
inline constexpr int field_beep_ms = 300;

// The tone of a refused key: 1046 Hz, short.
void error_beep(console_context& ctx);
// The tone of a refused field character: 523 Hz for 300 ms.
void field_beep(console_context& ctx);
// The frequency of tone number 1..8 (523 ... 1046 Hz, a major scale); 1975 Hz otherwise.
int tone_frequency(int number);
// Sounds tone number `number` for the given length.
void play_tone(console_context& ctx, int number, int milliseconds);

// Hides the cursor.
void cursor_hide(console_context& ctx);
// Shows the cursor: the two bottom scan lines of the cell.
void cursor_show(console_context& ctx);

// --- saving the screen -------------------------------------------------------------

// Saves a rectangle of the screen (screen coordinates) into the caller's record.
void save_area(const console_context& ctx, platform::rect area, platform::saved_rect& out);
// Puts a saved rectangle back.
void restore_area(console_context& ctx, const platform::saved_rect& saved);
// The current window, attribute and cursor.
platform::window_state save_window(const console_context& ctx);
// Makes a saved window, attribute and cursor current again.
void restore_window(console_context& ctx, const platform::window_state& state);

}  // namespace toolkit
