// The screen model on a terminal, through ncursesw.
#include "platform/terminal_console.h"
#include "platform/line_console.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/terminal_rescue.h"

namespace platform {
namespace {

// How long a lone ESC waits for the rest of a sequence.
constexpr int escape_wait_ms = 50;
// The shortest time between two showings of the screen during a run.
constexpr std::uint64_t flush_interval_ms = 16;
// At most this many bells in one second.
constexpr int bells_per_second = 3;

// Asked of a terminal too small for the screen; "%s" is its size.
constexpr common::catalog_row too_small_text = {{
    "El terminal fa %s; feu-lo com a mínim de 80 x 25.",
    "El terminal mide %s; agrándelo al menos a 80 x 25.",
    "The terminal is %s; please make it at least 80 x 25.",
    "Le terminal fait %s ; agrandissez-le à au moins 80 x 25.",
}};
// The way out that stays open meanwhile, on the row below.
constexpr common::catalog_row leave_text = {{
    "Ctrl-C per sortir.",
    "Ctrl-C para salir.",
    "Ctrl-C to leave.",
    "Ctrl-C pour quitter.",
}};

// The PC's colour numbers in curses' order.
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool quiet_setting() {
    const char* value = std::getenv("M68K_QUIET");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The colour pair of a PC foreground (0-15) and background (0-7). With eight
// colours the bright half shares the pairs of the dark one (and is shown
// bold); pair 0 is the terminal's own, so black on black falls back to it.
int colour_pair(int foreground, int background, bool eight_colours) {
    return eight_colours ? background * 8 + (foreground & 7) : 1 + background * 16 + foreground;
}

// True when the terminal can move its cursor to any cell.
bool can_place_cursor() {
    const char* move_cursor = tigetstr("cup");
    return move_cursor != nullptr && move_cursor != reinterpret_cast<const char*>(-1);
}

// The terminal's size in rows and columns.
std::pair<int, int> terminal_size() {
    winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return {LINES, COLS};
    return {size.ws_row, size.ws_col};
}

// Ends the program as the signal's default action does, even when the
// program had it ignored or blocked: the caller has given the terminal back.
void end_by_signal(int signal_number) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    ::signal(signal_number, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal_number);
}

}  // namespace

terminal_console::~terminal_console() { close(); }

open_failure terminal_console::open() {
    if (open_) return open_failure::none;
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return open_failure::not_a_terminal;
    // The user's locale says how the terminal shows characters: the pictures follow it.
    std::setlocale(LC_CTYPE, "");
    glyphs_ = make_glyph_set("");

    termios modes {};
    if (::tcgetattr(STDIN_FILENO, &modes) != 0) return open_failure::setup_failed;
    // newterm ends the program on a terminal type the database lacks: ask first.
    if (!line_style::of_terminal(STDOUT_FILENO).escapes) return open_failure::cannot_place_cursor;
    SCREEN* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) return open_failure::cannot_place_cursor;
    if (!can_place_cursor()) {
        // A terminal that cannot move its cursor would show the screen as one
        // long smear: better none at all, so the program says so or falls
        // back to plain lines.
        endwin();
        delscreen(terminal);
        return open_failure::cannot_place_cursor;
    }
    terminal_ = terminal;
    arm_terminal_rescue(modes);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        eight_colours_ = COLORS < 16 || COLOR_PAIRS < 129;
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < (eight_colours_ ? 8 : 16); ++foreground) {
                const short fg = static_cast<short>(curses_colour[foreground & 7] + (foreground >= 8 ? 8 : 0));
                const int pair = colour_pair(foreground, background, eight_colours_);
                if (pair > 0 && pair < COLOR_PAIRS) init_pair(static_cast<short>(pair), fg, curses_colour[background]);
            }
        }
    }
    quiet_ = quiet_setting();
    open_ = true;
    full_redraw_ = true;
    check_size();
    return open_failure::none;
}

void terminal_console::close() { give_back(true); }

