// The screens a headless console showed at its key waits, for a test to look
// at the dialogs that cleared themselves before returning.
//
//   key_waits          takes the console's on_key_wait for its own life (declare it
//                      after the console)
//     screens          the screen at every key wait, in order
//     dumps            the same screens as platform::screen_dump text
//     size / empty     how many waits were seen
//     seen             whether some wait's screen held the text
//     clear            forget the waits seen so far
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/screen.h"

namespace test_support {

class key_waits {
public:
    explicit key_waits(platform::headless_console& console) : console_(console) {
        console_.on_key_wait = [this](const platform::screen& s) {
            screens_.push_back(s);
            dumps_.push_back(platform::screen_dump(s));
        };
    }
    ~key_waits() { console_.on_key_wait = nullptr; }
    key_waits(const key_waits&) = delete;
    key_waits& operator=(const key_waits&) = delete;

    const std::vector<platform::screen>& screens() const { return screens_; }
    const std::vector<std::string>& dumps() const { return dumps_; }
    std::size_t size() const { return screens_.size(); }
    bool empty() const { return screens_.empty(); }
    bool seen(std::string_view text) const {
        return std::any_of(dumps_.begin(), dumps_.end(),
                           [&](const std::string& d) { return d.find(text) != std::string::npos; });
    }
    void clear() {
        screens_.clear();
        dumps_.clear();
    }

private:
    platform::headless_console& console_;
    std::vector<platform::screen> screens_;
    std::vector<std::string> dumps_;
};

}  // namespace test_support
