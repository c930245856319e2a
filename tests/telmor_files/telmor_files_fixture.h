// telmor on the headless console against a kv217 of the test's own, in a
// scratch directory that is the current one: the state set up as start-up
// leaves it, the keys of a command typed into the script.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/headless_console.h"
#include "platform/screen.h"
#include "targetlink/startup.h"
#include "targetlink/telmor_state.h"
#include "tests/support/scratch_files.h"
#include "tests/support/kv217_process.h"

namespace test_support {

class telmor_on_kv217 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!board.ok()) GTEST_SKIP() << "kv217 is not built or has no pseudo-terminal";
        ::setenv("TELMOR_COM1", board.device().c_str(), 1);
        state = std::make_unique<targetlink::telmor_state>(console);
        state->ui.language = common::language::english;
        state->options.language = common::language::english;
        targetlink::configure_ports(*state);
        state->serial.serial_save_vectors();
        state->serial.serial_install();
        state->serial.serial_flush();
        ASSERT_TRUE(state->serial.port_open(1)) << board.device();
        targetlink::draw_main_screen(state->ui);
    }
    void TearDown() override {
        if (state) {
            state->serial.serial_remove();
            state->serial.serial_restore_vectors();
        }
        ::unsetenv("TELMOR_COM1");
    }

    // The text of a screen row.
    std::string row(int y) const { return platform::row_text(console.display(), y); }
    // The message line as the pop-up showed it at its key wait.
    std::string popup_seen() const { return popup_; }
    // Records the message line at every key wait, so a pop-up's text is kept.
    void watch_popups() {
        console.on_key_wait = [this](const platform::screen& s) {
            const std::string line = platform::row_text(s, 23);
            if (line.find_first_not_of(' ') != std::string::npos) popup_ = line;
        };
    }

    kv217_process board{std::string(M68K_BIN_DIR) + "/kv217"};
    current_scratch_directory dir{"telmor-files-"};
    platform::headless_console console;
    std::unique_ptr<targetlink::telmor_state> state;
    std::string popup_;
};

}  // namespace test_support
