/*
 * Runs a menu bar on row 24 from the keyboard and keeps the trail of chosen labels on row 25.
 * menu_loop blanks the bar, then menu_select draws the current menu and turns keys into an item
 * number, 0 for Esc or -1 for Alt-X. The number picks a row of the menu tree, whose `next` decides
 * what follows: a leaf goes to the caller's runner, a submenu becomes current, back_to_parent
 * leads up. Labels pushed on the path line move path_column, so a leaf's push is matched by a pop
 * unless the path starts anew.
 */
#include "targetlink/menus.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/menu_texts.h"
#include "targetlink/menu_tree.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// Text colour 7 on the main screen's blue.
constexpr std::uint8_t path_attribute = 0x17;

// The BIOS scan codes menu_select tells keys by (Esc 01h, Enter 1Ch, Alt-X 2Dh).
constexpr std::uint8_t scan_esc = platform::key_scan(platform::key::esc);
constexpr std::uint8_t scan_enter = platform::key_scan(platform::key::enter);
constexpr std::uint8_t scan_alt_x = platform::key_scan(platform::key::alt_x);
constexpr std::uint8_t scan_up = platform::key_scan(platform::key::up);
constexpr std::uint8_t scan_left = platform::key_scan(platform::key::left);
constexpr std::uint8_t scan_right = platform::key_scan(platform::key::right);
constexpr std::uint8_t scan_down = platform::key_scan(platform::key::down);

// The bar label of the item on row 24, cell by cell so it never wraps.
void draw_label(platform::screen& s, const menu_row& row, common::language lang, std::uint8_t attribute) {
    int x = row.column;
    for (char c : platform::utf8_to_cp437(row.bar.in(lang))) {
        if (x > platform::screen_columns) break;
        platform::put_cell(s, x++, menu_bar_row, platform::cell{static_cast<std::uint8_t>(c), attribute});
    }
}

// The first non-blank character of the label, upper-cased (CP437); 0 for none.
std::uint8_t hot_key(const menu_row& row, common::language lang) {
    for (char c : platform::utf8_to_cp437(row.bar.in(lang))) {
        if (c != ' ') return upper_case(static_cast<std::uint8_t>(c));
    }
    return 0;
}

// Text written on the path line from its column `path_column`, cut at its end.
void put_path_text(platform::screen& s, int path_column, std::string_view utf8) {
    // Path columns count from the left end of path_line: column 1 is screen column 3, and column
    // 13, after one label, is screen column 15.
    int x = path_line.left + path_column - 1;
    for (char c : platform::utf8_to_cp437(utf8)) {
        if (x > path_line.right) break;
        platform::put_cell(s, x++, path_line.top, platform::cell{static_cast<std::uint8_t>(c), path_attribute});
    }
}

// The state of the loop: the menu on the bar and where the next path label goes.
struct loop_state {
    int current = top_bar;
    int path_column = 1;
};

// Two blanks and a ten-character label fill exactly path_step cells, so the column goes 1, 13, 25
// and a pop can blank the same twelve.
void push_path_label(toolkit::console_context& ui, loop_state& loop, const menu_row& row) {
    put_path_text(ui.screen(), loop.path_column, "  " + std::string(row.path.in(ui.language)));
    loop.path_column += path_step;
}

// Steps back first, so the blanks cover the last label and the next push writes in its place. The
// floor of 1 keeps a pop on an empty path inside the line.
void pop_path_label(toolkit::console_context& ui, loop_state& loop) {
    loop.path_column = std::max(1, loop.path_column - path_step);
    put_path_text(ui.screen(), loop.path_column, std::string(path_step, ' '));
}

// System/Quit's question on the message line; true for the yes letter.
bool confirm_quit(toolkit::console_context& ui) {
    platform::screen& s = ui.screen();
    const platform::window_state before = toolkit::save_window(ui);
    const answer_letters& letters = letters_of(ui.language);
    platform::set_window(s, message_line);
    platform::set_attribute(s, prompt_attribute);
    platform::clear_window(s);
    platform::put_text(s, menu_message(menu_text::quit_question, ui.language));
    toolkit::cursor_show(ui);
    std::uint8_t answer = 0;
    for (;;) {
        const platform::key_code k = ui.console.get_key();
        answer = upper_case(platform::key_character(k));
        // 27 is Esc, which ends the question like the no letter. The typed character is
        // upper-cased before it is compared, so the letters in the table have to be capitals.
        if (answer == 27 || answer == static_cast<std::uint8_t>(letters.yes) ||
            answer == static_cast<std::uint8_t>(letters.no)) {
            break;
        }
    }
    // The message line is still the window here; clearing after restore_window would wipe the
    // caller's window instead.
    platform::clear_window(s);
    toolkit::restore_window(ui, before);
    return answer == static_cast<std::uint8_t>(letters.yes);
}

}  // namespace

