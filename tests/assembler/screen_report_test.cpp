// The screen as a terminal sees it and as plain lines.
#include "assembler/screen_report.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace assembler
