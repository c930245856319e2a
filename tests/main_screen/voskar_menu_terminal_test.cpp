// voskar's main screen and menu bar on a real terminal: a private tmux server
// runs it on the bundled demo program; the test reads the screen, moves
// through a menu and leaves with Alt-X (no quit question), then checks the
// exit code and the terminal's normal mode.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

TEST(voskar_menu_terminal, MainScreenMenusAndAltX) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    test_support::tmux_session session{"m68k_voskar_menu_test"};
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO.S28";
    const std::string inner = "M68K_QUIET=1 " + voskar + " -i2 -f " + demo +
                              "; echo EXIT=\\$?; stty -a | grep -o ' icanon' | sed 's/^/mode:/'; sleep 30";
    session.start(inner, 90, 28, std::filesystem::temp_directory_path());

    ASSERT_TRUE(session.wait_for("Program execution.")) << session.screen();
    const std::string main_screen = session.screen();
    EXPECT_NE(main_screen.find(" REGISTERS "), std::string::npos) << main_screen;
    EXPECT_NE(main_screen.find("PC:00025000"), std::string::npos) << main_screen;
    EXPECT_NE(main_screen.find("SSP:00040000"), std::string::npos) << main_screen;
    EXPECT_NE(main_screen.find("025000  MOVEQ.L #$0,D0"), std::string::npos) << main_screen;
    EXPECT_NE(main_screen.find("MAIN:     Execution  Memory  Regs.  Ports  Blocks  System  Camera"), std::string::npos)
        << main_screen;

    session.keys("Right");
    EXPECT_TRUE(session.wait_for("Memory functions.")) << session.screen();
    session.keys("Enter");
    EXPECT_TRUE(session.wait_for("MEMORY:   Assemble  Modify")) << session.screen();
    session.keys("Escape");
    EXPECT_TRUE(session.wait_for("Program execution.")) << session.screen();
    session.keys("e");
    EXPECT_TRUE(session.wait_for("EXECUTION: Go  Step/Step")) << session.screen();

    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0")) << session.screen();
    EXPECT_TRUE(session.wait_for("mode: icanon")) << session.screen();
}

}  // namespace
