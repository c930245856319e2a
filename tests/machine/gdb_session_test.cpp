// simrun -g driven by gdb-multiarch in batch mode (skipped where it is missing): a
// breakpoint, continue, a trap reported as a stop, stepi, registers, memory read and
// written, a gap, detach. What gdb shows equals what simrun prints for the same run
// without gdb, and after the detach the run ends with simrun's own report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/machine/s28_file.h"
#include "tests/support/scratch_files.h"

extern char** environ;

namespace tools {
namespace {

// The standard output of a shell command.
std::string output_of(const std::string& command) {
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

bool have_gdb() { return std::system("command -v gdb-multiarch >/dev/null 2>&1") == 0; }

// Registers by gdb's names from simrun's report lines ("D0=00000005 ...", "USP=... PC=... SR=...").
std::map<std::string, unsigned long> simrun_registers(const std::string& report) {
    static const std::map<std::string, std::string> gdb_name = {
        {"D0", "d0"}, {"D1", "d1"}, {"D2", "d2"}, {"D3", "d3"}, {"D4", "d4"}, {"D5", "d5"},
        {"D6", "d6"}, {"D7", "d7"}, {"A0", "a0"}, {"A1", "a1"}, {"A2", "a2"}, {"A3", "a3"},
        {"A4", "a4"}, {"A5", "a5"}, {"A6", "fp"}, {"A7", "sp"}, {"SR", "ps"}, {"PC", "pc"}};
    std::map<std::string, unsigned long> values;
    std::istringstream words(report);
    std::string word;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) continue;
        const auto name = gdb_name.find(word.substr(0, equals));
        if (name != gdb_name.end()) values[name->second] = std::stoul(word.substr(equals + 1), nullptr, 16);
    }
    return values;
}

// Registers from gdb's "info registers" lines ("d0             0x5                 5").
std::map<std::string, unsigned long> gdb_registers(const std::string& output) {
    std::map<std::string, unsigned long> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, value;
        if (!(words >> name >> value) || value.rfind("0x", 0) != 0 || name.size() > 2) continue;
        values[name] = std::stoul(value, nullptr, 16);
    }
    return values;
}

TEST(gdb_session_test, GdbSeesWhatSimrunPrints) {
    if (!have_gdb()) GTEST_SKIP() << "gdb-multiarch is not installed";
    test_support::scratch_directory scratch{"gdb_session_test_"};
    // 025000 MOVEQ #5,D1 ; ADDQ.W #1,D1 ; TRAP #1 ; ADDQ.W #1,D1 ; ADDQ.W #1,D1 ; STOP #$2700
    const std::vector<std::uint8_t> vectors = {0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x50, 0x00};
    const std::vector<std::uint8_t> code = {0x72, 0x05, 0x52, 0x41, 0x4E, 0x41, 0x52,
                                            0x41, 0x52, 0x41, 0x4E, 0x72, 0x27, 0x00};
    scratch.write("prog.s28", machine::s2_record(0, vectors) + "\r\n" + machine::s2_record(0x25000, code) +
                                  "\r\n" + std::string(machine::s8_record) + "\r\n");
    const std::string prog = scratch.file("prog.s28");
    const std::string simrun = M68K_BIN_DIR "/simrun";

    // simrun -g 0: its port from the first line of its standard error.
    int err_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out_file = scratch.file("gdb_run.txt");
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    std::vector<std::string> words = {simrun, "-g", "0", "-d", "25000:25007", prog};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err_pipe[1]);
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos && ::read(err_pipe[0], &c, 1) == 1) line.push_back(c);
    ::close(err_pipe[0]);
    const std::size_t colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string port = line.substr(colon + 1, line.size() - colon - 2);

    const std::string gdb = output_of(
        "gdb-multiarch -batch -nx -ex 'set architecture m68k' -ex 'set endian big' "
        "-ex 'target remote 127.0.0.1:" + port + "' -ex 'break *0x25008' -ex continue -ex continue "
        "-ex stepi -ex 'echo REGISTERS\\n' -ex 'info registers' -ex 'echo MEMORY\\n' -ex 'x/8xb 0x25000' "
        "-ex 'set {char}0x25100 = 0x5a' -ex 'x/1xb 0x25100' -ex 'set {char}0x25100 = 0' "
        "-ex 'x/2xb 0x28fff' -ex detach 2>&1");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << gdb;
    EXPECT_EQ(WEXITSTATUS(status), 0) << gdb;

    // The trap, then the breakpoint, as stops.
    EXPECT_NE(gdb.find("Program received signal SIGTRAP"), std::string::npos) << gdb;
    EXPECT_NE(gdb.find("Breakpoint 1, 0x00025008"), std::string::npos) << gdb;
    // After the breakpoint (4 instructions) and stepi: the registers of simrun -n 5.
    const std::string plain_five = output_of(simrun + " -n 5 -d 25000:25007 " + prog);
    const std::size_t registers_at = gdb.find("REGISTERS"), memory_at = gdb.find("MEMORY");
    ASSERT_NE(registers_at, std::string::npos) << gdb;
    ASSERT_NE(memory_at, std::string::npos) << gdb;
    const auto shown = gdb_registers(gdb.substr(registers_at, memory_at - registers_at));
    const auto printed = simrun_registers(plain_five);
    ASSERT_EQ(printed.size(), 18u) << plain_five;
    EXPECT_EQ(shown, printed) << gdb << plain_five;
    EXPECT_EQ(shown.count("fp0"), 0u);
    EXPECT_EQ(printed.at("pc"), 0x2500Au);
    // Memory as simrun's -d shows it.
    EXPECT_NE(plain_five.find("memory 025000 72 05 52 41 4E 41 52 41"), std::string::npos) << plain_five;
    EXPECT_NE(gdb.find("0x25000:\t0x72\t0x05\t0x52\t0x41\t0x4e\t0x41\t0x52\t0x41"), std::string::npos) << gdb;
    // Written and read back; a gap is an error, not a crash.
    EXPECT_NE(gdb.find("0x25100:\t0x5a"), std::string::npos) << gdb;
    EXPECT_NE(gdb.find("0x28fff:\t0x00\tCannot access memory at address 0x29000"), std::string::npos) << gdb;
    EXPECT_NE(gdb.find("detached"), std::string::npos) << gdb;
    // Detached, the run went on to its end: the report of the same run without gdb.
    EXPECT_EQ(test_support::read_file(out_file), output_of(simrun + " -d 25000:25007 " + prog));
}

}  // namespace
}  // namespace tools
