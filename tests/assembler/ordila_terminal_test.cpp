// ordila in a real terminal: it runs in a private tmux server, and the pane shows what a
// student sees, colours included, and what the terminal is left in afterwards.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class OrdilaTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        fs::copy_file(fs::path(M68K_SOURCE_DIR) / "examples/HELP.HLP", dir_ / "HELP.HLP");
        fs::copy_file(fs::path(M68K_SOURCE_DIR) / "tests/assembler/golden/ERRORS.ASM", dir_ / "ERRORS.ASM");
    }
    void TearDown() override { stop(); }

    // Runs ordila with the arguments in the pane; then its exit code and the terminal's
    // line mode are shown. `settings` go before the program (TERM=dumb, LC_ALL=C).
    void start(const std::string& args, const char* idioma = "2", const std::string& settings = "") {
        const std::string inner = "cd " + dir_.string() + " && IDIOMA=" + idioma + " " + settings + " " +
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
    test_support::scratch_directory scratch_{"ordila-terminal-"};
    const fs::path dir_ = scratch_.path();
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

// A terminal that cannot place its cursor gets plain lines: every byte ordila sends
// through it is text. The pane's output is taken raw, as the program wrote it.
TEST_F(OrdilaTerminal, ADumbTerminalGetsNoEscapeSequence) {
    const fs::path raw = dir_ / "raw.out";
    // A second's wait lets the pipe start before ordila writes.
    session_.start("sleep 1; cd " + dir_.string() + " && IDIOMA=2 TERM=dumb " +
                       (fs::path(M68K_BIN_DIR) / "ordila").string() + "; echo EXIT=\\$?; sleep 30",
                   100, 30, dir_);
    tmux("pipe-pane -o -t t 'cat > " + raw.string() + "'");
    ASSERT_TRUE(session_.wait_for("Source file ?")) << screen();
    tmux("send-keys -t t ERRORS Enter Enter Enter Enter");
    ASSERT_TRUE(session_.wait_for("EXIT=1")) << screen();
    tmux("pipe-pane -t t");
    std::string bytes;
    for (int tries = 0; tries < 40 && bytes.find("EXIT=1") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(raw, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(bytes.find("Object file       : ERRORS.OBJ"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\a'), std::string::npos) << bytes;
}

// Ctrl-C at the first question ends ordila as an interrupt does, and what the shell
// writes next has the terminal's own colours, not the green of the question.
TEST_F(OrdilaTerminal, CtrlCAtAQuestionLeavesTheTerminalsOwnColours) {
    const std::string inner = "trap 'echo' INT; cd " + dir_.string() + " && IDIOMA=2 " +
                              (fs::path(M68K_BIN_DIR) / "ordila").string() +
                              "; echo EXIT=\\$?; echo AFTERWARDS; sleep 30";
    session_.start(inner, 100, 30, dir_);
    ASSERT_TRUE(wait_for("Source file ?")) << screen();
    tmux("send-keys -t t C-c");
    ASSERT_TRUE(wait_for("AFTERWARDS")) << screen();
    // The pane gives each colour change once: follow them up to the shell's line.
    const std::string shown = screen();
    const std::size_t exit_at = shown.find("EXIT=130");
    ASSERT_NE(exit_at, std::string::npos) << shown;
    bool foreground_set = false;
    bool background_set = false;
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    const std::string before = shown.substr(0, exit_at);
    for (auto it = std::sregex_iterator(before.begin(), before.end(), sgr); it != std::sregex_iterator(); ++it) {
        std::stringstream parameters((*it)[1].str());
        std::string p;
        if ((*it)[1].str().empty()) foreground_set = background_set = false;
        while (std::getline(parameters, p, ';')) {
            const int n = p.empty() ? 0 : std::stoi(p);
            if (n == 0) foreground_set = background_set = false;
            if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) foreground_set = true;
            if (n == 39) foreground_set = false;
            if (n >= 40 && n <= 47) background_set = true;
            if (n == 49) background_set = false;
        }
    }
    EXPECT_FALSE(foreground_set || background_set) << "coloured after the interrupt:\n" << shown;
}

// Outside a UTF-8 locale the banner's frame is drawn with the terminal's line-drawing
// set (the pane shows those cells as the set's letters), never as UTF-8 bytes.
TEST_F(OrdilaTerminal, TheBannerUsesTheLineDrawingSetOutsideUtf8) {
    start("A B", "2", "LC_ALL=C");
    ASSERT_TRUE(wait_for("EXIT=1")) << screen();
    const std::string shown = session_.screen();
    EXPECT_NE(shown.find("lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"), std::string::npos) << shown;
    EXPECT_NE(shown.find("68000  CROSS ASSEMBLER"), std::string::npos) << shown;
    for (unsigned char c : shown) ASSERT_LT(c, 0x80) << shown;
}

}  // namespace
