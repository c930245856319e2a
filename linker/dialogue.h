// What basten's run needs of a screen and a keyboard, and the plain-lines form
// of it used when basten runs outside a terminal.
//
//   end_of_input      the key a dialogue gives when its input has ended
//   message_colour    how a message line is shown
//   question          the answers the run asks for
//   dialogue          the interface: banner, labels, keys, fields, messages, beeps
//   line_dialogue     answers one per line from a stream, texts as plain lines
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "common/catalog.h"
#include "platform/keys.h"

namespace linker {

// Given by read_key once no more input will come (a closed pipe, the end of a script).
inline constexpr platform::key_code end_of_input = 0xFFFF;

// The colours of basten's messages.
enum class message_colour { white, red };

// What the run asks for, in the order it asks.
enum class question {
    module_name,    // the name of object file n (an empty answer ends the list)
    load_position,  // the load position of the relocatable module n
    s28_name,       // the S28 file
    map_name,       // the map file
};

// The screen and keyboard of one run.
class dialogue {
public:
    virtual ~dialogue() = default;
    // Called before each question is shown and its answer read, with the object
    // file's number (1 for the outputs); called again after a refused answer. A dialogue whose answers
    // are fixed in advance gives false when it has none to give, and the run
    // ends with errors. The screen and the plain lines always answer.
    virtual bool ask(question, int) { return true; }
    // The banner, then the cleared screen with the title framed at the top.
    virtual void banner(common::language lang) = 0;
    // The screen cleared and the banner shown again, before an abandoned run ends.
    virtual void farewell(common::language lang) = 0;
    // A fixed text at a column and row of the screen.
    virtual void label(int column, int row, std::string_view text) = 0;
    // The next key, or end_of_input.
    virtual platform::key_code read_key() = 0;
    // The text of the field being typed at a column and row, shown as it is now.
    virtual void field(int column, int row, std::string_view text) = 0;
    // The answer taken for the field (after Enter, or a default filled in).
    virtual void field_done(int column, int row, std::string_view text) = 0;
    // A message line below the fields.
    virtual void message(message_colour colour, std::string_view text) = 0;
    // The short beep of a refused key or of an abandoned run.
    virtual void beep() = 0;
    // The three beeps that go with an error message.
    virtual void error_beeps() = 0;
};

// Outside a terminal: each answer is one line of the input stream (its
// characters are typed as keys, the line end is Enter); labels, answers and
// messages are written as plain lines, with no escape sequence, colour or
// pause. Beeps are silent.
class line_dialogue final : public dialogue {
public:
    line_dialogue(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
    void banner(common::language lang) override;
    void farewell(common::language) override { end_prompt(); }
    void label(int column, int row, std::string_view text) override;
    platform::key_code read_key() override;
    void field(int, int, std::string_view) override {}
    void field_done(int column, int row, std::string_view text) override;
    void message(message_colour colour, std::string_view text) override;
    void beep() override {}
    void error_beeps() override {}

private:
    // Ends the line of a prompt that got no answer line.
    void end_prompt();

    std::istream& in_;
    std::ostream& out_;
    std::string line_;        // the answer line being typed
    std::size_t next_ = 0;    // its next character
    bool line_open_ = false;  // a line was read and its Enter not given yet
    bool prompt_open_ = false;  // a label was written and its answer not yet
};

}  // namespace linker
