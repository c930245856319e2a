// telmor on a real terminal (TERM=xterm in a private tmux server) against a
// board played on a pseudo-terminal: the main screen with the registers and
// the menu bar in two languages, Alt-X back to the shell past the banner,
// then the usage screen on the plain terminal.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux_session.h"
#include "tests/targetlink/fake_board.h"

namespace {

// Runs the built telmor binary as a separate process inside tmux, with the fake board as its COM1.
// A test calls start() with the options, waits for text to appear on the session's screen, sends
// keys, and learns from the echoed EXIT line how telmor ended.
class telmor_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        if (!board.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    }
    void start(const std::string& options) {
        const std::string telmor = std::string(M68K_BIN_DIR) + "/telmor";
        // The board's path goes into the command line because telmor is another process. The
        // backslash keeps the dollar sign from being expanded too early, so EXIT shows telmor's
        // own status, and the sleep holds the session open while the screen is read.
        session.start("TERM=xterm M68K_QUIET=1 TELMOR_COM1=" + board.device() + " " + telmor + " " + options +
                          "; echo EXIT=\\$?; sleep 30",
                      90, 28);
    }
    test_support::fake_board board;
    // Declared after the board, so it is destroyed first and telmor does not outlast its board.
    test_support::tmux_session session{"m68k_telmor_test"};
};

TEST_F(telmor_terminal, shows_the_main_screen_in_english_and_ends_with_the_banner) {
    start("-i2");
    EXPECT_TRUE(session.wait_for("<<---- TELMOR ---->>")) << session.screen();
    ASSERT_TRUE(session.wait_for("Working window", false, std::chrono::milliseconds(20000))) << session.screen();
    ASSERT_TRUE(session.wait_for(" Registers ", false, std::chrono::milliseconds(20000))) << session.screen();
    EXPECT_NE(session.screen().find("   Files   "), std::string::npos) << session.screen();
    EXPECT_NE(session.screen().find("D0=00000000 D1=00000001"), std::string::npos) << session.screen();
    // M-x is tmux's notation for Alt-X.
    session.keys("M-x");
    ASSERT_TRUE(session.wait_for("EXIT=0", false, std::chrono::milliseconds(30000))) << session.screen();
    EXPECT_NE(session.screen().find("COMMUNICATION  PC / KV-217"), std::string::npos) << session.screen();
}

TEST_F(telmor_terminal, shows_the_main_screen_in_french) {
    start("-I3 -c1 -b9600 -pn");
    ASSERT_TRUE(session.wait_for("Fenêtre de travail", false, std::chrono::milliseconds(20000))) << session.screen();
    ASSERT_TRUE(session.wait_for("  Fichiers ", false, std::chrono::milliseconds(20000))) << session.screen();
    EXPECT_NE(session.screen().find("Registres"), std::string::npos);
    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0", false, std::chrono::milliseconds(30000))) << session.screen();
}

TEST_F(telmor_terminal, usage_screen_on_the_plain_terminal_exits_with_1) {
    start("-h -i2");
    ASSERT_TRUE(session.wait_for("EXIT=1")) << session.screen();
    // One capture is enough: the shell echoes EXIT after telmor has ended, so the usage text is
    // already out.
    const std::string shown = session.screen();
    EXPECT_NE(shown.find("Syntax:  telmor [ options ]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("COM2:   Not used"), std::string::npos) << shown;
}

}  // namespace
