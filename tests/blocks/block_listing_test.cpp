// BLOCKS View and the block listing: the frame of window 7, the rows of the
// listing, the pages of five blocks, the empty map; and the BLOCKS catalog.
#include <gtest/gtest.h>

#include <string>

#include "blocks_fixture.h"
#include "platform/cp437.h"
#include "simulator/ui/main_screen.h"

namespace blocks_test {
namespace {

namespace st = common::status;

using BlocksView = blocks_test;

// The key is queued first because the dialog waits for one before it closes. What was on the
// screen at that moment is read from the recorded wait, and the live screen is compared with its
// earlier dump once the dialog has returned.
TEST_F(BlocksView, ListsTheDefaultMapInAFramedWindowAndPutsTheScreenBack) {
    platform::screen& s = console.display();
    platform::set_window(s, platform::full_screen());
    // Starts at column 40 and runs past column 45, where the frame begins, so it lies partly under
    // the window and partly beside it.
    platform::put_text_at(s, 40, 5, "under the listing");
    const std::string before = platform::screen_dump(s);
    press('x');
    EXPECT_EQ(ui::blocks_view_dialog(state), st::ok);
    ASSERT_EQ(waits.size(), 1u);
    const std::string& shown = waits.dumps()[0];
    EXPECT_NE(shown.find("MEMORY INFORMATION"), std::string::npos);
    EXPECT_EQ(window7_row(0, 1), cells(" NAME INIT. FINAL TYPE ", 1, 34));
    EXPECT_EQ(window7_row(0, 2), cells(" --------------------------------", 1, 34));
    EXPECT_EQ(window7_row(0, 3), " VECT_EXC  000000  0003FF   ROM   ");
    EXPECT_EQ(window7_row(0, 4), " RAM       025000  028FFF   RAM   ");
    EXPECT_EQ(window7_row(0, 5), " STACK     03FE00  03FFFF   RAM   ");
    EXPECT_EQ(window7_row(0, 6), " PORTS     060000  06005F   RAM   ");
    EXPECT_EQ(window7_row(0, 8), cells("         Press any key...", 1, 34));
    // The header in high intensity on blue, the rows in low intensity; the frame single.
    const platform::screen& at_wait = waits.screens()[0];
    // Both attributes have 1, blue, as background and differ only in bit 3 (0x08), the high
    // intensity bit. Screen row 2 is row 1 of the window, since the frame takes screen row 1.
    EXPECT_EQ(platform::row_attributes(at_wait, 2)[46], 0x1B);
    EXPECT_EQ(platform::row_attributes(at_wait, 4)[46], 0x13);
    // The corners at column 45, row 1 and column 80, row 10 leave 34 columns and 8 rows inside,
    // the sizes that window7_row and the listing work with.
    EXPECT_EQ(cells(platform::row_text(at_wait, 1), 45, 1), "┌");
    EXPECT_EQ(cells(platform::row_text(at_wait, 10), 80, 1), "┘");
    EXPECT_EQ(platform::screen_dump(s), before);
}

// A type value that matches none of the named combinations must still fill its column. The
// supervisor and RAM bits together do have a name, S_RAM.
TEST_F(BlocksView, TypesWithoutANameShowStars) {
    memory().find_block_by_name("STACK")->type = 0x03;
    ASSERT_EQ(memory().create_block("SUPER", 0x070000, 0x10), st::ok);
    memory().find_block_by_name("SUPER")->type = machine::block_supervisor | machine::block_ram;
    press('x');
    ui::blocks_view_dialog(state);
    EXPECT_EQ(window7_row(0, 5), " STACK     03FE00  03FFFF   ***** ");
    EXPECT_EQ(window7_row(0, 7), " SUPER     070000  07000F   S_RAM ");
}

TEST_F(BlocksView, AnEmptyMapSaysSo) {
    memory().clear();
    press('x');
    ui::blocks_view_dialog(state);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(window7_row(0, 5), cells("         EMPTY MEMORY ", 1, 34));
    // The first listing row stays blank, so no block left from before the clear is drawn.
    EXPECT_EQ(trimmed(window7_row(0, 3)), "");
}

// Twelve blocks: pages of five, the area scrolling on after each key.
class BlocksPaging : public blocks_test {
protected:
    // The base SetUp runs first, so the default map is there before the eight blocks are added.
    // They lie above it in memory and follow its four blocks in the listing as numbers 5 to 12.
    void SetUp() override {
        blocks_test::SetUp();
        for (int i = 0; i < 8; ++i) {
            const std::string name = "B" + std::to_string(i);
            ASSERT_EQ(memory().create_block(name, 0x100000 + 0x1000 * static_cast<std::uint32_t>(i), 4), st::ok);
            memory().find_block_by_name(name)->type = machine::block_ram;
        }
    }
};

// Twelve blocks make three waits: after block 5, after block 10 and after the end. The last two
// blocks scroll the area by two rows only, so the final view is B3 to B7 and not a page with just
// B6 and B7.
TEST_F(BlocksPaging, FiveBlocksAPageThenTheAreaScrollsOn) {
    type("xy");  // the two pages' keys
    press('z');  // View's own key
    EXPECT_EQ(ui::blocks_view_dialog(state), st::ok);
    ASSERT_EQ(waits.size(), 3u);
    // Page 1: the first five, the question below them.
    EXPECT_EQ(trimmed(window7_row(0, 3)), "VECT_EXC  000000  0003FF   ROM");
    EXPECT_EQ(trimmed(window7_row(0, 7)), "B0        100000  100003   RAM");
    EXPECT_EQ(trimmed(window7_row(0, 8)), "Press any key...");
    // Page 2: the area shows the five last listed, blocks 6 to 10.
    EXPECT_EQ(trimmed(window7_row(1, 3)), "B1        101000  101003   RAM");
    EXPECT_EQ(trimmed(window7_row(1, 7)), "B5        105000  105003   RAM");
    // The end: blocks 8 to 12, then View's own "Press any key...".
    EXPECT_EQ(trimmed(window7_row(2, 3)), "B3        103000  103003   RAM");
    EXPECT_EQ(trimmed(window7_row(2, 7)), "B7        107000  107003   RAM");
    EXPECT_EQ(trimmed(window7_row(2, 8)), "Press any key...");
    EXPECT_EQ(console.keys_left(), 0u);
}

// ESC at the page question ends the listing but not the dialog, which still waits for its own key.
// Hence two keys and two waits, with the first page still in place at the second.
TEST_F(BlocksPaging, EscStopsTheListing) {
    press(platform::key::esc);
    press('z');
    ui::blocks_view_dialog(state);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(trimmed(window7_row(1, 7)), "B0        100000  100003   RAM");  // no scrolling on
    EXPECT_EQ(trimmed(window7_row(1, 8)), "Press any key...");
    EXPECT_EQ(console.keys_left(), 0u);
}

// Names are padded to 8 characters, so one of 10 pushes the rest of its row two columns to the
// right, and the row is cut at column 34, in the middle of S_ROM. In the second name the tab is
// shown as a space, and the bytes 0x01 and 0xC3 as question marks.
TEST_F(BlocksView, ANameFromAFileNeverRunsOutOfTheWindow) {
    memory().clear();
    ASSERT_EQ(memory().create_block("ABCDEFGHIJ", 0x070000, 0x10), st::ok);
    memory().find_block_by_name("ABCDEFGHIJ")->type = machine::block_supervisor | machine::block_rom;
    ASSERT_EQ(memory().create_block("A\tB\x01\xC3", 0x080000, 0x10), st::ok);
    memory().find_block_by_name("A\tB\x01\xC3")->type = machine::block_ram;
    press('x');
    ui::blocks_view_dialog(state);
    EXPECT_EQ(window7_row(0, 3), " ABCDEFGHIJ  070000  07000F   S_RO");
    EXPECT_EQ(window7_row(0, 4), " A B??     080000  08000F   RAM   ");
    // The cut end of the long row must not wrap round and land further down.
    EXPECT_EQ(window7_row(0, 5), cells("", 1, 34));
    EXPECT_EQ(window7_row(0, 8), cells("         Press any key...", 1, 34));
}

// From the menu bar, in French: BLOCS Voir, then BLOCS Ajouter left with ESC.
TEST_F(BlocksView, TheMenuReachesTheDialogsInTheLanguageOfTheRun) {
    // Set before the main screen is drawn, so that the menu bar is in French when the letters b, v
    // and a are looked up in it.
    state.context.language = common::language::french;
    ui::draw_main_screen(state);
    const std::string before = platform::screen_dump(console.display());
    type("bv");
    press('x');
    // No second b: after View has closed, the BLOCS menu still takes the letter. ESC then leaves
    // the dialog, and Alt-X ends main_loop, without which the call below would not return.
    type("a");
    press(platform::key::esc);
    press(platform::key::alt_x);
    ui::main_loop(state);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown(" INFORMATIONS MÉMOIRE "));
    EXPECT_TRUE(was_shown(" NOM DÉBUT FIN TYPE "));
    EXPECT_TRUE(was_shown("Tapez une touche..."));
    EXPECT_TRUE(was_shown("--- AJOUT D'UN BLOC MÉMOIRE ---"));
    EXPECT_TRUE(was_shown("    Adresse initiale:"));
    // Above the menu bar the main screen is as it was.
    const std::string after = platform::screen_dump(console.display());
    for (int y = 1; y <= 21; ++y) EXPECT_EQ(dump_row(after, y), dump_row(before, y)) << y;
}

// ---------------------------------------------------------------- the catalog

TEST(BlocksCatalog, FourTextsEveryCharacterOnThePcScreenAndFitting) {
    // Goes through each text in each language, first for what holds for them all, then for the
    // width that each place on the screen allows.
    const auto rows = ui::block_dialogs_catalog();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t lang = 0; lang < common::language_count; ++lang) {
            std::string_view text = rows[row].text[lang];
            EXPECT_FALSE(text.empty()) << row << " " << lang;
            EXPECT_EQ(text.find('%'), std::string_view::npos) << row << " " << lang;
            // A status box row holds 76 characters; window 7 34, of which 25 from column 10.
            EXPECT_LE(common::character_count(text), 76u) << row << " " << lang;
            // The loop below eats text from the front, so the failure messages need a copy of the
            // whole.
            const std::string whole(text);
            while (!text.empty()) {
                std::size_t length = 1;
                const auto ch = platform::decode_utf8(text, length);
                ASSERT_TRUE(ch.has_value()) << whole;
                const auto byte = platform::unicode_to_cp437(*ch);
                // ASCII passes as it is. Other characters must have a CP437 byte that maps back to
                // the same character: É (U+00C9) gives 0x90, and 0x90 gives É. A one-way test
                // would accept a mere look-alike.
                EXPECT_TRUE(*ch < 0x80 || (byte && platform::cp437_to_unicode(*byte) == *ch)) << whole;
                // length is the number of bytes just decoded, 2 for an É, so the loop moves on by
                // whole characters.
                text.remove_prefix(length);
            }
        }
    }
    using ui::block_text;
    // Counts characters and not bytes, because an accented letter takes two bytes in UTF-8 but one
    // column on the screen.
    const auto width = [&](block_text row, std::size_t lang) {
        return common::character_count(rows[static_cast<std::size_t>(row)].text[lang]);
    };
    for (std::size_t lang = 0; lang < common::language_count; ++lang) {
        EXPECT_LE(width(block_text::information_title, lang), 32u);
        EXPECT_LE(width(block_text::listing_header, lang), 34u);
        // From column 10 of the window, 25 characters end exactly at column 34, its last one.
        EXPECT_LE(width(block_text::empty_memory, lang), 25u);
        EXPECT_LE(width(block_text::press_any_key, lang), 25u);
        EXPECT_LE(width(block_text::initial_prompt, lang), 33u);            // field ends before column 45
        // At 29 characters the prompt fills columns 45 to 73, which leaves 74 to 79 for the six
        // hex digits of an address.
        EXPECT_LE(width(block_text::end_prompt, lang), 29u);                // from column 45, field to 79
        EXPECT_LE(width(block_text::file_prompt, lang), 25u);               // 50 characters after it
        EXPECT_LE(width(block_text::type_prompt, lang), 74u);
        EXPECT_LE(width(block_text::destination_prompt, lang), 69u);
    }
}

}  // namespace
}  // namespace blocks_test
