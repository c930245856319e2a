// ordila's screen. In a terminal it is a scrolling report in the PC's colours, written
// through the console's line mode (platform/line_console.h): the report stays in the
// terminal's scroll-back after the run, as it stayed on the DOS screen. Elsewhere (a
// pipe, a file, a Makefile, TERM=dumb) the same texts come as plain lines: no escape
// sequences, no colour sweep, no bells, no pauses. The banner and the title box are
// drawn with the console toolkit's boxes and sent row by row.
//
//   ink                 heading (white), text (green), error (light red), failure (red)
//   screen_report       the screen of one run
//     write             text with "\n" line ends and "\r" returns, in an ink
//     progress          a line that the next one overwrites (terminal only)
//     clear             clears the screen (terminal only)
//     banner            the framed program name with its colour sweep, title, author, rights
//     title_box         the framed title under the banner
//     failure_beeps     three short tones
//     short_beep        one short tone
//     end_signal        the 600 Hz / 400 Hz pair
//     pause             a short wait (terminal only)
//     wait_key          waits for a key when standard input is a terminal
//     flush             sends what is buffered
//     text              what a report without a file has written (tests)
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/line_console.h"

namespace assembler {

// failure: a message the run ends with (a missing file, bad parameters); error: an
// assembler error report.
enum class ink : std::uint8_t { heading, text, error, failure };

class screen_report {
  public:
    // A report to a stream (nullptr: kept in text() only). terminal: ANSI colours, bells
    // and pauses; quiet: no bells.
    screen_report(std::FILE* out, bool terminal, bool quiet);
    // A report in the given line style (platform::line_style::of_terminal for the
    // program's own output); guard_interrupts: an interrupt gives the terminal its
    // colours back first.
    screen_report(std::FILE* out, platform::line_style style, bool quiet, bool guard_interrupts);
    ~screen_report() = default;
    screen_report(const screen_report&) = delete;
    screen_report& operator=(const screen_report&) = delete;

    bool terminal() const { return terminal_; }

    // Writes text in an ink. "\n" ends a line ("\r\n" in a terminal); "\r" goes back to
    // the start of the line in a terminal and ends an unfinished plain line elsewhere.
    // Other control characters but the tab come out as their CP437 pictures, and bytes
    // that are no UTF-8 as their CP437 characters.
    void write(std::string_view text, ink colour);
    // Writes a line that the next write overwrites; nothing outside a terminal.
    void progress(std::string_view text, ink colour);
    // Clears the screen (terminal only).
    void clear();
    // The double frame with the program name line (cycled through 128 colours in a
    // terminal), and the title, author and rights lines centred in 43 columns.
    void banner(std::string_view name_line, std::string_view title, std::string_view author,
                std::string_view rights);
    // A single frame around the title (terminal only: elsewhere the banner said it).
    void title_box(std::string_view title);
    void failure_beeps();
    void short_beep();
    void end_signal();
    // Waits a little, so that two signals are heard as two (terminal only).
    void pause(int milliseconds);
    // Waits for a key when standard input is a terminal; returns at once otherwise.
    void wait_key();
    // Sends what is buffered.
    void flush();

    // Everything written so far when there is no stream.
    const std::string& text() const { return line_.buffered(); }

  private:
    void plain_text(std::string_view s);  // text without line ends
    void bell();

    platform::line_console line_;
    bool terminal_;
    bool quiet_;
    bool at_line_start_ = true;
    bool pending_return_ = false;  // plain lines: a "\r" ended an unfinished line
};

}  // namespace assembler
