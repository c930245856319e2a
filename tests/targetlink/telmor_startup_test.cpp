// telmor's start-up on the headless console against a board played on a
// pseudo-terminal: the banner, the handshake, the hint screen, the main
// screen with the registers, and a board that goes away or talks nonsense.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "targetlink/startup.h"
#include "tests/targetlink/fake_board.h"

namespace {

using test_support::fake_board;

// Runs telmor inside the test process: start_up(), run_command() and end_session() are called
// directly on a telmor_state whose screen and keys are the headless console and whose COM1 is the
// fake board's device. A test picks board.behaviour, makes the call, then reads the cells left on
// console.display() and the dumps gathered in waits. The behaviour may change between two calls,
// so a test can start with an answering board and lose it later.
class telmor_start : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves out the test body, but GoogleTest still calls TearDown(), which
        // therefore has to work without a start-up before it.
        if (!board.ok()) GTEST_SKIP() << "no pseudo-terminals here";
        ::setenv("TELMOR_COM1", board.device().c_str(), 1);
        state.ui.language = common::language::english;
        // Kept short because the tests with a silent board have to sit out these limits.
        state.link.limits.handshake_ms = 300;
        state.link.limits.idle_ms = 2000;
        // Dumped while the key is awaited, since a pop-up may have left the display by the time
        // the command returns.
        console.on_key_wait = [this](const platform::screen& s) { waits.push_back(platform::screen_dump(s)); };
    }
    void TearDown() override {
        state.serial.serial_remove();
        ::unsetenv("TELMOR_COM1");
    }
    std::string row(int y) const { return platform::row_text(console.display(), y); }
    // The text of n cells from (x, y), as UTF-8.
    std::string text_at(int x, int y, int n) const {
        std::string bytes;
        // A cell holds one CP437 byte, so n counts cells, not bytes of the UTF-8 result: the 13
        // cells of the registers title take more than 13 bytes.
        for (int i = 0; i < n; ++i) bytes += static_cast<char>(platform::cell_at(console.display(), x + i, y).character);
        return platform::cp437_to_utf8(bytes);
    }

    fake_board board;
    platform::headless_console console;
    // Built from the console, so it must be declared after it; destruction runs in reverse and
    // takes state down first.
    targetlink::telmor_state state{console};
    std::vector<std::string> waits;  // the screen at each key wait
};

TEST_F(telmor_start, finds_the_board_and_shows_the_registers_on_the_main_screen) {
    targetlink::start_up(state);
    EXPECT_FALSE(state.board_not_ready);
    // GoogleTest evaluates the streamed part on failure alone, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(waits.empty()) << waits.front();  // no hint screen, no pop-up
    EXPECT_EQ(text_at(1, 1, 13), "╔══Registers═");
    EXPECT_EQ(text_at(1, 8, 18), "╔══Working window═");
    // Column 4 holds the R of the title, after a corner and two line cells; 0x1E is yellow on
    // blue.
    EXPECT_EQ(platform::cell_at(console.display(), 4, 1).attribute, 0x1E);
    EXPECT_EQ(platform::cell_at(console.display(), 40, 15).attribute & 0x70, 0x10);  // blue
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text_at(10, 2 + i, static_cast<int>(test_support::board_register_lines[i].size())),
                  test_support::board_register_lines[i]);
    // The banner was drawn with its flash, and the waits were the console's.
    EXPECT_GE(console.delays().size(), 2u);
    EXPECT_EQ(console.delays()[console.delays().size() - 1], 1000);
}

