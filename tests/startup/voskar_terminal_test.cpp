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

// Leaving, voskar's closing banner stays on the terminal above the shell's next line.
TEST_F(voskar_terminal, LeavesItsClosingBannerOnTheTerminal) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string inner = "cd " + std::string(M68K_SOURCE_DIR) + "/examples && M68K_QUIET=1 " + voskar +
                              " -i2 -m NOPE -f DEMO; echo EXIT=\\$?; sleep 30";
    start(inner, 90, 28);
    ASSERT_TRUE(wait_for("Error on opening file NOPE.MEM !")) << screen();
    tmux("send-keys -t t Enter");
    ASSERT_TRUE(wait_for("MAIN:")) << screen();
    tmux("send-keys -t t M-x");
    ASSERT_TRUE(wait_for("EXIT=0")) << screen();
    const std::string shown = screen();
    const std::size_t banner = shown.find("<<----  VOSKAR  ---->>");
    ASSERT_NE(banner, std::string::npos) << shown;
    EXPECT_LT(shown.find("EXECUTION SIMULATOR FOR 68000"), shown.find("EXIT=0")) << shown;
    EXPECT_NE(shown.find("└───"), std::string::npos) << shown;
}

// Outside a UTF-8 locale the frames are drawn with the terminal's line-drawing set,
// double lines as single ones: the pane shows those cells as the set's letters, and
// no UTF-8 byte, on the running screen and on the one left behind.
TEST_F(voskar_terminal, DrawsFramesWithTheLineDrawingSetInTheCLocale) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string inner = "LC_ALL=C LANG=C M68K_QUIET=1 " + voskar + " -i2 -m NOPE; echo EXIT=\\$?; sleep 30";
    start(inner, 90, 28);
    ASSERT_TRUE(wait_for("<<----  VOSKAR  ---->>")) << screen();
    const std::string banner = screen();
    EXPECT_NE(banner.find("lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"), std::string::npos) << banner;
    ASSERT_TRUE(wait_for("Error on opening file NOPE.MEM !")) << screen();
    tmux("send-keys -t t Enter");
    ASSERT_TRUE(wait_for("MAIN:")) << screen();
    tmux("send-keys -t t M-x");
    ASSERT_TRUE(wait_for("EXIT=0")) << screen();
    const std::string left = screen();
    EXPECT_NE(left.find("mqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqj"), std::string::npos) << left;
    for (const std::string* shown : {&banner, &left}) {
        for (unsigned char c : *shown) ASSERT_LT(c, 0x80) << "a byte of UTF-8 or mojibake:\n" << *shown;
    }
}

// A refusal to start says why (on standard error), in the run's language.
TEST_F(voskar_terminal, ARefusalNamesItsCause) {
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const struct {
        const char* settings;
        const char* options;
        const char* redirection;
        const char* told;
    } cases[] = {
        {"", "-i2", "< /dev/null", "voskar needs a terminal: its standard input or output is not one."},
        {"TERM=dumb", "-i2", "", "voskar cannot work on terminal type 'dumb' (TERM): it cannot place the cursor."},
        {"TERM=no-such-terminal", "-i2", "", "terminal type 'no-such-terminal' (TERM)"},
        {"TERM=dumb", "-i1", "", "voskar no puede trabajar con el tipo de terminal 'dumb' (TERM)"},
        {"", "-i3", "> /dev/null", "voskar a besoin d'un terminal : son entrée ou sa sortie standard n'en est pas un."},
    };
    for (const auto& c : cases) {
        start(std::string(c.settings) + " M68K_QUIET=1 " + voskar + " " + c.options + " -m NOPE " + c.redirection +
                  "; echo EXIT=\\$?; sleep 30",
              90, 28);
        EXPECT_TRUE(wait_for("EXIT=1")) << c.settings << " " << c.redirection << "\n" << screen();
        EXPECT_NE(screen().find(c.told), std::string::npos) << c.settings << " " << c.redirection << "\n" << screen();
    }
}

}  // namespace
