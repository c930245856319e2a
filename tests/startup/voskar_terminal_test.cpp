// voskar on a real terminal: a private tmux server runs it, the test reads the
// screen and answers its status boxes; at the end the terminal must be back in
// its normal mode and the exit code 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The output of one of the test's own fixed shell commands.
std::string output_of(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, got);
        ::pclose(p);
    }
    return out;
}

class voskar_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux missing";
        server = "m68k_voskar_test_" + std::to_string(::getpid());
    }
    void TearDown() override {
        if (server.empty()) return;
        // The server leaves its socket behind; each run would add one more.
        std::string socket = tmux("display-message -p '#{socket_path}'");
        while (!socket.empty() && (socket.back() == '\n' || socket.back() == '\r')) socket.pop_back();
        tmux("kill-server");
        std::error_code ignored;
        if (!socket.empty()) fs::remove(socket, ignored);
    }
    std::string tmux(const std::string& arguments) {
        return output_of("tmux -L " + server + " -f /dev/null " + arguments + " 2>/dev/null");
    }
    std::string screen() { return tmux("capture-pane -p -t t"); }
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 150; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string server;
};

TEST_F(voskar_terminal, StartsReportsAndGivesTheTerminalBack) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO";
    const std::string inner = "M68K_QUIET=1 " + voskar + " -i2 -m NOPE -f " + demo +
                              "; echo EXIT=\\$?; stty -a | grep -o ' icanon' | sed 's/^/mode:/'; sleep 30";
    tmux("new-session -d -s t -x 90 -y 28 -c " + fs::temp_directory_path().string() + " \"" + inner + "\"");

    EXPECT_TRUE(wait_for("<<----  VOSKAR  ---->>")) << screen();
    EXPECT_TRUE(wait_for("EXECUTION SIMULATOR FOR 68000")) << screen();
    ASSERT_TRUE(wait_for("Error on opening file NOPE.MEM !")) << screen();
    EXPECT_NE(screen().find("Press any key to continue..."), std::string::npos);
    tmux("send-keys -t t Enter");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_TRUE(wait_for("mode: icanon")) << screen();
}

// A terminal smaller than 80 x 25 is asked to grow, in the run's language.
TEST_F(voskar_terminal, TooSmallTerminalIsToldInTheRunsLanguage) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string inner = "M68K_QUIET=1 IDIOMA=3 " + voskar + " -m NOPE; echo EXIT=\\$?; sleep 30";
    tmux("new-session -d -s t -x 60 -y 20 -c " + fs::temp_directory_path().string() + " \"" + inner + "\"");

    EXPECT_TRUE(wait_for("Le terminal fait 60 x 20")) << screen();
    tmux("resize-window -t t -x 90 -y 28");
    ASSERT_TRUE(wait_for("Erreur à l'ouverture du fichier NOPE.MEM !")) << screen();
    tmux("send-keys -t t Enter");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
}

}  // namespace
