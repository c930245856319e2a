// voskar's tools in one session on a real terminal: the line assembler types a
// small program into RAM, Go runs it, MEMORY View shows what it wrote, the
// camera keeps that page and shows it again, the shell runs a command and
// gives the screen back intact, and ESC in MAIN asks the quit question.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

class voskar_tools_session : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    }
    void send(const std::string& keys) { session_.keys_one_by_one(keys); }
    // A line typed as it stands, then Enter.
    void type_line(const std::string& line) { session_.tmux("send-keys -t t -l '" + line + "'"); session_.keys("Enter"); }
    ::testing::AssertionResult shows(const std::string& text) {
        if (session_.wait_for(text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << session_.screen();
    }

    test_support::tmux_session session_{"m68k_voskar_tools"};
};

TEST_F(voskar_tools_session, AssembleRunViewCaptureShellAndQuit) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    session_.start("env -u COMSPEC SHELL=/bin/sh M68K_QUIET=1 " + voskar + " -i2; echo EXIT=\\$?; sleep 60", 90, 28);
    ASSERT_TRUE(shows("MAIN:     Execution"));

    // MEMORY, Assemble, Assembly: three instructions from 025000.
    send("m a a");
    ASSERT_TRUE(shows("Initial address:"));
    send("025000 Enter");
    ASSERT_TRUE(shows("Instruction: 025000"));
    type_line("MOVE.L #$CAFE,D1");
    ASSERT_TRUE(shows("Instruction: 025006"));
    type_line("MOVE.W D1,$25100");
    type_line("NOP");
    ASSERT_TRUE(shows("Instruction: 02500E"));
    EXPECT_TRUE(shows("025006  MOVE.W D1,$25100"));
    EXPECT_TRUE(shows("02500C  NOP"));

    // Back to MAIN; EXECUTION Go from 025000 to 02500C runs the three.
    send("Escape Escape Escape");
    ASSERT_TRUE(shows("MAIN:     Execution"));
    send("e g 25000 Enter 2500C Enter");
    ASSERT_TRUE(shows("End of execution"));
    EXPECT_TRUE(shows("D1:0000CAFE"));

    // MEMORY View at 025100 shows the word the program wrote.
    send("Enter Escape m v 025100 Enter");
    ASSERT_TRUE(shows("025100 | CA FE 00 00"));
    // Alt-S keeps the page in screen memory 1.
    send("M-s");
    ASSERT_TRUE(shows("Screen memory number (1...4)?"));
    send("1 Enter y");
    ASSERT_TRUE(shows("PGUP: Last screen"));
    // ESC leaves the page, ESC leaves MEMORY: the main screen is back.
    send("Escape Escape");
    ASSERT_TRUE(shows("MAIN:     Execution"));
    EXPECT_EQ(session_.screen().find("025100 | CA FE"), std::string::npos) << session_.screen();

    // CAMERA View shows memory 1 again.
    send("c v 1 Enter");
    ASSERT_TRUE(shows("025100 | CA FE 00 00"));
    send("Escape");
    ASSERT_TRUE(shows("CAMERA:   View  Capture"));
    const std::string before_shell = session_.screen();

    // SYSTEM Shell (the last item: S is Save), a command of the shell, then exit;
    // the screen comes back intact.
    send("Escape s Left Enter");
    ASSERT_TRUE(shows("EXIT"));
    type_line("echo SHELL-WAS-HERE");
    ASSERT_TRUE(shows("SHELL-WAS-HERE"));
    type_line("exit");
    ASSERT_TRUE(shows("SYSTEM:   Load"));
    const std::string after_shell = session_.screen();
    for (int row = 0; row < 21; ++row) {
        auto line = [row](const std::string& screen) {
            std::size_t at = 0;
            for (int r = 0; r < row && at != std::string::npos; ++r) at = screen.find('\n', at) + 1;
            return screen.substr(at, screen.find('\n', at) - at);
        };
        EXPECT_EQ(line(after_shell), line(before_shell)) << "row " << row + 1;
    }

    // ESC in MAIN asks the quit question; N stays, Y leaves.
    send("Escape Escape");
    ASSERT_TRUE(shows("QUIT 'VOSKAR' (Y/N)?"));
    send("n");
    ASSERT_TRUE(shows("MAIN:     Execution"));
    send("Escape");
    ASSERT_TRUE(shows("QUIT 'VOSKAR' (Y/N)?"));
    send("y");
    ASSERT_TRUE(shows("EXIT=0"));
}

}  // namespace
