// basten run from its command line: the answers come from the arguments, one
// per question, and the texts go out as plain lines, exactly as a run that
// reads the same answers from a pipe writes them.
//
//   argument_dialogue
//     ask()                loads the answer to the question; false when there is none to give
//   run_with_arguments()   basten with arguments: the usage, a refusal, or the link
#pragma once

#include <iosfwd>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "linker/basten_arguments.h"
#include "linker/dialogue.h"
#include "linker/link_state.h"

namespace linker {

class argument_dialogue final : public dialogue {
public:
    // Errors of the arguments that only the run finds go to `err`.
    argument_dialogue(const link_arguments& args, std::ostream& out, std::ostream& err)
        : args_(args), err_(err), lines_(answers_, out) {}
    // Each question is answered once: a refused answer (a missing file, an
    // output that cannot be created) is not asked for again, and a position
    // given to an absolute module is refused when the next question comes.
    bool ask(question q, int number) override;
    void banner(common::language lang) override;
    void farewell(common::language lang) override { lines_.farewell(lang); }
    void label(int column, int row, std::string_view text) override { lines_.label(column, row, text); }
    platform::key_code read_key() override { return lines_.read_key(); }
    void field(int column, int row, std::string_view text) override { lines_.field(column, row, text); }
    void field_done(int column, int row, std::string_view text) override { lines_.field_done(column, row, text); }
    void message(message_colour colour, std::string_view text) override { lines_.message(colour, text); }
    void beep() override {}
    void error_beeps() override {}

private:
    // The answer that the next keys type, Enter after it.
    void give(const std::string& answer);
    // False, with the message, when module n was given a position and never asked for it.
    bool position_taken(int n);

    const link_arguments& args_;
    std::ostream& err_;
    std::istringstream answers_;
    line_dialogue lines_;
    common::language language_ = common::language::english;
    int last_module_ = 0;    // the number of the last object file asked for
    int last_position_ = 0;  // the number of the last module whose position was asked for
    bool s28_asked_ = false;
    bool map_asked_ = false;
};

// Runs basten on the arguments after the program name, in the state's language
// unless -i gives one: -h writes the usage to `out` (exit 0); bad arguments write
// their message and the synopsis to `err` (exit 1); otherwise the link, as the
// plain-lines run with the same answers makes it (0 linked, 1 errors, 2 abandoned).
int run_with_arguments(std::span<const std::string_view> args, link_state& state, std::ostream& out,
                       std::ostream& err);

}  // namespace linker
