// The main screen after start-up, the register window and REGISTERS Modify,
// the main loop with its actions, status boxes and quit question.
#include "simulator/ui/main_screen.h"

#include <gtest/gtest.h>

#include "main_screen_fixture.h"
#include "simulator/ui/menu.h"
#include "simulator/ui/register_window.h"
#include "toolkit/toolkit.h"

namespace main_screen_test {
namespace {

namespace key = platform::key;
using common::language;

// Window 4's inside (x, y) on the screen.
constexpr int reg_x(int x) { return 41 + x; }
// The window's corner is at screen (41, 1), so inside (1, 1) is screen (42, 2), and D0's value at
// inside (5, 2) is read from screen (46, 3).
constexpr int reg_y(int y) { return 1 + y; }

// PC text attributes: the low four bits are the foreground, so labels are bright green and values
// plain green, both on black.
constexpr std::uint8_t label_attribute = 0x0A;
constexpr std::uint8_t value_attribute = 0x02;

TEST_F(main_screen_test, register_window_labels_values_and_attributes) {
    // The frame of window 4 and its title.
    EXPECT_EQ(platform::cell_at(screen(), 41, 1).character, 0xC9);
    // 0xC9 and 0xBC are the double-line upper left and lower right corners in CP437; together they
    // fix the window to columns 41 to 80, rows 1 to 14.
    EXPECT_EQ(platform::cell_at(screen(), 80, 14).character, 0xBC);
    EXPECT_EQ(text_at(56, 1, 11), " REGISTERS ");

    struct row {
        int x, y;            // inside window 4
        std::string label;   // at x - offset
        // Columns from the label's start back from the value. D0's label starts at inside column 5
        // - 3 = 2 and touches its value; CCR has four characters and offset 5, which leaves one
        // blank.
        int offset;
        std::string value;
    };
    // A sample of the registers, with the values the fixture's start-up gives. SR 2700 is S set
    // and interrupt mask 7 with T and the flags clear, hence "t-S-7-x-n-z-v-c": a capital letter
    // is a set bit.
    const row rows[] = {
        {5, 2, "D0:", 3, "00000000"},  {18, 2, "D1:", 3, "00000000"}, {31, 2, "D2:", 3, "00000000"},
        {5, 4, "D6:", 3, "00000000"},  {18, 4, "D7:", 3, "00000000"},
        {5, 6, "A0:", 3, "00000000"},  {31, 7, "A5:", 3, "00000000"}, {5, 8, "A6:", 3, "00000000"},
        {18, 8, "A7:", 3, "00040000"},  // S is set: A7 is the SSP
        {31, 9, "USP:", 4, "00000000"},
        {5, 10, "PC:", 3, "00025000"}, {18, 10, "FC:", 3, "-----"}, {31, 10, "SSP:", 4, "00040000"},
        {11, 12, "CCR:", 5, "t-S-7-x-n-z-v-c"}, {31, 12, "SR:", 3, "2700"},
    };
    // Text is compared over its whole length, but the attribute only at the first cell of each
    // label and value.
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        const int lx = reg_x(r.x - r.offset);
        EXPECT_EQ(text_at(lx, reg_y(r.y), static_cast<int>(r.label.size())), r.label);
        EXPECT_EQ(attribute_at(lx, reg_y(r.y)), label_attribute);
        EXPECT_EQ(text_at(reg_x(r.x), reg_y(r.y), static_cast<int>(r.value.size())), r.value);
        EXPECT_EQ(attribute_at(reg_x(r.x), reg_y(r.y)), value_attribute);
    }
    // Nothing is written on the inside's first row nor past D7 on the data rows.
    EXPECT_EQ(text_at(42, 2, 38), std::string(38, ' '));
    // A third value on this row would stand at inside column 31 with its label from 31 - 3 = 28;
    // the 11 cells are a three-character label and eight digits.
    EXPECT_EQ(text_at(reg_x(28), reg_y(4), 11), std::string(11, ' '));
}

TEST_F(main_screen_test, titles_follow_the_language_and_disassembly_shows_the_pc) {
    EXPECT_EQ(text_at(3, 3, 22), "025000  MOVEQ.L #$0,D0");
    EXPECT_EQ(attribute_at(3, 3), ui::pc_attribute);
    // MOVEQ is a single word, so the second line is at 025002. It has the plain attribute because
    // the PC is still at 025000.
    EXPECT_EQ(text_at(3, 4, 22), "025002  ADDQ.W #1,D0  ");
    EXPECT_EQ(attribute_at(3, 4), 0x02);
    EXPECT_EQ(state.page.first, 0x025000u);
    const std::pair<language, std::string> titles[] = {
        {language::catalan, " REGISTRES "}, {language::spanish, " REGISTROS "}, {language::french, " REGISTRES "}};
    for (const auto& [lang, title] : titles) {
        // Each language goes through the whole start-up again on the same console, so the title
        // must replace the one drawn before.
        start(lang);
        EXPECT_EQ(text_at(56, 1, 11), title);
    }
}

TEST_F(main_screen_test, window_nine_is_framed_with_the_stack_title) {
    EXPECT_EQ(platform::cell_at(screen(), 41, 15).character, 0xC9);
    EXPECT_EQ(platform::cell_at(screen(), 80, 21).character, 0xBC);
    EXPECT_NE(platform::row_text(screen(), 15).find(" STACK (SSP) "), std::string::npos);
}

TEST_F(main_screen_test, refresh_writes_values_only_and_the_pc_alone) {
    // Writing a slot changes only the machine; the screen keeps the old text until one of the
    // refresh functions runs.
    state.machine.registers.slot[machine::reg_d0 + 4] = 0xCAFE0004;
    state.machine.registers.slot[machine::reg_pc] = 0x0002500A;
    state.machine.registers.function_code = machine::fc_supervisor_program;
    // The refreshes must leave the current window and attribute as they found them, or the text a
    // caller writes next would land in the wrong place or colour.
    const platform::window_state before = toolkit::save_window(state.context);
    ui::refresh_pc_value(state);
    EXPECT_EQ(text_at(reg_x(5), reg_y(10), 8), "0002500A");
    EXPECT_EQ(text_at(reg_x(18), reg_y(3), 8), "00000000");  // D4 not yet
    ui::refresh_register_values(state);
    EXPECT_EQ(text_at(reg_x(18), reg_y(3), 8), "CAFE0004");
    EXPECT_EQ(attribute_at(reg_x(18), reg_y(3)), value_attribute);
    EXPECT_EQ(text_at(reg_x(18), reg_y(10), 5), "S_PRG");
    const platform::window_state after = toolkit::save_window(state.context);
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(after.attribute, before.attribute);
}

TEST_F(main_screen_test, register_name_table_resolves_a7_by_the_s_bit) {
    // A fresh register file has S clear, so A7 first names the USP; setting S alone turns the same
    // name into the SSP.
    machine::register_file registers;
    EXPECT_EQ(ui::find_register_name(registers, "A7"), machine::reg_usp);
    registers.slot[machine::reg_sr] = machine::sr_s;
    EXPECT_EQ(ui::find_register_name(registers, "A7"), machine::reg_ssp);
    EXPECT_EQ(ui::find_register_name(registers, "D3"), 3);
    EXPECT_EQ(ui::find_register_name(registers, "PC"), machine::reg_pc);
    // The window shows a CCR line, but the table has no such name: -1 is what makes the dialog
    // refuse it below.
    EXPECT_EQ(ui::find_register_name(registers, "CCR"), -1);
    EXPECT_EQ(ui::find_register_name(registers, "A8"), -1);
    EXPECT_EQ(ui::find_register_name(registers, "d3"), -1);  // the dialog upper-cases first
    EXPECT_EQ(ui::register_name_table().size(), 20u);
}

TEST_F(main_screen_test, modify_registers_cases) {
    struct row {
        std::string name;
        std::uint32_t sr;
        // Answers alternate between a register name and a hexadecimal value, each ended by \r; a
        // refused name is not followed by a value.
        std::string typed;     // the whole script; ESC ends it
        int slot;              // the slot that must change (-1: none)
        std::uint32_t value;
        int field_beeps;
    };
    // In the empty-value row the dialog goes back to the register question, not to the value: D1
    // stays as it was, "d2" is taken as a name and 7 lands in slot 2. Were the value asked again,
    // "d2" would be stored in D1 as 0xD2.
    const row rows[] = {
        {"d3 upper-cased", 0x2700, "d3\r1234\r", 3, 0x00001234, 0},
        {"A7 in user mode", 0x0000, "a7\rABC\r", machine::reg_usp, 0x00000ABC, 0},
        {"A7 in supervisor mode", 0x2700, "A7\rabc\r", machine::reg_ssp, 0x00000ABC, 0},
        {"CCR refused", 0x2700, "ccr\r", -1, 0, 1},
        {"A8 refused", 0x2700, "a8\r", -1, 0, 1},
        {"empty value asks again", 0x2700, "d1\r\rd2\r7\r", 2, 7, 0},
        {"the whole 32 bits of SR", 0x2700, "sr\rFFFF2000\r", machine::reg_sr, 0xFFFF2000, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start(language::english);
        // Set after the start-up, which leaves SR at 2700; the S bit here decides whether A7 means
        // the USP or the SSP.
        state.machine.registers.slot[machine::reg_sr] = r.sr;
        state.machine.registers.slot[machine::reg_ssp] = 0x00040000;
        // The expected slots are a copy of the present ones with one change, so a write to any
        // other register fails the row too.
        std::array<std::uint32_t, machine::register_count> expected = state.machine.registers.slot;
        if (r.slot >= 0) expected[static_cast<std::size_t>(r.slot)] = r.value;
        // Drops the tones recorded so far, so that only this row's beeps are counted.
        con.clear_records();
        con.type_text(r.typed);
        con.push_keys({key::esc});
        EXPECT_EQ(ui::modify_registers(state), common::status::ok);
        EXPECT_EQ(state.machine.registers.slot, expected);
        EXPECT_EQ(tones_of(toolkit::field_beep_hz), r.field_beeps);
        // An unread key would mean that the dialog ended before the script did.
        EXPECT_EQ(con.keys_left(), 0u);
    }
}

TEST_F(main_screen_test, modify_pc_shows_the_padded_value_in_the_field_and_the_window) {
    state.machine.registers.slot[machine::reg_pc] = 0x00025000;
    // The first round stores 1F; the second chooses PC again so that ESC arrives while the stored
    // value is on display in the dialog.
    con.type_text("pc\r1F\rpc\r");
    con.push_keys({key::esc});
    ui::modify_registers(state);
    EXPECT_EQ(state.machine.registers.slot[machine::reg_pc], 0x1Fu);
    EXPECT_EQ(text_at(reg_x(5), reg_y(10), 8), "0000001F");
    ASSERT_FALSE(waits.empty());
    // The last wait is the new value field of the second round.
    const std::string last = waits.dumps().back();
    EXPECT_EQ(dump_row(last, 22).find("REGISTER MODIFICATION") != std::string::npos, true);
    // The field keeps the name as typed, in lower case, although the lookup needs upper case.
    EXPECT_EQ(dump_row(last, 24), "    Register to be modified: pc");
    EXPECT_EQ(dump_row(last, 25), "    Actual value: 0000001F   New value:");
}

TEST_F(main_screen_test, writing_sr_moves_a7_between_usp_and_ssp) {
    state.machine.registers.slot[machine::reg_usp] = 0x00011111;
    state.machine.registers.slot[machine::reg_ssp] = 0x00040000;
    // SR 0 clears S and the mask, so A7 must change from 00040000 to the USP's 00011111 although
    // only SR was typed: the dialog has to redraw the other values as well.
    con.type_text("sr\r0\r");
    con.push_keys({key::esc});
    ui::modify_registers(state);
    EXPECT_EQ(text_at(reg_x(18), reg_y(8), 8), "00011111");
    EXPECT_EQ(text_at(reg_x(11), reg_y(12), 15), "t-s-0-x-n-z-v-c");
}

TEST_F(main_screen_test, a_later_action_shows_its_status_and_its_menu_comes_back) {
    // MAIN -> MEMORY, Copy from an address in no block: the status box, a key for it, then Alt-X.
    con.push_keys({k('m'), k('c')});
    // The answers are the source's first and last address and the destination.
    con.type_text("001000\r001010\r025000\r");
    con.push_keys({key::space, key::alt_x});
    ui::main_loop(state);
    EXPECT_EQ(con.keys_left(), 0u);
    // The box is gone when the loop returns, so it is looked for in the screens noted at the key
    // waits.
    EXPECT_TRUE(seen("    ERROR 45: Source address does not belong to any block\n    Press any key to continue..."));
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1);
    EXPECT_EQ(text_at(1, 24, 8), "MEMORY: ");  // the same menu was offered again
    // Alt-X overwrites current_menu with its own mark, which is why the menu offered last is read
    // from the bar instead.
    EXPECT_EQ(state.current_menu, ui::left_by_alt_x);
}

TEST_F(main_screen_test, action_statuses_go_to_the_status_box) {
    // EXECUTION Regs. View (11) redraws the register window; it returns 0 and shows no box.
    state.machine.registers.slot[machine::reg_d0] = 0x12345678;
    // Alt-X follows the action directly: no key is supplied for a status box.
    con.push_keys({k('e'), k('r'), k('v'), key::alt_x});
    ui::main_loop(state);
    EXPECT_EQ(text_at(reg_x(5), reg_y(2), 8), "12345678");
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 0);
    EXPECT_EQ(text_at(1, 24, 11), "REGISTERS: ");
}

