#include "linker/screen_dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "linker/basten_messages.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace linker {
namespace {

using platform::rect;

// Attributes of the screen.
constexpr std::uint8_t normal = 0x07;        // light grey on black
constexpr std::uint8_t bright = 0x0F;        // white
constexpr std::uint8_t red = 0x0C;           // light red
constexpr std::uint8_t frame_colour = 0x1F;  // white on blue
constexpr std::uint8_t final_name = 0x1F;    // the name line after its sweep

// The banner box and the title box: their left frame column, and the banner's top row.
constexpr int box_left = 18;
constexpr int banner_top = 8;

// The message area below the fields.
constexpr rect message_area{.left = 1, .top = 13, .right = 80, .bottom = 24};

// The tones of basten's beeps (numbers of toolkit::tone_frequency): 1046 and 783 Hz.
constexpr int refusal_tone = 8;
constexpr int error_tone = 5;

}  // namespace

void screen_dialogue::draw_banner(common::language lang, bool sweep) {
    ctx_.language = lang;
    platform::screen& s = ctx_.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, normal);
    platform::clear_window(s);
    toolkit::cursor_hide(ctx_);
    const toolkit::banner_texts texts{.name = text(lang, text_id::program_name),
                                      .title = text(lang, text_id::title),
                                      .author = text(lang, text_id::author),
                                      .rights = text(lang, text_id::rights)};
    toolkit::draw_banner(s, box_left, banner_top, texts, frame_colour);
    if (sweep) {
        for (int attribute = 0; attribute < 128; ++attribute) {
            toolkit::draw_banner_name(s, box_left, banner_top, texts.name, static_cast<std::uint8_t>(attribute));
            ctx_.console.delay(4);
        }
    }
    toolkit::draw_banner_name(s, box_left, banner_top, texts.name, final_name);
    ctx_.console.flush();
}

void screen_dialogue::banner(common::language lang) {
    draw_banner(lang, true);
    platform::screen& s = ctx_.screen();
    platform::set_attribute(s, normal);
    platform::clear_window(s);
    toolkit::draw_title_box(s, box_left, 1, text(lang, text_id::title), frame_colour,
                            frame_colour | platform::attribute_intensity);
    label(12, 8, text(lang, text_id::position));
    platform::show_cursor(s);
}

void screen_dialogue::farewell(common::language lang) { draw_banner(lang, false); }

void screen_dialogue::label(int column, int row, std::string_view text) {
    platform::screen& s = ctx_.screen();
    platform::set_attribute(s, normal);
    platform::put_text_at(s, column, row, text);
}

platform::key_code screen_dialogue::read_key() { return ctx_.console.get_key(); }

void screen_dialogue::field(int column, int row, std::string_view text) {
    toolkit::show_field(ctx_, column, row, text, bright);
}

void screen_dialogue::field_done(int column, int row, std::string_view text) { field(column, row, text); }

void screen_dialogue::message(message_colour colour, std::string_view text) {
    transcript_.emplace_back(text);
    platform::screen& s = ctx_.screen();
    const platform::window_state saved = toolkit::save_window(ctx_);
    platform::set_window(s, message_area);
    platform::set_attribute(s, colour == message_colour::red ? red : bright);
    // A long message (a file name may take 60 columns) goes on over more rows,
    // never into the last column, where a character would move the cursor on.
    const std::string line = platform::utf8_to_cp437(text);
    const std::size_t room = platform::screen_columns - 1;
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
    toolkit::restore_window(ctx_, saved);
}

void screen_dialogue::beep() { toolkit::play_tone(ctx_, refusal_tone, 60); }

void screen_dialogue::error_beeps() {
    for (int n = 0; n < 3; ++n) {
        toolkit::play_tone(ctx_, error_tone, 120);
        ctx_.console.delay(180);
    }
}

}  // namespace linker
