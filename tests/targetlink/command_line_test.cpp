// telmor's command line: the option groups, the language of the usage screen
// and the usage screen itself.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "targetlink/command_line.h"
#include "tests/support/case_names.h"

namespace {

using common::language;
using targetlink::port_settings;

// Checks how telmor's arguments and the IDIOMA value turn into port settings, a language and the
// choice to show the usage screen, and then the text of that screen. A table of cases runs through
// one parameterized test, which parses each line and compares the result field by field. Settings
// a case leaves out count as the defaults, so a row spells out only what its options change. The
// tests after the table check the byte made from the settings and the screen's text in four
// languages.
constexpr port_settings defaults{};

// The members with defaults come last, so a row can stop after the language. Initializers go by
// position, so a row that changes only COM2 must still give COM1's settings first.
struct line_case {
    const char* what;
    std::vector<std::string_view> arguments;
    // An empty optional means IDIOMA is not set; "7" and "en" are set but ignored. All three end
    // in Catalan.
    std::optional<std::string_view> idioma;
    bool usage;
    language lang;
    port_settings com1 = defaults;
    port_settings com2 = defaults;
    bool com1_used = false;
    bool com2_used = false;
};

class command_lines : public ::testing::TestWithParam<line_case> {};

TEST_P(command_lines, settle_the_groups_the_language_and_the_usage) {
    const line_case& c = GetParam();
    const targetlink::telmor_options o = targetlink::parse_command_line(c.arguments, c.idioma);
    EXPECT_EQ(o.show_usage, c.usage);
    EXPECT_EQ(o.language, c.lang);
    // With the usage screen due, only its language matters; the port groups of such a line are
    // left unchecked.
    if (c.usage) return;
    EXPECT_EQ(o.com1, c.com1);
    EXPECT_EQ(o.com2, c.com2);
    EXPECT_EQ(o.com1_used, c.com1_used);
    EXPECT_EQ(o.com2_used, c.com2_used);
}

// Options fall into the COM1 group until a -c names another. In "-b2400 -c2" the rate therefore
// lands in COM1 as A0h while COM2 keeps the defaults. -h lets the parsing go on, so "-h -i2" gives
// English, but a wrong argument ends it at once: "x -i2" with IDIOMA 1 stays Spanish.
INSTANTIATE_TEST_SUITE_P(
    lines, command_lines,
    ::testing::Values(
        line_case{"nothing", {}, std::nullopt, false, language::catalan},
        line_case{"IDIOMA 2", {}, "2", false, language::english},
        line_case{"IDIOMA out of range ignored", {}, "7", false, language::catalan},
        line_case{"IDIOMA not a number ignored", {}, "en", false, language::catalan},
        line_case{"h is no option", {"-h"}, std::nullopt, true, language::catalan},
        line_case{"h then i2 in English", {"-h", "-i2"}, std::nullopt, true, language::english},
        line_case{"i3 then h in French", {"-i3", "-h"}, std::nullopt, true, language::french},
        line_case{"x at once in IDIOMA", {"x", "-i2"}, "1", true, language::spanish},
        line_case{"x at once in Catalan", {"-i2x", "x"}, std::nullopt, true, language::catalan},
        line_case{"i read as hex", {"-i03"}, std::nullopt, false, language::french},
        line_case{"i4 is an error", {"-i4"}, std::nullopt, true, language::catalan},
        line_case{"iA is ten, an error", {"-iA"}, std::nullopt, true, language::catalan},
        line_case{"IDIOMA read in decimal, not hex", {}, "03", false, language::french},
        line_case{"i without value", {"-i"}, "2", true, language::english},
        line_case{"dash alone", {"-"}, std::nullopt, true, language::catalan},
        line_case{"empty argument", {""}, std::nullopt, true, language::catalan},
        line_case{"p without value", {"-p"}, std::nullopt, true, language::catalan},
        line_case{"b not in the table", {"-b19200"}, std::nullopt, true, language::catalan},
        line_case{"c3", {"-c3"}, std::nullopt, true, language::catalan},
        line_case{"pn", {"-pn"}, std::nullopt, false, language::catalan},
        line_case{"PN upper case", {"-PN", "-I2"}, std::nullopt, false, language::english},
        line_case{"2400 left in the unused COM1 group", {"-b2400", "-c2"}, std::nullopt, false, language::catalan,
                  {0xA0, 0x00, 0x04, 0x03}, defaults, false, true},
        line_case{"c1 c2 pe", {"-c1", "-c2", "-pe"}, std::nullopt, false, language::catalan, defaults,
                  {0xE0, 0x18, 0x04, 0x03}, true, true},
        line_case{"the example line",
                  {"-i2", "-c1", "-b9600", "-pn", "-d8", "-s2", "-c2", "-b2400", "-pe", "-d7", "-s2"},
                  std::nullopt, false, language::english, {0xE0, 0x00, 0x04, 0x03}, {0xA0, 0x18, 0x04, 0x02},
                  true, true},
        line_case{"every value of d s p", {"-d5", "-s1", "-po"}, std::nullopt, false, language::catalan,
                  {0xE0, 0x08, 0x00, 0x00}}),
    test_support::name_from_what{});

TEST(command_line, parameters_byte_is_the_or_of_the_fields) {
    // E0h | 00h | 04h | 03h = E7h: 9600 baud, no parity, two stop bits, eight data bits.
    EXPECT_EQ(defaults.parameters(), 0xE7);
    // The COM2 half of the example line: A0h | 18h | 04h | 02h = BEh.
    EXPECT_EQ((port_settings{0xA0, 0x18, 0x04, 0x02}.parameters()), 0xBE);
}

TEST(usage_screen, lines_as_printed_with_cr_lf_pairs) {
    const std::string english = targetlink::usage_text(language::english);
    const std::size_t syntax = english.find("\r\n\r\nSyntax:  telmor [ options ]\r\n");
    ASSERT_NE(syntax, std::string::npos) << english;
    EXPECT_TRUE(english.starts_with("\r\nTELMOR  version 1.0"));
    const std::string_view tail =
        "\r\n  -h      Help"
        "\r\n  -ix     0:Català   1:Castellano   2:English   3:Français"
        "\r\n  -cx     1:COM1     2:COM2"
        "\r\n  -bxxxx  baud rate (110, 150, 300, 600, 1200, 2400, 4800, 9600)"
        "\r\n  -px     Parity     N:None\t O:Odd       E:Even"
        "\r\n  -dx     Bits/c   (5, 6, 7, 8)"
        "\r\n  -sx     stop bits  (1, 2)\r\n"
        "\r\nExample:"
        "  telmor -i2 -c1 -b9600 -pn -d8 -s2 -c2 -b2400 -pe -d7 -s2\r\n"
        "\r\nDefault values:      Language: Català"
        "\r\n                     COM1:   9600, NOP, 8 bits/c, 2 stop bits"
        "\r\n                     COM2:   Not used";
    // Comparing with the end of the text, rather than searching in it, also fails on anything
    // printed after the last row, such as a closing CR LF.
    EXPECT_TRUE(english.ends_with(tail)) << english;
    EXPECT_NE(targetlink::usage_text(language::catalan).find("\r\nSintaxi:  telmor [ opcions ]\r\n"), std::string::npos);
    EXPECT_NE(targetlink::usage_text(language::spanish).find("\r\nSintaxis:  telmor [ opciones ]\r\n"),
              std::string::npos);
    const std::string french = targetlink::usage_text(language::french);
    EXPECT_NE(french.find("\r\nSyntaxe:  telmor [ options ]\r\n"), std::string::npos);
    EXPECT_NE(french.find("\r\n  -cx     1:COM1     2:COM2"), std::string::npos);  // the fixed rows in every language
    // No bare line feed anywhere: every LF follows a CR.
    for (language l : {language::catalan, language::spanish, language::english, language::french}) {
        const std::string text = targetlink::usage_text(l);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // i > 0 is tested first, so a line feed at the very start counts as a failure
                // instead of reading before the text.
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << static_cast<int>(l) << " at " << i;
            }
        }
    }
}

}  // namespace
