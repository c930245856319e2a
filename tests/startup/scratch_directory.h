// Test fixtures of voskar's start-up: a scratch directory that is the current
// one for the test's life, and a console that notes every status box.
//
//   scratch_directory   a fresh temporary directory, made current, removed after
//     write             a file in it
//     path              a name in it
//   noting_console      keys from a script (ESC when it runs out); rows 24 and 25
//                       noted whenever a key is waited for; tones and delays recorded
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace startup_test {

class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    // Writes a file of the directory.
    void write(std::string_view name, std::string_view contents) const;
    // The full path of a name in the directory.
    std::string path(std::string_view name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

class noting_console final : public platform::console {
public:
    // Adds the keys that type the text ('\r' is Enter, 27 ESC).
    void type_text(std::string_view text);
    // Adds one key.
    void push_key(platform::key_code k) { script_.push_back(k); }

    // Row 24 as it stood each time a key was waited for (the status box's first row).
    std::vector<std::string> waits;
    // Row 25 as it stood each time a key was waited for (the dialog area's last row).
    std::vector<std::string> last_row_waits;
    std::vector<platform::tone_record> tones;
    std::vector<int> delays;

    platform::key_code get_key() override;
    std::optional<platform::key_code> poll_key() override { return std::nullopt; }
    void tone(int frequency_hz, int milliseconds) override { tones.push_back({frequency_hz, milliseconds}); }
    void delay(int milliseconds) override { delays.push_back(milliseconds); }
    void flush() override {}
    void maybe_flush() override {}
    std::uint64_t clock_ms() override { return 0; }
    void suspend() override {}
    void resume() override {}

private:
    std::deque<platform::key_code> script_;
};

// The status boxes' first rows: the noted rows without their blanks around.
std::vector<std::string> status_messages(const noting_console& console);

}  // namespace startup_test
