// The console of the tests: keys come from a script, the screen stays in the
// model, tones and delays are recorded, time only moves with the delays.
//
//   headless_console
//     push_key / push_keys / type_text   add to the key script
//     keys_left          keys still in the script
//     clear_script       drop the keys still in the script
//     reads_past_end     blocking reads made after the script ran out
//     tones / delays     every tone and delay requested, in order
//     flushes            how many times the screen would have been shown
//     clear_records      forget tones, delays and flushes
//     set_flush_every    flush_due answers true on every n-th call (run loops)
//     on_flush / on_key_wait   see the screen at each maybe_flush and key wait
//
// When the script is empty, get_key returns ESC so that every dialog can end;
// a program that keeps reading after many such answers is stuck in a loop, and
// the test process is stopped with a message instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

class headless_console final : public console {
public:
    // Blocking reads past the end of the script before the process is stopped.
    static constexpr int read_limit_past_end = 10000;

    headless_console() = default;
    explicit headless_console(std::initializer_list<key_code> script) { push_keys(script); }

    // Adds one key to the end of the script.
    void push_key(key_code k) { script_.push_back(k); }
    // Adds keys to the end of the script.
    void push_keys(std::initializer_list<key_code> keys) { script_.insert(script_.end(), keys); }
    // Adds the keys that type the text (ASCII; '\r' or '\n' is Enter, 27 ESC).
    void type_text(std::string_view text);
    // Keys still waiting in the script.
    std::size_t keys_left() const { return script_.size(); }
    // Drops the keys still waiting in the script.
    void clear_script() { script_.clear(); }
    // Blocking reads made after the script ran out.
    int reads_past_end() const { return reads_past_end_; }

    // Every tone requested, in order.
    const std::vector<tone_record>& tones() const { return tones_; }
    // Every delay requested, in milliseconds, in order.
    const std::vector<int>& delays() const { return delays_; }
    // How many times the screen would have been shown.
    int flushes() const { return flushes_; }
    // Forgets the recorded tones, delays and flushes.
    void clear_records();

    key_code get_key() override;
    std::optional<key_code> poll_key() override;
    void tone(int frequency_hz, int milliseconds) override;
    void delay(int milliseconds) override;
    void flush() override { ++flushes_; }
    void maybe_flush() override {
        if (on_flush) on_flush(display());
    }
    // flush_due is true on every n-th call from now on; 0 (the start): never.
    void set_flush_every(int n) {
        flush_every_ = n;
        flush_calls_ = 0;
    }
    bool flush_due() override { return flush_every_ > 0 && ++flush_calls_ % flush_every_ == 0; }
    // Called with the screen at every maybe_flush (what a terminal would show).
    std::function<void(const screen&)> on_flush;
    // Called with the screen at every get_key, before the key is taken.
    std::function<void(const screen&)> on_key_wait;
    std::uint64_t clock_ms() override { return clock_ms_; }
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }
    // suspend() calls so far (the shell runner's hook).
    int suspends() const { return suspends_; }
    // resume() calls so far.
    int resumes() const { return resumes_; }

private:
    std::deque<key_code> script_;
    std::vector<tone_record> tones_;
    std::vector<int> delays_;
    std::uint64_t clock_ms_ = 0;
    int reads_past_end_ = 0;
    int flushes_ = 0;
    int flush_every_ = 0;
    long long flush_calls_ = 0;
    int suspends_ = 0;
    int resumes_ = 0;
};

}  // namespace platform
