// What ordila does to the files that were there: the object file and the listing are
// written under temporary names and take their own only when complete, so that a run
// killed in the middle (SIGTERM, SIGINT, SIGHUP) leaves the previous object and listing
// as they were and no fragment or temporary; a source with errors leaves no object file;
// a source that cannot be read is reported with its cause.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

const fs::path golden_dir = fs::path(M68K_SOURCE_DIR) / "tests/assembler/golden";
const fs::path ordila = fs::path(M68K_BIN_DIR) / "ordila";

class OrdilaFiles : public testing::Test {
  protected:
    // Runs ordila in the directory (the command before it, e.g. one that changes the
    // user); returns the exit code, leaves what it wrote in out_.
    int run(const std::string& args, int idioma = 2, const std::string& before = "") {
        std::string command = "cd '" + dir_.string() + "' && IDIOMA=" + std::to_string(idioma) + " " + before +
                              " '" + ordila.string() + "' " + args + " < /dev/null > '" + report_file().string() + "' 2>&1";
        int status = std::system(command.c_str());
        out_ = read_file(report_file());
        fs::remove(report_file());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The report goes outside the directory, so that the directory holds only ordila's files.
    fs::path report_file() const { return dir_.string() + ".out"; }

    // Every name in the directory, hidden ones too.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
        return out;
    }

    test_support::scratch_directory scratch_{"ordila-files-"};
    const fs::path dir_ = scratch_.path();
    std::string out_;
};

// A large source of good lines: pass 2 writes a large object file and listing.
std::string large_source(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 16);
    for (int i = 0; i < lines; ++i) text += "\tMOVE.L\tD0,D1\r\n";
    text += "\tEND\r\n";
    return text;
}

