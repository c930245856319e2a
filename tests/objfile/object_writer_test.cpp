// The object writer: the layout of the example module byte for byte, where records go,
// segment padding, and what the reader makes of what the writer wrote.
#include "objfile/object_writer.h"

#include <gtest/gtest.h>

#include "tests/objfile/example_module.h"
#include "tests/support/case_names.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "objfile/object_reader.h"

namespace objfile {
namespace {

// Checks the text that the object writer produces and, for the placement cases, hands it to the
// object reader to confirm that both agree on the format. code_of builds an instruction from its
// words and notes, through reference_at, at which word the placeholder of an expression starts.
// Calls follow the order of the file: write_header where a header is wanted, then instructions,
// bytes or zeros, then end_segment for the marker. With no file opened the output is read back
// through text(); the last test opens one and asks close whether the writes succeeded.
struct reference_at {
    const char* expression;
    // Index of the placeholder's first word, counted from 0 at the opcode word; doubled, it is the
    // byte offset that the reader reports.
    std::uint8_t word;
};

// An instruction's code as the encoder hands it over.
asmcore::machine_code code_of(std::initializer_list<std::uint16_t> words,
                              std::initializer_list<reference_at> references = {}) {
    static constexpr char digits[] = "0123456789ABCDEF";
    asmcore::machine_code code;
    for (std::uint16_t w : words) {
        // Digits go in highest first: 0x4EB9 shifted by 12, 8, 4 and 0 gives 4, E, B, 9. They are
        // stored before word_count is raised, since the count also tells where this word's text
        // starts.
        for (int i = 0; i < 4; ++i)
            code.text[4 * code.word_count + static_cast<std::size_t>(i)] = digits[(w >> (12 - 4 * i)) & 0xF];
        code.words[code.word_count++] = w;
    }
    for (const reference_at& r : references)
        code.references[code.reference_count++] = {.expression = r.expression, .word = r.word};
    return code;
}

TEST(ObjectWriter, WritesTheExampleModuleExactly) {
    const object_symbol symbols[] = {
        {.name = "LOOP",  .value = 2, .kind = object_kind::local_relative},
        {.name = "OUT",   .value = 0, .kind = object_kind::external},
        {.name = "START", .value = 0, .kind = object_kind::global_relative},
    };
    // The end is the address just past the last byte, so the length written is end minus origin,
    // here 12.
    const segment_bounds segments[] = {{.origin = 0, .end = 12}};

    object_writer writer;
    writer.write_header(true, segments, symbols);
    writer.write_instruction(code_of({0x7000}));
    writer.write_instruction(code_of({0x4EB9, 0, 0}, {{"OUT", 1}}));
    // The branch stands at address 8 and counts from 10; F8 is -8, which leads to 2, the value of
    // LOOP. The distance is already in the code, so no reference is needed.
    writer.write_instruction(code_of({0x60F8}));
    writer.write_instruction(code_of({0x4E75}));
    writer.end_segment();

    EXPECT_EQ(writer.text(),
              testing_data::example_module);
}

TEST(ObjectWriter, WritesAnEmptyTable) {
    object_writer writer;
    // 0x1002 - 0x1000 gives length 2, written before the origin, which comes out in decimal as
    // 4096.
    const segment_bounds segments[] = {{.origin = 0x1000, .end = 0x1002}};
    writer.write_header(false, segments, {});
    EXPECT_EQ(writer.text(), "0\r\n1\r\n2\r\n4096\r\n;\r\n");
}

// The value starts after 16 columns: a name of fifteen letters leaves one blank, A leaves fifteen.
TEST(ObjectWriter, SymbolLinesPadTheNameAndWriteEightDigits) {
    const object_symbol symbols[] = {
        {.name = "FIFTEEN_LETTERS", .value = 0xFFFFFFFE, .kind = object_kind::global_absolute},
        {.name = "A",               .value = 0x00025000, .kind = object_kind::local_absolute},
    };
    object_writer writer;
    const segment_bounds segments[] = {{.origin = 0, .end = 0}};
    writer.write_header(false, segments, symbols);
    EXPECT_EQ(writer.text(), "0\r\n1\r\n0\r\n0\r\n"
                             "FIFTEEN_LETTERS FFFFFFFE 4\r\n"
                             "A               00025000 0\r\n"
                             ";\r\n");
}

// Where the records of one instruction stand, and that the reader then fills each
// placeholder with its own expression.
struct placement_case {
    const char* what;
    asmcore::machine_code code;
    const char* stream;
};

class RecordPlacement : public testing::TestWithParam<placement_case> {};

TEST_P(RecordPlacement, LetsTheReaderFillThePlaceholders) {
    const placement_case& c = GetParam();
    object_writer writer;
    // Without write_header and end_segment, text() holds the instruction's own stream alone; the
    // header and the marker are put around it by hand below.
    writer.write_instruction(c.code);
    EXPECT_EQ(writer.text(), c.stream) << c.what;

    // length() has to count bytes here, 6 for the three words of JSR OUT, or the reader would
    // report a mismatch.
    std::string file = "0\r\n1\r\n" + std::to_string(c.code.length()) + "\r\n0\r\n;\r\n" + writer.text() + "LLLL";
    segment_code read;
    ASSERT_EQ(read_object_segment(file, 1, read), object_status::ok) << c.what;
    ASSERT_EQ(read.references.size(), c.code.reference_count) << c.what;
    for (std::size_t r = 0; r < c.code.reference_count; ++r) {
        EXPECT_EQ(read.references[r].expression, c.code.references[r].expression) << c.what;
        EXPECT_EQ(read.references[r].offset, 2u * c.code.references[r].word) << c.what;
    }
}

// A record may stand before its instruction when the first zero pair there is the placeholder. In
// MOVE.L #0,EXT that pair is the immediate at byte 2, so the record waits until those zeros are
// written, and the reference lands at 2 * 3 = 6. In MOVE.L 0(A0),EXT the displacement and the
// address's high word would pass for a pair at byte 2, so the record follows the displacement and
// the reference lands at 4.
INSTANTIATE_TEST_SUITE_P(
    Instructions, RecordPlacement,
    testing::Values(
        placement_case{"JSR OUT: before the instruction",
                       code_of({0x4EB9, 0, 0}, {{"OUT", 1}}), "KKKK\r\nOUT\r\n4EB900000000"},
        placement_case{"MOVE.L OUT,IN: both before, in operand order",
                       code_of({0x23F9, 0, 0, 0, 0}, {{"OUT", 1}, {"IN", 3}}),
                       "KKKK\r\nOUT\r\nKKKK\r\nIN\r\n23F90000000000000000"},
        placement_case{"MOVE.L #EXT,D0: the immediate is the placeholder",
                       code_of({0x203C, 0, 0}, {{"EXT", 1}}), "KKKK\r\nEXT\r\n203C00000000"},
        placement_case{"MOVE.L #0,EXT: the immediate zero comes first",
                       code_of({0x23FC, 0, 0, 0, 0}, {{"EXT", 3}}),
                       "23FC00000000KKKK\r\nEXT\r\n00000000"},
        placement_case{"MOVE.L 0(A0),EXT: a zero displacement and the address's high word",
                       code_of({0x21E8, 0, 0, 0}, {{"EXT", 2}}),
                       "21E80000KKKK\r\nEXT\r\n00000000"}),
    test_support::name_from_what());

// Three bytes get one zero byte at end_segment to make the length even. The 3 and 1 zeros of the
// next segment add up to 4 and get none; padding after each write would have made them 6.
TEST(ObjectWriter, PadsAnOddSegmentBeforeItsMarker) {
    object_writer writer;
    writer.write_bytes("414243");
    writer.end_segment();
    writer.write_zeros(3);
    writer.write_zeros(1);
    writer.end_segment();
    EXPECT_EQ(writer.text(), "41424300LLLL00000000LLLL");
}

// A full disk must not pass for a written file: the writer answers false on close when
// its writes could not all be made (the listing's test is in tests/assembler).
TEST(ObjectWriter, AFullDiskIsAFailedClose) {
    // On Linux this device opens like a file but fails writes for lack of space. The test does not
    // close the stream itself; that is left to writer.close().
    std::FILE* object_file = std::fopen("/dev/full", "w");
    if (object_file == nullptr) GTEST_SKIP() << "no /dev/full";
    object_writer writer;
    writer.open(object_file);
    writer.write_zeros(100000);  // past the buffer: written before the close
    writer.end_segment();
    EXPECT_FALSE(writer.close());
}

}  // namespace
}  // namespace objfile
