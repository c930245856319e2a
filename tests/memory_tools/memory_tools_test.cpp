// The MEMORY tools: Fill, Copy, Move, Erase, Search, Replace and the byte
// editor, with their frames, prompts, messages and what they leave in memory.
#include "tests/memory_tools/memory_tools_fixture.h"

#include "platform/cp437.h"

namespace ui::testing {
namespace {

using common::language;
namespace st = common::status;

// The status box of a message, as a key wait's dump shows it.
std::string box(std::string_view message) {
    return "    " + std::string(message) + "\n    Press any key to continue...";
}

class memory_tools_dialogs : public memory_tools_test {
protected:
    // A RAM block RAM2 right after RAM: 029000-0290FF.
    void add_following_block() {
        ASSERT_EQ(memory().create_block("RAM2", 0x029000, 0x100), st::ok);
        memory().find_block(0x029000)->type = machine::block_ram;
    }
    // The attribute of the cell at (x, y) at key wait n.
    std::uint8_t attribute_at_wait(std::size_t n, int x, int y) const {
        return platform::cell_at(waits.screens().at(n), x, y).attribute;
    }
};

// --- Fill -----------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, FillShowsTheListingAndFillsAcrossFollowingBlocks) {
    add_following_block();
    type("028FF0\r029007\rAA\r");
    type("025000\r025000\r7f\r\x1b");
    EXPECT_EQ(memory_fill_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(bytes_at(0x028FF0, 0x18), std::string(0x18, '\xAA'));
    EXPECT_EQ(byte_at(0x029008), 0);
    EXPECT_EQ(byte_at(0x028FEF), 0);
    EXPECT_EQ(byte_at(ram), 0x7F);
    EXPECT_EQ(byte_at(ram + 1), 0);
    EXPECT_EQ(memory().blocks().size(), 5u);  // no block made or grown

    // The first wait: window 7's frame with the listing, the prompt at column 10.
    EXPECT_NE(row_at_wait(0, 1).find(" MEMORY INFORMATION "), std::string::npos);
    EXPECT_EQ(text_at_wait(0, 46, 2, 23), " NAME INIT. FINAL TYPE ");
    EXPECT_EQ(attribute_at_wait(0, 47, 2), 0x1B);
    EXPECT_EQ(text_at_wait(0, 46, 3, 33), " " + std::string(32, '-'));
    EXPECT_EQ(text_at_wait(0, 46, 4, 33), " VECT_EXC  000000  0003FF   ROM  ");
    EXPECT_EQ(text_at_wait(0, 46, 6, 33), " RAM2      029000  0290FF   RAM  ");
    EXPECT_EQ(text_at_wait(0, 46, 8, 33), " PORTS     060000  06005F   RAM  ");
    EXPECT_NE(row_at_wait(0, 22).find(" INITIALIZE MEMORY "), std::string::npos);
    EXPECT_EQ(row_at_wait(0, 24).substr(9, 17), "Initial address: ");
    // After the initial address: its page, the byte highlighted, and the end prompt at column 45.
    EXPECT_EQ(row_at_wait(7, 5).substr(0, 9), " 028FF0 |");
    EXPECT_EQ(attribute_at_wait(7, 11, 5), highlight_attribute);
    EXPECT_EQ(row_at_wait(7, 24).substr(44, 13), "End address: ");
    EXPECT_EQ(row_at_wait(14, 25).substr(9, 19), "ASCII code (hex): $");
    // After the fill the page at the initial address shows the new bytes.
    EXPECT_TRUE(seen(" 028FF0 | AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA |"));
    EXPECT_FALSE(state.main_screen_intact);
    EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(memory_tools_dialogs, FillRefusesBadRangesAndChangesNothing) {
    struct refusal {
        const char* keys;  // up to the message; Enter then takes the box, ESC ends
        std::string message;
    };
    const refusal cases[] = {
        {"001000\r", "Non assigned address !"},
        {"025010\r025000\r", "End address must be greater or equal than the initial one !"},
        {"028FF0\r029000\r", "Undefined memory between these limits"},
        {"03FFF0\r060000\r", "Undefined memory between these limits"},
    };
    put(ram, {1, 2, 3});
    const auto before = snapshot();
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        waits.clear();
        type(c.keys);
        type("\r\x1b");
        EXPECT_EQ(memory_fill_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_TRUE(seen(box(c.message)));
        EXPECT_EQ(snapshot(), before);
    }
    // Empty fields beep and start again.
    type("\r025000\r\r025000\r025001\r\r\x1b");
    EXPECT_EQ(memory_fill_dialog(state), st::ok);
    EXPECT_EQ(error_beeps(), 3);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(memory_tools_dialogs, TheListingWaitsAfterFiveBlocksAndScrolls) {
    add_following_block();
    ASSERT_EQ(memory().create_block("LAST", 0x070000, 0x10), st::ok);
    type("\r\x1b");  // a key for the listing, then ESC at the initial address
    EXPECT_EQ(memory_fill_dialog(state), st::ok);
    ASSERT_GE(waits.size(), 2u);
    EXPECT_EQ(text_at_wait(0, 55, 9, 16), "Press any key...");
    EXPECT_EQ(text_at_wait(0, 46, 8, 9), " PORTS   ");
    // The key scrolled the listing: the sixth block on the last row, the first gone.
    EXPECT_EQ(text_at_wait(1, 46, 4, 9), " RAM     ");
    EXPECT_EQ(text_at_wait(1, 46, 8, 33), " LAST      070000  07000F   *****");
    EXPECT_EQ(text_at_wait(1, 46, 9, 34), std::string(34, ' '));
    // ESC at the listing stops it there.
    waits.clear();
    type("\x1b\x1b");
    EXPECT_EQ(memory_fill_dialog(state), st::ok);
    EXPECT_EQ(text_at_wait(1, 46, 8, 9), " PORTS   ");
}

// --- Copy -----------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, CopyCopiesAndOpensTheDisplay) {
    put_text(ram, "HELLO");
    type("025000\r025004\r026000\r\x1b");
    EXPECT_EQ(memory_copy_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(bytes_at(0x026000, 6), std::string("HELLO\0", 6));
    EXPECT_EQ(row_at_wait(0, 24).substr(4, 17), "Initial address: ");
    EXPECT_EQ(row_at_wait(7, 24).substr(44, 13), "End address: ");
    EXPECT_EQ(row_at_wait(14, 25).substr(6, 21), "Destination address: ");
    // The full display at the initial address, its keys in window 2.
    const std::string& shown = waits.dumps().back();
    EXPECT_NE(shown.find(" 025000 | 48 45 4C 4C 4F 00"), std::string::npos);
    EXPECT_NE(shown.find("PGUP: Last screen"), std::string::npos);
}

TEST_F(memory_tools_dialogs, CopyCutAtTheEndOfItsBlockGivesItsStatus) {
    for (std::uint32_t a = 0x028FF0; a <= ram_last; ++a) put(a, {0x11});
    type("028FF0\r02900F\r025000\r");
    EXPECT_EQ(memory_copy_dialog(state), st::copy_incomplete);
    EXPECT_EQ(bytes_at(ram, 17), std::string(16, '\x11') + std::string(1, '\0'));
    // A source in no block: its status, nothing copied.
    const auto before = snapshot();
    type("001000\r001010\r025000\r");
    EXPECT_EQ(memory_copy_dialog(state), st::source_in_no_block);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(memory_tools_dialogs, CopyRefusesBadAddressesAndChangesNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"025010\r025000\r", "End address must be greater or equal than the initial one !"},
        {"025000\r025010\r001000\r", "Destination address doesn't belong to any block !"},
        {"025000\r025010\r025000\r", "The block can't be copied over itself !"},
    };
    put_text(ram, "DATA");
    const auto before = snapshot();
    for (const auto& [keys, message] : cases) {
        SCOPED_TRACE(message);
        waits.clear();
        type(keys);
        type("\r\x1b");
        EXPECT_EQ(memory_copy_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_TRUE(seen(box(message)));
        EXPECT_EQ(snapshot(), before);
    }
}

// --- Move -----------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, MoveRotatesInsideABlockAndErasesAcrossBlocks) {
    put_text(ram, "ABCDEF");
    type("025000\r025001\r025004\r\x1b");
    EXPECT_EQ(memory_move_dialog(state), st::ok);
    EXPECT_EQ(bytes_at(ram, 6), "CDEFAB");
    EXPECT_EQ(row_at_wait(14, 25).substr(5, 21), "Destination address: ");
    EXPECT_NE(waits.dumps().back().find(" 025000 | 43 44 45 46 41 42"), std::string::npos);

    // Into STACK: copied there, and the source closes up inside RAM with zeros at its end.
    put(ram_last, {0x77});
    type("025000\r025003\r03FE00\r\x1b");
    EXPECT_EQ(memory_move_dialog(state), st::ok);
    EXPECT_EQ(bytes_at(stack, 4), "CDEF");
    EXPECT_EQ(bytes_at(ram, 3), std::string("AB\0", 3));
    EXPECT_EQ(byte_at(ram_last - 4), 0x77);
    EXPECT_EQ(bytes_at(ram_last - 3, 4), std::string(4, '\0'));
}

TEST_F(memory_tools_dialogs, MoveRefusesWhatItCannotDoWholeAndChangesNothing) {
    add_following_block();
    const std::pair<const char*, std::string> cases[] = {
        {"001000\r", "Non assigned address !"},
        {"025000\r025000\r", "End address must be greater than initial one !"},
        {"028FF0\r029001\r", "End address is not in the same block than the initial one !"},
        {"025000\r0250FF\r001000\r", "Non assigned address !"},
        {"025000\r0250FF\r028F80\r", "Imposible memory movement !"},  // runs out of RAM
        {"025000\r0250FF\r03FF80\r", "Imposible memory movement !"},  // runs out of STACK
        {"029000\r029005\r028FFD\r", "Imposible memory movement !"},  // onto its own bytes from another block
    };
    put_text(ram, "SOURCE");
    put_text(0x029000, "RAM2");
    const auto before = snapshot();
    for (const auto& [keys, message] : cases) {
        SCOPED_TRACE(keys);
        waits.clear();
        type(keys);
        type("\r\x1b");
        EXPECT_EQ(memory_move_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_TRUE(seen(box(message)));
        EXPECT_EQ(snapshot(), before);
    }
    // From STACK over the boundary of RAM and RAM2, which follow on: moved whole.
    put_text(stack, "STACKED");
    type("03FE00\r03FE06\r028FFD\r\x1b");
    EXPECT_EQ(memory_move_dialog(state), st::ok);
    EXPECT_EQ(bytes_at(0x028FFD, 7), "STACKED");
    EXPECT_EQ(byte_at(stack), 0);
}

// --- Erase ----------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, EraseClosesUpTheBlockAfterTheConfirmation) {
    put_text(ram, "ABCDEF");
    put(ram_last - 1, {0x55, 0x66});
    type("025001\r025002\rn");  // no: the dialog again
    type("025001\r025002\ry\x1b");
    EXPECT_EQ(memory_erase_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(bytes_at(ram, 5), std::string("ADEF\0", 5));
    EXPECT_EQ(bytes_at(ram_last - 3, 4), std::string("\x55\x66\0\0", 4));
    EXPECT_EQ(times_seen("    Limit confirmation (Y/N)?"), 2);
    EXPECT_NE(waits.dumps().back().find(" 025000 | 41 44 45 46 00"), std::string::npos);
}

TEST_F(memory_tools_dialogs, EraseRefusesBadRangesAndChangesNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"001000\r", "Non assigned address !"},
        {"025010\r025000\r", "End address must be greater or equal than the initial one !"},
        {"028FF0\r03FE00\r", "End address is not in the same block than the initial one !"},
    };
    put_text(ram, "KEEP");
    const auto before = snapshot();
    for (const auto& [keys, message] : cases) {
        SCOPED_TRACE(message);
        waits.clear();
        type(keys);
        type("\r\x1b");
        EXPECT_EQ(memory_erase_dialog(state), st::ok);
        EXPECT_TRUE(seen(box(message)));
        EXPECT_EQ(snapshot(), before);
    }
    // ESC at the confirmation ends without change.
    type("025000\r025001\r\x1b");
    EXPECT_EQ(memory_erase_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(snapshot(), before);
}

// --- Search ---------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, AsciiSearchIgnoresCaseAndGoesOnFromMatchToMatch) {
    put_text(0x025100, "xxABCxxabc");
    put_text(0x03FE10, "Abc");
    type("aabc\r025000\ryyy\r");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    // The mode question on the last row, the ASCII title, the bracketed field at column 23.
    EXPECT_EQ(row_at_wait(0, 25).substr(0, 37), "    Search in ASCII or in Hex (A/H)? ");
    EXPECT_NE(row_at_wait(1, 22).find(" SEARCH STRING (ASCII) "), std::string::npos);
    EXPECT_EQ(row_at_wait(1, 24).substr(4, 41), "  Enter string : [                      ]");
    EXPECT_EQ(row_at_wait(4, 24).substr(4, 41), "  Enter string : [abc                   ]");
    // The three matches, each on its page with its first byte highlighted.
    const std::size_t first = first_wait_with("Searching further (Y/N)?");
    ASSERT_LT(first + 2, waits.size());
    EXPECT_EQ(row_at_wait(first, 5).substr(0, 9), " 025100 |");
    EXPECT_EQ(attribute_at_wait(first, 11 + 3 * 2, 5), highlight_attribute);
    EXPECT_EQ(attribute_at_wait(first + 1, 11 + 3 * 7, 5), highlight_attribute);
    EXPECT_EQ(row_at_wait(first + 2, 5).substr(0, 9), " 03FE10 |");
    EXPECT_EQ(attribute_at_wait(first + 2, 11, 5), highlight_attribute);
    EXPECT_TRUE(seen(box("String NOT found")));
}

TEST_F(memory_tools_dialogs, HexSearchFromAGapStartsAtTheNextBlock) {
    put(0x03FE20, {0x12, 0x34, 0x56});
    put(0x000200, {0x12, 0x34, 0x56});  // before the start: never found
    type("H123456\r000500\rn");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen(" SEARCH STRING (HEX) "));
    const std::size_t found = first_wait_with("Searching further (Y/N)?");
    ASSERT_LT(found, waits.size());
    EXPECT_EQ(row_at_wait(found, 5).substr(0, 21), " 03FE20 | 12 34 56 00");
    EXPECT_FALSE(seen("String NOT found"));
    // The hexadecimal field takes hexadecimal digits only.
    console.clear_records();
    type("hG\x1b");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1);
}

