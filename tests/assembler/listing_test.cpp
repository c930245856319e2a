// The listing's rows, pages and symbol listing, character for character.
#include "assembler/listing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace assembler {
namespace {

// Drives a listing through its rows, headings, error reports and symbol table, and compares the
// characters that text() gives back. Except in the full disk test, open gets a null file, so the
// kept text is the only thing examined. The listing carries its page number and title from call to
// call, which makes the order of calls part of each test. Rows end in CR LF in the file's text,
// but in a bare newline on the screen.
constexpr auto english = common::language::english;

// Expected texts are written with a bare "\n", and each gains its "\r" here. Text that already has
// CR LF must not be passed, since it would come out as "\r\r\n".
std::string crlf(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct row_case {
    std::vector<std::string_view> words;
    const char* rows;  // what the file receives, "\n" for CR LF
};

// A row holds three words at most; the fourth and fifth go to a continuation row without line
// number, location or source. A lone fourth word keeps the space after it, hence "0000 " before
// the line end.
TEST(Listing, CodeRowsPutTheSourceInColumn36) {
    const row_case cases[] = {
        {{}, "12  : 0000 0100 :                : * note\n"},
        {{"4E75"}, "12  : 0000 0100 : 4E75           : * note\n"},
        {{"7000", "0001"}, "12  : 0000 0100 : 7000 0001      : * note\n"},
        {{"23FC", "0000", "0001"}, "12  : 0000 0100 : 23FC 0000 0001 : * note\n"},
        {{"23F9", "0000", "1000", "0000"},
         "12  : 0000 0100 : 23F9 0000 1000 : * note\n                : 0000 \n"},
        {{"23F9", "0000", "1000", "0000", "2000"},
         "12  : 0000 0100 : 23F9 0000 1000 : * note\n                : 0000 2000\n"},
    };
    for (const row_case& c : cases) {
        listing list({.file = true}, english, nullptr);
        list.open(nullptr);
        list.code_row(12, 0x100, c.words, "* note");
        std::string text = list.text();
        // The marker is 10 characters long: two CR LF pairs, the two spaces before an empty title,
        // and two more pairs. Adding 10 lands on the first row.
        std::string body = text.substr(text.find("\r\n\r\n  \r\n\r\n") + 10);  // after the heading
        EXPECT_EQ(body, crlf(c.rows)) << c.words.size() << " words";
        if (c.words.size() <= 3) {
            // Index 35 is column 36: 18 characters for line and location, 15 for the words and
            // their space, 2 for the colon and its space.
            EXPECT_EQ(body.find("* note"), 35u);
        }
    }
}

TEST(Listing, DataAndPaddingRows) {
    listing list({.file = true}, english, nullptr);
    list.open(nullptr);
    // Fourteen hex digits are seven bytes: six fill a row as three words, and the odd 47 gets a
    // row of its own, padded to the same colon.
    list.data_rows("41424344454647");
    list.padding_row();
    std::string text = list.text();
    EXPECT_NE(text.find(crlf("                : 4142 4344 4546 :\n"
                             "                : 47             :\n"
                             "                : 00             :\n")),
              std::string::npos)
        << text;
}

TEST(Listing, PagesOfSixtyLinesWithTheirHeadings) {
    listing list({.file = true}, english, nullptr);
    list.open(nullptr);
    // The title set after open still appears on page 1, because the heading waits for the first
    // row.
    list.set_title("LAB 3");
    // Sixty rows fill page 1, so the 61st has to open page 2.
    for (std::uint32_t line = 1; line <= 61; ++line) list.code_row(line, 0, {}, "");
    const std::string& text = list.text();
    // rfind with position 0 can match only at the start of the text. Page 1 therefore begins
    // without a form feed, while page 2 has one.
    EXPECT_EQ(text.rfind("\t68000  CROSS ASSEMBLER\t\tPage : 1  \r\n\r\n  LAB 3\r\n\r\n", 0), 0u);
    std::size_t second = text.find("\r\n\f\t68000  CROSS ASSEMBLER\t\tPage : 2  \r\n\r\n  LAB 3\r\n\r\n");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find("60  : "), std::string::npos);
    EXPECT_LT(text.find("60  : "), second);
    EXPECT_GT(text.find("61  : "), second);
    EXPECT_EQ(list.page(), 2);
}

TEST(Listing, EjectStartsAPageBeforeTheNextRow) {
    listing list({.file = true}, english, nullptr);
    list.open(nullptr);
    list.code_row(1, 0, {}, " EJECT");
    list.request_new_page();
    list.code_row(2, 0, {}, " NOP");
    // Two rows are far below sixty, so only the request can have turned the page.
    EXPECT_EQ(list.page(), 2);
}

TEST(Listing, ErrorReportsInTheFileAndOnTheScreen) {
    screen_report screen(nullptr, false, true);
    listing list({.file = true, .screen = false}, english, &screen);
    list.open(nullptr);
    list.error_report(7, "\tMOVE D0, D1", "Syntax error", false);
    EXPECT_NE(list.text().find(crlf("Line=7    : \tMOVE D0, D1\n***** Syntax error *****\n")), std::string::npos);
    // The screen gets the report although .screen is false. It is indented by three spaces, and
    // the source's tab shows as four spaces, where the file keeps the tab itself.
    EXPECT_EQ(screen.text(), "   Line=7    :     MOVE D0, D1\n   ***** Syntax error *****\n");
}

TEST(Listing, ErrorsOnlyKeepsNothingButTheReports) {
    listing list({.file = true, .errors_only = true}, english, nullptr);
    list.open(nullptr);
    list.code_row(1, 0, {}, " NOP");
    list.data_rows("41");
    // Not even a heading is written for the suppressed rows; the text stays empty until the first
    // report.
    EXPECT_EQ(list.text(), "");
    list.error_report(2, " FOO", "Invalid nemotecnic", false);
    EXPECT_NE(list.text().find("Line=2    :  FOO"), std::string::npos);
}

// Labels are entered out of order and must come out by character code, capitals before small
// letters: A, B, G, a. Names differing only in case are separate entries.
TEST(Listing, SymbolListingInNameOrderUnderItsTitle) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("a", 0x12, label_request::define_relative, 1), 0);
    ASSERT_EQ(table.enter_label("B", 0x10000, label_request::define_absolute, 2), 0);
    ASSERT_EQ(table.enter_label("A", 0, label_request::declare_external, 3), 0);
    ASSERT_EQ(table.enter_label("G", 0, label_request::declare_global, 4), 0);
    listing list({.file = true}, english, nullptr);
    list.open(nullptr);
    list.code_row(1, 0, {}, "");
    list.symbol_listing(table);
    const std::string& text = list.text();
    // Page 1 has a single row, yet the symbol table starts on page 2: it takes a fresh page
    // however much room is left.
    std::size_t heading = text.find("\r\n\f\t68000  CROSS ASSEMBLER\t\tPage : 2  \r\n\r\n  \r\nSYMBOLIC TABLE:\r\n\r\n\r\n");
    ASSERT_NE(heading, std::string::npos) << text;
    // Comparing through to the end of the text also proves that just a form feed follows the last
    // symbol.
    EXPECT_EQ(text.substr(text.find("A     ")),
              crlf("A               : 0000 0000 : EXTERNAL\n"
                   "B               : 0001 0000 : LOCAL ABSOLUTE\n"
                   "G               : 0000 0000 : GLOBAL NOT INITIALIZED\n"
                   "a               : 0000 0012 : LOCAL RELATIVE\n") +
                  "\f");
}

