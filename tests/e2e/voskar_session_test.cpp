// A student's session in voskar on a real terminal: PORTS.ASM of the examples is
// assembled by ordila and linked by basten, then voskar runs it in a private tmux
// server. Keys define the two ports, switch window 9 to them, change a register,
// step into the input port's read and answer it, open the memory window, raise
// INT 3 with F3, set a breakpoint, run to it with Go, go on, and leave with Alt-X.
// The screen is read back at each point, in English and in Catalan.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// One language's keys and the texts that show where the session must be.
struct session_case {
    const char* what;
    const char* language;       // the -i option
    const char* main_menu;      // the MAIN bar
    const char* port_prompt;    // I/O PORTS Add
    const char* yes;            // the yes letter
    const char* to_ports;       // EXECUTION item: Window
    const char* step;           // EXECUTION item: Step/Step
    const char* to_breakpoints; // keys from EXECUTION to the BREAKPTS menu
    const char* go;             // EXECUTION item: Go
    const char* step_bar;       // row 3 of the step key bar
    const char* port_read;      // the read dialog's prompt
    const char* activated;      // F3 in the step bar
    const char* pushed;         // the interrupt taken
    const char* end_of_run;     // "End of execution"
    const char* at_breakpoint;  // the breakpoint stop
    const char* stop_bar;       // row 3 of the breakpoint-stop bar
    const char* memory_title;   // the memory window's frame
    const char* execution_menu; // the EXECUTION bar
};

const session_case cases[] = {
    {.what = "English", .language = "2",
     .main_menu = "MAIN:     Execution  Memory  Regs.  Ports  Blocks  System  Camera",
     .port_prompt = "Enter the port address :", .yes = "y", .to_ports = "w", .step = "s",
     .to_breakpoints = "b", .go = "g",
     .step_bar = "Space:One Step  R:Registers  M:Memory      G:Exec. cont.   ESC:Exit",
     .port_read = "Reading port address 060003. Enter value: $",
     .activated = "Interruption has been activated", .pushed = "Has been pushed the INT 3",
     .end_of_run = "End of execution", .at_breakpoint = "Execution stopped at breakpoint num. 1",
     .stop_bar = "C:Continu.    R:Registers   M:Memory", .memory_title = " MEMORY ",
     .execution_menu = "EXECUTION: Go  Step/Step"},
    {.what = "Catalan", .language = "0",
     .main_menu = "PRINCIPAL: Execució  Memòria  Regs.  Ports  Blocs  Sistema  Càmara",
     .port_prompt = "Entreu l'adreça del port :", .yes = "s", .to_ports = "f", .step = "p",
     .to_breakpoints = "Right Right Enter", .go = "e",
     .step_bar = "Space:Un pas    R:Registres  M:Memòria     G:Exec. cont.   ESC:Surt",
     .port_read = "Llegint el port de l'adreça 060003. Entreu el valor: $",
     .activated = "S'ha activat la interrupció", .pushed = "S'ha premut la INT 3",
     .end_of_run = "Final de l'execució", .at_breakpoint = "Execució aturada al punt de ruptura núm. 1",
     .stop_bar = "C:Continua    R:Registres   M:Memòria", .memory_title = " MEMORIA ",
     .execution_menu = "EXECUCIO: Exec.  Pas/pas"},
};

class voskar_session : public ::testing::TestWithParam<session_case> {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        fs::copy_file(fs::path(M68K_SOURCE_DIR) / "examples" / "PORTS.ASM", dir_ / "PORTS.ASM");
        const std::string bin = M68K_BIN_DIR;
        const std::string build = "cd '" + dir_.string() + "' && IDIOMA=2 " + bin + "/ordila PORTS,,E >/dev/null && " +
                                  "printf 'PORTS\\n\\n\\n\\n' | IDIOMA=2 " + bin + "/basten >/dev/null";
        ASSERT_EQ(std::system(build.c_str()), 0);
        ASSERT_TRUE(fs::exists(dir_ / "PORTS.S28"));
    }
    void TearDown() override { session_.stop(); }
    void send(const std::string& keys) { session_.keys_one_by_one(keys); }
    // Sends keys, then waits for the text; the screen on failure.
    ::testing::AssertionResult press(const std::string& keys, const std::string& then) {
        send(keys);
        if (session_.wait_for(then)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "after " << keys << " no \"" << then << "\" in\n" << session_.screen();
    }
    bool shows(const std::string& text) const { return session_.screen().find(text) != std::string::npos; }

    test_support::scratch_directory scratch_{"m68k_session_"};
    const fs::path dir_ = scratch_.path();
    test_support::tmux_session session_{"m68k_voskar_session"};
};