TEST_F(memory_tools_dialogs, SearchMessagesAndAnswers) {
    // Nothing to find.
    type("azzz\r025000\r\r");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_TRUE(seen(box("String NOT found")));
    EXPECT_EQ(console.keys_left(), 0u);
    // A start after every block: the message, then the dialog again (ESC at the mode).
    waits.clear();
    type("aabc\r070000\r\r\x1b");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_TRUE(seen(box("Initial address out of assigned memory")));
    EXPECT_EQ(console.keys_left(), 0u);
    // Keys outside the mode table beep; an empty string beeps and is asked again.
    console.clear_records();
    type("xa\r\x1b");
    EXPECT_EQ(memory_search_dialog(state), st::ok);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_EQ(console.keys_left(), 0u);
}

// --- Replace --------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, ReplaceAllWithStarAsksOnceAndReachesRomToo) {
    put_text(0x000100, "abc");  // VECT_EXC, a ROM block
    put_text(0x025010, "ABC");
    put_text(0x025020, "aBc");
    put_text(0x03FE00, "abc");
    type("aabc\rXYZ\r000000\r*\r");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    for (std::uint32_t a : {0x000100u, 0x025010u, 0x025020u, 0x03FE00u}) EXPECT_EQ(bytes_at(a, 3), "XYZ") << a;
    EXPECT_EQ(times_seen("Replace (Y=yes  N=no  *=All  S=stop)?"), 1);
    EXPECT_TRUE(seen(box("String NOT found")));
    // The fields: both bracketed on row 3, the title of the mode, "String found" with the question.
    EXPECT_NE(row_at_wait(1, 22).find(" SEARCH AND REPLACE (ASCII) "), std::string::npos);
    const std::size_t asked = first_wait_with("Replace (Y=yes");
    ASSERT_LT(asked, waits.size());
    EXPECT_EQ(row_at_wait(asked, 24).substr(4, 68),
              "Replace:    [abc                  ]     by:  [XYZ                  ]");
    EXPECT_EQ(row_at_wait(asked, 23).substr(4, 12), "String found");
    EXPECT_EQ(row_at_wait(asked, 5).substr(0, 9), " 000100 |");
}

