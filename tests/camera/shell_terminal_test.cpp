// SYSTEM Shell on a real terminal: voskar runs in a private tmux server, in
// Catalan, on the demo program; the shell (/bin/sh through SHELL) lists the
// scratch directory with ls and exit brings voskar back with its main screen
// as it was. ESC in MAIN then asks the quit question in Catalan.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// The first 21 rows of the pane, each cut to voskar's 80 columns.
std::vector<std::string> work_rows(const std::string& pane) {
    std::vector<std::string> rows;
    std::istringstream in(pane);
    for (std::string line; rows.size() < 21 && std::getline(in, line);) rows.push_back(line);
    return rows;
}

class voskar_shell_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        std::ofstream(dir_ / "MARKER.TXT") << "x\n";
    }
    void TearDown() override { session_.stop(); }
    // Sends one key name; an ESC gets a moment of its own, or the key after it
    // would arrive as its Alt form.
    void key(const std::string& name) {
        session_.keys(name);
        if (name == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ::testing::AssertionResult shows(const std::string& text) {
        if (session_.wait_for(text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << session_.screen();
    }

    test_support::scratch_directory scratch_{"m68k_shell_tty_"};
    const fs::path dir_ = scratch_.path();
    test_support::tmux_session session_{"m68k_voskar_shell"};
};

TEST_F(voskar_shell_terminal, ShellRunsLsAndExitBringsTheMainScreenBackThenEscAsksToQuit) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO.S28";
    session_.start("unset COMSPEC; M68K_QUIET=1 SHELL=/bin/sh PS1='sh$ ' " + voskar + " -i0 -f " + demo +
                       "; echo EXIT=\\$?; stty -a | grep -o ' icanon' | sed 's/^/mode:/'; sleep 30",
                   90, 28, dir_);
    ASSERT_TRUE(shows("PRINCIPAL: Execució"));

    // MAIN, Sistema: the main screen as the shell will find it.
    key("s");
    ASSERT_TRUE(shows("SISTEMA:"));
    const std::vector<std::string> before = work_rows(session_.screen());
    ASSERT_NE(before[2].find("025000  MOVEQ.L #$0,D0"), std::string::npos) << session_.screen();

    // Shell: the terminal in its normal mode, the greeting, then the shell's prompt.
    key("s");
    ASSERT_TRUE(shows("EXIT per tornar al simulador..."));
    ASSERT_TRUE(shows("\nsh$"));
    key("ls");
    key("Enter");
    ASSERT_TRUE(shows("MARKER.TXT"));
    key("exit");
    key("Enter");

    // Back in voskar: the SYSTEM bar again over the main screen as it was.
    ASSERT_TRUE(shows("SISTEMA:"));
    ASSERT_TRUE(session_.wait_for(" REGISTRES ")) << session_.screen();
    EXPECT_EQ(work_rows(session_.screen()), before) << session_.screen();
    EXPECT_EQ(session_.screen().find("MARKER.TXT"), std::string::npos) << session_.screen();

    // ESC to MAIN, ESC again: the quit question in Catalan; N stays, S leaves.
    key("Escape");
    ASSERT_TRUE(shows("PRINCIPAL: Execució"));
    key("Escape");
    ASSERT_TRUE(shows("SORTIR DE 'VOSKAR' (S/N)? "));
    key("n");
    for (int i = 0; i < 100 && session_.screen().find("SORTIR DE") != std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(session_.screen().find("SORTIR DE"), std::string::npos) << session_.screen();
    EXPECT_EQ(work_rows(session_.screen()), before) << session_.screen();
    key("Escape");
    ASSERT_TRUE(shows("SORTIR DE 'VOSKAR' (S/N)? "));
    key("s");
    EXPECT_TRUE(shows("EXIT=0"));
    EXPECT_TRUE(shows("mode: icanon"));
}

}  // namespace
