// Decoding: the first matching row of the family wins.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "simulator/machine/decoder.h"

namespace machine {
namespace {

struct decode_case {
    std::uint16_t word;
    std::string_view picture;  // the row expected, empty for no row
};

constexpr decode_case decode_cases[] = {
    {0x003C, "0000000000111100"},  // ORI.B #,CCR before ORI #
    {0x0000, "00000000XXXXXXXX"},
    {0x027C, "0000001001111100"},
    {0x0808, "0000100000XXXXXX"},  // static BTST, excluded 2 and 12
    {0x0848, "00001000XXXXXXXX"},
    {0x0108, "0000XXXXX0001XXX"},  // MOVEP word
    {0x01C8, "0000XXXXX1001XXX"},  // MOVEP long
    {0x0100, "0000XXXX00XXXXXX"},  // dynamic BTST
    {0x0140, "0000XXXXXXXXXXXX"},  // dynamic BCHG
    {0x2040, "0010XXX001XXXXXX"},  // MOVEA.L
    {0x2000, "0010XXXXXXXXXXXX"},
    {0x3040, "0011XXX001XXXXXX"},
    {0x1040, "0001XXXXXXXXXXXX"},  // MOVE.B to An decodes; the routine refuses it
    {0x4AFC, "0100101011111100"},
    {0x4E75, "0100111001110101"},
    {0x4E74, ""},                  // no row of family 4
    {0x4E72, "0100111001110010"},
    {0x40C0, "0100000011XXXXXX"},  // MOVE SR before NEGX
    {0x4000, "01000000XXXXXXXX"},
    {0x4840, "0100100001000XXX"},  // SWAP before PEA
    {0x4850, "0100100001XXXXXX"},
    {0x4880, "0100100010000XXX"},  // EXT.W before MOVEM.W
    {0x4890, "0100100010XXXXXX"},
    {0x4AC0, "0100101011XXXXXX"},  // TAS
    {0x4180, "0100XXX110XXXXXX"},  // CHK
    {0x41F9, "0100XXX111XXXXXX"},  // LEA
    {0x51C8, "0101XXXX11001XXX"},  // DBcc before Scc
    {0x51C0, "0101XXXX11XXXXXX"},
    {0x5248, "0101XXX0XXXXXXXX"},
    {0x6000, "01100000XXXXXXXX"},
    {0x6100, "01100001XXXXXXXX"},
    {0x66FE, "0110XXXXXXXXXXXX"},
    {0x7001, "0111XXX0XXXXXXXX"},
    {0x7101, ""},                  // bit 8 set: no MOVEQ
    {0x8300, "1000XXX100000XXX"},
    {0x80C1, "1000XXX011XXXXXX"},
    {0x9188, "1001XXX1XX001XXX"},
    {0xA123, "1010XXXXXXXXXXXX"},
    {0xB0C8, "1011XXX011XXXXXX"},
    {0xB308, "1011XXX1XX001XXX"},  // CMPM before EOR
    {0xB300, "1011XXX1XXXXXXXX"},
    {0xC140, "1100XXX101000XXX"},
    {0xC148, "1100XXX101001XXX"},
    {0xC188, "1100XXX110001XXX"},
    {0xC180, "1100XXX1XXXXXXXX"},  // the second AND row; its Dn operand is refused later
    {0xD0C0, "1101XXX011XXXXXX"},
    {0xE1D0, "1110000X11XXXXXX"},  // ASL (A0)
    {0xE388, "1110XXXXXXX01XXX"},  // LSL.L #1,D0
    {0xE3C8, "1110001X11XXXXXX"},  // size 11: the memory form, LSL (A0)
    {0xE018, "1110XXXXXXX11XXX"},
    {0xFFFF, "1111XXXXXXXXXXXX"},
};

TEST(Decoder, FirstMatchingRowWins) {
    for (const auto& c : decode_cases) {
        const pattern_row* row = decode(c.word);
        if (c.picture.empty()) {
            EXPECT_EQ(row, nullptr) << std::hex << c.word;
        } else {
            ASSERT_NE(row, nullptr) << std::hex << c.word;
            EXPECT_EQ(row->picture, c.picture) << std::hex << c.word;
        }
    }
}

// The table built once agrees with a plain walk of the rows for every word.
TEST(Decoder, TableReproducesTheRowWalk) {
    for (unsigned word = 0; word < 0x10000; ++word) {
        const pattern_row* expected = nullptr;
        for (const auto& row : family_rows(word >> 12)) {
            if ((word & picture_mask(row.picture)) == picture_match(row.picture)) {
                expected = &row;
                break;
            }
        }
        ASSERT_EQ(decode(static_cast<std::uint16_t>(word)), expected) << std::hex << word;
    }
}

TEST(PatternTable, RowsAreWellFormed) {
    auto table = pattern_table();
    ASSERT_EQ(table.size(), 108u);
    unsigned previous_family = 0;
    std::size_t total = 0;
    for (unsigned f = 0; f < 16; ++f) total += family_rows(f).size();
    EXPECT_EQ(total, table.size());
    for (const auto& row : table) {
        ASSERT_EQ(row.picture.size(), 16u) << row.mnemonic;
        EXPECT_EQ(row.picture.find_first_not_of("01X"), std::string_view::npos) << row.picture;
        EXPECT_EQ(row.picture.substr(0, 4).find('X'), std::string_view::npos) << row.picture;
        unsigned f = picture_match(row.picture) >> 12;
        EXPECT_GE(f, previous_family) << row.picture;
        previous_family = f;
        EXPECT_FALSE(operation_name(row.routine).empty());
    }
}

TEST(Decoder, FieldHelpers) {
    EXPECT_EQ(bits(0xD27C, 11, 9), 1u);
    EXPECT_EQ(ea_mode_field(0x2068), 5u);
    EXPECT_EQ(ea_register_field(0x2068), 0u);
    EXPECT_EQ(size_from_field(0x0080), 4u);
    EXPECT_EQ(size_from_field(0x00C0), 0u);
    auto text = word_to_bits(0x4E75);
    EXPECT_EQ(std::string_view(text.data(), text.size()), "0100111001110101");
    EXPECT_EQ(bits_to_number("0100111001110101"), 0x4E75);
    EXPECT_EQ(bits_to_number("01X"), -1);
    EXPECT_EQ(ea_mode_number(7, 4), 12);
    EXPECT_EQ(ea_mode_number(7, 5), 0);
    EXPECT_EQ(ea_mode_number(2, 7), 3);
}

}  // namespace
}  // namespace machine