TEST_F(memory_tools_dialogs, ReplaceAnswersYesNoAndStop) {
    for (std::uint32_t a : {0x025000u, 0x025010u, 0x025020u}) put_text(a, "ab");
    type("aab\rcd\r025000\rYnS");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(bytes_at(0x025000, 2), "cd");
    EXPECT_EQ(bytes_at(0x025010, 2), "ab");
    EXPECT_EQ(bytes_at(0x025020, 2), "ab");
    EXPECT_FALSE(seen("String NOT found"));  // stopped before the end
    // In Catalan S is yes and P stops.
    state.context.language = language::catalan;
    type("aab\rcd\r025010\rsp");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_EQ(bytes_at(0x025010, 2), "cd");
    EXPECT_EQ(bytes_at(0x025020, 2), "ab");
    EXPECT_TRUE(seen("Substituir (S=sí  N=no  *=Tots  P=para)?"));
}

TEST_F(memory_tools_dialogs, ReplaceInHexAndItsRefusals) {
    put(0x025008, {0x12, 0x34, 0x12, 0x34});
    type("h1234\rABCD\r025000\r*\r");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_EQ(byte_at(0x025008), 0xAB);
    EXPECT_EQ(byte_at(0x02500B), 0xCD);
    // Strings of different lengths: the message and the dialog again; nothing changed.
    const auto before = snapshot();
    waits.clear();
    type("aabc\rXY\r\r\x1b");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_TRUE(seen(box("Both strings must be the same length !")));
    type("aabc\rXYZ\r070000\r\r\x1b");
    EXPECT_EQ(memory_replace_dialog(state), st::ok);
    EXPECT_TRUE(seen(box("Initial address out of assigned memory")));
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(snapshot(), before);
}

