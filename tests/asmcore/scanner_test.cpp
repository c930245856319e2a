/*
 * Follows a source line through the stages of reading: scan_line splits it into label, mnemonic,
 * size and operand position, parse_operand and parse_register_list read operands from a given
 * offset, and find_mnemonic with check_size settles the row and size. The readers hand offsets on,
 * so the tests check where they stop as well as what they found. Names need a context with labels,
 * since the type of a name decides between absolute and PC-relative modes.
 */
#include <gtest/gtest.h>

#include <string>

#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"
#include "tests/asmcore/symbol_fixture.h"

namespace asmcore {
namespace {

using testing::symbols;

TEST(scan_line, fields_of_a_line) {
    struct {
        const char* line;
        bool blank;
        const char* label;
        const char* mnemonic;
        size_code size;
        error_number status;
        const char* operands;  // the text at the operand position
    } cases[] = {
        {"", true, "", "", size_code::none, 0, ""},
        {"   \t ", true, "", "", size_code::none, 0, ""},
        {"* comment", true, "", "", size_code::none, 0, ""},
        {"   ; comment", true, "", "", size_code::none, 0, ""},
        {" MOVE.L D0,D1 copy", false, "", "MOVE", size_code::long_size, 0, "D0,D1 copy"},
        {"LOOP", false, "LOOP", "", size_code::none, 0, ""},
        {"  LOOP: NOP", false, "LOOP", "NOP", size_code::none, 0, ""},
        {"LOOP: ; just a label", false, "LOOP", "", size_code::none, 0, "; just a label"},
        {"START\tbra.s\tLOOP", false, "START", "bra", size_code::short_size, 0, "LOOP"},
        {"AVERYLONGLABELNAME: rts", false, "AVERYLONGLABELN", "rts", size_code::none, 0, ""},
        {" add.x d0,d1", false, "", "add", size_code::invalid, 2, "d0,d1"},
        {" move.s d0,d1", false, "", "move", size_code::short_size, 2, "d0,d1"},
        {" bsr.s X", false, "", "bsr", size_code::short_size, 0, "X"},
        {" dbra.s d0,X", false, "", "dbra", size_code::short_size, 2, "d0,X"},
        {" clr.b", false, "", "clr", size_code::byte_size, 0, ""},
    };
    for (const auto& k : cases) {
        const std::string_view line = k.line;
        const scanned_line s = scan_line(line);
        EXPECT_EQ(s.blank_or_comment, k.blank) << k.line;
        if (k.blank) continue;
        EXPECT_EQ(s.label, k.label) << k.line;
        EXPECT_EQ(s.has_label, *k.label != 0) << k.line;
        EXPECT_EQ(s.mnemonic, k.mnemonic) << k.line;
        EXPECT_EQ(s.size, k.size) << k.line;
        EXPECT_EQ(s.status, k.status) << k.line;
        // For a line without operands the position is the line's length, which substr accepts and
        // answers with an empty text; a greater one would throw.
        EXPECT_EQ(line.substr(s.operand_position), k.operands) << k.line;
    }
}

TEST(scan_line, line_assembler_has_no_labels) {
    // NOP in the first column would be a label for the default variant; here it is the mnemonic.
    scanned_line s = scan_line("NOP", variant::line_assembler);
    EXPECT_FALSE(s.has_label);
    EXPECT_EQ(s.mnemonic, "NOP");
    EXPECT_EQ(scan_line("LOOP: NOP", variant::line_assembler).status, error::cannot_assemble_directly);
    // The blank and NOP lie beyond the cut, so the mnemonic fills all that is left of the line.
    s = scan_line(std::string(300, 'X') + " NOP", variant::line_assembler);  // cut to 254
    EXPECT_EQ(s.mnemonic.size(), max_line_length);
}

struct operand_case {
    const char* text;
    error_number status;
    operand_mode mode;
    // A register number for the plain register modes, otherwise the immediate, displacement or
    // address, 0 if there is none. For PC forms it is the target, so 8(PC) at $1000 holds $1008.
    std::int32_t value = 0;
    std::uint8_t base = 0;
    // Number, then address register or not, then long or not: A5.L is {5, true, true}.
    index_register index{};
};

// Location $1000; TABLE relative at $2000, K absolute 8, OUT external.
const operand_case operands[] = {
    {"D3", 0, operand_mode::data_register, 3},
    {"a5", 0, operand_mode::address_register, 5},
    {"SP", 0, operand_mode::address_register, 7},
    {"D3.L", 0, operand_mode::data_register, 3},
    {"sr", 0, operand_mode::sr},
    {"Ccr", 0, operand_mode::ccr},
    {"USP", 8, operand_mode::usp},
    {"#K+1", 0, operand_mode::immediate, 9},
    {"#-1", 0, operand_mode::immediate, -1},
    {"(A2)", 0, operand_mode::indirect, 0, 2},
    {"(SP)+", 0, operand_mode::postincrement, 0, 7},
    {"-(a6)", 0, operand_mode::predecrement, 0, 6},
    {"(A0.L)", 0, operand_mode::indirect, 0, 0},
    {"-(A1.W)", 0, operand_mode::predecrement, 0, 1},
    {"(A3.W)+", 0, operand_mode::postincrement, 0, 3},
    {"4(A1)", 0, operand_mode::displacement, 4, 1},
    {"K*2(A1.L)", 0, operand_mode::displacement, 16, 1},
    {"(K)(A1)", 0, operand_mode::displacement, 8, 1},
    {"0(A0,D1)", 0, operand_mode::indexed, 0, 0, {1, false, false}},
    {"-2(A4,A5.L)", 0, operand_mode::indexed, -2, 4, {5, true, true}},
    {"3(A0.L,D2.W)", 0, operand_mode::indexed, 3, 0, {2, false, false}},
    {"4(PC,D1.L)", 0, operand_mode::pc_indexed, 0x1004, 0, {1, false, true}},
    {"8(PC)", 0, operand_mode::pc_relative, 0x1008},
    {"TABLE", 0, operand_mode::pc_relative, 0x2000},
    {"TABLE+4", 0, operand_mode::pc_relative, 0x2004},
    {"TABLE(D0)", 0, operand_mode::pc_indexed, 0x2000, 0, {0, false, false}},
    {"TABLE(A1.L)", 0, operand_mode::pc_indexed, 0x2000, 0, {1, true, true}},
    {"$FF0001", 0, operand_mode::absolute, 0xFF0001},
    {"(K+2)", 0, operand_mode::absolute, 10},
    {"K", 0, operand_mode::absolute, 8},
    {"A8", 16, operand_mode::none},   // a name, not a register
    {"D0D", 16, operand_mode::none},
    // Faults, in the order of the recognition rules.
    {"#TABLE", 20, operand_mode::none},
    {"(A0,D1)", 7, operand_mode::none},
    {"4(D0,D1)", 19, operand_mode::none},
    {"4(A0,D1.B)", 18, operand_mode::none},
    {"4(A0.W,D1)", 18, operand_mode::none},
    {"4(X,D1)", 17, operand_mode::none},
    {"4(A0,X)", 17, operand_mode::none},
    {"4(A0,D1)+", 7, operand_mode::none},
    {"TABLE(A0,D1)", 20, operand_mode::none},
    {"OUT(A0,D1)", 32, operand_mode::none},
    {"-(D0)", 21, operand_mode::none},
    {"(D0)+", 21, operand_mode::none},
    {"(D0)", 22, operand_mode::none},
    {"TABLE(PC)", 20, operand_mode::none},
    {"OUT(A0)", 32, operand_mode::none},
    {"4(D0)", 23, operand_mode::none},
    {"4(A0.W)", 18, operand_mode::none},
    {"4(A0.B)", 18, operand_mode::none},
    {"(1", 4, operand_mode::none},
    {"1)", 4, operand_mode::none},
    {"4((A0,D1))", 4, operand_mode::none},
    {"4(A0,D1,D2)", 7, operand_mode::none},
    {"4(A0,(D1))", 4, operand_mode::none},    // a second level opened after the index comma
    {"4(A0,D1(2))", 4, operand_mode::none},
    {"", 7, operand_mode::none},
};

TEST(parse_operand, modes_and_faults) {
    symbols s;
    s.add("TABLE", 0x2000, label_kind::local_relative)
        .add("K", 8, label_kind::local_absolute)
        .add("OUT", 0, label_kind::external);
    // TABLE is relative and so selects the PC modes, while the absolute K gives a plain address or
    // a displacement. location is what PC stands for in an operand: 4(PC,D1.L) becomes $1004.
    const assembly_context c{.labels = &s, .pass = 2, .relative_module = true, .location = 0x1000};
    for (const operand_case& k : operands) {
        // The appended word shows that the blank ends the operand. For the empty text the line
        // then begins with a blank, which is refused with 7.
        const std::string line = std::string(k.text) + " comment";
        const operand_result r = parse_operand(line, 0, c);
        EXPECT_EQ(r.status, k.status) << k.text;
        // USP is the row that expects a fault and a mode together, so its fields are checked all
        // the same. Other faulty rows end here, the empty text among them, which keeps written[0]
        // below within the text.
        if (k.status != 0 && k.mode == operand_mode::none) continue;
        EXPECT_EQ(r.value.mode, k.mode) << k.text;
        EXPECT_EQ(r.value.value, k.value) << k.text;
        EXPECT_EQ(r.value.base, k.base) << k.text;
        EXPECT_EQ(r.value.index.number, k.index.number) << k.text;
        EXPECT_EQ(r.value.index.address, k.index.address) << k.text;
        EXPECT_EQ(r.value.index.long_size, k.index.long_size) << k.text;
        const std::string_view written = k.text;
        EXPECT_EQ(r.value.text, written.substr(written[0] == '#' ? 1 : 0)) << k.text;
        EXPECT_FALSE(r.comma);
    }
}

TEST(parse_operand, separators_and_the_end_of_the_field) {
    const assembly_context c;
    const std::string_view line = "D0,4(A0,D1),(A1) rest";
    operand_result r = parse_operand(line, 0, c);
    // comma tells that another operand follows, and next then lies behind the comma, ready to be
    // passed on. Commas inside parentheses do not separate, so 4(A0,D1) stays one operand.
    EXPECT_TRUE(r.comma);
    r = parse_operand(line, r.next, c);
    EXPECT_EQ(r.value.mode, operand_mode::indexed);
    EXPECT_TRUE(r.comma);
    r = parse_operand(line, r.next, c);
    EXPECT_EQ(r.value.mode, operand_mode::indirect);
    EXPECT_FALSE(r.comma);
    EXPECT_EQ(line.substr(r.next), " rest");
    // At the very end there is no operand; after a comma and a blank it is empty.
    EXPECT_EQ(parse_operand("D0", 2, c).status, error::operand_count);
    EXPECT_EQ(parse_operand("D0, D1", 3, c).status, error::syntax);
}

TEST(parse_operand, external_values_are_marked_and_keep_their_text) {
    symbols s;
    s.add("OUT", 0, label_kind::external);
    const assembly_context c{.labels = &s};
    operand_result r = parse_operand("#OUT+4", 0, c);
    EXPECT_EQ(r.value.mode, operand_mode::immediate);
    EXPECT_TRUE(r.value.external);
    EXPECT_EQ(r.value.text, "OUT+4");
    r = parse_operand("OUT", 0, c);
    // A lone external name is taken as absolute, unlike the relative TABLE above, which becomes
    // PC-relative.
    EXPECT_EQ(r.value.mode, operand_mode::absolute);
    EXPECT_TRUE(r.value.external);
}

TEST(parse_register_list, masks_and_faults) {
    struct {
        const char* text;
        error_number status;
        std::uint16_t mask;
    } cases[] = {
        {"D0-D3/A6", 0, 0x400F}, {"d0", 0, 0x0001},        {"A7", 0, 0x8000},
        {"D0/D0/D1-D2", 0, 0x0007}, {"D0-D7/A0-A7", 0, 0xFFFF}, {"D3-D3", 0, 0x0008},
        {"D3-D0", 25, 0},        {"D0-A3", 25, 0},          {"SP", 25, 0},
        {"D8", 25, 0},           {"D0/", 25, 0},            {"D0+D1", 25, 0},
        {"", 25, 0},             {"D0-", 25, 0},
    };
    // Bits 0 to 7 are D0 to D7 and bits 8 to 15 A0 to A7, so D0-D3/A6 is $000F + $4000 = $400F.
    // Repeated registers merge. A range may not fall or cross from D to A, and SP is no name for
    // A7 here, although parse_operand takes it as such.
    for (const auto& k : cases) {
        const register_list_result r = parse_register_list(k.text, 0);
        EXPECT_EQ(r.status, k.status) << k.text;
        // A faulty list gives mask 0, with nothing kept of the part read before the fault, as D0/
        // shows.
        EXPECT_EQ(r.mask, k.mask) << k.text;
    }
    const register_list_result r = parse_register_list("D1/A0,(A7)", 0);
    // Offset 5 is the comma itself: unlike parse_operand, this reader leaves it to the caller.
    EXPECT_EQ(r.next, 5u);
}

TEST(mnemonic_table, lookup_sizes_and_defaults) {
    const auto table = mnemonic_table();
    EXPECT_EQ(table.size(), 148u);
    for (const mnemonic_row& row : table) {
        std::string lower(row.name);
        for (char& ch : lower) ch = static_cast<char>(ch | 0x20);
        // Comparing addresses proves that the name leads to its own row; of two rows with the same
        // name one would fail here.
        EXPECT_EQ(find_mnemonic(lower), &row) << row.name;
        const bool directive_row = row.routine == family::directive;
        // The line assembler finds the instructions but no directives, hence DC.W and EQU are
        // unknown mnemonics to it.
        EXPECT_EQ(find_mnemonic(row.name, variant::line_assembler) == nullptr, directive_row) << row.name;
    }
    EXPECT_EQ(find_mnemonic("MOV"), nullptr);
    EXPECT_EQ(find_mnemonic(""), nullptr);
    EXPECT_EQ(find_mnemonic("MOVEAX"), nullptr);
    // Names that share a row's first eight characters, or its bytes with a NUL after
    // them, are other names.
    EXPECT_EQ(find_mnemonic("EXTERNALS"), nullptr);
    EXPECT_EQ(find_mnemonic("ABSOLUTE1"), nullptr);
    // The explicit length keeps the NUL in the name; built from a plain literal, the view would
    // end before it.
    EXPECT_EQ(find_mnemonic(std::string_view("ADD\0", 4)), nullptr);
    EXPECT_EQ(find_mnemonic(std::string_view("\0ADD", 4)), nullptr);
    EXPECT_NE(find_mnemonic("EXTERNAL"), nullptr);
    // Only a to z change case: "{" is not "[" upper-cased, nor a letter with bit 5 off.
    EXPECT_EQ(find_mnemonic("N\x0fP"), nullptr);
    EXPECT_EQ(find_mnemonic("nop\xe0"), nullptr);

    struct {
        const char* name;
        size_code suffix;
        size_code size;
        error_number status;
    } sizes[] = {
        {"MOVE", size_code::none, size_code::word_size, 0},
        {"MOVEQ", size_code::none, size_code::long_size, 0},
        {"BTST", size_code::none, size_code::long_size, 0},
        {"ABCD", size_code::none, size_code::byte_size, 0},
        {"BRA", size_code::none, size_code::word_size, 0},
        {"BRA", size_code::short_size, size_code::short_size, 0},
        {"BRA", size_code::word_size, size_code::none, 18},
        {"NOP", size_code::none, size_code::none, 0},
        {"NOP", size_code::word_size, size_code::none, 18},
        {"MOVE", size_code::invalid, size_code::none, 18},
        {"MOVE", size_code::short_size, size_code::none, 18},
        {"EXG", size_code::word_size, size_code::none, 18},
        {"DC", size_code::byte_size, size_code::byte_size, 0},
    };
    for (const auto& k : sizes) {
        // The lookup is dereferenced, so each name in these rows has to exist in the mnemonic
        // table. Without a suffix the row's default applies: MOVEQ long, ABCD byte. A default need
        // not be a legal suffix: BRA is word by default, but BRA.W is refused with 18.
        const size_result r = check_size(*find_mnemonic(k.name), k.suffix);
        EXPECT_EQ(r.status, k.status) << k.name;
        if (k.status == 0) {
            EXPECT_EQ(r.size, k.size) << k.name;
        }
    }
}

}  // namespace
}  // namespace asmcore
