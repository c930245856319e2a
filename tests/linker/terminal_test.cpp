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

// SetUp writes two object files into a scratch directory, starts the program there and returns
// once the first prompt shows, so a test begins by typing the first file name.
class basten_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        const fs::path basten = fs::path(M68K_BIN_DIR) / "basten";
        if (!fs::exists(basten)) GTEST_SKIP() << "basten not built";
        dir.write("MAIN.OBJ", object_text(true, {{8, 0}}, {symbol_line("OUT", 0, 2)},
                                          "KKKK\r\nOUT\r\n4EB9000000004E75LLLL"));
        dir.write("IO.OBJ", object_text(false, {{2, 0x2000}}, {symbol_line("OUT", 0x2000, 4)}, "4E75LLLL"));
        // The assignments stand before the program's path, so they apply to that command. The
        // semicolon lets EXIT= print whatever the status is, and the sleep keeps the shell alive
        // while the screen is read.
        const std::string inner = "cd " + dir.path().string() + " && IDIOMA=2 M68K_QUIET=1 " + settings() + " " +
                                  basten.string() + "; echo EXIT=\\$?; sleep 30";
        session.start(inner, 100, 30, dir.path());
        ASSERT_TRUE(wait_for("File name  1 :")) << screen();
    }
    // Settings of the run's environment (the locale).
    virtual std::string settings() const { return ""; }
    std::string tmux(const std::string& arguments) { return session.tmux(arguments); }
    std::string screen() { return session.screen(); }
    void keys(const std::string& names) { session.keys(names); }
    bool wait_for(const std::string& text) { return session.wait_for(text); }

    // Members are destroyed in reverse order, so the session goes before the directory its shell
    // works in.
    testing::scratch_directory dir;
    test_support::tmux_session session{"basten_test"};
};

TEST_F(basten_terminal, links_from_the_keyboard_and_leaves_the_result_visible) {
    keys("main Enter");
    ASSERT_TRUE(wait_for("Position :")) << screen();
    // 1000 answers the position prompt; the last Enter is an empty answer, after which the
    // destination prompt follows.
    keys("1000 Enter io Enter Enter");
    ASSERT_TRUE(wait_for("Destination file :")) << screen();
    keys("Enter");
    ASSERT_TRUE(wait_for("Map file")) << screen();
    keys("Enter");
    ASSERT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_NE(screen().find("Number of errors = 0"), std::string::npos) << screen();
    // S2 is a record with a 24-bit address; 0C counts 12 bytes: 3 of address, 8 of data, 1 of
    // checksum. The address 001000 is the position typed above.
    EXPECT_EQ(dir.read("MAIN.S28").substr(0, 10), "S20C001000");
}

TEST_F(basten_terminal, escape_abandons_the_run) {
    // Escape comes in the middle of an answer, so no output may exist under the partial name.
    keys("ma Escape");
    ASSERT_TRUE(wait_for("EXIT=2")) << screen();
    EXPECT_FALSE(dir.exists("MA.S28"));
}

// The last screen stays on the terminal it gives back: the framed title, the
// answers and the results above the shell's next line.
TEST_F(basten_terminal, leaves_its_last_screen_on_the_terminal) {
    // The answers are sent together, without waiting for the prompts between them.
    keys("main Enter 1000 Enter io Enter Enter");
    ASSERT_TRUE(wait_for("Destination file :")) << screen();
    keys("Enter Enter");
    ASSERT_TRUE(wait_for("EXIT=0")) << screen();
    const std::string shown = screen();
    const std::size_t end = shown.find("EXIT=0");
    for (const char* text : {"┌───", "68000 LINKER  (MOTOROLA S28 FORMAT)", "Destination file :      MAIN.S28",
                             "Number of errors = 0"}) {
        // A missing text gives npos, the largest size_t, so this one comparison checks both
        // presence and order.
        EXPECT_LT(shown.find(text), end) << text << "\n" << shown;
    }
}

TEST_F(basten_terminal, leaves_its_farewell_banner_after_an_abandoned_run) {
    keys("Escape");
    ASSERT_TRUE(wait_for("EXIT=2")) << screen();
    const std::string shown = screen();
    EXPECT_LT(shown.find("<<----  BASTEN  ---->>"), shown.find("EXIT=2")) << shown;
    EXPECT_NE(shown.find("╚═══"), std::string::npos) << shown;
}

// basten in the C locale: its frames come in the terminal's line-drawing set.
class basten_terminal_in_c_locale : public basten_terminal {
protected:
    // SetUp runs after construction, so its call to settings() reaches this override. LC_ALL takes
    // precedence over the other locale variables.
    std::string settings() const override { return "LC_ALL=C LANG=C"; }
};

TEST_F(basten_terminal_in_c_locale, draws_its_frames_with_the_line_drawing_set) {
    const std::string running = screen();
    // In the line-drawing set l, q and k are the upper left corner, the horizontal line and the
    // upper right corner; m and j below are the lower corners.
    EXPECT_NE(running.find("lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"), std::string::npos) << running;
    keys("Escape");
    ASSERT_TRUE(wait_for("EXIT=2")) << screen();
    const std::string left = screen();
    EXPECT_NE(left.find("<<----  BASTEN  ---->>"), std::string::npos) << left;
    EXPECT_NE(left.find("mqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqj"), std::string::npos) << left;
    for (const std::string* shown : {&running, &left}) {
        // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
        // pass.
        for (unsigned char c : *shown) ASSERT_LT(c, 0x80) << "a byte of UTF-8 or mojibake:\n" << *shown;
    }
}

}  // namespace
}  // namespace linker