// --- the byte editor ------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, TheByteEditorWritesKeepsAndAdvances) {
    put(ram, {0x10, 0x99, 0x30});
    type("025000\r41\r\r43\r\x1b");
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(byte_at(ram), 0x41);
    EXPECT_EQ(byte_at(ram + 1), 0x99);  // an empty answer keeps the byte
    EXPECT_EQ(byte_at(ram + 2), 0x43);
    EXPECT_EQ(byte_at(ram + 3), 0);
    EXPECT_NE(row_at_wait(0, 22).find(" MEMORY EDIT "), std::string::npos);
    EXPECT_EQ(row_at_wait(0, 24).substr(4, 9), "Address: ");
    // The byte at 025001: its address, contents and field on rows 3 and 4, highlighted on its page.
    const std::size_t second = first_wait_with("Contents: $99");
    ASSERT_LT(second, waits.size());
    EXPECT_EQ(row_at_wait(second, 24).substr(4, 15), "Address: 025001");
    EXPECT_EQ(row_at_wait(second, 25).substr(4, 34), "Contents: $99       Replace by: $ ");
    EXPECT_EQ(row_at_wait(second, 5).substr(0, 16), " 025000 | 41 99 ");
    EXPECT_EQ(attribute_at_wait(second, 14, 5), highlight_attribute);
}

