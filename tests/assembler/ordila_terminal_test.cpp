// ordila in a real terminal: it runs in a private tmux server, and the pane shows what a
// student sees, colours included, and what the terminal is left in afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class OrdilaTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        std::string pattern = (fs::temp_directory_path() / "ordila-terminal-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy_file(fs::path(M68K_SOURCE_DIR) / "examples/HELP.HLP", dir_ / "HELP.HLP");
        fs::copy_file(fs::path(M68K_SOURCE_DIR) / "tests/assembler/golden/ERRORS.ASM", dir_ / "ERRORS.ASM");
    }
    void TearDown() override {
        stop();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs ordila with the arguments in the pane; then its exit code and the terminal's
    // line mode are shown.
    void start(const std::string& args, const char* idioma = "2") {
        const std::string inner = "cd " + dir_.string() + " && IDIOMA=" + idioma + " " +
                                  (fs::path(M68K_BIN_DIR) / "ordila").string() + " " + args +
                                  "; echo EXIT=\\$?; stty -a | grep -o ' icanon'; sleep 30";
        session_.start(inner, 100, 30, dir_);
    }
    void stop() { session_.stop(); }
    std::string tmux(const std::string& arguments) { return session_.tmux(arguments); }
    // The pane with its colours.
    std::string screen() { return session_.screen(true); }
    bool wait_for(const std::string& text) { return session_.wait_for(text, true); }

    test_support::tmux_session session_{"ordila_terminal_test"};
    fs::path dir_;
};

TEST_F(OrdilaTerminal, HelpPageTakesCtrlCAsItsKeyAndGivesTheTerminalBack) {
    start("-H");
    ASSERT_TRUE(wait_for("Press a key.")) << screen();
    tmux("send-keys -t t C-c");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_TRUE(wait_for(" icanon")) << "the terminal was left without line editing\n" << screen();
}

TEST_F(OrdilaTerminal, MessagesThatEndTheRunAreRedAndErrorReportsLightRed) {
    start("A B");
    EXPECT_TRUE(wait_for("\x1b[31mIncorrect parameters")) << screen();
    start("ERRORS,,", "1");
    EXPECT_TRUE(wait_for("EXIT=1")) << screen();
    EXPECT_NE(screen().find("\x1b[91m   ***** Etiqueta incorrecta *****"), std::string::npos) << screen();
}

}  // namespace
