// The console of the users: the screen model drawn on the terminal with
// ncursesw, keys decoded from the terminal's sequences, tones as the bell.
//
//   terminal_console
//     open             take the terminal (false when stdin/stdout is no terminal)
//     close            give the terminal back (also done by the destructor and
//                      by the fatal-signal handler)
//     set_language     the language of the console's own message
//
// The 80 x 25 screen is drawn at the top left of a larger terminal; a smaller
// one shows a message asking for a bigger window until it is enlarged.
// M68K_QUIET=1 silences the bell. Only one terminal_console can be open at a
// time (the terminal is one).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/catalog.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"

namespace platform {

class terminal_console final : public console {
public:
    terminal_console() = default;
    ~terminal_console() override;

    // Takes the terminal: raw keys, no echo, colours; installs the handlers
    // that give the terminal back on SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
    // fatal signals. False when standard input or output is not a terminal,
    // the terminal cannot place the cursor (TERM=dumb, an editor's shell
    // buffer) or cannot be set up.
    bool open();
    // Gives the terminal back (idempotent).
    void close();
    // True between open and close.
    bool is_open() const { return open_; }
    // The language of the "enlarge the terminal" message (English until set).
    void set_language(common::language lang) { language_ = lang; }

    key_code get_key() override;
    std::optional<key_code> poll_key() override;
    void tone(int frequency_hz, int milliseconds) override;
    void delay(int milliseconds) override;
    void flush() override;
    void maybe_flush() override;
    bool flush_due() override;
    std::uint64_t clock_ms() override;
    void suspend() override;
    void resume() override;

private:
    // Reads one key, waiting at most `timeout_ms` (-1: forever).
    std::optional<key_code> read_key(int timeout_ms);
    // Reads one byte from the terminal within `timeout_ms` (-1: forever).
    std::optional<std::uint8_t> read_byte(int timeout_ms);
    // Ends the program on Ctrl-C while the terminal is too small to show the screen.
    void leave_if_break(key_code k);
    // Follows the terminal's size; true when the 80 x 25 screen fits.
    bool check_size();
    // Asks for a bigger terminal.
    void draw_too_small();
    // Sends the cells that changed since the last showing, then the cursor.
    void draw_cells();

    common::language language_ = common::language::english;
    void* terminal_ = nullptr;             // the curses SCREEN of newterm
    bool open_ = false;
    bool quiet_ = false;
    bool fits_ = true;
    bool full_redraw_ = true;
    bool eight_colours_ = false;
    std::uint64_t last_flush_ms_ = 0;
    std::uint64_t flushed_changes_ = ~std::uint64_t{0};
    std::uint64_t last_bell_ms_ = 0;
    std::uint64_t pending_since_ms_ = 0;   // when the bytes of an unfinished sequence came
    std::uint64_t last_poll_ms_ = 0;       // when poll_key last looked at the terminal
    int bells_in_window_ = 0;
    key_decoder decoder_{};
    std::array<cell, screen_cells> shown_{};   // what the terminal shows
};

}  // namespace platform
