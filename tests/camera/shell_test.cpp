// SYSTEM Shell through the process runner: COMSPEC names a small script of the
// test's own; the console is suspended and resumed around it, the screen and
// the current directory come back, and the failures show their texts.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "simulator/ui/system_dialogs.h"
#include "tests/camera/camera_fixture.h"
#include "tests/support/scratch_files.h"

namespace main_screen_test {
namespace {

namespace fs = std::filesystem;
namespace key = platform::key;
using common::language;

class shell_test : public camera_screen_test {
protected:
    void SetUp() override {
        camera_screen_test::SetUp();
        home_ = fs::current_path();
        ::unsetenv("SHELL");
    }
    void TearDown() override {
        fs::current_path(home_);
        ::unsetenv("COMSPEC");
    }
    // A script as the command interpreter: it notes its arguments and where it ran, then runs the body.
    void comspec_script(const std::string& body) {
        const fs::path script = dir_ / "comspec.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$# $(pwd)\" > '" << (dir_ / "ran").string() << "'\n" << body << "\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("COMSPEC", script.c_str(), 1);
    }
    std::string ran() const { return scratch_.read("ran"); }
    // Runs the shell over the main screen; checks the screen comes back as it was.
    void run_shell() {
        const platform::screen before = screen();
        EXPECT_EQ(ui::shell_dialog(state), common::status::ok);
        EXPECT_EQ(con.keys_left(), 0u);
        EXPECT_EQ(con.reads_past_end(), 0);
        EXPECT_EQ(con.suspends(), 1);
        EXPECT_EQ(con.resumes(), 1);
        EXPECT_EQ(screen().cells, before.cells);
        EXPECT_EQ(screen().window, before.window);
        EXPECT_EQ(screen().attribute, before.attribute);
        EXPECT_EQ(state.saved_screen.cells, before.cells);
        EXPECT_TRUE(state.main_screen_intact);
    }

    test_support::scratch_directory scratch_{"m68k_shell_"};
    const fs::path dir_ = scratch_.path();
    fs::path home_;
};

TEST_F(shell_test, the_interpreter_runs_with_the_terminal_handed_over_and_the_screen_comes_back) {
    fs::current_path(dir_);
    comspec_script("cd / && exit 3");  // a status of its own is no failure
    run_shell();
    // No arguments, in our directory; its own cd leaves ours alone.
    EXPECT_EQ(ran(), "0 " + dir_.string() + "\n");
    EXPECT_EQ(fs::current_path(), dir_);
    EXPECT_TRUE(waits.empty());
}

TEST_F(shell_test, an_interpreter_that_cannot_start_shows_the_status_box) {
    ::setenv("COMSPEC", (dir_ / "no_such_shell").c_str(), 1);
    con.push_keys({key::space});
    run_shell();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(dump_row(waits.dumps()[0], 24), "    SHELL: Can't exito to the Operating System");
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1);
}

TEST_F(shell_test, a_directory_gone_meanwhile_is_named_and_waits_for_a_key) {
    restart(language::spanish);
    const fs::path gone = dir_ / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    comspec_script("rmdir \"$(pwd)\"");
    con.push_keys({k('x')});
    run_shell();
    ASSERT_EQ(waits.size(), 1u);
    const std::string& dump = waits.dumps()[0];
    // The plain screen: the greeting on the last row scrolled up, the message, the key request.
    EXPECT_EQ(dump_row(dump, 23), "EXIT para volver al simulador...");
    EXPECT_EQ(dump_row(dump, 24), "NO se puede volver al directorio: " + gone.string());
    EXPECT_EQ(dump_row(dump, 25), "Pulse una tecla...");
    EXPECT_TRUE(waits.screens()[0].cursor_visible);
}

}  // namespace
}  // namespace main_screen_test
