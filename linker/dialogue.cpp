/*
 * Turns input lines into single keys and writes the run's texts as plain lines. line_, next_ and
 * line_open_ carry a partly typed line from one read_key() call to the next. prompt_open_ links
 * label() to whichever output follows it.
 */
#include "linker/dialogue.h"

#include <istream>
#include <ostream>
#include <string>

#include "linker/basten_messages.h"

namespace linker {
namespace {

// The text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // For an all-blank text, substr would throw on npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void line_dialogue::banner(common::language lang) {
    for (const text_id id : {text_id::program_name, text_id::title, text_id::author, text_id::rights})
        out_ << trimmed(text(lang, id)) << '\n';
    out_.flush();
}

void line_dialogue::label(int, int, std::string_view text) {
    out_ << text;
    out_.flush();
    prompt_open_ = true;
}

void line_dialogue::end_prompt() {
    if (prompt_open_) out_ << '\n';
    prompt_open_ = false;
}

platform::key_code line_dialogue::read_key() {
    if (!line_open_) {
        if (!std::getline(in_, line_)) return end_of_input;
        // getline leaves the CR of a CR LF ending, which would be typed as a character.
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        next_ = 0;
        line_open_ = true;
    }
    // "AB" gives A, B, then Enter; an empty line gives Enter at once.
    if (next_ == line_.size()) {
        line_open_ = false;
        return platform::key::enter;
    }
    const auto c = static_cast<std::uint8_t>(line_[next_++]);
    if (c == 27) return platform::key::esc;
    if (c == 8 || c == 127) return platform::key::backspace;
    return platform::make_key(0, c);
}

void line_dialogue::field_done(int, int, std::string_view text) {
    prompt_open_ = false;
    out_ << text << '\n';
    out_.flush();
}

void line_dialogue::message(message_colour, std::string_view text) {
    // Keeps the message off the line of an unanswered label.
    end_prompt();
    out_ << text << '\n';
    out_.flush();
}

}  // namespace linker