TEST_F(main_screen_test, quit_question_follows_the_language) {
    struct row {
        language lang;
        std::initializer_list<platform::key_code> keys;  // after the first ESC in MAIN
        int error_beeps;
        std::string question;
    };
    // The second row opens the question three times: "n" declines, ESC opens it again, ESC
    // declines, ESC opens it once more and a capital Y accepts. In Catalan "y" and "o" are not
    // answers and beep once each, then "s" is the yes.
    const row rows[] = {
        {language::english, {k('y')}, 0, "QUIT 'VOSKAR' (Y/N)? "},
        {language::english, {k('n'), key::esc, key::esc, key::esc, k('Y')}, 0, "QUIT 'VOSKAR' (Y/N)? "},  // no, ESC: stay
        {language::catalan, {k('y'), k('o'), k('s')}, 2, "SORTIR DE 'VOSKAR' (S/N)? "},
        {language::spanish, {k('S')}, 0, "SALIR DE 'VOSKAR' (S/N)? "},
        {language::french, {k('o')}, 0, "SORTIR DU 'VOSKAR' (O/N)? "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.question);
        start(r.lang);
        con.clear_records();
        // With the start-up's waits dropped, wait 0 is the menu waiting for the first ESC and wait
        // 1 is the question, the dump examined below.
        waits.clear();
        const std::string before = platform::screen_dump(screen());
        con.push_keys({key::esc});
        con.push_keys(r.keys);
        ui::main_loop(state);  // returns only after a yes
        EXPECT_EQ(con.keys_left(), 0u);
        EXPECT_EQ(tones_of(toolkit::error_beep_hz), r.error_beeps);
        // A yes leaves MAIN as the current menu, unlike Alt-X, which stores left_by_alt_x.
        EXPECT_EQ(state.current_menu, ui::main_menu);
        // The box at rows 18 to 22 over the main screen, put back afterwards.
        ASSERT_GE(waits.size(), 2u);
        // The frame's left line at column 13, the question from column 20.
        EXPECT_EQ(dump_row(waits.dumps()[1], 20).find("│      " + r.question), 12u);
        // The bar and its help line on rows 24 and 25 are drawn by the loop after `before` was
        // taken, so they stay out of the comparison.
        for (int y = 1; y <= 21; ++y) EXPECT_EQ(dump_row(platform::screen_dump(screen()), y), dump_row(before, y)) << y;
    }
}