// Starts ordila in the directory with its standard output on a pipe that the caller
// reads: while nobody reads it, ordila waits, so its progress is the reader's to pace.
pid_t start_ordila(const fs::path& dir, const std::string& arg, int& report) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::dup2(fds[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        // The signals as a fresh program has them, whatever the test runner did with its own.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
        ::setenv("IDIOMA", "2", 1);
        ::execl(ordila.c_str(), "ordila", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    report = fds[0];
    return pid;
}

struct signal_case {
    const char* what;
    int signal;
};

class KilledWhileWriting : public OrdilaFiles, public testing::WithParamInterface<signal_case> {};

TEST_P(KilledWhileWriting, LeavesThePreviousObjectAndNoTemporary) {
    const int signal = GetParam().signal;
    // A good object and listing from an earlier run.
    fs::copy_file(golden_dir / "TRAFFIC.ASM", dir_ / "PROG.ASM");
    ASSERT_EQ(run("PROG,,D"), 0) << out_;
    const std::string previous_object = read_file(dir_ / "PROG.OBJ");
    const std::string previous_listing = read_file(dir_ / "PROG.LST");
    ASSERT_FALSE(previous_object.empty());
    write_file(dir_ / "PROG.ASM", large_source(400000));
    const std::set<std::string> before = names();

    int report = -1;
    pid_t pid = start_ordila(dir_, "PROG,,SD", report);
    ASSERT_GT(pid, 0);
    // Reads the report a little at a time until the object's temporary file is there and
    // has grown between two looks; ordila is then in the middle of writing it.
    std::uintmax_t seen = 0;
    bool growing = false;
    char buffer[4096];
    while (!growing && ::read(report, buffer, sizeof buffer) > 0) {
        for (const std::string& name : names()) {
            if (before.count(name) != 0 || name.find("PROG.OBJ") == std::string::npos) continue;
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(dir_ / name, ec);
            if (ec) continue;
            if (seen > 0 && size > seen) growing = true;
            if (size > 0) seen = std::max(seen, size);
        }
    }
    EXPECT_TRUE(growing) << "ordila ended before its temporary object file was seen growing";
    ::kill(pid, signal);
    ::close(report);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);

    EXPECT_EQ(names(), before);
    EXPECT_EQ(read_file(dir_ / "PROG.OBJ"), previous_object);
    EXPECT_EQ(read_file(dir_ / "PROG.LST"), previous_listing);

    // Finished, the same run replaces both, and leaves nothing else.
    ASSERT_EQ(run("PROG,,D"), 0);
    EXPECT_EQ(names(), before);
    EXPECT_GT(read_file(dir_ / "PROG.OBJ").size(), 400000u);
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileWriting,
                         testing::Values(signal_case{"SIGTERM", SIGTERM}, signal_case{"SIGINT", SIGINT},
                                         signal_case{"SIGHUP", SIGHUP}),
                         test_support::name_from_what());

// The system's rule stays: a source with errors leaves no object file, and an older one
// would pass for its code, so it goes too; the listing with the errors is written.
TEST_F(OrdilaFiles, ASourceWithErrorsLeavesNoObject) {
    fs::copy_file(golden_dir / "TRAFFIC.ASM", dir_ / "PROG.ASM");
    ASSERT_EQ(run("PROG,,D"), 0) << out_;
    fs::copy(golden_dir / "ERRORS.ASM", dir_ / "PROG.ASM", fs::copy_options::overwrite_existing);
    EXPECT_EQ(run("PROG,,E,PROG"), 1);
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.ASM", "PROG.LST"}));
    EXPECT_NE(read_file(dir_ / "PROG.LST").find("***** Duplicated label *****"), std::string::npos);
}

// A run that cannot write its files never starts on the old ones.
TEST_F(OrdilaFiles, AListingThatCannotBeCreatedLeavesThePreviousObject) {
    fs::copy_file(golden_dir / "TRAFFIC.ASM", dir_ / "PROG.ASM");
    ASSERT_EQ(run("PROG"), 0) << out_;
    const std::string previous_object = read_file(dir_ / "PROG.OBJ");
    EXPECT_EQ(run("PROG,,D,NOWHERE/PROG"), 1);
    EXPECT_NE(out_.find("Unable to create LISTING file: NOWHERE/PROG.LST"), std::string::npos) << out_;
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.ASM", "PROG.OBJ"}));
    EXPECT_EQ(read_file(dir_ / "PROG.OBJ"), previous_object);
}

struct cause_case {
    const char* what;
    int idioma;
    const char* message;
};

class SourceThatIsADirectory : public OrdilaFiles, public testing::WithParamInterface<cause_case> {};

TEST_P(SourceThatIsADirectory, SaysSo) {
    const cause_case& c = GetParam();
    fs::create_directory(dir_ / "PROG.ASM");
    write_file(dir_ / "PROG.OBJ", "previous");
    EXPECT_EQ(run("PROG", c.idioma), 1);
    EXPECT_NE(out_.find(std::string("\n") + c.message + "\n"), std::string::npos) << out_;
    EXPECT_EQ(read_file(dir_ / "PROG.OBJ"), "previous");
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.ASM", "PROG.OBJ"}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SourceThatIsADirectory,
    testing::Values(cause_case{"Catalan", 0, "El fitxer font PROG.ASM no existeix (és un directori)"},
                    cause_case{"Spanish", 1, "El fichero fuente PROG.ASM no existe (es un directorio)"},
                    cause_case{"English", 2, "The source file PROG.ASM does not exist (it is a directory)"},
                    cause_case{"French", 3, "Le fichier source PROG.ASM n'existe pas (c'est un répertoire)"}),
    test_support::name_from_what());

TEST_F(OrdilaFiles, ASourceThatCannotBeReadSaysSo) {
    write_file(dir_ / "LOCKED.ASM", "\tNOP\r\n\tEND\r\n");
    ASSERT_EQ(::chmod((dir_ / "LOCKED.ASM").c_str(), 0), 0);
    std::string before;
    if (::geteuid() == 0) {
        // Root reads every file: the run is made as nobody, in a directory it may enter.
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "root, and no setpriv to run as another user";
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        before = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    EXPECT_EQ(run("LOCKED", 2, before), 1);
    EXPECT_NE(out_.find("\nThe source file LOCKED.ASM does not exist (no permission to read it)\n"),
              std::string::npos) << out_;
    EXPECT_EQ(run("LOCKED", 3, before), 1);
    EXPECT_NE(out_.find("\nLe fichier source LOCKED.ASM n'existe pas (pas d'autorisation de le lire)\n"),
              std::string::npos) << out_;
    EXPECT_EQ(names(), (std::set<std::string>{"LOCKED.ASM"}));
}

// A source that is not there keeps the system's text alone.
TEST_F(OrdilaFiles, AMissingSourceKeepsTheTextAlone) {
    EXPECT_EQ(run("NONE"), 1);
    EXPECT_NE(out_.find("\nThe source file NONE.ASM does not exist\n"), std::string::npos) << out_;
    EXPECT_TRUE(names().empty());
}

}  // namespace