int menu_select(toolkit::console_context& ui, int menu, int first, std::uint8_t attribute) {
    const std::span<const menu_row> items = menu_items(menu);
    if (items.empty()) return menu_escape;
    platform::screen& s = ui.screen();
    const common::language lang = ui.language;
    const int count = static_cast<int>(items.size());
    toolkit::cursor_hide(ui);
    for (const menu_row& row : items) draw_label(s, row, lang, attribute);
    // A `first` out of range is pulled to the nearest item: 0 gives 1, and 9 in a menu of seven
    // gives 7.
    int selected = std::clamp(first, 1, count);
    draw_label(s, items[static_cast<std::size_t>(selected - 1)], lang, selected_item_attribute);

    // Relies on `selected` still naming the old item, which is repainted plain before the new one
    // is highlighted. In this order, choosing the item already selected leaves it highlighted.
    const auto select = [&](int item) {
        draw_label(s, items[static_cast<std::size_t>(selected - 1)], lang, attribute);
        selected = item;
        draw_label(s, items[static_cast<std::size_t>(selected - 1)], lang, selected_item_attribute);
    };
    for (;;) {
        const platform::key_code k = ui.console.get_key();
        const std::uint8_t scan = platform::key_scan(k);
        const std::uint8_t character = platform::key_character(k);
        // The X key alone has the same scan code, so the zero character is what tells Alt-X from a
        // typed x.
        if (scan == scan_alt_x && character == 0) return menu_alt_x;
        if (scan == scan_enter) return selected;
        if (scan == scan_esc) return menu_escape;
        // The grey arrows of an enhanced keyboard carry E0h instead of 0.
        if (character == 0 || character == 0xE0) {
            // Wraps at both ends: in a menu of five, left from item 1 goes to 5 and right from
            // item 5 goes to 1.
            if (scan == scan_left || scan == scan_up) select(selected == 1 ? count : selected - 1);
            if (scan == scan_right || scan == scan_down) select(selected == count ? 1 : selected + 1);
            continue;
        }
        const std::uint8_t wanted = upper_case(character);
        for (int item = 1; item <= count; ++item) {
            if (hot_key(items[static_cast<std::size_t>(item - 1)], lang) != wanted) continue;
            select(item);
            return item;
        }
    }
}

void menu_loop(toolkit::console_context& ui, const command_runner& run) {
    platform::screen& s = ui.screen();
    loop_state loop;
    for (;;) {
        // menu_select paints only the labels, so without this the remains of the previous menu
        // would show between and after them.
        platform::fill_rect(s, {1, menu_bar_row, platform::screen_columns, menu_bar_row},
                            platform::cell{' ', menu_item_attribute});
        const int selection = menu_select(ui, loop.current, 1, menu_item_attribute);
        if (selection == menu_alt_x) return;
        // Esc comes back as 0, the number of the Esc row, so leaving a menu goes through the same
        // lookup as choosing an item.
        const menu_row* row = menu_item(loop.current, selection);
        if (row == nullptr) continue;

        if (row->next == 0) {
            push_path_label(ui, loop, *row);
            if (row->quits) {
                if (confirm_quit(ui)) return;
            } else if (run(row->runs) == after_command::screen_redrawn) {
                // The main screen is new and the top bar current: the path starts again.
                loop = loop_state{};
                platform::fill_rect(s, path_line, platform::cell{' ', path_attribute});
                continue;
            }
            pop_path_label(ui, loop);
        } else if (row->next == back_to_parent) {
            pop_path_label(ui, loop);
            loop.current = parent_menu(loop.current);
        } else {
            // A row that leads to the menu already shown only redraws it; pushing a label then
            // would lengthen the path without going deeper.
            if (row->next != loop.current) push_path_label(ui, loop, *row);
            loop.current = row->next;
        }
    }
}

}  // namespace targetlink
