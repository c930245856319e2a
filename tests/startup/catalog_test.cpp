// Every catalog of voskar's start-up and S28 dialogs: four texts per row, a
// "%s" kept by every translation of a row whose English text has one, and
// every character one that the PC's screen can show.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "common/status.h"
#include "platform/cp437.h"
#include "simulator/ui/s28_dialogs.h"
#include "simulator/ui/startup.h"

namespace {

struct named_catalog {
    std::string_view name;
    std::span<const common::catalog_row> rows;
};

const named_catalog catalogs[] = {
    {"status", common::status_catalog()},
    {"usage", ui::usage_catalog()},
    {"start-up", ui::startup_catalog()},
    {"S28 dialogs", ui::s28_dialog_catalog()},
};

TEST(Catalogs, FourTextsPerRowAndTheSameFields) {
    for (const auto& catalog : catalogs) {
        ASSERT_FALSE(catalog.rows.empty()) << catalog.name;
        for (std::size_t row = 0; row < catalog.rows.size(); ++row) {
            const auto& texts = catalog.rows[row].text;
            const bool field = texts[static_cast<std::size_t>(common::language::english)].find("%s") != std::string_view::npos;
            for (std::size_t lang = 0; lang < common::language_count; ++lang) {
                EXPECT_FALSE(texts[lang].empty()) << catalog.name << " row " << row << " language " << lang;
                EXPECT_EQ(texts[lang].find("%s") != std::string_view::npos, field)
                    << catalog.name << " row " << row << " language " << lang;
            }
        }
    }
}

// The screen holds CP437 characters. A letter it lacks would show as '?', or
// without its accent (Ú as U: "Ús" would read "Us"); capitals that CP437 lacks
// are written plain, as in "SIMULADOR D'EXECUCIO".
TEST(Catalogs, EveryCharacterHasACodePage437Form) {
    for (const auto& catalog : catalogs) {
        for (std::size_t row = 0; row < catalog.rows.size(); ++row) {
            for (std::string_view text : catalog.rows[row].text) {
                const std::string whole(text);
                while (!text.empty()) {
                    std::size_t length = 1;
                    const auto ch = platform::decode_utf8(text, length);
                    ASSERT_TRUE(ch.has_value()) << catalog.name << " row " << row << ": " << whole;
                    const auto byte = platform::unicode_to_cp437(*ch);
                    EXPECT_TRUE(*ch < 0x80 || (byte && platform::cp437_to_unicode(*byte) == *ch))
                        << catalog.name << " row " << row << ": " << whole;
                    text.remove_prefix(length);
                }
            }
        }
    }
}

}  // namespace
