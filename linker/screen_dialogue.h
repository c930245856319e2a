// basten on the PC screen: the banner with its colour sweep, the framed title,
// the fields at their columns, messages below them and the speaker's beeps,
// all drawn with the console toolkit (toolkit/toolkit.h) on a console's screen
// model.
//
//   screen_dialogue
//     transcript      the message lines shown, for the terminal once it is given back
#pragma once

#include <string>
#include <vector>

#include "linker/dialogue.h"
#include "platform/console.h"
#include "toolkit/toolkit.h"

namespace linker {

class screen_dialogue final : public dialogue {
public:
    explicit screen_dialogue(platform::console& con) : ctx_{con} {}
    void banner(common::language lang) override;
    void farewell(common::language lang) override;
    void label(int column, int row, std::string_view text) override;
    platform::key_code read_key() override;
    void field(int column, int row, std::string_view text) override;
    void field_done(int column, int row, std::string_view text) override;
    void message(message_colour colour, std::string_view text) override;
    void beep() override;
    void error_beeps() override;

    // Every message shown, in order.
    const std::vector<std::string>& transcript() const { return transcript_; }

private:
    void draw_banner(common::language lang, bool sweep);

    toolkit::console_context ctx_;
    int message_row_ = 0;                 // rows of the message area used so far
    std::vector<std::string> transcript_;
};

}  // namespace linker
