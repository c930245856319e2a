// Both passes over small sources: directives, alignment, segments, labels and the errors
// each gives, seen through the object file, the listing and the symbol table.
#include "assembler/passes.h"

#include <gtest/gtest.h>

#include "tests/objfile/example_module.h"
#include "tests/support/case_names.h"

#include <string>
#include <vector>

#include "objfile/object_reader.h"

namespace assembler {
namespace {

namespace error = asmcore::error;

// Assembles small sources held in memory and checks what comes out: object text, listing, screen,
// symbols, segments and error count. Most tests go through assemble, which cuts the text with
// source_lines, runs both passes over the lines and gathers the results in one value that outlives
// the objects that made them. code_stream then drops the object's header, so a table of cases can
// compare code alone. The last tests call source_lines directly to check how the text is cut.
struct assembled {
    std::string object;
    std::string listing;
    std::string screen;
    std::uint32_t errors = 0;
    symbol_table symbols;
    std::vector<objfile::segment_bounds> segments;
    bool relocatable = false;
};

// The lines are views into source, so its characters must last until run returns. The screen is
// declared before the listing, which is given its address, and the listing is opened before the
// passes write to it. Object and listing are read back as text, so a test needs no files of its
// own.
assembled assemble(std::string_view source, common::language lang = common::language::english,
                   listing_options options = {.file = true}) {
    assembled a;
    screen_report screen(nullptr, false, true);
    listing list(options, lang, &screen);
    list.open(nullptr);
    objfile::object_writer object;
    assembly run(lang);
    std::vector<std::string_view> lines = source_lines(source);
    pass_outputs out{.list = list, .object = object};
    a.errors = run.run(lines, out);
    a.object = object.text();
    a.listing = list.text();
    a.screen = screen.text();
    a.symbols = run.symbols();
    a.segments = run.segments();
    a.relocatable = run.relocatable();
    return a;
}

// The code stream: what follows the ";" line.
std::string code_stream(const assembled& a) {
    // The marker is three characters long, hence the + 3. An object without it is returned whole,
    // so a failed comparison shows everything that was written.
    std::size_t table_end = a.object.find(";\r\n");
    return table_end == std::string::npos ? a.object : a.object.substr(table_end + 3);
}

TEST(Passes, TheExampleModuleComesOutByteForByte) {
    // One relative module with a global, an external and a backward branch. The expected text is
    // the module kept with the object file tests, so what is written here is held to the same
    // example.
    assembled a = assemble(
        "\tRELATIVE\n"
        "\tGLOBAL\tSTART\n"
        "\tEXTERN\tOUT\n"
        "START\tMOVEQ\t#0,D0\n"
        "LOOP\tJSR\tOUT\n"
        "\tBRA\tLOOP\n"
        "\tRTS\n"
        "\tEND\n");
    EXPECT_EQ(a.errors, 0u) << a.screen;
    EXPECT_EQ(a.object,
              objfile::testing_data::example_module);
}

// One source, the code stream it gives (without the marker) and its error count.
struct stream_case {
    const char* what;
    const char* source;
    const char* stream;
    std::uint32_t errors;
};

class CodeStreams : public testing::TestWithParam<stream_case> {};

TEST_P(CodeStreams, AreAsWritten) {
    const stream_case& c = GetParam();
    assembled a = assemble(c.source);
    EXPECT_EQ(a.errors, c.errors) << c.what << "\n" << a.screen;
    // A source with errors is judged by its count alone, which is why those rows leave the stream
    // empty.
    if (c.errors == 0) {
        EXPECT_EQ(code_stream(a), c.stream) << c.what;
    }
}

// A stream is the code in hexadecimal, with LLLL closing each segment. DC.B 300 is $12C, cut to
// 2C, and END adds 00 to reach an even length. HIGH $87654321 is $8765 extended by its sign to
// FFFF8765. The error numbers in the names are not compared, only how many errors there were. A
// forward name is accepted as an immediate word, which takes the same room whatever its value.
// After END.B the one error is the suffix: FROB is no longer read.
INSTANTIATE_TEST_SUITE_P(
    Directives, CodeStreams,
    testing::Values(
        stream_case{"DC.W of a character", " DC.W 'A'\n END\n", "0041LLLL", 0},
        stream_case{"DC.L of a character", " DC.L 'A'\n END\n", "00000041LLLL", 0},
        stream_case{"DC.B cuts 300 to a byte", " DC.B 300\n END\n", "2C00LLLL", 0},
        stream_case{"two quotes stand for one", " DC.B 'A''B'\n END\n", "41274200LLLL", 0},
        stream_case{"an empty field is one zero", " DC.W\n END\n", "0000LLLL", 0},
        stream_case{"a comment field is one zero", " DC.B ;none\n END\n", "0000LLLL", 0},
        stream_case{"the list ends at a blank", " DC.B 1,2 3\n END\n", "0102LLLL", 0},
        stream_case{"DB, DW, DL and a string with a blank",
                    " DB 'A B'\n DW -1\n DL $12345678\n END\n", "41204200FFFF12345678LLLL", 0},
        stream_case{"DS.B 3 reserves four bytes", " DS.B 3\n NOP\n END\n", "000000004E71LLLL", 0},
        stream_case{"DS.W without a count is one word", " DS.W\n END\n", "0000LLLL", 0},
        stream_case{"an odd byte string is padded before an instruction",
                    " DC.B 'ABC'\nNEXT NOP\n END\n", "414243004E71LLLL", 0},
        stream_case{"word data after a byte is aligned", " DC.B 1\n DC.W 2\n END\n", "01000002LLLL", 0},
        stream_case{"byte data is never aligned", " DC.B 1\n DC.B 2\n END\n", "0102LLLL", 0},
        stream_case{"END aligns the last byte", " DC.B 1\n END\n", "0100LLLL", 0},
        stream_case{"EQU, HIGH and LOW values",
                    "K EQU $12345678\nH HIGH $87654321\nL LOW K\n DC.L K,H,L\n END\n",
                    "12345678FFFF876500005678LLLL", 0},
        stream_case{"a forward EQU counts as 0 in pass 1", "A EQU B\nB EQU 5\n DC.W A,B\n END\n",
                    "00000005LLLL", 0},
        stream_case{"TITLE, EJECT and PAGE make no code", " TITLE LAB 1\n EJECT\n PAGE\n NOP\n END\n",
                    "4E71LLLL", 0},
        stream_case{"a relative DC item gives 20", " RELATIVE\nX DC.L X\n END\n", "", 1},
        stream_case{"an external DC item gives 32", " EXTERN E\n DC.L E\n END\n", "", 1},
        stream_case{"a string without its closing quote gives 10", " DC.B 'AB\n END\n", "", 1},
        stream_case{"text right after a string gives 7", " DC.B 'AB'C\n END\n", "", 1},
        stream_case{"a missing END gives 9", " NOP\n", "", 1},
        stream_case{"RELATIVE after the first instruction gives 27", " NOP\n RELATIVE\n END\n", "", 1},
        stream_case{"ORG after code in a relative module gives 27", " RELATIVE\n NOP\n ORG $100\n END\n",
                    "", 1},
        stream_case{"ORG of a relative value gives 8", " RELATIVE\nX NOP\n ORG X\n END\n", "", 1},
        stream_case{"a forward absolute name as an immediate in a relative module",
                    " RELATIVE\n MOVE.W #N,D0\n NOP\nN EQU 5\n END\n", "303C00054E71LLLL", 0},
        stream_case{"a line whose length pass 2 finds changed gives 30",
                    " RELATIVE\n MOVE.W N,D0\n NOP\nN EQU $1000\n END\n", "", 1},
        stream_case{"END with a suffix still ends the source", " NOP\n END.B\n FROB\n", "", 1},
        stream_case{"an odd ORG gives 28", " ORG $1001\n DC.B 1\n END\n", "", 1},
        stream_case{"a DS count defined further down gives 30", " DS.B N\nN EQU 4\n END\n", "", 1},
        stream_case{"a negative DS count gives 28", " DS.B -1\n END\n", "", 1},
        stream_case{"EQU without a label gives 6", " EQU 5\n END\n", "", 1},
        stream_case{"EQU of an external gives 30", " EXTERN E\nX EQU E\n END\n", "", 1},
        stream_case{"EQU of an immediate gives 30", "X EQU #5\n END\n", "", 1},
        stream_case{"EQU of a register gives 30", "X EQU D0\n END\n", "", 1},
        stream_case{"HIGH of a relative value gives 30", " RELATIVE\nY NOP\nX HIGH Y\n END\n", "", 1},
        stream_case{"an empty EXTERN name gives 10", " EXTERN A,,B\n END\n", "", 1},
        stream_case{"a suffix on EQU gives 18", "X EQU.W 5\n END\n", "", 1},
        stream_case{"an unknown mnemonic gives 1", " FROB D0\n END\n", "", 1},
        stream_case{"a label defined twice gives 3", "L NOP\nL NOP\n END\n", "", 1}),
    test_support::name_from_what());

TEST(Passes, ThreeOrgBlocksMakeThreeSegments) {
    assembled a = assemble(
        " ORG $1000\n"
        " NOP\n"
        " ORG $2000\n"
        " DC.B 1,2,3\n"
        " ORG $3000\n"
        " RTS\n"
        " END\n");
    // Stops the test here on an error, since an object with errors would make the comparisons
    // below meaningless.
    ASSERT_EQ(a.errors, 0u) << a.screen;
    // The header in decimal: 0 for an absolute module, 3 segments, then length and start of each.
    // The three bytes at $2000 (8192) count as 4, because the next ORG pads them to an even
    // length. With no globals or externals the marker follows directly.
    EXPECT_EQ(a.object.substr(0, a.object.find(";")),
              "0\r\n3\r\n2\r\n4096\r\n4\r\n8192\r\n2\r\n12288\r\n");
    EXPECT_EQ(code_stream(a), "4E71LLLL01020300LLLL4E75LLLL");
    // Reading the text back shows that the reader accepts what the writer produced, padding and
    // segment table included.
    objfile::object_module module;
    EXPECT_EQ(objfile::read_object_file(a.object, module), objfile::object_status::ok);
}

TEST(Passes, TheTwentyFirstSegmentIsRefused) {
    std::string source;
    // Starts of 16, 32 and so on up to 336 are even and leave room for the two bytes of each NOP,
    // so the number of segments is the only thing that can be refused.
    for (int i = 1; i <= 21; ++i) source += " ORG " + std::to_string(i * 16) + "\n NOP\n";
    source += " END\n";
    assembled a = assemble(source);
    EXPECT_EQ(a.errors, 1u);
    // The refused ORG adds one error and no segment, so the table stays at its limit.
    EXPECT_EQ(a.segments.size(), max_segments);
    EXPECT_NE(a.screen.find("Too many segments"), std::string::npos) << a.screen;
}

TEST(Passes, LabelsTakeTheAlignedAddressAndTheKindOfTheirModule) {
    // ABC fills addresses 0 to 2 and a zero byte pads it, so NEXT is 4 and not 3. The next two
    // NOPs stand at 6 and 8, and their labels, loop and LOOP, are different names because case
    // counts. G is absolute even in a relative module, since its value comes from EQU and not from
    // a location.
    assembled a = assemble(
        " RELATIVE\n"
        " GLOBAL G,X\n"
        " DC.B 'ABC'\n"
        "NEXT NOP\n"
        "G EQU 5\n"
        "loop NOP\n"
        "LOOP NOP\n"
        " END\n");
    ASSERT_EQ(a.errors, 0u) << a.screen;
    EXPECT_TRUE(a.relocatable);
    const label* next = a.symbols.find("NEXT");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->value, 4);
    EXPECT_EQ(next->kind, label_kind::local_relative);
    EXPECT_EQ(a.symbols.find("G")->kind, label_kind::global_absolute);
    EXPECT_EQ(a.symbols.find("G")->value, 5);
    // Declared by GLOBAL but defined nowhere, X stays in the symbol table with a kind of its own
    // and is not an error.
    EXPECT_EQ(a.symbols.find("X")->kind, label_kind::global_not_initialized);
    EXPECT_EQ(a.symbols.find("loop")->value, 6);
    EXPECT_EQ(a.symbols.find("LOOP")->value, 8);
    // X never defined stays out of the object file, and the error-free module has a header.
    EXPECT_EQ(a.object.find("X  "), std::string::npos);
    // rfind from position 0 matches only at the very start. The header reads: 1 for relative, 1
    // segment, 10 bytes (three of text, one of padding, three NOPs of two), starting at 0.
    EXPECT_EQ(a.object.rfind("1\r\n1\r\n10\r\n0\r\n", 0), 0u);
}

TEST(Passes, AnErrorInPassOneKeepsTheHeaderOut) {
    // The second L is counted once, not once for each pass, and leaves the object without the
    // marker that ends a header.
    assembled a = assemble("L NOP\nL NOP\n END\n");
    EXPECT_EQ(a.errors, 1u);
    EXPECT_EQ(a.object.find(";"), std::string::npos);
}

TEST(Passes, ListingRowsShowLocationsCodeAndPadding) {
    assembled a = assemble(
        "* a comment\n"
        " DC.B 'ABC'\n"
        "NEXT MOVE.L #$12345678,D0\n"
        " END\n");
    ASSERT_EQ(a.errors, 0u) << a.screen;
    // A comment line shows the location but no code. Data goes on rows of its own below its line,
    // and the padding byte on another, so 00 is not mistaken for part of the string. NEXT is
    // listed at 4, after the padding, and END at $A, since the MOVE.L takes six bytes.
    EXPECT_NE(a.listing.find("1   : 0000 0000 :                : * a comment\r\n"
                             "2   : 0000 0000 :                :  DC.B 'ABC'\r\n"
                             "                : 4142 43        :\r\n"
                             "                : 00             :\r\n"
                             "3   : 0000 0004 : 203C 1234 5678 : NEXT MOVE.L #$12345678,D0\r\n"
                             "4   : 0000 000A :                :  END\r\n"),
              std::string::npos)
        << a.listing;
    // All four source lines count, the comment included. The symbol table comes in the same text,
    // and a form feed follows its last entry.
    EXPECT_NE(a.listing.find("\n   Assembled lines:     4   Errors: 0\r\n"), std::string::npos);
    EXPECT_NE(a.listing.find("NEXT            : 0000 0004 : LOCAL ABSOLUTE\r\n\f"), std::string::npos);
}

TEST(Passes, ErrorsAreListedAfterTheirRowInTheLanguage) {
    // Two errors: FROB is unknown, and the source has no END. The row comes first with its
    // location, then the line again under its number, then the message.
    assembled a = assemble(" NOP\n FROB\n", common::language::catalan);
    EXPECT_EQ(a.errors, 2u);
    EXPECT_NE(a.listing.find("2   : 0000 0002 :                :  FROB\r\n"
                             "Línia=2    :  FROB\r\n"
                             "***** Mnemònic incorrecte *****\r\n"),
              std::string::npos)
        << a.listing;
    // On the screen the message is indented by three blanks, while in the listing it starts at the
    // margin.
    EXPECT_NE(a.screen.find("   ***** Mnemònic incorrecte *****"), std::string::npos);
}

TEST(Passes, TitleAndEjectShapeThePages) {
    assembled a = assemble(" NOP\n TITLE LAB 1\n EJECT\n NOP\n END\n");
    ASSERT_EQ(a.errors, 0u);
    EXPECT_NE(a.listing.find("\f\t68000  CROSS ASSEMBLER\t\tPage : 2  \r\n\r\n  LAB 1\r\n\r\n4   :"),
              std::string::npos)
        << a.listing;
}

TEST(SourceLines, CutsAtEveryLineEndAndAtCtrlZ) {
    // Longer than one line may be: the 300 characters are cut after 254, and the other 46 make a
    // second line.
    std::string long_line(300, 'X');
    // Kept in a named string because the lines returned are views into it. The blank line between
    // the two CR LF pairs must come out as an empty line, and E counts as a line though Ctrl-Z,
    // not a line end, closes it.
    const std::string text = "A\r\nB\nC\rD\r\n\r\n" + long_line + "\nE\x1aIGNORED";
    std::vector<std::string_view> lines = source_lines(text);
    std::vector<std::string_view> expected = {"A", "B", "C", "D", "", std::string_view(long_line).substr(0, 254),
                                              std::string_view(long_line).substr(254), "E"};
    EXPECT_EQ(lines, expected);
}

// CR and LF are found separately; every mixture must still cut as one rule: CR, LF or
// CR LF ends a line, LF CR is two ends, and Ctrl-Z ends the text wherever it stands.
TEST(SourceLines, MixedLineEndsAndCtrlZ) {
    // In "A\r\r\nB\r" the first CR ends A, the CR LF pair ends an empty line, and the last CR ends
    // B without opening another line. In "A\r\x1a\nB" Ctrl-Z comes right after a line end, so no
    // empty line is added and B is not reached. Some texts hold only CR or only LF, where the
    // search for the other finds nothing.
    struct {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"\x1a", {}},
        {"X\x1a", {"X"}},
        {"\n\n", {"", ""}},
        {"A\n\rB", {"A", "", "B"}},
        {"A\r\r\nB\r", {"A", "", "B"}},
        {"A\rB\rC", {"A", "B", "C"}},
        {"A\r\x1a\nB", {"A"}},
        {"A\nB\nC\r\nD\rE", {"A", "B", "C", "D", "E"}},
    };
    // PrintToString shows the text with its control characters escaped, so a failure tells which
    // mixture it was.
    for (const auto& c : cases) EXPECT_EQ(source_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace assembler
