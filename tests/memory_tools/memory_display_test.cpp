// The memory display: dump rows, the page the tools show, the paging rules of
// the full display across gaps and at the ends of memory, and MEMORY View.
#include "tests/memory_tools/memory_tools_fixture.h"

#include "simulator/ui/main_screen.h"
#include "simulator/ui/menu.h"

namespace ui::testing {
namespace {

using common::language;

std::string display_text(int row) {
    return std::string(common::message(memory_display_catalog(), static_cast<std::size_t>(row), language::english));
}

class memory_display_test : public memory_tools_test {
protected:
    // Window 1 of the display current, in its attribute.
    void open_window_1() { open_window(state.context, 1, no_frame, ""); }
};

TEST_F(memory_display_test, DumpRowsShowBytesCharactersAndUnmappedAddresses) {
    put(ram, {0x41, 0x42, 0x0D, 0x80, 0x0E});
    open_window_1();
    ASSERT_EQ(memory_rows(state, 0x024FF8, 32, 16), common::status::ok);
    EXPECT_EQ(row(5), " 024FF8 | -- -- -- -- -- -- -- -- 41 42 0D 80 0E 00 00 00 |         AB.Ç♫...    ");
    EXPECT_EQ(row(6), " 025008 | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | ................    ");
    EXPECT_EQ(row(7), std::string(80, ' '));
    // The bars at high intensity, the rest in the window's attribute.
    EXPECT_EQ(attribute_at(2, 5), 0x02);
    EXPECT_EQ(attribute_at(9, 5), 0x0A);
    EXPECT_EQ(attribute_at(11, 5), 0x02);
    EXPECT_EQ(attribute_at(59, 5), 0x0A);
    EXPECT_EQ(attribute_at(69, 5), 0x02);
}

TEST_F(memory_display_test, DumpRowsStayInTheirWindowAndInTheAddressSpace) {
    // A narrow window with rows of 4: only what fits is written, and never past its rows.
    platform::set_window(console.display(), {11, 3, 40, 4});
    ASSERT_EQ(memory_rows(state, ram, 16, 4), common::status::ok);
    EXPECT_EQ(text_at(10, 3, 32), "  025000 | 00 00 00 00 | ....   ");
    EXPECT_EQ(text_at(11, 4, 30), " 025004 | 00 00 00 00 | ....  ");
    EXPECT_EQ(row(5), std::string(80, ' '));
    // Bytes past FFFFFF: 22 and nothing drawn.
    open_window_1();
    EXPECT_EQ(memory_rows(state, 0xFFFFF8, 16, 16), common::status::end_address_overflow);
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_EQ(memory_rows(state, 0xFFFFF0, 16, 16), common::status::ok);
    EXPECT_EQ(text_at(1, 5, 9), " FFFFF0 |");
}

TEST_F(memory_display_test, ThePageNamesTheBlockOrTheGapAndHighlightsTheByte) {
    struct page_case {
        std::uint32_t address;
        std::string name, type, first, last, first_row;
    };
    ASSERT_EQ(memory().create_block("TOP", 0xFFFF00, 0x100), common::status::ok);
    memory().find_block(0xFFFF00)->type = machine::block_supervisor | machine::block_rom;
    const page_case cases[] = {
        {0x025013, "RAM       ", "RAM  ", "025000", "028FFF", " 025010 | 00"},
        {0x000010, "VECT_EXC  ", "ROM  ", "000000", "0003FF", " 000010 | 00"},
        {0x000500, "NOT ASSIG.", "-----", "000400", "024FFF", " 000500 | --"},
        {0x060060, "NOT ASSIG.", "-----", "060060", "FFFEFF", " 060060 | --"},
        {0xFFFFFF, "TOP       ", "S_ROM", "FFFF00", "FFFFFF", " FFFFF0 | 00"},
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.first_row);
        state.main_screen_intact = true;
        show_memory_page(state, c.address);
        EXPECT_FALSE(state.main_screen_intact);
        EXPECT_EQ(text_at(4, 1, 20), "BLOCK:    " + c.name);
        EXPECT_EQ(text_at(47, 1, 18), "MEMORY TYPE: " + c.type);
        EXPECT_EQ(text_at(4, 2, 22), "INITIAL ADDR. : " + c.first);
        EXPECT_EQ(text_at(48, 2, 20), "FINAL ADDR. : " + c.last);
        EXPECT_EQ(row(4).substr(0, 73), " -ADDR.-- --------------- MEMORY (HEX) ----------------- ---- ASCII -----");
        EXPECT_EQ(text_at(1, 5, 12), c.first_row);
        // The byte of the address: its two digits and its character, nothing else.
        const int column = static_cast<int>(c.address & 0xF);
        EXPECT_EQ(attribute_at(11 + 3 * column, 5), highlight_attribute);
        EXPECT_EQ(attribute_at(12 + 3 * column, 5), highlight_attribute);
        EXPECT_EQ(attribute_at(13 + 3 * column, 5), 0x02);
        EXPECT_EQ(attribute_at(61 + column, 5), highlight_attribute);
        EXPECT_EQ(attribute_at(11 + 3 * ((column + 1) % 16), 5), 0x02);
    }
    // The last page of the space ends at FFFFFF: the rows after it stay blank.
    EXPECT_EQ(row(6), std::string(80, ' '));
    // A page holds 17 rows.
    show_memory_page(state, ram);
    EXPECT_EQ(text_at(1, 21, 9), " 025100 |");
}

TEST_F(memory_display_test, AnEmptyMapIsOneGap) {
    memory().clear();
    show_memory_page(state, 0x1000);
    EXPECT_EQ(text_at(14, 1, 10), "NOT ASSIG.");
    EXPECT_EQ(text_at(20, 2, 6), "000000");
    EXPECT_EQ(text_at(62, 2, 6), "FFFFFF");
}

// The paging rules on the default map (blocks end at 0003FF, 028FFF, 03FFFF and
// 06005F) with a block TOP at FFFF00-FFFFFF where a case needs the end of the space.
TEST_F(memory_display_test, PagingRules) {
    enum class move { first, next, previous };
    struct paging_case {
        const char* name;
        move what;
        std::uint32_t from;
        bool top;               // TOP block defined
        std::uint32_t start;    // when no message
        std::uint32_t shown;
        std::string message;    // "" when the move is taken
    };
    const paging_case cases[] = {
        {"open in a block", move::first, 0x025013, false, 0x025010, 0x025013, ""},
        {"open in a gap", move::first, 0x000500, false, 0x000500, 0x000500, ""},
        {"open after the last block", move::first, 0x060060, false, 0, 0, "The remaining memory is empty !"},
        {"open where a page passes FFFFFF", move::first, 0xFFFF00, true, 0, 0, "Excessive space !"},
        {"open on the last page", move::first, 0xFFFEF0, true, 0xFFFEF0, 0xFFFEF0, ""},
        {"next inside a block", move::next, 0x025000, false, 0x025110, 0x025110, ""},
        {"next into the end of a block", move::next, 0x028E00, false, 0x028F10, 0x028F10, ""},
        {"next over the gap to STACK", move::next, 0x028F00, false, 0x03FE00, 0x03FE00, ""},
        {"next over the gap to PORTS", move::next, 0x03FF00, false, 0x060000, 0x060000, ""},
        {"next after the last block", move::next, 0x060000, false, 0, 0, "Next memory is empty !"},
        {"next stops at the last page", move::next, 0xFFFE00, true, 0xFFFEF0, 0xFFFF00, ""},
        {"next onto a page near the end", move::next, 0xFFFD00, true, 0xFFFE10, 0xFFFF00, ""},
        {"next from a gap page onto a block", move::next, 0x024E00, false, 0x024F10, 0x025000, ""},
        {"previous inside a block", move::previous, 0x025110, false, 0x025000, 0x025000, ""},
        {"previous over the gap to RAM's end", move::previous, 0x03FE00, false, 0x028EF0, 0x028EF0, ""},
        {"previous over the gap to VECT_EXC", move::previous, 0x025000, false, 0x0002F0, 0x0002F0, ""},
        {"previous from near 0", move::previous, 0x000100, false, 0x000000, 0x000000, ""},
        {"previous at 0", move::previous, 0x000000, false, 0, 0, "No more memory available !"},
    };
    for (const paging_case& c : cases) {
        SCOPED_TRACE(c.name);
        memory().clear();
        create_default_memory_map(state);
        if (c.top) {
            ASSERT_EQ(memory().create_block("TOP", 0xFFFF00, 0x100), common::status::ok);
        }
        const page_move m = c.what == move::first  ? first_page(memory(), c.from)
                            : c.what == move::next ? next_page(memory(), c.from)
                                                   : previous_page(memory(), c.from);
        if (c.message.empty()) {
            EXPECT_EQ(m.message, 0) << display_text(m.message);
            EXPECT_EQ(m.start, c.start);
            EXPECT_EQ(m.shown, c.shown);
        } else {
            EXPECT_EQ(display_text(m.message), c.message);
        }
    }
    memory().clear();
    EXPECT_EQ(display_text(first_page(memory(), 0).message), "Empty memory !");
    EXPECT_EQ(display_text(next_page(memory(), 0).message), "Next memory is empty !");
    EXPECT_EQ(display_text(previous_page(memory(), 0x1000).message), "No more memory available !");
}

TEST_F(memory_display_test, ViewPagesAcrossTheGapAndBack) {
    put(0x028FFF, {0x5A});
    put(stack, {0x53});
    type("028F00\r");
    press({key::page_down, key::page_up, key::page_up, platform::key_for_character('x'), key::esc});
    EXPECT_EQ(memory_view_dialog(state), common::status::ok);
    ASSERT_EQ(waits.size(), 7u + 5u);  // six digits and Enter, then the display's five keys
    // The address prompt, then the first page with the key rows and the DUMP title.
    EXPECT_EQ(row_at_wait(0, 24).substr(0, 21), "    Initial address: ");
    const std::size_t opened = 7;
    EXPECT_EQ(row_at_wait(opened, 5).substr(0, 12), " 028F00 | 00");
    EXPECT_EQ(row_at_wait(opened, 20).substr(0, 9), " 028FF0 |");
    EXPECT_EQ(row_at_wait(opened, 20).substr(55, 3), "5A ");
    EXPECT_EQ(row_at_wait(opened, 21).substr(0, 12), " 029000 | --");
    EXPECT_NE(row_at_wait(opened, 22).find(" DUMP "), std::string::npos);
    EXPECT_EQ(row_at_wait(opened, 24), "    PGUP: Last screen   PGDN: Next screen   ESC: Quit                           ");
    EXPECT_EQ(row_at_wait(opened, 25), "    Alt-S: Save screen   Alt-V: Screen viewing                                  ");
    EXPECT_EQ(platform::cell_at(waits.screens()[opened], 5, 24).attribute, 0x0A);   // key name
    EXPECT_EQ(platform::cell_at(waits.screens()[opened], 11, 24).attribute, 0x02);  // its text
    // PGDN jumped over the gap to STACK; PGUP came back to the page ending with RAM's last row.
    EXPECT_EQ(row_at_wait(opened + 1, 5).substr(0, 12), " 03FE00 | 53");
    EXPECT_EQ(row_at_wait(opened + 1, 1).substr(13, 10), "STACK     ");
    EXPECT_EQ(row_at_wait(opened + 2, 5).substr(0, 9), " 028EF0 |");
    EXPECT_EQ(row_at_wait(opened + 2, 21).substr(0, 9), " 028FF0 |");
    EXPECT_EQ(row_at_wait(opened + 3, 5).substr(0, 9), " 028DE0 |");
    EXPECT_EQ(error_beeps(), 1);  // the 'x'
    EXPECT_FALSE(state.main_screen_intact);
    EXPECT_EQ(row(24), std::string(80, ' '));  // window 2 cleared at the end
}

TEST_F(memory_display_test, ViewShowsItsPagingMessagesAndStays) {
    type("060000\r");
    press({key::page_down, key::enter, key::page_up, key::page_up, key::esc});
    EXPECT_EQ(memory_view_dialog(state), common::status::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen("    Next memory is empty !\n    Press any key to continue..."));
    // After the message the same page is there; PGUP goes back to STACK.
    EXPECT_EQ(row_at_wait(9, 5).substr(0, 9), " 060000 |");
    EXPECT_EQ(row_at_wait(10, 5).substr(0, 9), " 03FEF0 |");  // the page ending with STACK's last row
}

TEST_F(memory_display_test, ViewRefusesAddressesWithNothingToShowAndAsksAgain) {
    struct refusal {
        const char* address;
        bool empty_map;
        std::string message;
    };
    const refusal cases[] = {
        {"070000\r", false, "The remaining memory is empty !"},
        {"FFFFF0\r", false, "The remaining memory is empty !"},
        {"1000\r", true, "Empty memory !"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.empty_map) memory().clear();
        waits.clear();
        type(c.address);
        press({key::enter, key::esc});  // the status box, then ESC at the prompt asked again
        EXPECT_EQ(memory_view_dialog(state), common::status::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_TRUE(seen("    " + c.message + "\n    Press any key to continue..."));
        EXPECT_NE(waits.dumps().back().find("    Initial address:"), std::string::npos);  // asked again
    }
    // An empty field beeps and asks again.
    press({key::enter, key::esc});
    EXPECT_EQ(memory_view_dialog(state), common::status::ok);
    EXPECT_EQ(error_beeps(), 1);
}

TEST_F(memory_display_test, ViewCallsTheCameraAndRedrawsThePage) {
    type("025000\r");
    // Alt-S: memory 1, Enter, yes; Alt-V: memory 1, Enter, ESC back to the page; ESC leaves.
    press({key::alt_s, platform::key_for_character('1'), key::enter, platform::key_for_character('y'),
           key::alt_v, platform::key_for_character('1'), key::enter, key::esc, key::esc});
    EXPECT_EQ(memory_view_dialog(state), common::status::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    // The capture holds the page as it was shown, and the page came back after the view.
    std::string captured_row;
    for (int x = 0; x < 9; ++x)
        captured_row += static_cast<char>(state.screen_memories[0][static_cast<std::size_t>(4 * 80 + x)].character);
    EXPECT_EQ(captured_row, " 025000 |");
    EXPECT_EQ(row_at_wait(waits.size() - 1, 5).substr(0, 9), " 025000 |");
}

TEST_F(memory_display_test, LeavingMemoryAfterViewPutsTheMainScreenBack) {
    draw_main_screen(state);
    const platform::screen before = console.display();
    // MAIN -> MEMORY, View at 025000, ESC closes the display, ESC back to MAIN, Alt-X.
    press({platform::key_for_character('m'), platform::key_for_character('v')});
    type("025000\r");
    press({key::esc, key::esc, key::alt_x});
    main_loop(state);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen(" 025000 | 00 00"));
    EXPECT_TRUE(state.main_screen_intact);
    for (int y = 1; y <= 21; ++y) EXPECT_EQ(row(y), platform::row_text(before, y)) << y;
}

}  // namespace
}  // namespace ui::testing