TEST_F(memory_tools_dialogs, TheByteEditorChangesRomAndStopsWhereMemoryEnds) {
    type("000010\r5A\r\x1b");
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_EQ(byte_at(0x000010), 0x5A);
    // The last byte of RAM: written, then the address leaves the mapped memory.
    waits.clear();
    type("028FFF\r11\r\r");
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(byte_at(ram_last), 0x11);
    EXPECT_TRUE(seen(box("Non assigned address !")));
    // Into a block that follows on, the editor goes on.
    add_following_block();
    waits.clear();
    type("028FFF\r22\r33\r\x1b");
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_EQ(byte_at(0x029000), 0x33);
    EXPECT_FALSE(seen("Non assigned address !"));
    // The last address of the space: nothing follows it.
    ASSERT_EQ(memory().create_block("TOP", 0xFFFFF0, 0x10), st::ok);
    waits.clear();
    type("FFFFFF\r\r\r");
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_TRUE(seen(box("Non assigned address !")));
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(memory_tools_dialogs, TheByteEditorAsksAgainForAnAddressInNoBlock) {
    const auto before = snapshot();
    type("001000\r\r\r\x1b");  // the message, an empty field (a beep), ESC
    EXPECT_EQ(memory_edit_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen(box("Non assigned address !")));
    EXPECT_EQ(error_beeps(), 1);
    EXPECT_EQ(snapshot(), before);
}

// --- every tool -----------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, EscInAnyFieldLeavesMemoryAsItWas) {
    using dialog = common::status_code (*)(voskar_state&);
    struct escape_case {
        const char* name;
        dialog run;
        const char* keys;  // ending with ESC in some field
    };
    const escape_case cases[] = {
        {"fill at the end", memory_fill_dialog, "025000\r\x1b"},
        {"fill at the value", memory_fill_dialog, "025000\r025010\r\x1b"},
        {"copy at the destination", memory_copy_dialog, "025000\r025010\r\x1b"},
        {"move at the destination", memory_move_dialog, "025000\r025010\r\x1b"},
        {"erase at the end", memory_erase_dialog, "025000\r\x1b"},
        {"search at the mode", memory_search_dialog, "\x1b"},
        {"search at the address", memory_search_dialog, "aABC\r\x1b"},
        {"replace at the second string", memory_replace_dialog, "aABC\r\x1b"},
        {"edit at the first byte", memory_edit_dialog, "025000\r\x1b"},
        {"view at the address", memory_view_dialog, "\x1b"},
    };
    put_text(ram, "ABCDEFGH");
    const auto before = snapshot();
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.keys);
        EXPECT_EQ(c.run(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(row(24), std::string(80, ' '));  // window 2 cleared
    }
}