void terminal_console::give_back(bool leave_screen) {
    if (!open_) return;
    curs_set(1);
    endwin();
    delscreen(static_cast<SCREEN*>(terminal_));
    terminal_ = nullptr;
    disarm_terminal_rescue();
    open_ = false;
    // The full screen was drawn on the terminal's second screen, which is gone
    // now: the last one is written again on its own screen, where it stays
    // above the shell's prompt as the PC's screen stayed.
    if (!leave_screen || !fits_) return;
    const screen& s = display();
    int last = screen_rows;
    while (last > 0 && std::all_of(s.cells.begin() + (last - 1) * screen_columns,
                                   s.cells.begin() + last * screen_columns, [](cell c) {
                                       return (c.character == ' ' || c.character == 0) && (c.attribute & 0xF0) == 0;
                                   })) {
        --last;
    }
    line_console writer(stdout, line_style::of_terminal(STDOUT_FILENO));
    for (int y = 1; y <= last; ++y) {
        writer.row(s, y);
        writer.reset();
        writer.new_line();
    }
}

bool terminal_console::check_size() {
    const auto [rows_now, columns_now] = terminal_size();
    if (rows_now != LINES || columns_now != COLS) {
        resize_term(rows_now, columns_now);
        full_redraw_ = true;
    }
    const bool fits = rows_now >= screen_rows && columns_now >= screen_columns;
    if (fits != fits_) full_redraw_ = true;
    fits_ = fits;
    return fits;
}

void terminal_console::draw_too_small() {
    clearok(curscr, TRUE);
    erase();
    const std::string size = std::to_string(COLS) + " x " + std::to_string(LINES);
    const std::string text = common::fill_in(too_small_text.in(language_), size);
    mvaddnstr(0, 0, text.c_str(), COLS);
    mvaddnstr(1, 0, std::string(leave_text.in(language_)).c_str(), COLS);
    curs_set(0);
    refresh();
}

void terminal_console::draw_cells() {
    const screen& s = display();
    if (full_redraw_) {
        clearok(curscr, TRUE);
        erase();
    }
    for (int i = 0; i < screen_cells; ++i) {
        const cell c = s.cells[static_cast<std::size_t>(i)];
        if (!full_redraw_ && c == shown_[static_cast<std::size_t>(i)]) continue;
        shown_[static_cast<std::size_t>(i)] = c;
        const int foreground = c.attribute & 0x0F;
        const int background = (c.attribute >> 4) & 0x07;
        attr_t attributes = A_NORMAL;
        int pair = 0;
        if (has_colors()) {
            pair = colour_pair(foreground, background, eight_colours_);
            if (eight_colours_ && foreground >= 8) attributes |= A_BOLD;
        } else if (foreground >= 8) {
            attributes |= A_BOLD;
        }
        if ((c.attribute & attribute_blink) != 0) attributes |= A_BLINK;
        const glyph& g = glyphs_.of(c.character);
        if (g.line_letter != 0) {
            // The terminal's own line-drawing set (its stand-ins when it has none).
            mvaddch(i / screen_columns, i % screen_columns,
                    NCURSES_ACS(g.line_letter) | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
            continue;
        }
        const wchar_t shown[2] = {static_cast<wchar_t>(g.character), L'\0'};
        cchar_t out {};
        setcchar(&out, shown, attributes, static_cast<short>(pair), nullptr);
        mvadd_wch(i / screen_columns, i % screen_columns, &out);
    }
    full_redraw_ = false;
    const bool inside = s.cursor_x <= s.window.right - s.window.left + 1;
    if (s.cursor_visible && inside) {
        move(s.window.top + s.cursor_y - 2, s.window.left + s.cursor_x - 2);
        curs_set(s.shape == cursor_shape::block ? 2 : 1);
    } else {
        curs_set(0);
    }
    refresh();
}

void terminal_console::flush() {
    if (!open_) return;
    if (!check_size()) {
        draw_too_small();
    } else {
        draw_cells();
    }
    flushed_changes_ = display().changes;
    last_flush_ms_ = clock_ms();
}

void terminal_console::maybe_flush() {
    if (!open_ || display().changes == flushed_changes_) return;
    if (clock_ms() - last_flush_ms_ >= flush_interval_ms) flush();
}

bool terminal_console::flush_due() { return open_ && clock_ms() - last_flush_ms_ >= flush_interval_ms; }

std::uint64_t terminal_console::clock_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<std::uint8_t> terminal_console::read_byte(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, timeout_ms);
    if (ready <= 0) return std::nullopt;   // a timeout, or a signal such as a resize
    unsigned char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone and no key can come any more: end as a
        // hang-up ends a program, even one told to ignore hang-ups, which
        // would otherwise spin here for ever.
        give_back(false);
        end_by_signal(SIGHUP);
    }
    return std::nullopt;
}