TEST_P(voskar_session, StepsRunsToABreakpointAndAnswersThePorts) {
    const session_case& c = GetParam();
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    session_.start("M68K_QUIET=1 " + voskar + " -i" + c.language + " -f PORTS; echo EXIT=\\$?; sleep 60", 90, 28, dir_);
    ASSERT_TRUE(session_.wait_for(c.main_menu)) << session_.screen();

    // I/O PORTS Add: 060003 IN and 060001 OUT, both shown in the window.
    ASSERT_TRUE(press("p a", c.port_prompt));
    ASSERT_TRUE(press("060003 Enter 1 Enter " + std::string(c.yes), "060003      IN   00"));
    ASSERT_TRUE(press("060001 Enter 2 Enter " + std::string(c.yes), "060001     OUT   00"));
    // EXECUTION Window: window 9 shows the ports instead of the stack.
    ASSERT_TRUE(press("Escape Escape e " + std::string(c.to_ports) + " " + c.yes, "(060003): -------- (00)       IN"));
    // REGISTERS Modify from the EXECUTION menu: D5 = 1234.
    ASSERT_TRUE(press("r m d5 Enter 1234 Enter", "D5:00001234"));

    // Step/Step from 025000: MOVEQ, then the read of the input port asks for its value.
    ASSERT_TRUE(press("Escape Escape " + std::string(c.step) + " 25000 Enter", c.step_bar));
    ASSERT_TRUE(press("Space", "PC:00025002"));
    ASSERT_TRUE(press("Space", c.port_read));
    ASSERT_TRUE(press("05 Enter", "D0:00000005"));
    EXPECT_TRUE(shows("(060003): -----*-* (05)       IN"));
    // BEQ, ADD.B, MOVE.B to the output port: the window shows the value written.
    ASSERT_TRUE(press("Space Space Space", "(060001): ----*-*- (0A)      OUT"));
    EXPECT_TRUE(shows("PC:00025014"));
    // The memory window from the PC; ESC puts the step bar back.
    ASSERT_TRUE(press("m Enter", "025014 | 52 43 60 EA 4E 72 27 00"));
    EXPECT_TRUE(shows(c.memory_title));
    ASSERT_TRUE(press("Escape", c.step_bar));
    // F3 raises INT 3; the next step takes it.
    ASSERT_TRUE(press("F3", c.activated));
    ASSERT_TRUE(press("Enter Space", c.pushed));
    ASSERT_TRUE(press("Enter Escape", c.end_of_run));

    // A breakpoint at the read, then Go from the PC: the run stops before it.
    ASSERT_TRUE(press("Enter " + std::string(c.to_breakpoints) + " a 025002 Enter Enter Enter",
                      "1 025002    1  000000    0  000000    0  000000    0  ON"));
    ASSERT_TRUE(press("Escape Escape " + std::string(c.go) + " Enter Enter", c.at_breakpoint));
    EXPECT_TRUE(shows("PC:00025002"));
    // C goes on with the instruction at the breakpoint: the read asks again; a zero ends the loop.
    ASSERT_TRUE(press("Enter", c.stop_bar));
    ASSERT_TRUE(press("c", c.port_read));
    send("00 Enter");
    // What follows the loop ends in user mode at its STOP; every message takes a key
    // until the run is over.
    for (int i = 0; i < 6 && !session_.wait_for(c.end_of_run, false, std::chrono::milliseconds(700)); ++i)
        send("Enter");
    ASSERT_TRUE(press("Enter", c.execution_menu));

    // Alt-X leaves without the quit question; the closing banner stays on the terminal.
    session_.keys("M-x");
    ASSERT_TRUE(session_.wait_for("EXIT=0")) << session_.screen();
    EXPECT_TRUE(shows("<<----  VOSKAR  ---->>")) << session_.screen();
}

INSTANTIATE_TEST_SUITE_P(languages, voskar_session, ::testing::ValuesIn(cases), test_support::name_from_what());

}  // namespace

namespace {

// Keys typed ahead or pasted in one burst are all taken, in order: the menu keys
// and ten Spaces sent at once step the demo exactly ten instructions.
TEST(voskar_typed_ahead, ABurstOfKeysIsTakenWholeAndInOrder) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
    test_support::tmux_session session{"m68k_voskar_burst"};
    const std::string voskar = std::string(M68K_BIN_DIR) + "/voskar";
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO.S28";
    session.start("M68K_QUIET=1 " + voskar + " -i2 -f " + demo + "; echo EXIT=\\$?; sleep 60", 90, 28);
    ASSERT_TRUE(session.wait_for("MAIN:     Execution")) << session.screen();
    // E, S and Enter in one burst: EXECUTION, Step/Step, start at the PC.
    session.tmux("send-keys -t t 'es' Enter");
    ASSERT_TRUE(session.wait_for("Space:One Step")) << session.screen();
    // MOVEQ, then three rounds of ADDQ, MOVE.B, CMPI, BNE less the last two: D0 = 3.
    session.tmux("send-keys -t t '          '");
    ASSERT_TRUE(session.wait_for("PC:00025004")) << session.screen();
    EXPECT_NE(session.screen().find("D0:00000003"), std::string::npos) << session.screen();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("End of execution")) << session.screen();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("EXECUTION: Go")) << session.screen();
    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0")) << session.screen();
}

}  // namespace