// --- the texts ------------------------------------------------------------------------------

TEST_F(memory_tools_dialogs, EveryTextHasFourLanguagesInCodePage437AndFitsItsPlace) {
    for (const auto catalog : {memory_tools_catalog(), memory_display_catalog()}) {
        for (std::size_t r = 0; r < catalog.size(); ++r) {
            const auto& texts = catalog[r].text;
            const std::string english = platform::utf8_to_cp437(texts[2]);
            for (std::string_view t : texts) {
                ASSERT_FALSE(t.empty()) << r;
                // Every character is one the PC's screen shows, and a message fits the status box.
                const std::string shown = platform::utf8_to_cp437(t);
                EXPECT_EQ(platform::cp437_to_utf8(shown), t);
                EXPECT_LE(shown.size(), 76u) << t;
                // A bracketed field keeps its English width and its closing bracket.
                if (english.find('[') != std::string::npos) {
                    EXPECT_EQ(shown.size() - shown.find('['), english.size() - english.find('[')) << t;
                    EXPECT_EQ(shown.back(), ']') << t;
                }
                // The column titles stand over the columns of the dump rows; the header's
                // labels end before the column of their value.
                const std::size_t room = english.starts_with(" -ADDR.--") ? english.size()
                                         : english == "BLOCK: "          ? 10
                                         : english == "INITIAL ADDR. : " ? 16
                                                                         : 76;
                EXPECT_LE(shown.size(), room) << t;
                if (english.starts_with(" -ADDR.--")) {
                    EXPECT_EQ(shown.size(), english.size()) << t;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ui::testing
