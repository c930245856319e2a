// The real telmor on a real terminal (a private tmux server) against the real
// kv217 on its pseudo-terminal: a user assembles a small program on the board
// line by line, sets a breakpoint, runs to it, steps once and reads the
// registers; in English and in Catalan.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/kv217_process.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// Drives a full debugging session through telmor's menus once per language. Each row holds the
// option that picks the language, the hot keys to press and the texts to wait for, so one test
// body serves every row. Keys go out only after the screen shows the expected text or a short
// pause has passed, because a key sent early would land in whatever menu or prompt is open.
struct session_case {
    std::string_view option;        // -i
    std::string_view work_title;
    std::string_view memory, assemble, breaks, append, processor, run, step;  // hot keys
    std::string_view yes;
    std::string_view breakpoint_found;
    std::string_view steps_prompt;
    std::string_view what;
};

// A hot key has meaning only within its menu: in the Catalan row "p" is both breaks and step, and
// "e" both processor and run. The test must therefore be at the right menu level when it sends
// one.
constexpr session_case session_cases[] = {
    {.option = "-i2", .work_title = "Working window", .memory = "m", .assemble = "a", .breaks = "b",
     .append = "a", .processor = "p", .run = "r", .step = "s", .yes = "y", .breakpoint_found = "Breakpoint found",
     .steps_prompt = "steps: ", .what = "English"},
    {.option = "-i0", .work_title = "Finestra de treball", .memory = "m", .assemble = "a", .breaks = "p",
     .append = "a", .processor = "e", .run = "e", .step = "p", .yes = "s",
     .breakpoint_found = "Trobat punt de ruptura", .steps_prompt = "passos: ", .what = "Catalan"},
};

class telmor_on_kv217 : public ::testing::TestWithParam<session_case> {
protected:
    test_support::tmux_session session{"m68k_telmor_board"};
};

TEST_P(telmor_on_kv217, assemble_break_run_step_and_read_the_registers) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "no tmux";
    test_support::kv217_process board(std::string(M68K_BIN_DIR) + "/kv217");
    if (!board.ok()) GTEST_SKIP() << "kv217 could not open a pseudo-terminal";
    const session_case& c = GetParam();
    const std::string telmor = std::string(M68K_BIN_DIR) + "/telmor";
    // The echo shows telmor's exit status, and the sleep keeps the shell alive so the last wait
    // can still read it.
    session.start("TERM=xterm M68K_QUIET=1 TELMOR_COM1=" + board.device() + " " + telmor + " " +
                  std::string(c.option) + "; echo EXIT=$?; sleep 30");
    ASSERT_TRUE(session.wait_for(c.work_title, false, 20000ms)) << session.screen();
    ASSERT_TRUE(session.wait_for("A7 00010000", false, 20000ms)) << session.screen();  // the registers came

    // Memory/Assemble: moveq #5,d0; addq.l #1,d0; moveq #0,d0; trap #15 from 000400.
    session.keys_one_by_one(std::string(c.memory) + " " + std::string(c.assemble));
    ASSERT_TRUE(session.wait_for(": ", false, 5000ms)) << session.screen();
    session.keys("400 Enter");
    ASSERT_TRUE(session.wait_for("000400  ", false, 5000ms)) << session.screen();
    for (const char* line : {"moveq #5,d0", "addq.l #1,d0", "moveq #0,d0", "trap #15"}) {
        // With -l tmux types the text literally, so Enter needs a call of its own or it would be
        // typed as letters.
        session.keys("-l '" + std::string(line) + "'");
        session.keys("Enter");
    }
    // Each of the four instructions takes two bytes, so 400 + 4 * 2 = 408 shows that all were
    // accepted.
    ASSERT_TRUE(session.wait_for("000408  ", false, 5000ms)) << session.screen();
    session.keys("Enter");
    session.keys_one_by_one("Escape");

    // Breakpoint/Append at the addq.
    session.keys_one_by_one(std::string(c.breaks) + " " + std::string(c.append));
    std::this_thread::sleep_for(300ms);
    session.keys("402 Enter");
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("breakpoint 000402", false, 5000ms)) << session.screen();
    session.keys_one_by_one("Escape");

    // Processor/Run with breakpoints, from the address.
    session.keys_one_by_one(std::string(c.processor) + " " + std::string(c.run));
    std::this_thread::sleep_for(300ms);
    session.keys("a Enter 400 Enter " + std::string(c.yes) + " Enter");
    ASSERT_TRUE(session.wait_for(c.breakpoint_found, false, 10000ms)) << session.screen();
    session.keys("Space");
    // The stop comes before the addq runs, so D0 still holds 5 here.
    ASSERT_TRUE(session.wait_for("PC 00000402", false, 5000ms)) << session.screen();

    // Processor/Step once from the PC, then "0".
    session.keys_one_by_one(std::string(c.step));
    std::this_thread::sleep_for(300ms);
    session.keys("p Enter");
    ASSERT_TRUE(session.wait_for(c.steps_prompt, false, 5000ms)) << session.screen();
    EXPECT_TRUE(session.wait_for("PC 00000404", false, 5000ms)) << session.screen();
    // One addq makes 5 + 1 = 6; a second step would run moveq #0 and clear D0.
    EXPECT_TRUE(session.wait_for("D0 00000006", false, 5000ms)) << session.screen();
    session.keys("0 Enter");

    session.keys("M-x");
    EXPECT_TRUE(session.wait_for("EXIT=0", false, 30000ms)) << session.screen();
}

// The names built from what must differ between rows, as gtest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(languages, telmor_on_kv217, ::testing::ValuesIn(session_cases),
                         [](const auto& p) { return test_support::case_name(p.param.what); });

}  // namespace
