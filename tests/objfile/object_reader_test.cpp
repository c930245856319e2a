// The object reader on hand-written files: the three scans, the two places a record may
// stand, and files that must be refused.
#include "objfile/object_reader.h"

#include <gtest/gtest.h>

#include "tests/objfile/example_module.h"
#include "tests/support/case_names.h"

#include <string>
#include <vector>

namespace objfile {
namespace {

using testing_data::example_module;

// Feeds object files written as string literals to the reader and compares the results with values
// worked out by hand. Good files go through read_object_header, read_object_segment or
// read_object_file, and their code is checked against hex text that bytes_of turns into numbers,
// two digits to a byte. Two tables drive the parameterised tests: one holds code streams and the
// offsets where their references must land, the other holds faulty files and the status expected
// for them. Where a size is checked with ASSERT, a short result ends the test before a missing
// element is indexed.
std::vector<std::uint8_t> bytes_of(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(ObjectReader, ReadsTheExampleModule) {
    object_module module;
    ASSERT_EQ(read_object_file(example_module, module), object_status::ok);
    EXPECT_TRUE(module.header.relocatable);
    ASSERT_EQ(module.header.segments.size(), 1u);
    EXPECT_EQ(module.header.segments[0].length, 12);
    EXPECT_EQ(module.header.segments[0].origin, 0);
    ASSERT_EQ(module.symbols.size(), 3u);
    EXPECT_EQ(module.symbols[0].name, "LOOP");
    EXPECT_EQ(module.symbols[0].value, 2u);
    EXPECT_EQ(module.symbols[0].kind, object_kind::local_relative);
    EXPECT_EQ(module.symbols[1].kind, object_kind::external);
    EXPECT_EQ(module.symbols[2].kind, object_kind::global_relative);
    ASSERT_EQ(module.code.size(), 1u);
    // The record between 7000 and 4EB9 leaves no bytes of its own; what stays is its placeholder,
    // four zero bytes.
    EXPECT_EQ(module.code[0].bytes, bytes_of("70004EB90000000060F84E75"));
    ASSERT_EQ(module.code[0].references.size(), 1u);
    EXPECT_EQ(module.code[0].references[0].expression, "OUT");
    // 7000 takes offsets 0 and 1 and 4EB9 takes 2 and 3, so the zero pair standing for OUT starts
    // at 4.
    EXPECT_EQ(module.code[0].references[0].offset, 4u);
}

TEST(ObjectReader, LineEndsAndBlanksDoNotMatter) {
    std::string lf(example_module);
    // Dropping every CR leaves plain LF line ends, and both forms must give the same bytes and the
    // same number of symbols.
    std::erase(lf, '\r');
    object_module a, b;
    ASSERT_EQ(read_object_file(example_module, a), object_status::ok);
    ASSERT_EQ(read_object_file(lf, b), object_status::ok);
    EXPECT_EQ(a.code[0].bytes, b.code[0].bytes);
    EXPECT_EQ(a.symbols.size(), b.symbols.size());
}

// Where the records stand and which pair each one fills.
struct reference_case {
    const char* what;
    const char* stream;              // the code stream of a one-segment module
    const char* bytes;               // the bytes read
    // Counted in bytes from the start of the segment, in the order of the records in the stream.
    std::vector<std::uint32_t> offsets;  // where each reference lands
};

class ReferencePlacement : public testing::TestWithParam<reference_case> {};

TEST_P(ReferencePlacement, FillsThePairItShould) {
    const reference_case& c = GetParam();
    // Two hex digits make a byte, so "4EB900000000" gives length 6. The length must agree with the
    // stream, or the reader would not answer ok.
    std::string length = std::to_string(std::string_view(c.bytes).size() / 2);
    // The smallest header that will do: not relocatable, one segment, its length, origin 0 and an
    // empty symbol table.
    std::string text = "0\r\n1\r\n" + length + "\r\n0\r\n;\r\n" + c.stream;
    segment_code code;
    ASSERT_EQ(read_object_segment(text, 1, code), object_status::ok) << c.what;
    EXPECT_EQ(code.bytes, bytes_of(c.bytes)) << c.what;
    ASSERT_EQ(code.references.size(), c.offsets.size()) << c.what;
    for (std::size_t i = 0; i < c.offsets.size(); ++i)
        EXPECT_EQ(code.references[i].offset, c.offsets[i]) << c.what << " reference " << i;
}

// The first stream queues two records, and the zero pairs at 2 and 6 take them in turn. In the
// second, the 0000 at offset 2 is followed by 1234, so it is no pair and the reference lands at 6.
// In the third, the pair at 2 has already gone by when the record comes, so it stays an immediate
// and the pair at 6 is filled.
INSTANTIATE_TEST_SUITE_P(
    Records, ReferencePlacement,
    testing::Values(
        reference_case{"two records before MOVE.L OUT,IN, filled in operand order",
                       "KKKK\r\nOUT\r\nKKKK\r\nIN\r\n23F90000000000000000LLLL",
                       "23F90000000000000000", {2, 6}},
        reference_case{"a lone 0000 is code, the pair after it is the placeholder",
                       "KKKK\r\nX\r\n33FC0000123400000000LLLL", "33FC0000123400000000", {6}},
        reference_case{"a record just before its placeholder, behind an immediate 0",
                       "23FC00000000KKKK\r\nEXT\r\n00000000LLLL", "23FC0000000000000000", {6}},
        reference_case{"the expression may hold the letter L",
                       "KKKK\r\nOUT+LEN\r\n4EB900000000LLLL", "4EB900000000", {2}}),
    test_support::name_from_what());

// read_object_segment numbers segments from 1, while header.segments is indexed from 0, so segment
// 2 is segments[1]. On the way there the reader has to step over the first segment's record as a
// unit, since its expression LEN+L is text and not code words.
TEST(ObjectReader, SkipsEarlierSegmentsWholeRecordsIncluded) {
    // The header gives length before origin: 4 at 4096, 6 at 8192 and 2 at 12288. The second
    // stream reaches its 6 with the two bytes of 4E71 and a placeholder of four.
    constexpr std::string_view three =
        "0\n3\n4\n4096\n6\n8192\n2\n12288\n;\n"
        "KKKK\nLEN+L\n00000000LLLL"
        "4E71KKKK\nLAST\n00000000LLLL"
        "4100LLLL";
    object_header header;
    ASSERT_EQ(read_object_header(three, header), object_status::ok);
    EXPECT_FALSE(header.relocatable);
    ASSERT_EQ(header.segments.size(), 3u);
    EXPECT_EQ(header.segments[1].origin, 8192);
    segment_code second;
    ASSERT_EQ(read_object_segment(three, 2, second), object_status::ok);
    EXPECT_EQ(second.bytes, bytes_of("4E7100000000"));
    ASSERT_EQ(second.references.size(), 1u);
    EXPECT_EQ(second.references[0].expression, "LAST");
    segment_code third;
    ASSERT_EQ(read_object_segment(three, 3, third), object_status::ok);
    EXPECT_EQ(third.bytes, bytes_of("4100"));
    object_module module;
    EXPECT_EQ(read_object_file(three, module), object_status::ok);
}

struct refused_case {
    const char* what;
    const char* text;
    object_status status;
};

class RefusedFiles : public testing::TestWithParam<refused_case> {};

TEST_P(RefusedFiles, AreRefusedWithTheirReason) {
    object_module module;
    // The exact status is compared, so a file refused for another reason than its own still fails
    // the test.
    EXPECT_EQ(read_object_file(GetParam().text, module), GetParam().status) << GetParam().what;
}

// The file with 21 segments stops after the count, so the count must be refused before the lengths
// are read. 4294967296 is 2 to the 32nd, the first value that 32 bits cannot hold. The file
// without a marker has the 2 bytes its header promises and lacks just LLLL. The unfilled record is
// followed by 4E71 alone, with no zero pair to take it, and the last file has 4 bytes against a
// length of 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFiles,
    testing::Values(
        refused_case{"empty file", "", object_status::bad_number},
        refused_case{"letters for the flag", "X\n1\n0\n0\n;\nLLLL", object_status::bad_number},
        refused_case{"no segments", "0\n0\n;\n", object_status::bad_segment_count},
        refused_case{"21 segments", "0\n21\n", object_status::bad_segment_count},
        refused_case{"a number past 32 bits", "0\n1\n4294967296\n0\n;\nLLLL",
                     object_status::bad_number},
        refused_case{"a negative length", "0\n1\n-2\n0\n;\nLLLL", object_status::bad_number},
        refused_case{"kind 3 in the table", "0\n1\n0\n0\nX 00000000 3\n;\nLLLL",
                     object_status::bad_kind},
        refused_case{"kind 7 in the table", "0\n1\n0\n0\nX 00000000 7\n;\nLLLL",
                     object_status::bad_kind},
        refused_case{"a value that is not hexadecimal", "0\n1\n0\n0\nX 0000G000 0\n;\nLLLL",
                     object_status::bad_symbol},
        refused_case{"no end of the table", "0\n1\n0\n0\nX 00000000 0\n",
                     object_status::missing_table_end},
        refused_case{"no marker", "0\n1\n2\n0\n;\n4E71", object_status::missing_segment},
        refused_case{"a short word", "0\n1\n2\n0\n;\n4E LLLL", object_status::bad_code},
        refused_case{"a word that is not hex", "0\n1\n2\n0\n;\n4EZ1LLLL", object_status::bad_code},
        refused_case{"a record at the end", "0\n1\n0\n0\n;\nKKKK", object_status::missing_expression},
        refused_case{"a record with nothing to fill", "0\n1\n2\n0\n;\nKKKK\nX\n4E71LLLL",
                     object_status::unfilled_reference},
        refused_case{"code longer than the header says", "0\n1\n2\n0\n;\n4E714E71LLLL",
                     object_status::length_mismatch}),
    test_support::name_from_what());

}  // namespace
}  // namespace objfile
