#include "assembler/screen_report.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace assembler {
namespace {

constexpr std::uint8_t white = 0x0F;
constexpr std::uint8_t green = 0x02;
constexpr std::uint8_t light_red = 0x0C;
constexpr std::uint8_t red = 0x04;
constexpr std::uint8_t light_grey = 0x07;

std::uint8_t attribute_of(ink colour) {
    switch (colour) {
        case ink::heading: return white;
        case ink::text: return green;
        case ink::error: return light_red;
        case ink::failure: return red;
    }
    return light_grey;
}

// The banner and the title box stand near the middle of an 80-column screen.
constexpr int box_left = 19;
constexpr int banner_rows = 7;
constexpr int title_box_rows = 3;

// The colour sweep redraws the name line in each of 128 attributes.
constexpr int sweep_attributes = 128;
constexpr int sweep_step_ms = 4;

}  // namespace

screen_report::screen_report(std::FILE* out, bool terminal, bool quiet)
    : screen_report(out, terminal ? platform::line_style::ansi() : platform::line_style::plain(), quiet, false) {}

screen_report::screen_report(std::FILE* out, platform::line_style style, bool quiet, bool guard_interrupts)
    : line_(out, std::move(style), guard_interrupts), terminal_(line_.escapes()), quiet_(quiet) {}

void screen_report::flush() { line_.flush(); }

void screen_report::write(std::string_view text, ink colour) {
    line_.set_attribute(attribute_of(colour));
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        plain_text(text.substr(start, i - start));
        start = i + 1;
        if (c == '\n') {
            line_.new_line();
            at_line_start_ = true;
            pending_return_ = false;
        } else if (terminal_) {
            line_.carriage_return();
            at_line_start_ = true;
        } else if (!at_line_start_) {
            pending_return_ = true;  // a line end, unless "\n" follows anyway
        }
    }
    plain_text(text.substr(start));
}

void screen_report::plain_text(std::string_view s) {
    if (s.empty()) return;
    if (pending_return_) {
        line_.new_line();
        pending_return_ = false;
    }
    // Text from files (a source line, the help page) is shown as the PC showed it: a
    // control character as its CP437 picture (an ESC would start a sequence, a BEL ring),
    // and a byte that is no UTF-8 as its CP437 character (a file from DOS days).
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if ((c >= 0x20 && c != 0x7F && c < 0x80) || c == '\t') {
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (c >= 0x80) {
            std::optional<char32_t> ch = platform::decode_utf8(s.substr(i), length);
            // U+0080..U+009F are controls too (U+009B starts a sequence).
            if (ch && *ch >= 0xA0) {
                i += length;
                continue;
            }
        }
        line_.text(s.substr(start, i - start));
        line_.text(platform::cp437_to_utf8(s.substr(i, 1)));
        start = ++i;
    }
    line_.text(s.substr(start));
    at_line_start_ = false;
}

void screen_report::progress(std::string_view text, ink colour) {
    if (!terminal_) return;
    write(text, colour);
    flush();
}

void screen_report::clear() {
    if (!terminal_) return;
    line_.clear();
    at_line_start_ = true;
}

void screen_report::banner(std::string_view name_line, std::string_view title,
                           std::string_view author, std::string_view rights) {
    if (!terminal_) {
        for (std::string_view line : {name_line, title, author, rights}) {
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            write(line, ink::heading);
            write("\n", ink::heading);
        }
        return;
    }
    platform::screen box;
    platform::reset_screen(box);
    toolkit::draw_banner(box, box_left, 1, {.name = name_line, .title = title, .author = author, .rights = rights},
                         white);
    line_.row(box, 1);
    line_.new_line();
    for (int attribute = 0; attribute < sweep_attributes; ++attribute) {
        toolkit::draw_banner_name(box, box_left, 1, name_line, static_cast<std::uint8_t>(attribute));
        line_.carriage_return();
        line_.row(box, 2);
        flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(sweep_step_ms));
    }
    // The sweep settles on the heading colour.
    toolkit::draw_banner_name(box, box_left, 1, name_line, white);
    line_.carriage_return();
    for (int row = 2; row <= banner_rows; ++row) {
        line_.row(box, row);
        line_.new_line();
    }
    line_.new_line();
    at_line_start_ = true;
    flush();
}

void screen_report::title_box(std::string_view title) {
    if (!terminal_) return;
    platform::screen box;
    platform::reset_screen(box);
    toolkit::draw_title_box(box, box_left, 1, title, white, white);
    for (int row = 1; row <= title_box_rows; ++row) {
        line_.row(box, row);
        line_.new_line();
    }
    at_line_start_ = true;
}

void screen_report::bell() {
    if (!quiet_) line_.bell();
}

void screen_report::failure_beeps() {
    for (int i = 0; i < 3; ++i) {
        bell();
        pause(150);
    }
}

void screen_report::short_beep() {
    bell();
    flush();
}

void screen_report::end_signal() {
    // A terminal bell has one pitch: the pair is two bells.
    bell();
    pause(120);
    bell();
    flush();
}

void screen_report::pause(int milliseconds) {
    if (!terminal_) return;
    flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void screen_report::wait_key() { line_.wait_key(); }

}  // namespace assembler