TEST_F(telmor_start, a_silent_board_gets_the_hint_screen_and_telmor_starts_all_the_same) {
    board.behaviour = fake_board::mode::silent;
    targetlink::start_up(state);
    EXPECT_TRUE(state.board_not_ready);
    // Has to be an ASSERT, because the lines below index waits[0].
    ASSERT_EQ(waits.size(), 1u);
    // The hint screen carries its Catalan and English lines together, although the language is set
    // to English.
    EXPECT_NE(waits[0].find("             - Per ajuda en la crida escriure telmor -h\n"), std::string::npos);
    EXPECT_NE(waits[0].find("- Type telmor -h -i2  for call help"), std::string::npos);
    EXPECT_NE(waits[0].find("      Communications error or system not ready. Press any key..."), std::string::npos);
    EXPECT_EQ(console.tones().back(), (platform::tone_record{783, 100}));
    EXPECT_EQ(text_at(1, 1, 13), "╔══Registers═");
    EXPECT_EQ(text_at(10, 2, 10), std::string(10, ' '));  // no registers
}

TEST_F(telmor_start, a_board_gone_in_the_middle_gives_system_not_ready_within_the_limit) {
    targetlink::start_up(state);
    ASSERT_FALSE(state.board_not_ready);
    board.behaviour = fake_board::mode::stops_at_r;
    const auto begin = std::chrono::steady_clock::now();
    targetlink::run_command(state, targetlink::command::registers_display);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));  // a limit, not a timing
    ASSERT_EQ(waits.size(), 1u);
    // The newlines on both sides demand that the message stands alone on its row.
    EXPECT_NE(waits[0].find("\n System not ready\n"), std::string::npos) << waits[0];

    board.behaviour = fake_board::mode::silent;  // and gone for good
    targetlink::run_command(state, targetlink::command::registers_display);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NE(waits[1].find("\n System not ready\n"), std::string::npos) << waits[1];
}

TEST_F(telmor_start, garbage_and_error_replies_show_the_error_popup) {
    targetlink::start_up(state);
    board.behaviour = fake_board::mode::garbage;
    targetlink::run_command(state, targetlink::command::registers_display);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(waits[0].find("\n Unexpected reply from the board\n"), std::string::npos) << waits[0];
    board.behaviour = fake_board::mode::exception;
    targetlink::run_command(state, targetlink::command::registers_display);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NE(waits[1].find("\n Illegal instruction\n"), std::string::npos) << waits[1];
    // The registers shown before stay.
    EXPECT_EQ(text_at(10, 2, 11), "D0=00000000");
}

TEST_F(telmor_start, no_serial_device_is_told_naming_it_and_telmor_starts) {
    ::setenv("TELMOR_COM1", "/nonexistent/ttyGONE", 1);
    state.ui.language = common::language::french;
    targetlink::start_up(state);
    EXPECT_TRUE(state.board_not_ready);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(waits[0].find("Impossible d'ouvrir la ligne série /nonexistent/ttyGONE (TELMOR_COM1"),
              std::string::npos)
        << waits[0];
    EXPECT_EQ(text_at(1, 8, 22), "╔══Fenêtre de travail═");
    // With no line open, a command must still end in a pop-up instead of waiting for a reply.
    targetlink::run_command(state, targetlink::command::registers_display);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NE(waits[1].find("\n Système pas préparé\n"), std::string::npos) << waits[1];
}

TEST_F(telmor_start, the_exit_path_shows_the_banner_and_gives_the_line_back) {
    targetlink::start_up(state);
    targetlink::end_session(state);
    // TearDown() calls serial_remove() after this, so removing must also work on a line already
    // given back.
    EXPECT_FALSE(state.serial.port_open(1));
    EXPECT_EQ(text_at(19, 8, 38), "         <<---- TELMOR ---->>         ");
    EXPECT_EQ(text_at(19, 9, 38), std::string(38, '.'));
    EXPECT_EQ(text_at(19, 15, 32), "      COMMUNICATION  PC / KV-217");
    EXPECT_EQ(platform::cell_at(console.display(), 19, 8).attribute, 0x1F);
    // The corner sits one column left of and one row above the first banner text at (19, 8).
    EXPECT_EQ(platform::cell_at(console.display(), 18, 7).character, 0xD5);  // double top, single side
    EXPECT_EQ(platform::cell_at(console.display(), 18, 7).attribute, 0x1B);
}

}  // namespace