TEST_F(main_screen_test, disassembly_dialog_covers_the_main_screen_until_memory_is_left) {
    const std::string main_rows = platform::row_text(screen(), 3);
    // MAIN, MEMORY, Assemble, Disassembly from 25008; ESC ends the listing, ESC
    // goes back to MEMORY (still covered), ESC to MAIN, where the screen is back.
    con.push_keys({k('m'), k('a'), k('d')});
    con.type_text("25008\r");
    // Two ESCs only reach MEMORY, so the listing must still cover the main screen when Alt-X
    // leaves.
    con.push_keys({key::esc, key::esc});
    con.push_keys({key::alt_x});
    ui::main_loop(state);
    EXPECT_NE(platform::row_text(screen(), 1).find("DISASSEMBLED MEMORY"), std::string::npos);
    EXPECT_FALSE(state.main_screen_intact);
    EXPECT_EQ(text_at(1, 24, 8), "MEMORY: ");

    // Alt-X left its mark in current_menu; the second loop needs a real menu to start from, here
    // the one the user was in.
    state.current_menu = ui::memory_menu;
    con.push_keys({key::esc, key::alt_x});
    ui::main_loop(state);
    EXPECT_TRUE(state.main_screen_intact);
    EXPECT_EQ(platform::row_text(screen(), 1).find("DISASSEMBLED"), std::string::npos);
    EXPECT_EQ(platform::row_text(screen(), 3), main_rows);
    // The row comparison covers characters only; this checks that the highlight of the PC's line
    // came back too.
    EXPECT_EQ(attribute_at(3, 3), ui::pc_attribute);
}

}  // namespace
}  // namespace main_screen_test
