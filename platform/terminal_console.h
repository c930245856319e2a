// The console of the users: the screen model drawn on the terminal with
// ncursesw, keys decoded from the terminal's sequences, tones as the bell.
//
//   open_failure       why open did not take the terminal
//   terminal_console
//     open             take the terminal, or say why not
//     close            give the terminal back with the last screen left on it
//                      (also done by the destructor; the fatal-signal handler
//                      gives it back without the screen)
//     set_language     the language of the console's own message
//
// The 80 x 25 screen is drawn at the top left of a larger terminal; a smaller
// one shows a message asking for a bigger window until it is enlarged.
// M68K_QUIET=1 silences the bell. The pictures follow the locale
// (platform/glyphs.h): Unicode in a UTF-8 locale, else the terminal's
// line-drawing set and 8-bit or ASCII stand-ins. Only one terminal_console can
// be open at a time (the terminal is one).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/catalog.h"
#include "platform/console.h"
#include "platform/glyphs.h"
#include "platform/terminal_keys.h"

namespace platform {

// Why open did not take the terminal.
enum class open_failure : std::uint8_t {
    none,                 // it did
    not_a_terminal,       // standard input or output is no terminal
    cannot_place_cursor,  // TERM=dumb, a type the terminal database lacks, an editor's buffer
    setup_failed,         // the terminal's modes could not be read or set
};

class terminal_console final : public console {
public:
    terminal_console() = default;
    ~terminal_console() override;

    // Takes the terminal: raw keys, no echo, colours; installs the handlers
    // that give the terminal back on SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
    // fatal signals. open_failure::none when it did, else the reason.
    open_failure open();
    // Gives the terminal back (idempotent) and leaves the last screen on it,
    // as the PC left it, with the cursor on the row below.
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
    // Gives the terminal back; with leave_screen, writes the last screen on
    // the terminal's own screen through the line mode.
    void give_back(bool leave_screen);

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
    glyph_set glyphs_{};                   // the pictures in the terminal's locale
    key_decoder decoder_{};
    std::array<cell, screen_cells> shown_{};   // what the terminal shows
};

}  // namespace platform
