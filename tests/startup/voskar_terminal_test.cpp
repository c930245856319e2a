// voskar on a real terminal: a private tmux server runs it, the test reads the
// screen and answers its status boxes; at the end the terminal must be back in
// its normal mode and the exit code 0.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class voskar_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    }
    void start(const std::string& command, int width, int height) {
        session.start(command, width, height, fs::temp_directory_path());
    }
    std::string tmux(const std::string& arguments) { return session.tmux(arguments); }
    std::string screen() { return session.screen(); }
    bool wait_for(const std::string& text) { return session.wait_for(text); }
    test_support::tmux_session session{"m68k_voskar_test"};
};

TEST_F(voskar_terminal, StartsReportsAndGivesTheTerminalBack) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO";
    const std::string inner = "M68K_QUIET=1 " + voskar + " -i2 -m NOPE -f " + demo +
                              "; echo EXIT=\\$?; stty -a | grep -o ' icanon' | sed 's/^/mode:/'; sleep 30";
    start(inner, 90, 28);

    EXPECT_TRUE(wait_for("<<----  VOSKAR  ---->>")) << screen();
    EXPECT_TRUE(wait_for("EXECUTION SIMULATOR FOR 68000")) << screen();
    ASSERT_TRUE(wait_for("Error on opening file NOPE.MEM !")) << screen();
    EXPECT_NE(screen().find("Press any key to continue..."), std::string::npos);
    tmux("send-keys -t t Enter");
    ASSERT_TRUE(wait_for("MAIN:")) << screen();  // the main menu; Alt-X leaves without a question
    tmux("send-keys -t t M-x");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_TRUE(wait_for("mode: icanon")) << screen();
}

// A terminal smaller than 80 x 25 is asked to grow, in the run's language.
TEST_F(voskar_terminal, TooSmallTerminalIsToldInTheRunsLanguage) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string inner = "M68K_QUIET=1 IDIOMA=3 " + voskar + " -m NOPE; echo EXIT=\\$?; sleep 30";
    start(inner, 60, 20);

    EXPECT_TRUE(wait_for("Le terminal fait 60 x 20")) << screen();
    tmux("resize-window -t t -x 90 -y 28");
    ASSERT_TRUE(wait_for("Erreur à l'ouverture du fichier NOPE.MEM !")) << screen();
    tmux("send-keys -t t Enter");
    ASSERT_TRUE(wait_for("PRINCIPAL:")) << screen();
    tmux("send-keys -t t M-x");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
}

}  // namespace
