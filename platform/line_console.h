// The console's scroll-back line mode: text written line after line to a
// stream, in the PC's colours on a terminal that can show them, as plain lines
// elsewhere (a pipe, a file, TERM=dumb, a terminal type curses does not know).
// It is the only writer of escape sequences besides the full-screen backend:
// it alone knows the colour table, the terminal's capabilities and the
// locale's pictures (platform/glyphs.h). ordila's report is written through
// it, and the full-screen backend leaves its last screen with it.
//
//   line_style        what the output can do: escapes, colours, pictures, line-drawing set
//     plain()           no escape sequences, UTF-8 pictures
//     ansi()            ANSI colours and UTF-8 pictures, whatever the output (a report kept in memory)
//     of_terminal()     what standard output's terminal can do, from TERM and the locale
//   line_console
//     escapes           true when colours, returns, bells and clearing are sent
//     set_attribute     the PC attribute of the text that follows
//     text              UTF-8 text (no control characters but the tab)
//     cells             screen cells, in their attributes and the locale's pictures
//     row               a row of the screen model without its trailing blanks on black
//     new_line          ends the line
//     carriage_return   back to the start of the line (escapes only)
//     bell              the terminal bell (escapes only)
//     clear             clears the terminal (escapes only)
//     reset             the terminal's own colours again
//     wait_key          waits for one key when the input is a terminal
//     flush             sends what is buffered
//     buffered          everything written when there is no stream
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/glyphs.h"
#include "platform/screen.h"

namespace platform {

// What the output of a line console can show.
struct line_style {
    bool escapes = false;         // colours, returns, bells and clearing
    bool colours = false;         // PC colours as ANSI colours (else none)
    bool bright = true;           // sixteen colours (else intensity is bold)
    glyph_set glyphs = unicode_glyph_set();  // the pictures of the locale
    std::string enter_lines;      // start of the line-drawing set (smacs); empty: none
    std::string leave_lines;      // its end (rmacs)
    std::string enable_lines;     // sent once before the set is first used (enacs)
    std::array<char, 128> line_chars{};  // the terminal's byte for each VT100 letter (acsc); 0: none
    std::string reset = "\x1b[0m";  // the terminal's own colours (sgr0)

    // No escape sequence at all; UTF-8 pictures.
    static line_style plain();
    // ANSI colours, returns and bells, UTF-8 pictures.
    static line_style ansi();
    // What the terminal on the descriptor shows: plain lines unless it is a
    // terminal whose type can place the cursor; colours when it has them;
    // the pictures of the user's locale.
    static line_style of_terminal(int descriptor);
};

class line_console {
public:
    // Writes to the stream (nullptr: kept in buffered()). With
    // guard_interrupts and escapes, a signal that ends the program first gives
    // the terminal its own colours back.
    line_console(std::FILE* out, line_style style, bool guard_interrupts = false);
    ~line_console();
    line_console(const line_console&) = delete;
    line_console& operator=(const line_console&) = delete;

    bool escapes() const { return style_.escapes; }
    // The PC attribute (colours, intensity, blink) of what follows.
    void set_attribute(std::uint8_t attribute);
    // UTF-8 text: as it is in a UTF-8 locale, else each character as its
    // picture's glyph ('?' for what neither CP437 nor the locale has).
    void text(std::string_view utf8);
    // Cells of the screen model, each in its attribute.
    void cells(std::span<const cell> row);
    // Row y (1-based) of the screen model up to its last cell that is not a
    // blank on black (nothing for an empty row); the line is not ended.
    void row(const screen& s, int y);
    // Ends the line: "\r\n" with escapes, "\n" without.
    void new_line();
    // Back to the first column (escapes only).
    void carriage_return();
    // The bell (escapes only).
    void bell();
    // Clears the terminal, cursor home (escapes only).
    void clear();
    // The terminal's own colours again (escapes only).
    void reset();
    // Waits for one key when standard input is a terminal and there are
    // escapes; Ctrl-C is a key like another there.
    void wait_key();
    // Sends what is buffered.
    void flush();

    // Everything written so far when there is no stream.
    const std::string& buffered() const { return buffer_; }

private:
    void put(std::string_view bytes);
    void put_glyph(const glyph& g);
    void leave_line_drawing();

    std::FILE* out_;
    line_style style_;
    bool guarded_ = false;
    bool in_line_drawing_ = false;
    bool lines_enabled_ = false;
    static constexpr std::uint16_t no_attribute = 0x100;
    std::uint16_t attribute_ = no_attribute;   // what the terminal has now
    std::string buffer_;
};

}  // namespace platform
