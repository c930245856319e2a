// The string helpers of the dialogs and the default extension of file names.
#include <gtest/gtest.h>

#include "common/file_names.h"
#include "toolkit/text_helpers.h"

namespace toolkit {
namespace {

// Checks the text helpers and the file name functions with tables of inputs and expected results,
// without a console. The helpers differ in how they report bad input: substring and parse_binary
// return an empty optional, while hex_value returns a number whatever it is given. replace_char
// and add_default_extension change the caller's string in place, so those tests work on a string
// of their own.
TEST(string_helpers, substring) {
    const std::string long_text(300, 'x');
    // position counts from 1, so 0 is refused. An n reaching past the end is cut short: position 5
    // with 9 characters gives "EF".
    struct row { std::string_view text; int position, n; std::optional<std::string> out; };
    const row rows[] = {
        {"ABCDEF", 2, 3, "BCD"}, {"ABCDEF", 5, 9, "EF"}, {"ABCDEF", 6, 1, "F"},
        {"ABCDEF", 7, 1, std::nullopt}, {"ABCDEF", 0, 1, std::nullopt}, {"", 1, 1, std::nullopt},
        {long_text, 256, 1, std::nullopt},   // looks at most 255 characters ahead
    };
    for (const row& r : rows) EXPECT_EQ(substring(r.text, r.position, r.n), r.out) << r.text << " " << r.position;
}

TEST(string_helpers, padding_trimming_binary_hex) {
    EXPECT_EQ(pad_left_zero("1f0", 6), "0001F0");
    // A text longer than the width is not cut, but it is still turned into capitals.
    EXPECT_EQ(pad_left_zero("abcdefg", 6), "ABCDEFG");
    EXPECT_EQ(trim_right("ab  "), "ab");
    EXPECT_EQ(trim_right(" a b"), " a b");
    EXPECT_EQ(trim_right("   "), "");
    EXPECT_EQ(to_binary16(0x8001), "1000000000000001");
    EXPECT_EQ(to_binary16(0x2700), "0010011100000000");
    EXPECT_EQ(parse_binary("0010011100000000"), 0x2700u);
    EXPECT_EQ(parse_binary("1"), 1u);
    EXPECT_EQ(parse_binary("102"), std::nullopt);
    // An empty string is no number here, whereas hex_value below reads it as 0.
    EXPECT_EQ(parse_binary(""), std::nullopt);
    EXPECT_EQ(parse_binary(std::string(33, '1')), std::nullopt);
    std::string text = "A,B,,C";
    // Returns the number of replacements; the two adjacent commas become two blanks and are not
    // merged.
    EXPECT_EQ(replace_char(text, ',', ' '), 3);
    EXPECT_EQ(text, "A B  C");
    struct hex { std::string_view text; std::uint16_t value; };
    // Reading stops at the first character that is no hex digit, so "12G4" gives 0x12 and "-1"
    // gives 0. Of a longer number the low 16 bits remain: "12345" gives 0x2345.
    const hex hexes[] = {{"1F0", 0x1F0}, {"ffff", 0xFFFF}, {"12345", 0x2345}, {"12G4", 0x12}, {"", 0}, {"-1", 0}};
    for (const hex& h : hexes) EXPECT_EQ(hex_value(h.text), h.value) << h.text;
}

TEST(file_names, default_extension) {
    // capacity includes one place beyond the characters: "ABCDEFG.TRC" has 11 and does not fit in
    // 11, so the name is left as it was.
    struct row { std::string_view name, extension; std::size_t capacity; std::string_view out; };
    const row rows[] = {
        {"PROG", ".s28", 51, "PROG.s28"},
        {"PROG.", ".s28", 51, "PROG."},                  // a point ends the look: no extension
        {"PROG.S", ".s28", 51, "PROG.S"},
        {"PROG.ASM", ".s28", 51, "PROG.ASM"},
        {"PROG.ASMX", ".s28", 51, "PROG.ASMX.s28"},      // no point among the last four
        {"A\\B", ".MEM", 51, "A\\B.MEM"},
        {"DIR.X\\B", ".MEM", 51, "DIR.X\\B.MEM"},       // the separator stops the look
        {"dir.x/b", ".MEM", 51, "dir.x/b.MEM"},
        {"ABCDEF", ".TRC", 11, "ABCDEF.TRC"},            // 10 characters in a buffer of 11
        {"ABCDEFG", ".TRC", 11, "ABCDEFG"},              // no room
        {"", ".s28", 51, ".s28"},
    };
    for (const row& r : rows) {
        std::string name(r.name);
        common::add_default_extension(name, r.extension, r.capacity);
        EXPECT_EQ(name, r.out) << r.name;
    }
}

TEST(file_names, extensions_and_parts) {
    EXPECT_TRUE(common::has_extension("a\\b.obj"));
    EXPECT_FALSE(common::has_extension("a.d\\b"));
    EXPECT_EQ(common::replace_extension("work/PROG.OBJ", ".S28"), "work/PROG.S28");
    // The point belongs to the directory, so nothing is replaced and the extension is appended.
    EXPECT_EQ(common::replace_extension("x.y\\PROG", ".MAP"), "x.y\\PROG.MAP");
    // Both kinds of separator count, and the part after the last of either is returned.
    EXPECT_EQ(common::file_name_part("a/b\\c.s28"), "c.s28");
    EXPECT_EQ(common::file_name_part("c.s28"), "c.s28");
}

}  // namespace
}  // namespace toolkit