TEST(Listing, KindTextsFollowTheLanguage) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("X", 0, label_request::define_relative, 1), 0);
    listing list({.file = true}, common::language::french, nullptr);
    list.open(nullptr);
    list.symbol_listing(table);
    EXPECT_NE(list.text().find("X               : 0000 0000 : LOCAL LINKCABLE"), std::string::npos);
    EXPECT_NE(list.text().find("TABLE DES SYMBOLES:"), std::string::npos);
}

// All 32 bits are shown as two groups of four capital digits with leading zeros kept: 0x00FE1A2C
// splits into 00FE and 1A2C.
TEST(Listing, HexLocation) {
    EXPECT_EQ(hex_location(0), "0000 0000");
    EXPECT_EQ(hex_location(0x00FE1A2C), "00FE 1A2C");
    EXPECT_EQ(hex_location(0xFFFFFFFF), "FFFF FFFF");
}

// A full disk must not pass for a written listing: close answers false when its writes
// could not all be made.
TEST(Listing, AFullDiskIsAFailedClose) {
    // Linux lets this device be opened but fails writes to it for lack of space. With buffered
    // output the failure may surface only at the flush, so close has to report it.
    std::FILE* listing_file = std::fopen("/dev/full", "w");
    if (listing_file == nullptr) GTEST_SKIP() << "no /dev/full";
    listing list({.file = true}, english, nullptr);
    list.open(listing_file);
    list.name_line("Source file", "A.ASM");
    EXPECT_FALSE(list.close());
}

}  // namespace
}  // namespace assembler
