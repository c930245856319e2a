// The terminals on the headless console, the line played by a recorder (what
// telmor sends) and bytes put straight into the receive ring (what comes).
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/screen_areas.h"
#include "targetlink/startup.h"
#include "targetlink/terminals.h"
#include "tests/support/scratch_files.h"

namespace {

// Stands in for the line's sending side: each byte is appended to sent and answered with 0, so a
// test can compare the whole output at once.
class recorder final : public targetlink::byte_sender {
public:
    int send(std::uint8_t byte) override {
        sent.push_back(static_cast<char>(byte));
        return 0;
    }
    std::string sent;
};

class terminals : public ::testing::Test {
protected:
    terminals() {
        state.ui.language = common::language::english;
        targetlink::draw_main_screen(state.ui);
        // Marks in the register area (row 2) and the work area (row 9), which let a test see
        // whether a terminal gives both back when it closes.
        platform::put_text_at(console.display(), 10, 2, "D0=00000000 registers");
        platform::put_text_at(console.display(), 3, 9, "work area text");
    }
    void arrive(std::string_view bytes) {
        for (char c : bytes) state.serial.ring().put(static_cast<std::uint8_t>(c));
    }
    // A row of the monitor screen as it was left.
    std::string monitor_row(int y) const {
        // The saved image is a flat array of 80 cells a row, counted from row 1: row 2 starts at
        // cell 80. On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the
        // result is empty.
        std::string text;
        const auto& image = state.images.images[static_cast<std::size_t>(targetlink::screen_image::monitor)];
        for (int x = 0; x < 80; ++x) text += static_cast<char>(image.cells[static_cast<std::size_t>((y - 1) * 80 + x)].character);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::string row(int y) const { return platform::row_text(console.display(), y); }

    platform::headless_console console;
    recorder line;
    // Declared last because it is built from console and line; members are destroyed in reverse
    // order, so both outlive it.
    targetlink::telmor_state state{console, &line};
};

TEST_F(terminals, show_the_line_less_its_control_bytes_and_send_the_keys) {
    // The literals are split because a hex escape takes every hex digit after it: "\x02B" would be
    // one character, not 02 followed by B.
    arrive("A\x02" "B\x03" "C\x11" "D\x13" "E");
    console.push_keys({platform::make_key(0x2D, 'x'), platform::key::f1, platform::key::alt_q});
    const std::string registers = row(2);
    const std::string work = row(9);
    targetlink::monitor_terminal(state, false);
    EXPECT_EQ(monitor_row(1), "ABCDE");
    EXPECT_EQ(line.sent, std::string("x\0", 2));  // a key without a character sends 00h
    // The main screen drawn afresh, its two areas as they were.
    EXPECT_EQ(row(2), registers);
    EXPECT_EQ(row(9), work);
    EXPECT_NE(row(8).find("Working window"), std::string::npos) << row(8);
    EXPECT_EQ(state.serial.break_keys(), targetlink::break_mode::default_action);
}

TEST_F(terminals, keep_their_screen_between_openings) {
    arrive("first");
    console.push_key(platform::key::alt_q);
    targetlink::monitor_terminal(state, false);
    arrive(" second");
    console.push_key(platform::key::alt_q);
    targetlink::monitor_terminal(state, false);
    // The second text joins the first directly, so the cursor position is kept between openings as
    // well as the characters.
    EXPECT_EQ(monitor_row(1), "first second");
}

TEST_F(terminals, ctrl_c_breaks_to_the_board) {
    console.push_keys({platform::key::ctrl_c, platform::key::alt_q});
    targetlink::run_terminal(state);
    // Ctrl-C does not end the terminal: 03 and a CR go out, and the Alt-Q after it is still needed
    // to leave.
    EXPECT_EQ(line.sent, "\x03\r");
}

TEST_F(terminals, the_aux_terminal_needs_a_second_port) {
    const std::string before = platform::screen_dump(console.display());
    console.push_key(platform::key::alt_q);
    state.aux_port_available = 1;
    EXPECT_EQ(targetlink::run_command(state, targetlink::command::system_aux_terminal), targetlink::after_command::stay);
    EXPECT_EQ(platform::screen_dump(console.display()), before);
    // A terminal that had opened would have read the Alt-Q; the key still waiting shows that the
    // command was refused before any key was read.
    EXPECT_EQ(console.keys_left(), 1u);
}

// Alt-C, a name, bytes while it runs, Alt-C to end: the file holds the bytes
// shown and nothing from before the capture.
TEST_F(terminals, the_monitor_terminal_captures_between_two_alt_c) {
    test_support::current_scratch_directory dir{"telmor-terminal-"};
    arrive("before ");
    console.push_key(platform::key::alt_c);
    console.type_text("CAP.TXT\r");
    int step = 0;
    // The test is driven by the terminal's own screen flushes. Step 0 waits until the name is read
    // and the capture runs, then sends the bytes; step 1 waits until the ring is empty, then
    // queues the closing keys. Queued from the start, the second Alt-C could be read before the
    // bytes. The space answers the message at the end of the capture.
    console.on_flush = [&](const platform::screen&) {
        if (step == 0 && state.capture.active && console.keys_left() == 0) {
            step = 1;
            arrive("during\r\n\x03");
        } else if (step == 1 && state.serial.ring().fill_count() == 0) {
            step = 2;
            console.push_key(platform::key::alt_c);
            console.type_text(" ");
            console.push_key(platform::key::alt_q);
        }
    };
    targetlink::monitor_terminal(state, false);
    // Without this a callback that never reached its last step could go unnoticed.
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(state.capture.active);
    // CR and LF are kept in the file, while the 03 is left out just as it is on the screen.
    EXPECT_EQ(dir.read("CAP.TXT"), "during\r\n");
    EXPECT_EQ(monitor_row(1), "before during");
}

}  // namespace
