// Giving the terminal back on every way out.
#include "platform/terminal_rescue.h"

#include <curses.h>
#include <term.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

constexpr int rescued_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                   SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// What a signal handler needs to give the terminal back. It must live outside
// any object: a fatal signal arrives with no object at hand. Filled by open,
// emptied by close; only plain bytes, so the handler stays async-signal-safe.
struct terminal_rescue {
    volatile sig_atomic_t armed = 0;
    termios saved_modes{};
    char reset_sequence[256] = {};
    std::size_t reset_length = 0;
    struct sigaction previous[std::size(rescued_signals)] = {};
};
terminal_rescue rescue;

void give_back_terminal() {
    if (rescue.armed == 0) return;
    rescue.armed = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &rescue.saved_modes);
    if (rescue.reset_length > 0) {
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, rescue.reset_sequence, rescue.reset_length);
    }
}

// Gives the terminal back, then dies of the signal as if nothing had caught it.
void on_fatal_signal(int number) {
    give_back_terminal();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void on_exit_without_close() { give_back_terminal(); }

void append_capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
    const std::size_t length = std::strlen(value);
    if (rescue.reset_length + length >= sizeof rescue.reset_sequence) return;
    std::memcpy(rescue.reset_sequence + rescue.reset_length, value, length);
    rescue.reset_length += length;
}

// Saves the modes and installs the handlers (the reset bytes are in place).
void install_handlers(const termios& modes);

}  // namespace

void arm_terminal_rescue(const termios& modes) {
    rescue.reset_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");
    install_handlers(modes);
}

void arm_terminal_rescue(const termios& modes, std::string_view reset_sequence) {
    rescue.reset_length = std::min(reset_sequence.size(), sizeof rescue.reset_sequence);
    std::memcpy(rescue.reset_sequence, reset_sequence.data(), rescue.reset_length);
    install_handlers(modes);
}

namespace {

void install_handlers(const termios& modes) {
    rescue.saved_modes = modes;
    rescue.armed = 1;
    static bool exit_hook = false;   // atexit takes a hook once per process
    if (!exit_hook) {
        std::atexit(on_exit_without_close);
        exit_hook = true;
    }
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(rescued_signals); ++i) {
        ::sigaction(rescued_signals[i], &action, &rescue.previous[i]);
        // A signal the program chose to ignore (the break keys) stays ignored.
        if (rescue.previous[i].sa_handler == SIG_IGN) ::sigaction(rescued_signals[i], &rescue.previous[i], nullptr);
    }
}

}  // namespace

void disarm_terminal_rescue() {
    rescue.armed = 0;
    for (std::size_t i = 0; i < std::size(rescued_signals); ++i) {
        ::sigaction(rescued_signals[i], &rescue.previous[i], nullptr);
    }
}

}  // namespace platform
