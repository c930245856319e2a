// telmor on a real terminal (a private tmux server) against kv217: System/Monitor,
// a capture started and ended with Alt-C around the board's register display,
// and Alt-Q back to the menus with the register and work areas as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"
#include "tests/support/kv217_process.h"

namespace {

using namespace std::chrono_literals;

TEST(telmor_monitor_session, captures_the_board_and_comes_back_to_the_menus) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    test_support::kv217_process board(std::string(M68K_BIN_DIR) + "/kv217");
    if (!board.ok()) GTEST_SKIP() << "kv217 not built or no pseudo-terminals";
    test_support::scratch_directory dir("telmor-session-");
    test_support::tmux_session session("m68k_telmor_monitor");
    // The backslash keeps $? from being expanded too early, so it gives telmor's own exit status.
    // The sleep holds the terminal open long enough for the last wait to read EXIT=0.
    session.start("TERM=xterm M68K_QUIET=1 TELMOR_COM1=" + board.device() + " " + M68K_BIN_DIR +
                      "/telmor -i2; echo EXIT=\\$?; sleep 30",
                  90, 28, dir.path());
    ASSERT_TRUE(session.wait_for("Working window", false, 20s)) << session.screen();
    ASSERT_TRUE(session.wait_for("D0 ", false, 20s)) << session.screen();
    // "D0 " must be on the screen when this is called, since substr throws if the search finds
    // nothing. That is why the text is waited for before the first call.
    const auto registers_line = [&] {
        const std::string screen = session.screen();
        const std::size_t at = screen.find("D0 ");
        return screen.substr(at, screen.find('\n', at) - at);
    };
    const std::string registers = registers_line();

    session.keys("S");  // System
    ASSERT_TRUE(session.wait_for("Monitor")) << session.screen();
    session.keys("M");
    ASSERT_TRUE(session.wait_for(">", false, 10s)) << session.screen();
    session.keys("M-c");  // Alt-C
    ASSERT_TRUE(session.wait_for("File name:")) << session.screen();
    session.keys("CAP.TXT Enter");
    // No screen text tells that the capture file is open, so a fixed pause separates the name from
    // the board command.
    std::this_thread::sleep_for(300ms);
    session.keys("r Enter");
    // The capture is ended only once the register display has arrived; otherwise the file could
    // lack the SSP looked for below.
    ASSERT_TRUE(session.wait_for("SSP", false, 10s)) << session.screen();
    session.keys("M-c");
    ASSERT_TRUE(session.wait_for("End of capture. Touch any key ...")) << session.screen();
    // The message holds the terminal until a key comes, so this one is used up before Alt-Q.
    session.keys("Space");
    session.keys("M-q");  // Alt-Q
    ASSERT_TRUE(session.wait_for("Working window", false, 10s)) << session.screen();
    // Compared with the line taken before the monitor was opened, so the registers must be back,
    // not merely some frame.
    EXPECT_EQ(registers_line(), registers);
    EXPECT_NE(session.screen().find("   Files   "), std::string::npos) << session.screen();
    const std::string captured = dir.read("CAP.TXT");
    EXPECT_NE(captured.find("#M00#"), std::string::npos) << captured;
    EXPECT_NE(captured.find("SSP"), std::string::npos) << captured;
    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0", false, 30s)) << session.screen();
}

}  // namespace
