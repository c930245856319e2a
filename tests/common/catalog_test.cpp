/*
 * Pins three text helpers that fill a field in a message and that align or count text by
 * characters. Tables of rows drive the first two, and a failure prints the row's input text.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "common/catalog.h"

namespace {

TEST(FillIn, ReplacesTheFirstFieldOnly) {
    struct row { std::string_view text, value, expected; };
    constexpr row rows[] = {
        {"Error on loading file %s.", "PROG.s28", "Error on loading file PROG.s28."},
        {"no field", "X", "no field"},
        {"%s and %s", "A", "A and %s"},
        {"'%s' block", "100%s", "'100%s' block"},  // the value is never read as a pattern
        {"%s", "", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(common::fill_in(r.text, r.value), r.expected) << r.text;
}

TEST(RightAligned, CountsCharactersNotBytes) {
    struct row { std::string_view text; std::size_t min, max; std::string_view expected; };
    // A text shorter than min gains blanks on the left, and one longer than max loses its end.
    // EXÉCUTION has 9 characters in 10 bytes, so min 10 must still add one blank.
    constexpr row rows[] = {
        {"abc", 5, 10, "  abc"},
        {"abcdef", 2, 4, "abcd"},
        {"EXÉCUTION", 10, 42, " EXÉCUTION"},   // É is two bytes, one character
        {"ÀÉÎ", 0, 2, "ÀÉ"},
        {"", 3, 3, "   "},
    };
    for (const auto& r : rows) EXPECT_EQ(common::right_aligned(r.text, r.min, r.max), r.expected) << r.text;
}

TEST(CharacterCount, CountsCharactersNotBytes) {
    EXPECT_EQ(common::character_count(""), 0u);
    EXPECT_EQ(common::character_count("Error"), 5u);
    EXPECT_EQ(common::character_count("ERREUR à l'ouverture"), 20u);
    EXPECT_EQ(common::character_count("memòria intermèdia"), 18u);
}

}  // namespace