std::optional<key_code> terminal_console::read_key(int timeout_ms) {
    const std::uint64_t start = clock_ms();
    for (;;) {
        if (auto k = decoder_.next(false)) {
            pending_since_ms_ = 0;
            return k;
        }
        const std::uint64_t now = clock_ms();
        if (decoder_.has_pending()) {
            // The start of a sequence: wait a little for the rest, then take
            // it as it stands (a lone ESC is ESC).
            if (pending_since_ms_ == 0) pending_since_ms_ = now;
            const auto waited = static_cast<int>(now - pending_since_ms_);
            if (waited >= escape_wait_ms) {
                pending_since_ms_ = 0;
                if (auto k = decoder_.next(true)) return k;
                continue;
            }
            if (const auto byte = read_byte(timeout_ms == 0 ? 0 : escape_wait_ms - waited)) {
                decoder_.feed_byte(*byte);
            } else if (timeout_ms == 0) {
                return std::nullopt;   // a poll: the next one looks again
            }
            continue;
        }
        const auto spent = static_cast<int>(now - start);
        const int wait = timeout_ms < 0 ? 250 : std::max(0, timeout_ms - spent);
        if (const auto byte = read_byte(wait)) {
            decoder_.feed_byte(*byte);
            continue;
        }
        if (timeout_ms >= 0 && static_cast<int>(clock_ms() - start) >= timeout_ms) return std::nullopt;
        // A quiet moment of a blocking read: follow a resize of the terminal.
        const bool fitted = fits_;
        if (check_size() != fitted || full_redraw_) flush();
    }
}

key_code terminal_console::get_key() {
    for (;;) {
        flush();
        const std::optional<key_code> k = read_key(-1);
        // While the screen does not fit, nothing it would answer can be seen.
        if (k && fits_) return *k;
        if (k) leave_if_break(*k);
    }
}

void terminal_console::leave_if_break(key_code k) {
    // A terminal that cannot be enlarged (a fixed 80 x 24 console) must not
    // keep the user in: Ctrl-C ends the program as an interrupt would, with
    // the terminal given back.
    if (k != key::ctrl_c) return;
    give_back(false);
    end_by_signal(SIGINT);
}

std::optional<key_code> terminal_console::poll_key() {
    if (!open_) return std::nullopt;
    // The run loop polls between instructions: look at the terminal at most
    // once a millisecond or so, not once per instruction.
    const std::uint64_t now = clock_ms();
    if (!decoder_.has_pending() && now == last_poll_ms_) return std::nullopt;
    last_poll_ms_ = now;
    std::optional<key_code> k = read_key(0);
    if (!fits_) {
        if (k) leave_if_break(*k);
        return std::nullopt;
    }
    return k;
}

void terminal_console::tone(int frequency_hz, int milliseconds) {
    (void)frequency_hz;
    (void)milliseconds;
    if (!open_ || quiet_) return;
    // A terminal has one bell and no pitch; more than a few a second would
    // only be noise.
    const std::uint64_t now = clock_ms();
    if (now - last_bell_ms_ >= 1000) {
        last_bell_ms_ = now;
        bells_in_window_ = 0;
    }
    if (bells_in_window_ >= bells_per_second) return;
    ++bells_in_window_;
    beep();
}

void terminal_console::delay(int milliseconds) {
    flush();
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void terminal_console::suspend() {
    if (!open_) return;
    curs_set(1);
    endwin();
}

void terminal_console::resume() {
    if (!open_) return;
    reset_prog_mode();
    full_redraw_ = true;
    flush();
}

}  // namespace platform
