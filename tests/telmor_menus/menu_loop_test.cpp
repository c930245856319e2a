// telmor's menu bar and menu loop on the headless console: hot keys, arrows,
// Esc, the path line, Alt-X, System/Quit and every leaf by its keys.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "targetlink/menu_tree.h"
#include "targetlink/menus.h"
#include "tests/support/case_names.h"
#include "tests/support/key_waits.h"
#include "tests/telmor_menus/telmor_fixture.h"

namespace targetlink {
namespace {

namespace key = platform::key;
using platform::key_code;
using telmor_test::keys;
using telmor_test::path_text;

// The runner of the tests: records every command with the path line shown
// while it runs, and answers screen_redrawn for one chosen command.
struct recorder {
    const platform::screen* screen = nullptr;
    std::vector<command> commands;
    std::vector<std::string> paths;
    bool redraw_after_monitor = false;

    command_runner runner() {
        return [this](command c) {
            commands.push_back(c);
            paths.push_back(path_text(*screen));
            return redraw_after_monitor && c == command::system_monitor ? after_command::screen_redrawn
                                                                        : after_command::stay;
        };
    }
};

class menu_loop_screen : public telmor_test::telmor_screen {
protected:
    recorder record;

    // Runs the loop over the keys; the loop must end on them (by the last
    // key, Alt-X unless the script ends the loop itself) with none left over.
    void run_loop(const std::vector<key_code>& script_keys, bool add_alt_x = true) {
        script(script_keys);
        if (add_alt_x) console.push_key(key::alt_x);
        record.screen = &screen();
        menu_loop(ui, record.runner());
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(console.reads_past_end(), 0);
    }
};

// --- menu_select --------------------------------------------------------------

TEST_F(menu_loop_screen, bar_shows_the_items_with_the_first_selected_and_the_cursor_hidden) {
    script({key::right});
    console.push_key(key::enter);
    test_support::key_waits waits(console);
    EXPECT_EQ(menu_select(ui, 1, 1, 0x1E), 2);
    ASSERT_EQ(waits.size(), 2u);
    const platform::screen& first = waits.screens()[0];
    EXPECT_EQ(telmor_test::cells_text(first, 24, 1, 80),
              "   Registers     Memory      Processor     Breaks        Files       System");
    EXPECT_FALSE(first.cursor_visible);
    EXPECT_EQ(platform::cell_at(first, 3, 24).attribute, 0x70);    // " Registers " selected
    EXPECT_EQ(platform::cell_at(first, 13, 24).attribute, 0x70);
    EXPECT_EQ(platform::cell_at(first, 16, 24).attribute, 0x1E);   // "  Memory   "
    const platform::screen& second = waits.screens()[1];
    EXPECT_EQ(platform::cell_at(second, 3, 24).attribute, 0x1E);
    EXPECT_EQ(platform::cell_at(second, 16, 24).attribute, 0x70);
}

struct select_case {
    std::string_view what;
    common::language language;
    int menu;
    std::vector<key_code> keys;
    int result;
};

const select_case select_cases[] = {
    {"English Processor R is Run never Reset", common::language::english, 6, keys("r"), 1},
    {"Memory Display C is Compare never Checksum", common::language::english, 3, keys("C"), 2},
    {"Memory D is Display never Disassem", common::language::english, 2, keys("d"), 1},
    {"a hot key returns without Enter", common::language::english, 9, keys("q"), 7},
    {"Left from the first wraps to the last", common::language::english, 6, {key::left, key::enter}, 7},
    {"Up from the first wraps to the last", common::language::english, 5, {key::up, key::enter}, 3},
    {"Right from the last wraps to the first", common::language::english, 5, {key::left, key::right, key::enter}, 1},
    {"Down past the last wraps to the first", common::language::english, 5, {key::down, key::down, key::down, key::enter}, 1},
    {"keys matching nothing change nothing", common::language::english, 1, keys("xz1 ", {key::f1, key::home, key::enter}), 1},
    {"Esc", common::language::english, 3, {key::right, key::esc}, 0},
    {"Alt X", common::language::english, 3, {key::right, key::alt_x}, -1},
    {"French e acute is Elimine", common::language::french, 7, {platform::make_key(0, 0x82)}, 3},
    {"Catalan hot keys follow the language", common::language::catalan, 1, keys("e"), 3},
};

class select_cases_test : public telmor_test::telmor_screen, public ::testing::WithParamInterface<select_case> {};

TEST_P(select_cases_test, returns_the_item_the_keys_choose) {
    const select_case& c = GetParam();
    ui.language = c.language;
    script(c.keys);
    EXPECT_EQ(menu_select(ui, c.menu, 1, 0x1E), c.result);
    EXPECT_EQ(console.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(menu_select, select_cases_test, ::testing::ValuesIn(select_cases),
                         test_support::name_from_what{});

// The Unicode upper case of the letters a bar label can start with: ASCII and
// Latin-1 (e acute gives E acute). Others stay as they are.
char32_t unicode_upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

// The first non-blank character of a bar label (UTF-8), upper-cased.
char32_t label_hot_key(std::string_view label) {
    const std::size_t at = label.find_first_not_of(' ');
    std::size_t length = 0;
    return unicode_upper(platform::decode_utf8(label.substr(at), length).value_or(0));
}

// Every character a key can carry, on every bar in every language: the key
// selects the first item whose label starts with its letter in either case,
// and returns it at once; any other key selects nothing (Esc then ends the bar).
TEST(menu_select_keys, every_character_on_every_bar_in_every_language) {
    for (int menu = 1; menu <= menu_count; ++menu) {
        for (common::language lang : {common::language::catalan, common::language::spanish,
                                      common::language::english, common::language::french}) {
            const std::span<const menu_row> items = menu_items(menu);
            for (int character = 0x20; character <= 0xFF; ++character) {
                const char32_t wanted = unicode_upper(platform::cp437_to_unicode(static_cast<std::uint8_t>(character)));
                int expected = menu_escape;
                for (const menu_row& row : items) {
                    if (label_hot_key(row.bar.text[static_cast<std::size_t>(lang)]) == wanted) {
                        expected = row.item;
                        break;
                    }
                }
                platform::headless_console console;
                toolkit::console_context ui{console, lang};
                console.push_key(platform::make_key(0, static_cast<std::uint8_t>(character)));
                console.push_key(key::esc);
                EXPECT_EQ(menu_select(ui, menu, 1, 0x1E), expected)
                    << "menu " << menu << " language " << static_cast<int>(lang) << " character " << character;
                EXPECT_EQ(console.keys_left(), expected == menu_escape ? 0u : 1u);
            }
        }
    }
}

// --- the loop -------------------------------------------------------------------

struct leaf_case {
    std::string_view what;
    common::language language;
    std::vector<key_code> keys;
    command expected;
};

// Every leaf by its keys in English (arrows where an earlier label has the same
// letter), and a few in the other languages.
const leaf_case leaf_cases[] = {
    {"Registers Display", common::language::english, keys("RD"), command::registers_display},
    {"Registers Modify", common::language::english, keys("RM"), command::registers_modify},
    {"Registers Reset", common::language::english, keys("RR"), command::registers_reset},
    {"Memory Display Dump", common::language::english, keys("MDD"), command::memory_dump},
    {"Memory Display Compare", common::language::english, keys("MDC"), command::memory_compare},
    {"Memory Display Find", common::language::english, keys("MDF"), command::memory_find},
    {"Memory Display Checksum", common::language::english, keys("MD", {key::left, key::enter}), command::memory_checksum},
    {"Memory Modify Fill", common::language::english, keys("MMF"), command::memory_fill},
    {"Memory Modify Set", common::language::english, keys("MMS"), command::memory_bytes},
    {"Memory Modify Copy", common::language::english, keys("MMC"), command::memory_copy},
    {"Memory Modify Move", common::language::english, keys("MMM"), command::memory_move},
    {"Memory Modify Insert", common::language::english, keys("MMI"), command::memory_insert},
    {"Memory Assem", common::language::english, keys("MA"), command::memory_assemble},
    {"Memory Disassem", common::language::english, keys("M", {key::left, key::enter}), command::memory_disassemble},
    {"Processor Run", common::language::english, keys("PR"), command::processor_run},
    {"Processor No_real", common::language::english, keys("PN"), command::processor_no_real},
    {"Processor Steps", common::language::english, keys("PS"), command::processor_step},
    {"Processor Trace", common::language::english, keys("PT"), command::processor_trace},
    {"Processor Disp_tr", common::language::english, keys("PD"), command::processor_display_trace},
    {"Processor Connect", common::language::english, keys("PC"), command::processor_connect},
    {"Processor Reset", common::language::english, keys("P", {key::left, key::enter}), command::processor_reset},
    {"Breaks Append", common::language::english, keys("BA"), command::breakpoint_append},
    {"Breaks Display", common::language::english, keys("BD"), command::breakpoint_display},
    {"Breaks Clear deletes one", common::language::english, keys("BC"), command::breakpoint_delete},
    {"Breaks Reset clears all", common::language::english, keys("BR"), command::breakpoint_clear},
    {"Files Receive", common::language::english, keys("FR"), command::files_receive},
    {"Files Transmit", common::language::english, keys("FT"), command::files_transmit},
    {"Files Display", common::language::english, keys("FD"), command::files_display},
    {"System Estate", common::language::english, keys("SE"), command::system_estate},
    {"System Calc", common::language::english, keys("SC"), command::system_calculator},
    {"System Monitor", common::language::english, keys("SM"), command::system_monitor},
    {"System Shell", common::language::english, keys("SS"), command::system_shell},
    {"System Aux_ter", common::language::english, keys("SA"), command::system_aux_terminal},
    {"Time Time_set", common::language::english, keys("STT"), command::time_set},
    {"Time Disp_time", common::language::english, keys("STD"), command::time_display},
    {"Time Stop_clock", common::language::english, keys("STS"), command::time_stop},
    {"Catalan Execucio Executa", common::language::catalan, keys("EE"), command::processor_run},
    {"Catalan Memoria Visualitza Suma", common::language::catalan, keys("MVS"), command::memory_checksum},
    {"Spanish Ejecucion Paso_paso", common::language::spanish, keys("EP"), command::processor_step},
    {"Spanish Sistema Hora Actualizar", common::language::spanish, keys("SHA"), command::time_set},
    {"French Memoire Modifie Mouvois", common::language::french, keys("MMM"), command::memory_move},
    {"French Systeme Heure Arret", common::language::french, keys("SHA"), command::time_stop},
};

class leaf_cases_test : public menu_loop_screen, public ::testing::WithParamInterface<leaf_case> {};

TEST_P(leaf_cases_test, hands_the_leaf_command_to_the_runner) {
    const leaf_case& c = GetParam();
    ui.language = c.language;
    run_loop(c.keys);
    EXPECT_EQ(record.commands, std::vector<command>{c.expected});
}

INSTANTIATE_TEST_SUITE_P(menu_loop, leaf_cases_test, ::testing::ValuesIn(leaf_cases),
                         test_support::name_from_what{});

TEST_F(menu_loop_screen, path_line_names_the_menus_chosen_and_the_leaf_while_it_runs) {
    // Compare, then Find from the same bar, then up to the top bar and Registers/Reset.
    run_loop(keys("MDCF", {key::esc, key::esc, platform::key_for_character('R'), platform::key_for_character('R')}));
    EXPECT_EQ(record.commands, (std::vector<command>{command::memory_compare, command::memory_find, command::registers_reset}));
    ASSERT_EQ(record.paths.size(), 3u);
    EXPECT_EQ(record.paths[0], "  Memory      Display     Compare");
    EXPECT_EQ(record.paths[1], "  Memory      Display     Find");
    EXPECT_EQ(record.paths[2], "  Registers   Reset");
    EXPECT_EQ(path_text(screen()), "  Registers");
    EXPECT_EQ(platform::cell_at(screen(), 5, 25).attribute, 0x17);
}

TEST_F(menu_loop_screen, path_line_follows_the_language_in_force) {
    ui.language = common::language::catalan;
    run_loop(keys("PA"));
    EXPECT_EQ(record.paths, std::vector<std::string>{"  Punts_rupt  Afegeix"});
}

TEST_F(menu_loop_screen, esc_on_the_top_bar_changes_nothing) {
    test_support::key_waits waits(console);
    run_loop(keys("", {key::esc, key::esc, platform::key_for_character('r'), platform::key_for_character('d')}));
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(waits.dumps()[2], waits.dumps()[0]);  // the same top bar, the same empty path line
    EXPECT_EQ(record.paths, std::vector<std::string>{"  Registers   Display"});
}

TEST_F(menu_loop_screen, esc_on_memory_display_goes_back_to_memory_and_removes_one_label) {
    test_support::key_waits waits(console);
    run_loop(keys("MD", {key::esc, platform::key_for_character('A')}));
    ASSERT_EQ(waits.size(), 5u);  // top bar, Memory, Memory/Display, Memory, Memory after Assem
    EXPECT_EQ(path_text(waits.screens()[2]), "  Memory      Display");
    EXPECT_EQ(path_text(waits.screens()[3]), "  Memory");
    EXPECT_EQ(waits.dumps()[3], waits.dumps()[1]);  // the Memory bar as it was
    EXPECT_EQ(record.commands, std::vector<command>{command::memory_assemble});
    EXPECT_EQ(record.paths, std::vector<std::string>{"  Memory      Assemble"});
}

TEST_F(menu_loop_screen, after_a_leaf_the_same_menu_is_offered_again) {
    run_loop(keys("PRRS"));
    EXPECT_EQ(record.commands, (std::vector<command>{command::processor_run, command::processor_run, command::processor_step}));
    EXPECT_EQ(record.paths.back(), "  Processor   Step");
}

TEST_F(menu_loop_screen, a_redrawn_screen_makes_the_top_bar_current_and_restarts_the_path_line) {
    record.redraw_after_monitor = true;
    run_loop(keys("SMRD"));
    EXPECT_EQ(record.commands, (std::vector<command>{command::system_monitor, command::registers_display}));
    EXPECT_EQ(record.paths, (std::vector<std::string>{"  System      Monitor", "  Registers   Display"}));
}

TEST_F(menu_loop_screen, alt_x_on_any_bar_returns_at_once_without_the_question) {
    test_support::key_waits waits(console);
    run_loop(keys("MD", {key::alt_x}), false);
    EXPECT_TRUE(record.commands.empty());
    EXPECT_EQ(waits.size(), 3u);
    EXPECT_FALSE(waits.seen("Quit the program?"));
}

// The path line a leaf must show while it runs: the labels of the menus that
// lead to it, then its own, found by walking the tree upwards.
std::string expected_path(command c) {
    const menu_row* leaf = nullptr;
    for (const menu_row& row : menu_table()) {
        if (row.item != 0 && row.next == 0 && !row.quits && row.runs == c) leaf = &row;
    }
    std::string path;
    for (const menu_row* row = leaf; row != nullptr;) {
        path = "  " + std::string(row->path.text[static_cast<std::size_t>(common::language::english)]) + path;
        const menu_row* up = nullptr;
        if (row->menu != top_bar) {
            for (const menu_row& r : menu_items(parent_menu(row->menu))) {
                if (r.next == row->menu) up = &r;
            }
        }
        row = up;
    }
    path.erase(path.find_last_not_of(' ') + 1);
    return path;
}

// A long storm of keys of every kind (no y, so System/Quit never says yes, and
// no Alt-X until the end), with commands that redraw the screen among them:
// every command sees the path line of its own place in the tree, however
// many labels were written and taken away before.
TEST_F(menu_loop_screen, path_line_stays_right_through_a_key_storm) {
    const std::vector<key_code> kinds = {
        key::esc, key::enter, key::left, key::right, key::up, key::down, key::f1, key::home,
        key::backspace, key::tab, key::space, key::alt_q, platform::make_key(0, 0x82), platform::make_key(0, 0xE0),
        platform::key_for_character('r'), platform::key_for_character('M'), platform::key_for_character('d'),
        platform::key_for_character('p'), platform::key_for_character('S'), platform::key_for_character('t'),
        platform::key_for_character('c'), platform::key_for_character('q'), platform::key_for_character('n'),
        platform::key_for_character('B'), platform::key_for_character('f'), platform::key_for_character('a'),
    };
    std::vector<key_code> storm;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        storm.push_back(kinds[(seed >> 16) % kinds.size()]);
    }
    std::vector<std::string> wrong;
    int commands = 0;
    command_runner runner = [&](command c) {
        ++commands;
        const std::string shown = path_text(screen());
        if (shown != expected_path(c)) wrong.push_back(shown);
        const bool redraws = c == command::system_monitor || c == command::processor_connect;
        if (redraws) platform::fill_rect(console.display(), {1, 1, 80, 25}, platform::cell{' ', 0x1F});
        return redraws ? after_command::screen_redrawn : after_command::stay;
    };
    script(storm);
    console.push_key(key::alt_x);
    menu_loop(ui, runner);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_GT(commands, 100);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: \"" << wrong.front() << '"';
}

struct quit_case {
    std::string_view what;
    common::language language;
    std::string_view question;
    std::vector<key_code> to_quit;   // from the top bar to the question
    char yes;
    char wrong;                      // a letter that answers nothing in this language
};

const quit_case quit_cases[] = {
    {"Catalan", common::language::catalan, "Voleu abandonar el programa? (s/n)", keys("SF"), 's', 'y'},
    {"Spanish", common::language::spanish, "¿Quiere abandonar el programa? (s/n)", keys("SF"), 's', 'o'},
    {"English", common::language::english, "Quit the program? (y/n)", keys("SQ"), 'y', 's'},
    {"French", common::language::french, "Voulez vous abandonner le programme? (o/n)", keys("SF"), 'O', 's'},
};

class quit_cases_test : public menu_loop_screen, public ::testing::WithParamInterface<quit_case> {};

// N returns to the System menu, so does Esc; the yes letter of the language,
// either case, ends the loop; other letters answer nothing.
TEST_P(quit_cases_test, asks_and_only_the_yes_letter_ends_the_loop) {
    const quit_case& c = GetParam();
    ui.language = c.language;
    std::vector<key_code> script_keys = c.to_quit;
    script_keys.push_back(platform::key_for_character('n'));
    script_keys.push_back(platform::key_for_character(c.to_quit.back() & 0xFF));
    script_keys.push_back(key::esc);
    script_keys.push_back(key::right);  // back on System: Time
    script_keys.push_back(key::enter);
    script_keys.push_back(key::esc);
    script_keys.push_back(platform::key_for_character(c.to_quit.back() & 0xFF));
    script_keys.push_back(platform::key_for_character(static_cast<std::uint8_t>(c.wrong)));
    script_keys.push_back(platform::key_for_character(static_cast<std::uint8_t>(c.yes)));
    test_support::key_waits waits(console);
    run_loop(script_keys, false);
    EXPECT_TRUE(record.commands.empty());

    // Waits: top bar, System, question (N), System, question (Esc), System
    // (Right), System (Enter), Time (Esc), System, question (wrong letter),
    // question (yes).
    ASSERT_EQ(waits.size(), 11u);
    const auto message_line = [&](std::size_t wait) { return telmor_test::cells_text(waits.screens()[wait], 23, 2, 79); };
    EXPECT_EQ(message_line(2), c.question);
    EXPECT_TRUE(waits.screens()[2].cursor_visible);
    EXPECT_EQ(platform::cell_at(waits.screens()[2], 2, 23).attribute, 0x1F);
    EXPECT_EQ(message_line(3), "");
    EXPECT_EQ(waits.dumps()[3], waits.dumps()[1]);  // the System bar and its path line again
    EXPECT_EQ(waits.dumps()[5], waits.dumps()[1]);
    EXPECT_EQ(message_line(10), c.question);
    EXPECT_EQ(path_text(waits.screens()[10]), path_text(waits.screens()[2]));
}

INSTANTIATE_TEST_SUITE_P(menu_loop, quit_cases_test, ::testing::ValuesIn(quit_cases),
                         test_support::name_from_what{});

}  // namespace
}  // namespace targetlink
