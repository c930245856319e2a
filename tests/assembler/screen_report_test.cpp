// The screen as a terminal sees it and as plain lines.
#include "assembler/screen_report.h"

#include <gtest/gtest.h>

#include "assembler/ordila_messages.h"
#include "common/catalog.h"

namespace assembler {
namespace {

TEST(ScreenReport, PlainLinesKeepTheTextsAndDropTheReturns) {
    screen_report plain(nullptr, false, false);
    plain.write("\n\rFIRST PASS:\r\n\n", ink::heading);
    plain.write("\r   Assembled lines:    3", ink::heading);
    plain.progress("\r   Line =    50", ink::text);
    plain.write("\r   Line=2    : X\n", ink::text);
    plain.failure_beeps();
    plain.clear();
    EXPECT_EQ(plain.text(), "\nFIRST PASS:\n\n   Assembled lines:    3\n   Line=2    : X\n");
}

TEST(ScreenReport, ATerminalGetsColoursReturnsAndBells) {
    screen_report tty(nullptr, true, false);
    tty.write("ok\n", ink::text);
    tty.write("bad", ink::error);
    tty.short_beep();
    EXPECT_EQ(tty.text(), "\x1b[0;32;40mok\r\n\x1b[0;91;40mbad\a");
    screen_report quiet(nullptr, true, true);
    quiet.short_beep();
    EXPECT_EQ(quiet.text().find('\a'), std::string::npos);
}

// A source line is outside input: its control characters must not reach the terminal
// as controls, on the screen nor in a pipe.
TEST(ScreenReport, ControlCharactersOfASourceLineComeAsPictures) {
    for (bool terminal : {false, true}) {
        screen_report screen(nullptr, terminal, false);
        screen.write("\tNOP ; \x1b[2J\x1b]0;title\x07 \x7f\x01", ink::text);
        std::string shown = screen.text();
        if (terminal) shown = shown.substr(shown.find('m') + 1);  // after the colour
        EXPECT_EQ(shown, "\tNOP ; ←[2J←]0;title• ⌂☺") << "terminal: " << terminal;
    }
}

// UTF-8 passes; a byte that is no UTF-8 is a CP437 character, as a DOS file holds them,
// and an encoded C1 control (U+009B is a CSI) is no character to pass either.
TEST(ScreenReport, BytesThatAreNoUtf8ComeAsCp437) {
    struct shown_as {
        const char* text;
        const char* shown;
    };
    for (const shown_as& c : {shown_as{"caf\xC3\xA9", "café"}, shown_as{"caf\x82 \x85", "café à"},
                              shown_as{"\xC2\x9B" "2J", "┬¢2J"}, shown_as{"\xE2\x95", "Γò"}}) {
        screen_report screen(nullptr, false, false);
        screen.write(c.text, ink::text);
        EXPECT_EQ(screen.text(), c.shown) << c.text;
    }
}

// The frame of the banner stays square when a text has accented letters ("enseñanza"):
// each framed line is as wide on the screen as the bars above and below it.

TEST(ScreenReport, TheBannerFrameIsSquareInEveryLanguage) {
    for (common::language lang : {common::language::catalan, common::language::spanish,
                                  common::language::english, common::language::french}) {
        screen_report tty(nullptr, true, true);
        tty.banner(say(text::name_line, lang), say(text::title, lang), say(text::author, lang),
                   say(text::rights, lang));
        std::string shown;  // without the colour sequences
        const std::string& raw = tty.text();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\x1b') {
                i = raw.find('m', i);
                continue;
            }
            shown += raw[i];
        }
        std::size_t framed = 0;
        for (std::size_t start = 0; start < shown.size();) {
            std::size_t end = shown.find("\r\n", start);
            if (end == std::string::npos) end = shown.size();
            std::string_view line(shown.data() + start, end - start);
            line = line.substr(line.rfind('\r') == std::string_view::npos ? 0 : line.rfind('\r') + 1);
            if (!line.empty()) {
                EXPECT_EQ(common::character_count(line), 18u + 45u)
                    << "language " << static_cast<int>(lang) << ": " << line;
                ++framed;
            }
            start = end + 2;
        }
        EXPECT_EQ(framed, 7u);
    }
}

}  // namespace
}  // namespace assembler
