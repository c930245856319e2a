// The command interpreter and the print command.
#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "tests/support/scratch_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class scoped_env {
public:
    // A null value removes the variable for the test instead of setting it.
    scoped_env(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind with an empty value.
    ~scoped_env() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> old_;
};

TEST(command_interpreter, comspec_then_shell_then_sh) {
    {
        scoped_env comspec("COMSPEC", "/bin/dash");
        scoped_env shell("SHELL", "/bin/bash");
        EXPECT_EQ(command_interpreter(), "/bin/dash");
    }
    {
        scoped_env comspec("COMSPEC", "");
        scoped_env shell("SHELL", "/bin/bash");
        EXPECT_EQ(command_interpreter(), "/bin/bash");
    }
    // With both variables removed, the last resort is /bin/sh.
    scoped_env comspec("COMSPEC", nullptr);
    scoped_env shell("SHELL", nullptr);
    EXPECT_EQ(command_interpreter(), "/bin/sh");
}

// A shell that ran gives its own exit status (1 from /bin/false), and one that could not be
// started gives -1. The console is suspended and resumed in both cases, so the two runs count 2
// and 2; a failed start must not leave it suspended.
TEST(command_interpreter, runs_with_the_console_suspended) {
    headless_console con;
    {
        scoped_env comspec("COMSPEC", "/bin/false");
        EXPECT_EQ(run_command_interpreter(con), 1);
    }
    scoped_env comspec("COMSPEC", "/no/such/shell");
    EXPECT_EQ(run_command_interpreter(con), -1);
    EXPECT_EQ(con.suspends(), 2);
    EXPECT_EQ(con.resumes(), 2);
}

// A result of -1 is kept for a program that never ran, including an empty word list. A program
// ended by a signal gives 128 plus the signal number, 143 for SIGTERM, as shells report it.
TEST(run_program, exit_status_signal_or_not_started) {
    struct row { std::vector<std::string> words; int result; };
    const row rows[] = {
        {{"true"}, 0},
        {{"sh", "-c", "exit 127"}, 127},          // ran and failed: not "could not start"
        {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
        {{"/no/such/program"}, -1},
        {{}, -1},
    };
    for (const row& r : rows) EXPECT_EQ(run_program(r.words), r.result) << testing::PrintToString(r.words);
}

// Runs of blanks separate the words, and those at either end add no empty word.
TEST(print_command, setting_split_into_words_or_lpr) {
    {
        scoped_env print("M68K_PRINT", "  lp  -d lab3 ");
        EXPECT_EQ(print_command(), (std::vector<std::string>{"lp", "-d", "lab3"}));
    }
    scoped_env print("M68K_PRINT", nullptr);
    EXPECT_EQ(print_command(), (std::vector<std::string>{"lpr"}));
}

TEST(print_command, the_file_name_reaches_the_command_as_one_argument) {
    const test_support::scratch_directory scratch{"print_"};
    const fs::path dir = scratch.path();
    const fs::path script = dir / "recorder";
    const fs::path record = dir / "args";
    // The script writes each argument in brackets on a line of its own, so a name split at its
    // spaces would show up as several lines.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << record.string() << "\n";
    fs::permissions(script, fs::perms::owner_all);
    // A shell would split this name at the blanks, run touch after the semicolon and expand $(x).
    // The file "owned" would then exist, which the last check rules out.
    const std::string hostile = "list; touch " + (dir / "owned").string() + " $(x).lst";
    {
        scoped_env print("M68K_PRINT", (script.string() + " -x").c_str());
        EXPECT_EQ(print_file(hostile), 0);
    }
    const std::string args = test_support::read_file(record);
    // The -x from the setting comes first as its own word, and the file name follows unchanged.
    EXPECT_EQ(args, "[-x]\n[" + hostile + "]\n");
    EXPECT_FALSE(fs::exists(dir / "owned"));
}

// A print command that records its arguments, in a temporary directory.
class print_recorder : public ::testing::Test {
protected:
    // printf repeats its format for each argument, so two arguments would be recorded as [a][b].
    // The record is overwritten by each print, which lets one test print several files in turn.
    void SetUp() override {
        const fs::path script = dir / "recorder";
        std::ofstream(script) << "#!/bin/sh\nprintf '[%s]' \"$@\" > " << (dir / "args").string() << "\n";
        fs::permissions(script, fs::perms::owner_all);
        // Set only here because the value is the script's path, which has to be worked out first.
        print.emplace("M68K_PRINT", script.string().c_str());
    }
    // The arguments of the last print, each in brackets.
    std::string recorded() const { return scratch.read("args"); }

    // The order of these members matters: dir is initialised from scratch, and print, declared
    // last, is destroyed first, so the variable is put back before the directory object goes.
    test_support::scratch_directory scratch{"print_"};
    const fs::path dir = scratch.path();
    std::optional<scoped_env> print;
};

// A leading dash gets ./ in front, which names the same file but no longer looks like an option. A
// dash further in, or one after a slash, needs no change.
TEST_F(print_recorder, a_file_name_never_passes_for_an_option) {
    struct row { std::string_view name; std::string_view argument; };
    const row rows[] = {
        {"-Pfar_away_printer", "./-Pfar_away_printer"},   // lpr would take it for a printer
        {"-", "./-"},                                       // "-" means standard input
        {"list-1.lst", "list-1.lst"},
        {"/tmp/-x.lst", "/tmp/-x.lst"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(print_file(r.name), 0);
        EXPECT_EQ(recorded(), "[" + std::string(r.argument) + "]") << r.name;
    }
}

// The name has backslashes and capitals while the file on disk is in lower case; the command must
// receive the path that really exists.
TEST_F(print_recorder, the_file_is_found_under_its_dos_name) {
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / "prog.lst") << "listing\r\n";
    // The listing was written as sub/prog.lst for the name SUB\PROG.LST.
    EXPECT_EQ(print_file(dir.string() + "\\SUB\\PROG.LST"), 0);
    EXPECT_EQ(recorded(), "[" + (dir / "sub" / "prog.lst").string() + "]");
}

}  // namespace
}  // namespace platform
