/*
 * Checks how a language is chosen from an option and from the text of IDIOMA, where 0 to 3 stand
 * for Catalan, Spanish, English and French. The number reader is tested first, then the rules of
 * the programs, which differ in what an out-of-range number gives: Catalan, English or no
 * language.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string_view>

#include "common/language.h"

namespace {

using common::language;
using common::language_not_chosen;

// Stands for a variable that is not set, which is distinct from an empty text.
constexpr std::optional<std::string_view> unset = std::nullopt;

// Blanks, one sign and then digits are read up to the first other character. Without a digit in
// that place the result is 0, and a number too big for long stops at LONG_MAX or LONG_MIN.
TEST(IdiomaNumber, ReadsLikeADecimalPrefix) {
    struct row { std::string_view text; long value; };
    constexpr row rows[] = {
        {"2", 2},   {"  3", 3},   {"\t1", 1},  {"+2", 2},  {"-1", -1},  {"2x", 2},
        {"x2", 0},  {"", 0},      {"  ", 0},   {"-", 0},   {" - 2", 0}, {"007", 7},
        {"99999999999999999999999", LONG_MAX}, {"-99999999999999999999999", LONG_MIN},
    };
    for (const auto& r : rows) EXPECT_EQ(common::read_idioma_number(r.text), r.value) << r.text;
}

TEST(VoskarLanguage, OptionThenIdiomaThenCatalan) {
    // The option is a character less '0', so the letter A arrives as 17 and falls outside 0 to 3.
    struct row { std::int16_t option; std::optional<std::string_view> idioma; language expected; };
    const row rows[] = {
        {2, unset, language::english},
        {2, "3", language::english},                 // -i wins over IDIOMA
        {7, unset, language::catalan},               // -i7: out of range
        {7, "3", language::catalan},                 // an out-of-range -i still hides IDIOMA
        {'A' - '0', unset, language::catalan},       // -iA: a letter
        {-3, unset, language::catalan},
        {language_not_chosen, "3", language::french},
        {language_not_chosen, " 1", language::spanish},
        {language_not_chosen, "F", language::catalan},
        {language_not_chosen, "4", language::catalan},
        {language_not_chosen, "-2", language::catalan},
        {language_not_chosen, unset, language::catalan},
    };
    for (const auto& r : rows)
        EXPECT_EQ(common::voskar_language(r.option, r.idioma), r.expected)
            << "option " << r.option << " idioma " << r.idioma.value_or("(unset)");
}

TEST(TelmorLanguage, IdiomaKeptOnlyInRange) {
    EXPECT_EQ(common::telmor_environment_language("3"), language::french);
    EXPECT_EQ(common::telmor_environment_language("9"), language::catalan);
    EXPECT_EQ(common::telmor_environment_language("abc"), language::catalan);
    EXPECT_EQ(common::telmor_environment_language(unset), language::catalan);
}

// The whole text must be a number: 1x is refused here, though the IDIOMA reader would take its 1.
TEST(TelmorLanguage, OptionValueIsHexadecimalZeroToThree) {
    struct row { std::string_view value; std::optional<language> expected; };
    const row rows[] = {
        {"0", language::catalan}, {"3", language::french}, {"02", language::english},
        {"4", std::nullopt},      {"A", std::nullopt},     {"", std::nullopt},
        {"1x", std::nullopt},     {"-1", std::nullopt},    {"0000000000000000000001", language::spanish},
    };
    for (const auto& r : rows) EXPECT_EQ(common::telmor_option_language(r.value), r.expected) << r.value;
}

// The text x reads as 0 and so gives Catalan, while 4 and -1 are numbers outside the range.
TEST(OrdilaBastenLanguage, OutOfRangeIsEnglish) {
    struct row { std::optional<std::string_view> idioma; language expected; };
    const row rows[] = {
        {unset, language::catalan}, {"1", language::spanish}, {"3", language::french},
        {"4", language::english},   {"-1", language::english}, {"x", language::catalan},
    };
    for (const auto& r : rows)
        EXPECT_EQ(common::ordila_basten_language(r.idioma), r.expected) << r.idioma.value_or("(unset)");
}

}  // namespace
