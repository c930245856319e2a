// ordila in a real terminal: it runs in a private tmux server, and the pane shows what a
// student sees, colours included, and what the terminal is left in afterwards.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class OrdilaTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux missing";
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
    // Each run has a server of its own: a new one cannot meet a server still going down.
    void start(const std::string& args, const char* idioma = "2") {
        stop();
        server_ = "ordila_terminal_test_" + std::to_string(::getpid()) + "_" + std::to_string(++runs_);
        const std::string inner = "cd " + dir_.string() + " && IDIOMA=" + idioma + " " +
                                  (fs::path(M68K_BIN_DIR) / "ordila").string() + " " + args +
                                  "; echo EXIT=\\$?; stty -a | grep -o ' icanon'; sleep 30";
        tmux("new-session -d -s t -x 100 -y 30 \"" + inner + "\"");
    }
    void stop() {
        if (!server_.empty()) tmux("kill-server");
        server_.clear();
    }
    // A tmux command on the test's own server; what it printed.
    std::string tmux(const std::string& arguments) {
        const fs::path answer = dir_ / "tmux.out";
        std::string command = "tmux -L " + server_ + " -f /dev/null " + arguments + " >'" +
                              answer.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(answer, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string screen() { return tmux("capture-pane -e -p -t t"); }
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 150; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }

    fs::path dir_;
    std::string server_;
    int runs_ = 0;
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
