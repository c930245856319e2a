// The console: the screen model and the services a PC program expects around
// it (keyboard, speaker, delays, clock). Two backends implement it:
// terminal_console (platform/terminal_console.h, ncursesw) for users and
// headless_console (platform/headless_console.h) for tests.
//
//   tone_record         one tone request (frequency, length)
//   console             the backend interface
//     display           the screen model every drawing goes to
//     get_key           wait for a key (shows the screen first)
//     poll_key          a key when one is waiting, else nothing
//     tone              sound the speaker (frequency in Hz, length in ms)
//     delay             wait (shows the screen first)
//     flush             show the screen model now
//     maybe_flush       show it when the last showing is old enough (run loops)
//     flush_due         whether maybe_flush would show the screen now (run loops draw lazily)
//     clock_ms          a monotonic clock in milliseconds
//     suspend / resume  give the terminal back to a child program, take it again
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keys.h"
#include "platform/screen.h"

namespace platform {

// One tone request as a program made it.
struct tone_record {
    int frequency_hz = 0;
    int milliseconds = 0;
    friend bool operator==(const tone_record&, const tone_record&) = default;
};

// The backend interface. The screen model is part of every console so that a
// program owns one object for its whole display.
class console {
public:
    console() { reset_screen(screen_); }
    virtual ~console() = default;
    console(const console&) = delete;
    console& operator=(const console&) = delete;

    // The screen model; all drawing goes here.
    screen& display() { return screen_; }
    // The screen model, read only.
    const screen& display() const { return screen_; }

    // Waits for a key; the screen is shown first.
    virtual key_code get_key() = 0;
    // A key when one is waiting, otherwise nothing; never waits.
    virtual std::optional<key_code> poll_key() = 0;
    // Sounds a tone; the program does not wait for it to end.
    virtual void tone(int frequency_hz, int milliseconds) = 0;
    // Waits the given time; the screen is shown first.
    virtual void delay(int milliseconds) = 0;
    // Shows the screen model now.
    virtual void flush() = 0;
    // Shows the screen model when it changed and was last shown long enough
    // ago (about 60 times a second at most); cheap to call per instruction.
    virtual void maybe_flush() = 0;
    // True when a maybe_flush now would show the screen if it had changed: a run
    // loop that draws lazily brings its windows up to date first. A console
    // without a flush clock never shows the screen during a run.
    virtual bool flush_due() { return false; }
    // Milliseconds of a monotonic clock (for the headless console, the sum of
    // the delays so far).
    virtual std::uint64_t clock_ms() = 0;
    // Puts the terminal back into its normal mode for a child program.
    virtual void suspend() = 0;
    // Takes the terminal again after suspend and shows the whole screen.
    virtual void resume() = 0;

private:
    screen screen_{};
};

}  // namespace platform
