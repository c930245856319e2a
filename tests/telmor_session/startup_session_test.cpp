// telmor started against kv217 on a real terminal (a private tmux server), in
// each language: the banner, the board found ready, its registers in the
// register area, the titles and the top bar of the language, and Alt-X back to
// the shell with exit code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/tmux_session.h"
#include "tests/support/kv217_process.h"

namespace {

using namespace std::chrono_literals;

struct language_case {
    const char* what;
    const char* option;
    const char* work_title;
    const char* registers_title;
    const char* first_item;   // the top bar's first and last items
    const char* last_item;   // as the screen ends it, trailing blanks gone
};

constexpr language_case languages[] = {
    {"Catalan", "-i0", "Finestra de treball", "Registres", " Registres ", "  Sistema"},
    {"Spanish", "-i1", "Ventana de trabajo", "Registros", " Registros ", "  Sistema"},
    {"English", "-i2", "Working window", "Registers", " Registers ", "  System"},
    {"French", "-i3", "Fenêtre de travail", "Registres", " Registres ", "  Système"},
};

class telmor_startup_session : public ::testing::TestWithParam<language_case> {};

TEST_P(telmor_startup_session, finds_the_board_ready_and_shows_its_registers) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    test_support::kv217_process board(std::string(M68K_BIN_DIR) + "/kv217");
    if (!board.ok()) GTEST_SKIP() << "kv217 not built or no pseudo-terminals";
    const language_case& c = GetParam();
    test_support::tmux_session session(std::string("m68k_telmor_start_") + c.what);
    session.start("TERM=xterm M68K_QUIET=1 TELMOR_COM1=" + board.device() + " " + M68K_BIN_DIR + "/telmor " +
                      c.option + "; echo EXIT=\\$?; sleep 30",
                  90, 28);
    EXPECT_TRUE(session.wait_for("<<---- TELMOR ---->>", false, 20s)) << session.screen();
    ASSERT_TRUE(session.wait_for(c.work_title, false, 20s)) << session.screen();
    // The board's reset registers: the supervisor stack at the top of its RAM.
    ASSERT_TRUE(session.wait_for("PC 00000400  SR 2700", false, 20s)) << session.screen();
    const std::string shown = session.screen();
    EXPECT_NE(shown.find(c.registers_title), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.first_item), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.last_item), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Press any key"), std::string::npos) << shown;  // no hint screen
    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0", false, 30s)) << session.screen();
}

INSTANTIATE_TEST_SUITE_P(languages, telmor_startup_session, ::testing::ValuesIn(languages),
                         test_support::name_from_what{});

}  // namespace
