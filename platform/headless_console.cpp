// The test console.
#include "platform/headless_console.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void headless_console::type_text(std::string_view text) {
    // One key per byte: a two-byte UTF-8 character becomes two keys, both with scan code 0.
    for (char c : text) push_key(key_for_character(static_cast<std::uint8_t>(c)));
}

void headless_console::clear_records() {
    tones_.clear();
    delays_.clear();
    flushes_ = 0;
}

key_code headless_console::get_key() {
    ++flushes_;
    // Runs before the script is looked at, so the hook can push the key that this same call
    // returns.
    if (on_key_wait) on_key_wait(display());
    if (!script_.empty()) {
        const key_code k = script_.front();
        script_.pop_front();
        return k;
    }
    // A dialog that refuses ESC would ask for ever: stop the test with a
    // clear message rather than hang it.
    if (++reads_past_end_ > read_limit_past_end) {
        // The count is never set back, not even by clear_records or new keys: the 10000th such
        // read still gets ESC, the 10001st ends here.
        std::fprintf(stderr,
                     "headless console: the key script ended %d reads ago and the program "
                     "still waits for keys\n",
                     read_limit_past_end);
        std::abort();
    }
    return key::esc;
}

std::optional<key_code> headless_console::poll_key() {
    if (script_.empty()) return std::nullopt;
    const key_code k = script_.front();
    script_.pop_front();
    return k;
}

void headless_console::tone(int frequency_hz, int milliseconds) {
    tones_.push_back(tone_record{frequency_hz, milliseconds});
}

void headless_console::delay(int milliseconds) {
    ++flushes_;
    delays_.push_back(milliseconds);
    // A zero or negative delay is recorded but leaves the clock alone; cast to unsigned, -1 would
    // turn it back.
    if (milliseconds > 0) clock_ms_ += static_cast<std::uint64_t>(milliseconds);
}

}  // namespace platform
