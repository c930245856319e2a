// basten's run: the prompts for the object files, their positions and the two
// output files, then placement, resolution, the S28 file and the map.
//
//   exit_code          0 linked, 1 errors, 2 abandoned
//   read_name()        a file name typed: upper-cased, Backspace, Enter, ESC
//   read_position()    up to eight hexadecimal digits, or none
//   run_basten()       the whole run on a dialogue
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "linker/dialogue.h"
#include "linker/link_state.h"

namespace linker {

// Exit codes of basten.
enum class exit_code : int { linked = 0, errors = 1, abandoned = 2 };

// How an entry ended.
enum class entry_end { enter, escape, input_ended };

// A typed answer.
struct typed_text {
    std::string text;
    entry_end end = entry_end::enter;
};

// Reads a name of at most `capacity` characters at a column and row: keys are
// upper-cased and echoed, Backspace removes the last one, Enter ends, ESC
// abandons; codes of 128 and more, control and extended keys beep.
typed_text read_name(dialogue& ui, int column, int row, std::size_t capacity);

// Reads up to eight hexadecimal digits of either case at a column and row,
// kept upper-cased: Enter ends (an empty answer is no position), ESC abandons,
// Backspace removes the last digit, any other key beeps.
typed_text read_position(dialogue& ui, int column, int row);

// Runs basten from the banner to the last message.
exit_code run_basten(dialogue& ui, link_state& state);

}  // namespace linker
