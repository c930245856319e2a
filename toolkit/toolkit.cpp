// The console toolkit of the full-screen programs.
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "toolkit/text_helpers.h"

namespace toolkit {
namespace {

using platform::cell;
using platform::key_code;
using platform::screen;

// The box-drawing characters of a frame style.
struct frame_glyphs {
    platform::box_lines lines;
    std::uint8_t attribute;
};
constexpr frame_glyphs single_glyphs = {platform::single_lines, 0x13};
constexpr frame_glyphs double_glyphs = {platform::double_lines, 0x02};

constexpr common::catalog_row press_any_key = {{
    "Prem una tecla per continuar...",
    "Pulsar una tecla para continuar...",
    "Press any key to continue...",
    "Pour suivre, appuyer sur une touche...",
}};

// Shown when a status code has no catalog row, so the box is never silent.
constexpr common::catalog_row unknown_status = {{
    "Estat ", "Estado ", "Status ", "État ",
}};

// The enum value is the index itself, so the catalog rows, the answer tables and the letter
// strings "SSYO" and "NNNN" must all keep the order of common::language.
std::size_t language_index(common::language lang) { return static_cast<std::size_t>(lang); }

// Writes CP437 bytes cell by cell from (x, y) in screen coordinates; off-screen cells are dropped.
void put_cells(screen& s, int x, int y, std::string_view bytes, std::uint8_t attribute) {
    for (char c : bytes) platform::put_cell(s, x++, y, cell{static_cast<std::uint8_t>(c), attribute});
}

// A fixed ASCII range, independent of the C locale; 127 is outside it.
bool is_printable(std::uint8_t c) { return c >= 32 && c <= 126; }

}  // namespace

// --- the windows ------------------------------------------------------------

void open_window(console_context& ctx, const window_row& row, int frame_style, std::string_view title) {
    // This attribute lasts only without a frame, because draw_frame sets its own at the end.
    platform::set_attribute(ctx.screen(), row.attribute);
    if (frame_style == no_frame) {
        platform::set_window(ctx.screen(), row.area);
    } else {
        draw_frame(ctx, row.area.left, row.area.top, row.area.right, row.area.bottom, frame_style, title);
    }
}

void draw_frame(console_context& ctx, int left, int top, int right, int bottom, int style,
                std::string_view title) {
    screen& s = ctx.screen();
    const frame_glyphs& g = style == single_frame ? single_glyphs : double_glyphs;
    const std::uint8_t low = g.attribute & static_cast<std::uint8_t>(~platform::attribute_intensity);
    // The rectangle passed in is the inside, so the frame takes one more cell on each side:
    // columns 10 to 49 get a frame from 9 to 50.
    const platform::rect frame{left - 1, top - 1, right + 1, bottom + 1};

    // Every frame cell goes straight into its place: writing the corner
    // through the cursor would scroll the window.
    platform::draw_box(s, frame, g.lines, low);

    if (!title.empty()) {
        const std::string text = platform::utf8_to_cp437(title);
        const int width = right - left + 2;
        // A 1-based column within the frame, where the blank before the title goes. Inside columns
        // 10 to 49 and 11 characters give width 41 and column 16, so writing starts at screen
        // column 24. The lower bound keeps a long title from starting left of the corner.
        const int column = std::max(1, (width - static_cast<int>(text.size())) / 2 + 1);
        put_cells(s, frame.left + column - 1, frame.top, " " + text + " ",
                  static_cast<std::uint8_t>(low | platform::attribute_intensity));
    }
    // The caller goes on drawing inside the frame, in the frame's colours without intensity.
    platform::set_attribute(s, low);
    platform::set_window(s, platform::rect{left, top, right, bottom});
}

void title_line(console_context& ctx, std::string_view text) {
    screen& s = ctx.screen();
    const int length = text_cells(text);
    // One less than the window width. The two dash runs, the text and its two blanks add up to w +
    // 1, the full row: for 80 columns and 10 characters, 33 + 1 + 10 + 1 + 35 = 80.
    const int w = platform::window_width(s) - 1;
    const int d1 = std::max(0, (w - length) / 2 - 1);
    const int d2 = std::max(0, w - length - d1 - 1);
    platform::go_to(s, 1, 1);
    platform::put_cp437(s, std::string(static_cast<std::size_t>(d1), '-'));
    platform::put_text(s, " ");
    platform::put_text(s, text);
    platform::put_text(s, " ");
    platform::put_cp437(s, std::string(static_cast<std::size_t>(d2), '-'));
}

void open_dialog_area(console_context& ctx, std::string_view title) {
    open_window(ctx, dialog_area, no_frame, "");
    // Opening without a frame draws nothing, so the old contents must be cleared here before the
    // title line is written.
    platform::clear_window(ctx.screen());
    title_line(ctx, title);
}

// --- the banners of ordila and basten -------------------------------------------

void put_centred(screen& s, int left, int y, std::string_view text, std::uint8_t attribute) {
    const int width = text_cells(text);
    platform::set_attribute(s, attribute);
    // Centring counts screen cells, not UTF-8 bytes: 11 cells start 16 columns in. A text as wide
    // as the banner or wider starts at left.
    platform::put_text_at(s, left + (width < banner_width ? (banner_width - width) / 2 : 0), y, text);
}

void draw_banner(screen& s, int left, int top, const banner_texts& texts, std::uint8_t attribute) {
    // The box goes first because it blanks its inside; the texts are then written over it.
    platform::draw_box(s, platform::rect{left, top, left + banner_width + 1, top + 6}, platform::double_lines,
                       attribute);
    draw_banner_name(s, left, top, texts.name, attribute);
    put_centred(s, left + 1, top + 3, texts.title, attribute);
    put_centred(s, left + 1, top + 4, texts.author, attribute);
    put_centred(s, left + 1, top + 5, texts.rights, attribute);
}

// The name is written uncentred from the first inside column, so repeated calls with another
// attribute recolour the same cells and leave the rest of the box alone.
void draw_banner_name(screen& s, int left, int top, std::string_view name, std::uint8_t attribute) {
    platform::set_attribute(s, attribute);
    platform::put_text_at(s, left + 1, top + 1, name);
}

void draw_title_box(screen& s, int left, int top, std::string_view title, std::uint8_t frame_attribute,
                    std::uint8_t text_attribute) {
    platform::draw_box(s, platform::rect{left, top, left + banner_width + 1, top + 2}, platform::single_lines,
                       frame_attribute);
    put_centred(s, left + 1, top + 1, title, text_attribute);
}

// --- the field editor ---------------------------------------------------------

bool in_field_classes(std::uint8_t c, std::uint8_t classes) {
    // Tested before the mask, so even the class that takes everything printable refuses control
    // characters and codes from 127 up.
    if (!is_printable(c)) return false;
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool hex = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    // Entry i answers for bit 1 << i of the mask, so the order must follow the field_class
    // constants. Classes overlap: 'A' is both hex and letter, '$' both punctuation and dollar.
    const bool members[8] = {
        digit, hex, letter, c == ' ', !digit && !letter && c != ' ', c == '$', c == '*', true,
    };
    for (int bit = 0; bit < 8; ++bit) {
        if ((classes & (1u << bit)) != 0 && members[bit]) return true;
    }
    return false;
}

// Keeps a cursor p between 0 and the buffer's size; typing overwrites at p or appends at the end,
// and nothing is inserted in the middle. Only Enter and ESC leave the loop.
int read_field(console_context& ctx, int column, int row, std::string& buffer, int length,
               std::uint8_t classes, std::string_view prompt, bool pad) {
    screen& s = ctx.screen();
    platform::go_to(s, column, row);
    platform::put_text(s, prompt);
    // The field begins wherever the prompt left the cursor, so the prompt's width need not be
    // worked out.
    const int field_x = platform::where_x(s);
    const int field_y = platform::where_y(s);
    buffer.clear();
    cursor_show(ctx);

    int p = 0;
    for (;;) {
        // Each pass puts the cursor back at p, which undoes the movement caused by writing a
        // character or a refused key.
        platform::go_to(s, field_x + p, field_y);
        const key_code k = ctx.console.get_key();
        const std::uint8_t c = platform::key_character(k);
        const int n = static_cast<int>(buffer.size());
        // Extended keys carry character 0 and so count as control here; they are told apart below
        // by their whole code.
        const bool control = c < 32 || c >= 128;
        // A full field refuses more text but still takes the control keys, so the user can move
        // back, erase or finish.
        if (p >= length && !control) {
            field_beep(ctx);
            continue;
        }
        if (!control) {
            if (!in_field_classes(c, classes)) {
                field_beep(ctx);
                continue;
            }
            if (p < n) buffer[static_cast<std::size_t>(p)] = static_cast<char>(c);
            else buffer.push_back(static_cast<char>(c));
            platform::put_char(s, c);
            ++p;
            continue;
        }
        if (k == platform::key::left) {
            if (p > 0) --p; else field_beep(ctx);
        } else if (k == platform::key::right) {
            if (p < n) ++p; else field_beep(ctx);
        } else if (c == 8) {
            // Backspace erases only from the end of the text; after a move to the left it is
            // refused.
            if (p == n && n > 0) {
                buffer.pop_back();
                p = n - 1;
                platform::go_to(s, field_x + p, field_y);
                platform::put_char(s, ' ');
            } else {
                field_beep(ctx);
            }
        } else if (c == 13) {
            break;
        } else if (c == 27) {
            // ESC throws the typed text away and leaves the single character that field_cancelled
            // looks for.
            buffer.assign(1, '\x1b');
            break;
        } else {
            field_beep(ctx);
        }
    }
    // Only the digit and hex classes fit in 0x03. A cancelled field must be left out, or zeros in
    // front would hide its ESC from field_cancelled. With length 6, "1f0" becomes "0001F0".
    if (pad && classes != 0 && classes <= 0x03 && !buffer.empty() && !field_cancelled(buffer)) {
        buffer = pad_left_zero(buffer, length);
        platform::go_to(s, field_x, field_y);
        platform::put_cp437(s, buffer);
    }
    cursor_hide(ctx);
    // The position from before any padding: "1f0" typed straight through returns 3, even when the
    // buffer now holds six characters.
    return p;
}

void show_field(console_context& ctx, int column, int row, std::string_view text, std::uint8_t attribute) {
    screen& s = ctx.screen();
    platform::set_attribute(s, attribute);
    // Converted first, so that one byte is one cell and the cut below cannot split a character.
    const std::string shown = platform::utf8_to_cp437(text);
    // The column is turned into a screen column first. On 80 columns, a field at screen column 5
    // has room for 75 cells, 5 to 79, and column 80 stays free.
    const auto room = static_cast<std::size_t>(std::max(0, platform::screen_columns - (s.window.left + column - 1)));
    platform::go_to(s, column, row);
    platform::put_cp437(s, shown.size() > room ? std::string_view(shown).substr(shown.size() - room) : shown);
    platform::clear_to_end_of_line(s);
    platform::show_cursor(s);
}

// --- answers ------------------------------------------------------------------

char yes_letter(common::language lang) { return "SSYO"[language_index(lang)]; }

char no_letter(common::language lang) { return "NNNN"[language_index(lang)]; }

key_code wait_key(console_context& ctx, int count, std::span<const answer_row> table, bool show_cursor) {
    if (show_cursor) cursor_show(ctx);
    // A negative count becomes 0 and one beyond the table stops at its end. At least one row is
    // needed, as without any no key could match and the wait would never end.
    const std::size_t rows = std::min(table.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (;;) {
        const key_code k = ctx.console.get_key();
        const std::uint8_t c = platform::key_character(k);
        for (std::size_t i = 0; i < rows; ++i) {
            const key_code entry = table[i].key[language_index(ctx.language)];
            // The table entries for letters have no scan code, so a key with a character must not
            // be compared by its whole code.
            const bool match = c != 0 ? platform::key_character(entry) == c : entry == k;
            if (match) {
                cursor_show(ctx);
                // The key as pressed is returned, not the table entry, so its case is still the
                // user's.
                return k;
            }
        }
        error_beep(ctx);
    }
}

int ask_key(console_context& ctx, std::string_view question, int count, std::span<const answer_row> table) {
    screen& s = ctx.screen();
    const int last = platform::window_height(s);
    cursor_show(ctx);
    platform::go_to(s, 5, last);
    platform::clear_to_end_of_line(s);
    platform::put_text(s, question);
    const key_code k = wait_key(ctx, count, table, true);
    platform::go_to(s, 5, last);
    platform::clear_to_end_of_line(s);
    cursor_hide(ctx);
    // Upper-casing lets is_yes compare with one letter for both 'y' and 'Y'; ESC stays 27.
    return std::toupper(platform::key_character(k));
}

bool is_yes(const console_context& ctx, int answer) { return answer == yes_letter(ctx.language); }

// --- the status box -------------------------------------------------------------

std::string_view press_any_key_text(common::language lang) { return press_any_key.text[language_index(lang)]; }

void show_status(console_context& ctx, common::status_code code, std::string_view text) {
    screen& s = ctx.screen();
    platform::saved_rect under;
    // The cells and the window state are both saved before open_window changes the current window
    // and the attribute.
    platform::save_rect(s, status_box.area, under);
    const platform::window_state state = platform::save_window_state(s);

    open_window(ctx, status_box, no_frame, "");
    platform::clear_window(s);
    field_beep(ctx);

    platform::go_to(s, 5, 1);
    platform::high_intensity(s);
    if (code == common::status::literal_text) {
        platform::put_text(s, text);
    } else if (const std::string_view row = common::message(common::status_catalog(), code, ctx.language);
               !row.empty()) {
        platform::put_text(s, row);
    } else {
        // A code without a catalog row is shown by number, for example "Status 57" in English.
        platform::put_text(s, unknown_status.text[language_index(ctx.language)]);
        platform::put_text(s, std::to_string(code));
    }
    platform::go_to(s, 5, 2);
    platform::low_intensity(s);
    platform::put_text(s, press_any_key_text(ctx.language));

    cursor_show(ctx);
    // Any key closes the box, and which one it was is dropped.
    ctx.console.get_key();
    // Clearing acts on the current window, so it must come before the caller's window is restored;
    // the saved cells then overwrite the cleared rows.
    platform::clear_window(s);
    platform::restore_rect(s, under);
    platform::restore_window_state(s, state);
    // The cursor ends hidden, even if the caller had it showing.
    cursor_hide(ctx);
}

// --- tones and cursor -------------------------------------------------------------

void error_beep(console_context& ctx) { ctx.console.tone(error_beep_hz, error_beep_ms); }

void field_beep(console_context& ctx) { ctx.console.tone(field_beep_hz, field_beep_ms); }

int tone_frequency(int number) {
    constexpr int scale[8] = {523, 587, 659, 698, 783, 880, 988, 1046};
    // The range is checked before the index is used: 1 gives 523, 8 gives 1046, and 0 or 9 gives
    // 1975.
    return number >= 1 && number <= 8 ? scale[number - 1] : 1975;
}

void play_tone(console_context& ctx, int number, int milliseconds) {
    ctx.console.tone(tone_frequency(number), milliseconds);
}

void cursor_hide(console_context& ctx) { platform::hide_cursor(ctx.screen()); }

void cursor_show(console_context& ctx) {
    // The shape is set each time, so an earlier change of shape does not carry over.
    platform::set_cursor_shape(ctx.screen(), platform::cursor_shape::underline);
    platform::show_cursor(ctx.screen());
}

// --- saving the screen -------------------------------------------------------------

void save_area(const console_context& ctx, platform::rect area, platform::saved_rect& out) {
    // Keeps cells only; a dialog that also changes the window or attribute needs save_window as
    // well, the way show_status saves both.
    platform::save_rect(ctx.screen(), area, out);
}

void restore_area(console_context& ctx, const platform::saved_rect& saved) {
    platform::restore_rect(ctx.screen(), saved);
}

platform::window_state save_window(const console_context& ctx) {
    return platform::save_window_state(ctx.screen());
}

void restore_window(console_context& ctx, const platform::window_state& state) {
    platform::restore_window_state(ctx.screen(), state);
}

}  // namespace toolkit
