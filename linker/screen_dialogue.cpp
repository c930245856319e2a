#include "linker/screen_dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "linker/messages.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace linker {
namespace {

using platform::cell;
using platform::rect;

// Attributes of the screen.
constexpr std::uint8_t normal = 0x07;        // light grey on black
constexpr std::uint8_t bright = 0x0F;        // white
constexpr std::uint8_t red = 0x0C;           // light red
constexpr std::uint8_t frame_colour = 0x1F;  // white on blue
constexpr std::uint8_t final_name = 0x1F;    // the name line after its sweep

// The banner box: a 43-column field between the two frame columns.
constexpr int field_width = 43;
constexpr int box_left = 18;
constexpr int box_right = box_left + field_width + 1;
constexpr int banner_top = 8;

// The message area below the fields.
constexpr rect message_area{.left = 1, .top = 13, .right = 80, .bottom = 24};

// The columns a text may take from column x without touching the last one:
// a character written there moves the cursor on to the next row.
std::size_t room_from(int x) { return static_cast<std::size_t>(platform::screen_columns - x); }

// The text centred in the banner's 43-column field at screen row y.
void centred(platform::screen& s, int y, std::string_view text, std::uint8_t attribute) {
    const int width = static_cast<int>(platform::utf8_to_cp437(text).size());
    const int x = box_left + 1 + (width < field_width ? (field_width - width) / 2 : 0);
    platform::set_attribute(s, attribute);
    platform::put_text_at(s, x, y, text);
}

}  // namespace

void screen_dialogue::draw_banner(common::language lang, bool sweep) {
    platform::screen& s = con_.display();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, normal);
    platform::clear_window(s);
    platform::hide_cursor(s);
    platform::draw_box(s, rect{box_left, banner_top, box_right, banner_top + 6}, platform::double_lines,
                       frame_colour);
    centred(s, banner_top + 3, text(lang, text_id::title), frame_colour | platform::attribute_intensity);
    centred(s, banner_top + 4, text(lang, text_id::author), frame_colour);
    centred(s, banner_top + 5, text(lang, text_id::rights), frame_colour);
    const std::string_view name = text(lang, text_id::program_name);
    if (sweep) {
        for (int attribute = 0; attribute < 128; ++attribute) {
            platform::set_attribute(s, static_cast<std::uint8_t>(attribute));
            platform::put_text_at(s, box_left + 1, banner_top + 1, name);
            con_.delay(4);
        }
    }
    platform::set_attribute(s, final_name);
    platform::put_text_at(s, box_left + 1, banner_top + 1, name);
    con_.flush();
}

void screen_dialogue::banner(common::language lang) {
    draw_banner(lang, true);
    platform::screen& s = con_.display();
    platform::set_attribute(s, normal);
    platform::clear_window(s);
    platform::draw_box(s, rect{box_left, 1, box_right, 3}, platform::single_lines, frame_colour);
    centred(s, 2, text(lang, text_id::title), frame_colour | platform::attribute_intensity);
    label(12, 8, text(lang, text_id::position));
    platform::show_cursor(s);
}

void screen_dialogue::farewell(common::language lang) { draw_banner(lang, false); }

void screen_dialogue::label(int column, int row, std::string_view text) {
    platform::screen& s = con_.display();
    platform::set_attribute(s, normal);
    platform::put_text_at(s, column, row, text);
}

platform::key_code screen_dialogue::read_key() { return con_.get_key(); }

void screen_dialogue::field(int column, int row, std::string_view text) {
    platform::screen& s = con_.display();
    platform::set_attribute(s, bright);
    // A name longer than the row shows its end, where the typing is.
    const std::string shown = platform::utf8_to_cp437(text);
    const std::size_t room = room_from(column);
    platform::go_to(s, column, row);
    platform::put_cp437(s, shown.size() > room ? std::string_view(shown).substr(shown.size() - room) : shown);
    platform::clear_to_end_of_line(s);
    platform::show_cursor(s);
}

void screen_dialogue::field_done(int column, int row, std::string_view text) { field(column, row, text); }

void screen_dialogue::message(message_colour colour, std::string_view text) {
    transcript_.emplace_back(text);
    platform::screen& s = con_.display();
    const platform::window_state saved = platform::save_window_state(s);
    platform::set_window(s, message_area);
    platform::set_attribute(s, colour == message_colour::red ? red : bright);
    // A long message (a file name may take 60 columns) goes on over more rows.
    const std::string line = platform::utf8_to_cp437(text);
    const std::size_t room = room_from(1);
    const int height = message_area.bottom - message_area.top + 1;
    for (std::size_t at = 0; at == 0 || at < line.size(); at += room) {
        if (message_row_ == height) {
            platform::scroll_window_up(s);
        } else {
            ++message_row_;
        }
        platform::go_to(s, 1, message_row_);
        platform::put_cp437(s, std::string_view(line).substr(at, room));
    }
    platform::restore_window_state(s, saved);
}

void screen_dialogue::beep() { con_.tone(1046, 60); }

void screen_dialogue::error_beeps() {
    for (int n = 0; n < 3; ++n) {
        con_.tone(783, 120);
        con_.delay(180);
    }
}

}  // namespace linker
