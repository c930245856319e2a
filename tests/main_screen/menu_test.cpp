// The menu bar: its drawing, the keys, the hot keys, ESC targets, Alt-X and
// the MEMORY menu's saved screen.
#include "simulator/ui/menu.h"

#include <gtest/gtest.h>

#include <set>

#include "common/catalog.h"
#include "main_screen_fixture.h"
#include "toolkit/toolkit.h"

namespace main_screen_test {
namespace {

namespace key = platform::key;
using common::language;

class menu_bar : public main_screen_test {
protected:
    // Runs the menu from a menu with the keys; its result.
    int run_from(std::uint8_t menu, std::initializer_list<platform::key_code> keys) {
        state.current_menu = menu;
        con.push_keys(keys);
        return ui::run_menu(state);
    }
};

TEST_F(menu_bar, english_main_bar_title_items_highlight_and_help) {
    EXPECT_EQ(run_from(ui::main_menu, {key::alt_x}), ui::leave_program);
    const std::string bar = "MAIN:     Execution  Memory  Regs.  Ports  Blocks  System  Camera  ";
    EXPECT_EQ(text_at(1, 24, 80), bar + std::string(80 - bar.size(), ' '));
    EXPECT_EQ(text_at(1, 25, 20), "Program execution.  ");
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(attribute_at(x, 24), 12) << x;
    for (int x = 11; x <= 19; ++x) EXPECT_EQ(attribute_at(x, 24), 0x60) << x;   // Execution
    EXPECT_EQ(attribute_at(20, 24), 15);                                      // its two blanks
    EXPECT_EQ(attribute_at(21, 24), 15);
    for (int x = 22; x <= 27; ++x) EXPECT_EQ(attribute_at(x, 24), 15) << x;    // Memory
}

TEST_F(menu_bar, catalan_title_longer_than_ten_columns_pushes_the_items) {
    start(language::catalan);
    EXPECT_EQ(run_from(ui::main_menu, {key::right, key::alt_x}), ui::leave_program);
    EXPECT_EQ(text_at(1, 24, 51), "PRINCIPAL: Execució  Memòria  Regs.  Ports  Blocs  ");
    for (int x = 1; x <= 11; ++x) EXPECT_EQ(attribute_at(x, 24), 12) << x;
    EXPECT_EQ(attribute_at(12, 24), 15);                                       // Execució, no longer highlighted
    for (int x = 22; x <= 28; ++x) EXPECT_EQ(attribute_at(x, 24), 0x60) << x;  // Memòria
    EXPECT_EQ(text_at(1, 25, 21), "Funcions de memòria. ");
}

TEST_F(menu_bar, hot_keys_take_the_first_item_with_the_letter) {
    struct row {
        language lang;
        std::uint8_t menu;
        char typed;
        int action;                // what run_menu gives
        std::uint8_t menu_after;   // the menu it leaves current
    };
    const row rows[] = {
        {language::english, ui::memory_menu, 'm', 9, ui::memory_menu},   // Modify, never Move
        {language::english, ui::memory_menu, 'M', 9, ui::memory_menu},
        {language::english, ui::blocks_menu, 'm', 30, ui::blocks_menu},  // the only M of BLOCKS
        {language::spanish, ui::system_menu, 'e', 18, ui::system_menu},  // Escribe
        {language::french, ui::camera_menu, 'c', 38, ui::camera_menu},   // Capturer
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, r.typed) + " in menu " + std::to_string(r.menu));
        start(r.lang);
        EXPECT_EQ(run_from(r.menu, {k(r.typed)}), r.action);
        EXPECT_EQ(state.current_menu, r.menu_after);
    }
}

TEST_F(menu_bar, catalan_e_in_memory_opens_the_assembler_never_erases) {
    start(language::catalan);
    // 'e' opens ENSAMBLA., whose Enter on item 1 is Disassembly (10); Esborrar would be 5.
    EXPECT_EQ(run_from(ui::memory_menu, {k('e'), key::enter}), 10);
    EXPECT_EQ(state.current_menu, ui::assembler_menu);
    EXPECT_EQ(text_at(1, 24, 11), "ENSAMBLA.: ");
}

TEST_F(menu_bar, arrows_space_and_backspace_move_and_wrap) {
    struct row {
        std::initializer_list<platform::key_code> keys;
        int action;
    };
    // From MAIN: Camera is item 7 (View 39 under it), Execution item 1 (Go 13 under it).
    const row rows[] = {
        {{key::left, key::enter, key::enter}, 39},                 // item 1 back to the last
        {{key::left, key::right, key::enter, key::enter}, 13},     // the last on to item 1
        {{key::backspace, key::space, key::enter, key::enter}, 13},
        {{key::right, key::right, key::enter, key::right, key::enter}, 12},  // Regs., Modify
    };
    for (const row& r : rows) {
        state.current_menu = ui::main_menu;
        con.push_keys(r.keys);
        EXPECT_EQ(ui::run_menu(state), r.action);
        EXPECT_EQ(con.keys_left(), 0u);
    }
}

TEST_F(menu_bar, left_on_item_one_highlights_the_last_item) {
    run_from(ui::main_menu, {key::left, key::alt_x});
    for (int x = 60; x <= 65; ++x) EXPECT_EQ(attribute_at(x, 24), 0x60) << x;  // Camera
    EXPECT_EQ(attribute_at(11, 24), 15);
    EXPECT_EQ(text_at(1, 25, 24), "Screen save and display.");
}

