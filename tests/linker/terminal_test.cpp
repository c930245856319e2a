// basten on a real terminal: the program runs in a private tmux server, takes
// its answers as keys, and leaves its messages on the terminal it gives back.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "link_fixture.h"

namespace linker {
namespace {

namespace fs = std::filesystem;
using testing::object_text;
using testing::symbol_line;

class basten_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux missing";
        const fs::path basten = fs::path(M68K_BIN_DIR) / "basten";
        if (!fs::exists(basten)) GTEST_SKIP() << "basten not built";
        dir.write("MAIN.OBJ", object_text(true, {{8, 0}}, {symbol_line("OUT", 0, 2)},
                                          "KKKK\r\nOUT\r\n4EB9000000004E75LLLL"));
        dir.write("IO.OBJ", object_text(false, {{2, 0x2000}}, {symbol_line("OUT", 0x2000, 4)}, "4E75LLLL"));
        server = "basten_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string inner = "cd " + dir.path().string() + " && IDIOMA=2 M68K_QUIET=1 " + basten.string() +
                                  "; echo EXIT=\\$?; sleep 30";
        tmux("new-session -d -s t -x 100 -y 30 \"" + inner + "\"");
        ASSERT_TRUE(wait_for("File name  1 :")) << screen();
    }
    void TearDown() override {
        if (!server.empty()) tmux("kill-server");
    }

    // Runs tmux on the test's own server; what it printed.
    std::string tmux(const std::string& arguments) {
        const fs::path out = dir.path() / "tmux.out";
        const std::string line =
            "tmux -L " + server + " -f /dev/null " + arguments + " > '" + out.string() + "' 2>/dev/null";
        if (std::system(line.c_str()) != 0) return {};
        return dir.read("tmux.out");
    }
    std::string screen() { return tmux("capture-pane -p -t t"); }
    void keys(const std::string& names) { tmux("send-keys -t t " + names); }
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    testing::scratch_directory dir;
    std::string server;
};

TEST_F(basten_terminal, links_from_the_keyboard_and_leaves_the_result_visible) {
    keys("main Enter");
    ASSERT_TRUE(wait_for("Position :")) << screen();
    keys("1000 Enter io Enter Enter");
    ASSERT_TRUE(wait_for("Destination file :")) << screen();
    keys("Enter");
    ASSERT_TRUE(wait_for("Map file")) << screen();
    keys("Enter");
    ASSERT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_NE(screen().find("Number of errors = 0"), std::string::npos) << screen();
    EXPECT_EQ(dir.read("MAIN.S28").substr(0, 10), "S20C001000");
}

TEST_F(basten_terminal, escape_abandons_the_run) {
    keys("ma Escape");
    ASSERT_TRUE(wait_for("EXIT=2")) << screen();
    EXPECT_FALSE(dir.exists("MA.S28"));
}

}  // namespace
}  // namespace linker
