// The console's line mode and the locale's pictures: what bytes reach the terminal.
#include "platform/line_console.h"

#include <gtest/gtest.h>

#include "platform/glyphs.h"
#include "platform/screen.h"

namespace platform {
namespace {

// A terminal of the C locale with a VT100 line-drawing set (or none).
line_style c_locale_terminal(bool line_drawing) {
    line_style style = line_style::ansi();
    style.glyphs = make_glyph_set("C");
    if (line_drawing) {
        style.enter_lines = "\x1b(0";
        style.leave_lines = "\x1b(B";
        for (char letter : std::string_view("lkmjqxtuvwn")) style.line_chars[static_cast<unsigned char>(letter)] = letter;
    }
    return style;
}

TEST(Glyphs, FollowTheLocale) {
    const glyph_set unicode = make_glyph_set("C.UTF-8");
    const glyph_set ascii = make_glyph_set("C");
    EXPECT_TRUE(unicode.unicode);
    EXPECT_FALSE(ascii.unicode);
    EXPECT_FALSE(make_glyph_set("no-such-locale").unicode);
    const struct {
        std::uint8_t byte;
        const char* utf8;
        char line_letter;  // in the C locale
        const char* c_bytes;
    } cases[] = {
        {0xC9, "╔", 'l', "+"}, {0xDA, "┌", 'l', "+"}, {0xCD, "═", 'q', "="}, {0xB3, "│", 'x', "|"},
        {0xDB, "█", '0', "#"}, {0x82, "é", 0, "e"},   {0xA4, "ñ", 0, "n"},   {0xF8, "°", 'f', "o"},
        {'A', "A", 0, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode.of(c.byte).bytes, c.utf8) << int(c.byte);
        EXPECT_EQ(unicode.of(c.byte).line_letter, 0) << int(c.byte);
        EXPECT_EQ(ascii.of(c.byte).line_letter, c.line_letter) << int(c.byte);
        EXPECT_EQ(ascii.of(c.byte).bytes, c.c_bytes) << int(c.byte);
    }
}

TEST(LineConsole, PlainLinesCarryNoEscapeSequence) {
    line_console out(nullptr, line_style::plain());
    out.set_attribute(0x4F);
    out.text("ok");
    out.carriage_return();
    out.bell();
    out.clear();
    out.new_line();
    out.reset();
    EXPECT_EQ(out.buffered(), "ok\n");
}

// Cells of the screen model: frames in the line-drawing set outside UTF-8 (or their
// ASCII stand-ins), accented letters as their plain ones, a row without its
// trailing blanks on black.
TEST(LineConsole, SendsTheLocalesPictures) {
    screen s;
    reset_screen(s);
    draw_box(s, rect{3, 1, 6, 3}, double_lines, 0x07);
    put_text_at(s, 8, 1, "café");
    const struct {
        line_style style;
        const char* row1;
    } cases[] = {
        {line_style::plain(), "  ╔══╗ café"},
        {c_locale_terminal(true), "\x1b[0;37;40m  \x1b(0lqqk\x1b(B cafe"},
        {c_locale_terminal(false), "\x1b[0;37;40m  +==+ cafe"},
    };
    for (const auto& c : cases) {
        line_console out(nullptr, c.style);
        out.row(s, 1);
        EXPECT_EQ(out.buffered(), c.row1);
    }
    line_console text(nullptr, c_locale_terminal(true));
    text.text("Señal ═ ☺");
    EXPECT_EQ(text.buffered(), "Senal \x1b(0q\x1b(B o");
}

}  // namespace
}  // namespace platform