TEST_F(menu_bar, esc_goes_back_to_the_title_rows_menu) {
    // BREAKPTS -> EXECUTION: Enter there is Go.
    EXPECT_EQ(run_from(ui::breakpoints_menu, {key::esc, key::enter}), 13);
    EXPECT_EQ(state.current_menu, ui::execution_menu);
    // EXECUTION -> MAIN, where ESC leaves with the menu kept at MAIN.
    EXPECT_EQ(run_from(ui::execution_menu, {key::esc, key::esc}), ui::leave_program);
    EXPECT_EQ(state.current_menu, ui::main_menu);
    // ASSEMBLER -> MEMORY, not MAIN: 'v' there is MEMORY View.
    EXPECT_EQ(run_from(ui::assembler_menu, {key::esc, k('v')}), 1);
    EXPECT_EQ(state.current_menu, ui::memory_menu);
    // REGISTERS under EXECUTION -> EXECUTION.
    EXPECT_EQ(run_from(ui::execution_registers_menu, {key::esc, k('g')}), 13);
}

TEST_F(menu_bar, alt_x_leaves_from_every_menu) {
    for (std::uint8_t m = ui::main_menu; m <= ui::camera_menu; ++m) {
        EXPECT_EQ(run_from(m, {key::right, key::alt_x}), ui::leave_program) << int{m};
        EXPECT_EQ(state.current_menu, ui::left_by_alt_x) << int{m};
    }
}

TEST_F(menu_bar, refused_keys_beep_and_change_nothing) {
    EXPECT_EQ(run_from(ui::main_menu, {k('z'), key::f1, key::down, k('1'), key::enter, key::enter}), 13);
    EXPECT_EQ(tones_of(toolkit::error_beep_hz), 4);
}

TEST_F(menu_bar, leaving_memory_puts_back_the_screen_covered_by_a_memory_tool) {
    const std::string main_screen = platform::screen_dump(screen());
    // MAIN -> MEMORY takes the saved screen; View is chosen.
    ASSERT_EQ(run_from(ui::main_menu, {k('m'), k('v')}), 1);
    // What a memory display does: draws over the main screen and says so.
    platform::set_window(screen(), platform::full_screen());
    platform::fill_rect(screen(), platform::rect{1, 1, 80, 21}, platform::cell{'#', 0x1F});
    state.main_screen_intact = false;

    struct row {
        std::initializer_list<platform::key_code> keys;
        std::uint8_t menu_after;
    };
    const row rows[] = {
        {{key::esc, key::alt_x}, ui::main_menu},  // ESC to MAIN
        {{k('a'), key::alt_x}, ui::assembler_menu},  // the item that opens ASSEMBLER
    };
    for (const row& r : rows) {
        platform::fill_rect(screen(), platform::rect{1, 1, 80, 21}, platform::cell{'#', 0x1F});
        state.main_screen_intact = false;
        state.current_menu = ui::memory_menu;
        con.push_keys(r.keys);
        ASSERT_EQ(ui::run_menu(state), ui::leave_program);
        EXPECT_TRUE(state.main_screen_intact);
        for (int y = 1; y <= 21; ++y) EXPECT_EQ(dump_row(platform::screen_dump(screen()), y), dump_row(main_screen, y)) << y;
        // The bar it went to was drawn over the restored rows 24 and 25.
        EXPECT_TRUE(seen(r.menu_after == ui::main_menu ? "MAIN:" : "ASSEMBLER:"));
    }
}

TEST_F(menu_bar, leaving_memory_with_the_main_screen_intact_keeps_the_screen) {
    ASSERT_EQ(run_from(ui::main_menu, {k('m'), k('v')}), 1);
    platform::put_cell(screen(), 5, 5, platform::cell{'!', 0x4F});  // not a memory tool: the flag stays set
    run_from(ui::memory_menu, {key::esc, key::alt_x});
    EXPECT_EQ(platform::cell_at(screen(), 5, 5).character, '!');
}

TEST(menu_table, every_action_is_reached_and_texts_fit_the_bar) {
    std::set<int> actions;
    for (const ui::menu_row& row : ui::menu_table()) {
        if (row.item != 0 && row.action != 0) actions.insert(row.action);
        for (std::size_t l = 0; l < common::language_count; ++l) {
            EXPECT_LE(common::character_count(row.label.text[l]), 12u) << row.label.text[l];
            EXPECT_LE(common::character_count(row.help.text[l]), 45u) << row.help.text[l];
            EXPECT_EQ(row.help.text[l].empty(), row.item == 0) << int{row.menu} << "." << int{row.item};
            // Every character must be one the PC screen has (CP437).
            EXPECT_EQ(platform::cp437_to_utf8(platform::utf8_to_cp437(row.label.text[l])), row.label.text[l]);
            EXPECT_EQ(platform::cp437_to_utf8(platform::utf8_to_cp437(row.help.text[l])), row.help.text[l]);
        }
    }
    EXPECT_EQ(actions.size(), 39u);
    EXPECT_EQ(*actions.begin(), 1);
    EXPECT_EQ(*actions.rbegin(), 39);
}

}  // namespace
}  // namespace main_screen_test
