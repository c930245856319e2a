// The terminal console for real: the demo program runs in a private tmux
// server, gets keys through it, and must give the terminal back however it ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class terminal_demo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux missing";
        demo = fs::path(M68K_BIN_DIR) / "console_demo";
        if (!fs::exists(demo)) GTEST_SKIP() << "console_demo not built";
        const std::string name = "m68k_console_test_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        pid_file = fs::temp_directory_path() / (name + ".pid");
        shell = fs::temp_directory_path() / (name + ".shell");
        std::ofstream(shell) << "#!/bin/sh\necho INSIDE THE SHELL; stty -a | grep -o ' icanon' | sed 's/^/mode:/'; read answer\n";
        fs::permissions(shell, fs::perms::owner_all);
        session.start(pane_command(), 100, 30);
        if (draws_its_screen()) {
            ASSERT_TRUE(wait_for("CONSOLE DEMO")) << screen();
        }
    }
    // What the pane's shell runs: the demo, then its exit status and the terminal's mode.
    virtual std::string pane_command() const {
        return "COMSPEC=" + shell.string() + " " + demo.string() + " " + pid_file.string() +
               "; echo EXIT=\\$?; stty -a | grep -o ' icanon'; sleep 30";
    }
    // False for a pane in which the demo must refuse to start.
    virtual bool draws_its_screen() const { return true; }
    void TearDown() override {
        session.stop();
        fs::remove(pid_file);
        fs::remove(shell);
    }

    std::string tmux(const std::string& arguments) { return session.tmux(arguments); }
    std::string screen() { return session.screen(); }
    void keys(const std::string& names) { session.keys(names); }
    bool wait_for(const std::string& text) { return session.wait_for(text); }

    test_support::tmux_session session{"m68k_console_test"};
    fs::path demo;
    fs::path pid_file;
    fs::path shell;
};

TEST_F(terminal_demo, draws_reads_keys_follows_resizes_and_quits_cleanly) {
    const std::string first = screen();
    EXPECT_NE(first.find("┌─────────────── CONSOLE DEMO ──────────────┐"), std::string::npos) << first;
    EXPECT_NE(first.find("Adreça AÉ ░▒▓ █"), std::string::npos) << "CP437 shown as Unicode";

    keys("1f0 Enter");
    EXPECT_TRUE(wait_for("Got 0001F0")) << screen();
    const struct { const char* keys; const char* shown; } presses[] = {
        {"F5", "Key 3F00"}, {"M-x", "Key 2D00"}, {"Escape", "Key 011B"}, {"PPage", "Key 4900"},
        {"Left", "Key 4B00"}, {"F10", "Key 4400"}, {"BSpace", "Key 0E08"},
    };
    for (const auto& p : presses) {
        keys(p.keys);
        EXPECT_TRUE(wait_for(p.shown)) << p.keys << "\n" << screen();
    }

    // A run loop: drawing all the time, polling between steps.
    for (const auto& p : {std::pair{"Escape", "Stopped by 011B"}, std::pair{"F10", "Stopped by 4400"}}) {
        keys("r");
        EXPECT_TRUE(wait_for("Running, step")) << screen();
        keys(p.first);
        EXPECT_TRUE(wait_for(p.second)) << screen();
    }

    tmux("resize-window -t t -x 70 -y 20");
    EXPECT_TRUE(wait_for("please make it at least 80 x 25")) << screen();
    tmux("resize-window -t t -x 100 -y 30");
    EXPECT_TRUE(wait_for("CONSOLE DEMO")) << screen();

    // The shell gets the terminal in its normal mode, and the screen comes back after.
    keys("x");
    EXPECT_TRUE(wait_for("INSIDE THE SHELL")) << screen();
    EXPECT_TRUE(wait_for("mode: icanon")) << screen();
    EXPECT_EQ(screen().find("CONSOLE DEMO"), std::string::npos);
    keys("Enter");
    EXPECT_TRUE(wait_for("CONSOLE DEMO")) << screen();
    EXPECT_TRUE(wait_for("Got 0001F0")) << "the whole screen is drawn again\n" << screen();

    keys("s");
    EXPECT_TRUE(wait_for("ERROR 38: File cannot be opened")) << screen();
    // Colours as the attributes say: the frame cyan on blue (13h), the status
    // box bright white on red (4Fh) with its second row in grey (47h).
    const std::string coloured = tmux("capture-pane -e -p -t t");
    EXPECT_NE(coloured.find("\x1b[36m\x1b[44m"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[97m\x1b[41m    ERROR 38"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[37mPress any key"), std::string::npos) << coloured;
    keys("x q");
    EXPECT_TRUE(wait_for("Quit (Y/N)?")) << screen();
    keys("y");
    EXPECT_TRUE(wait_for("EXIT=0")) << screen();
    EXPECT_TRUE(wait_for(" icanon")) << "the terminal is back in its normal mode\n" << screen();
}

TEST_F(terminal_demo, ctrl_c_leaves_a_terminal_too_small_for_the_screen) {
    // A console that cannot be enlarged must not keep the user in.
    tmux("resize-window -t t -x 80 -y 24");
    ASSERT_TRUE(wait_for("please make it at least 80 x 25")) << screen();
    EXPECT_TRUE(wait_for("Ctrl-C to leave.")) << screen();
    keys("Escape");
    keys("C-c");
    EXPECT_TRUE(wait_for("EXIT=130")) << screen();
    EXPECT_TRUE(wait_for(" icanon")) << "the terminal is back in its normal mode\n" << screen();
}

TEST_F(terminal_demo, a_terminating_signal_gives_the_terminal_back) {
    std::ifstream in(pid_file);
    int pid = 0;
    ASSERT_TRUE(in >> pid);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(wait_for("EXIT=143")) << screen();
    EXPECT_TRUE(wait_for(" icanon")) << screen();
    EXPECT_EQ(screen().find("CONSOLE DEMO"), std::string::npos) << "the normal screen is back";
}

// The demo started where hang-ups are ignored (nohup, a shell's trap).
class demo_ignoring_hang_ups : public terminal_demo {
protected:
    std::string pane_command() const override {
        return "trap '' HUP; exec " + demo.string() + " " + pid_file.string();
    }
};

// True while the process exists and is not a zombie.
bool running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return static_cast<bool>(stat >> number >> name >> state) && state != "Z";
}

TEST_F(demo_ignoring_hang_ups, ends_when_its_terminal_goes_away) {
    std::ifstream in(pid_file);
    int pid = 0;
    ASSERT_TRUE(in >> pid);
    session.stop();   // the terminal goes: reads now fail for good
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = !running(pid);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (!ended) ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "the demo kept running without a terminal";
}

// The demo on a terminal that cannot place its cursor.
class demo_on_a_dumb_terminal : public terminal_demo {
protected:
    std::string pane_command() const override {
        return "TERM=dumb " + demo.string() + "; echo EXIT=\\$?; sleep 30";
    }
    bool draws_its_screen() const override { return false; }
};

TEST_F(demo_on_a_dumb_terminal, refuses_instead_of_smearing_the_screen) {
    EXPECT_TRUE(wait_for("EXIT=1")) << screen();
    const std::string shown = screen();
    EXPECT_NE(shown.find("needs a full-screen terminal"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("CONSOLE DEMO"), std::string::npos) << shown;
}

}  // namespace
