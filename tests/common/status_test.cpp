/*
 * Checks the catalog of status texts, a table indexed by status code with one text for each
 * language. Some tests walk the whole table for its shape, numbering and width, and others compare
 * chosen rows with exact texts. Because the code is the row index, a row put in or taken out
 * shifts the texts of the codes after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/status.h"

namespace {

using common::language;
using common::message;
using common::status_catalog;

TEST(StatusCatalog, EveryRowHasFourTexts) {
    const auto catalog = status_catalog();
    ASSERT_EQ(catalog.size(), static_cast<std::size_t>(common::status_rows));
    for (std::size_t row = 0; row < catalog.size(); ++row)
        for (std::size_t lang = 0; lang < common::language_count; ++lang)
            EXPECT_FALSE(catalog[row].text[lang].empty()) << "row " << row << " language " << lang;
}

// The numbered texts carry their own number: a row out of place shows at once.
TEST(StatusCatalog, NumberedRowsSitAtTheirCode) {
    const auto catalog = status_catalog();
    for (std::size_t row = 2; row < catalog.size(); ++row) {
        const std::string english{message(catalog, row, language::english)};
        // Rows without a number of their own, such as the BUS_ERROR text, are passed over; the
        // English text decides this for the other languages too.
        if (english.rfind("ERROR ", 0) != 0) continue;
        // Searching back from position 0 tests only the start of the text. The colon closes the
        // number, so that row 2 could not pass with the text of row 24.
        const std::string prefix = "ERROR " + std::to_string(row) + ":";
        EXPECT_EQ(english.rfind(prefix, 0), 0u) << english;
        EXPECT_EQ(std::string(message(catalog, row, language::catalan)).rfind(prefix, 0), 0u);
        EXPECT_EQ(std::string(message(catalog, row, language::spanish)).rfind(prefix, 0), 0u);
        const std::string french = "ERREUR " + std::to_string(row) + ":";
        EXPECT_EQ(std::string(message(catalog, row, language::french)).rfind(french, 0), 0u);
    }
}

TEST(StatusCatalog, TrapRowsFollowTheVectorNumber) {
    const auto catalog = status_catalog();
    const char digits[] = "0123456789ABCDEF";
    for (int n = 0; n < 16; ++n) {
        // The vector is one hexadecimal digit: n = 10 expects #A at row trap_0 + 10.
        const std::string expected = std::string("TRAP: TRAP instruction with #") + digits[n] + " vector";
        EXPECT_EQ(message(catalog, common::status::trap_0 + n, language::english), expected);
    }
}

struct known_row {
    common::status_code code;
    language lang;
    const char* text;
};

// The comparison is exact, so spelling and punctuation count. interrupted_by_user appears in all
// four languages to catch texts in the wrong column.
constexpr known_row known_rows[] = {
    {common::status::ok,                    language::english, "ZERO ERROR !"},
    {common::status::illegal_length_mode13, language::english, "ERROR 7: Illegal lenght: in mode XIII, word[7:6]!= 3"},
    {common::status::block_to_delete_missing, language::english, "ERROR 24: Memory block to be deleted does not exists"},
    {common::status::no_such_position,      language::english, "BUS_ERROR: Memory position does not exist"},
    {common::status::odd_address,           language::english, "ADRESS_ERR: Attempt to read an odd address"},
    {common::status::interrupted_by_user,   language::catalan, "Execució interrompuda per l'usuari"},
    {common::status::interrupted_by_user,   language::spanish, "Ejecución interrumpida por el usuario"},
    {common::status::interrupted_by_user,   language::english, "Execution interrupted by the user"},
    {common::status::interrupted_by_user,   language::french,  "Exécution interrompue par l'usager"},
    {85,                                    language::english, "Not yet assigned"},
    {common::status::extension_bits_15_8_m16, language::english, "Error in extension word: bits[15:8]=0..0 en m. XVI"},
    {common::status::copy_incomplete,       language::english, "Unable to copy the whole block !"},
};

TEST(StatusCatalog, KnownRows) {
    for (const auto& row : known_rows)
        EXPECT_EQ(message(status_catalog(), row.code, row.lang), row.text) << "code " << row.code;
}

// The status box shows a text on one row from column 5: 76 characters at most.
TEST(StatusCatalog, EveryTextFitsTheStatusBoxRow) {
    // Characters are counted because an accented letter takes two bytes in UTF-8 but one column;
    // columns 5 to 80 leave 76.
    const auto catalog = status_catalog();
    for (std::size_t row = 0; row < catalog.size(); ++row)
        for (const std::string_view text : catalog[row].text)
            EXPECT_LE(common::character_count(text), 76u) << "row " << row << ": " << text;
}

// literal_text is a code without a text in the table, so message must give an empty text for it.
TEST(StatusCatalog, LiteralCodeHasNoRow) {
    EXPECT_TRUE(message(status_catalog(), common::status::literal_text, language::english).empty());
}

}  // namespace
