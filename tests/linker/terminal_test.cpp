// basten on a real terminal: the program runs in a private tmux server, takes
// its answers as keys, and leaves its messages on the terminal it gives back.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "link_fixture.h"
#include "tests/support/tmux_session.h"

namespace linker {
namespace {

namespace fs = std::filesystem;
using testing::object_text;
using testing::symbol_line;

class basten_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        const fs::path basten = fs::path(M68K_BIN_DIR) / "basten";
        if (!fs::exists(basten)) GTEST_SKIP() << "basten not built";
        dir.write("MAIN.OBJ", object_text(true, {{8, 0}}, {symbol_line("OUT", 0, 2)},
                                          "KKKK\r\nOUT\r\n4EB9000000004E75LLLL"));
        dir.write("IO.OBJ", object_text(false, {{2, 0x2000}}, {symbol_line("OUT", 0x2000, 4)}, "4E75LLLL"));
        const std::string inner = "cd " + dir.path().string() + " && IDIOMA=2 M68K_QUIET=1 " + basten.string() +
                                  "; echo EXIT=\\$?; sleep 30";
        session.start(inner, 100, 30, dir.path());
        ASSERT_TRUE(wait_for("File name  1 :")) << screen();
    }
    std::string tmux(const std::string& arguments) { return session.tmux(arguments); }
    std::string screen() { return session.screen(); }
    void keys(const std::string& names) { session.keys(names); }
    bool wait_for(const std::string& text) { return session.wait_for(text); }

    testing::scratch_directory dir;
    test_support::tmux_session session{"basten_test"};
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
