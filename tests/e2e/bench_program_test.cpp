// The benchmark program bench/programs/BENCH68K.ASM on the whole road: built by
// bench/programs/build.sh (ordila assembles it, basten links it, as the
// benchmarks build it), run by simrun with a state file. Its results at 100
// iterations are the ones the benchmarks check at 1000; where the reference S28
// file of the shared folder lies beside the checkout, both programs must agree
// kernel by kernel, in results and in the number of instructions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "link_fixture.h"

namespace {

namespace fs = std::filesystem;
using linker::testing::scratch_directory;

const fs::path bin_dir = M68K_BIN_DIR;
const fs::path source_dir = M68K_SOURCE_DIR;

bool built(const char* program) { return fs::exists(bin_dir / program); }

// Runs a command line in the directory; the exit code, what it said in output.txt.
int run_in(const scratch_directory& dir, const std::string& command) {
    const std::string line = "cd '" + dir.path().string() + "' && " + command + " < /dev/null > output.txt 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The value of the line of simrun's report that starts with the word ("" when none).
std::string report_line(const std::string& report, const std::string& word) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
    return "";
}

class bench_program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"ordila", "basten", "simrun"})
            if (!built(program)) GTEST_SKIP() << program << " is not built";
        ASSERT_EQ(run_in(dir, "bash '" + (source_dir / "bench/programs/build.sh").string() + "' '" +
                                  bin_dir.string() + "' program"),
                  0)
            << dir.read("output.txt");
        ASSERT_TRUE(dir.exists("program/BENCH68K.S28"));
        ASSERT_TRUE(dir.exists("program/BENCH68K.MEM"));
    }

    // simrun on an S28 file with the map and a state file of these lines; its report.
    std::string simulate(const fs::path& s28, const fs::path& map, const std::string& state,
                         const std::string& ranges = "100C:1013") {
        dir.write("run.state", state);
        const std::string map_option = map.empty() ? "" : " -m '" + map.string() + "'";
        EXPECT_EQ(run_in(dir, (bin_dir / "simrun").string() + map_option + " -s run.state -d " + ranges + " '" +
                                  s28.string() + "'"),
                  0);
        return dir.read("output.txt");
    }

    fs::path program(const char* file) const { return dir.path() / "program" / file; }

    scratch_directory dir;
};

TEST_F(bench_program, hundred_iterations_give_the_known_checksum_and_stop) {
    const std::string report =
        simulate(program("BENCH68K.S28"), program("BENCH68K.MEM"), "set 001004 00000064\nPC 001000\nSR 2700\n");
    EXPECT_EQ(report_line(report, "memory"), "00100C 6E 7D 20 55 00 00 00 64") << report;  // RESULT, COUNT
    EXPECT_EQ(report_line(report, "end"), "stopped") << report;
    EXPECT_EQ(report_line(report, "flags"), "t-S-7-x-n-z-v-c") << report;
    // The STOP at DONE: the PC is past its four bytes, and the stack is back where it began.
    EXPECT_NE(report.find("A7=0003FE00"), std::string::npos) << report;
    const long count = std::stol(report_line(report, "instructions"));
    EXPECT_GT(count, 32'800'000);
    EXPECT_LT(count, 32'950'000);
}

// The example of the README's simrun section: the state file it shows, one iteration.
TEST_F(bench_program, readme_example_state_file_runs_one_iteration) {
    std::ifstream readme(source_dir / "README.md");
    std::stringstream all;
    all << readme.rdbuf();
    const std::string text = all.str();
    const std::size_t section = text.find("\n## simrun\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t intro = text.find("A state file", section);
    ASSERT_NE(intro, std::string::npos);
    const std::size_t open = text.find("```\n", intro);
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = text.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    EXPECT_NE(text.find("simrun -s example.state -d 1010:1013 BENCH68K.S28", close), std::string::npos);
    const std::string report = simulate(program("BENCH68K.S28"), {}, text.substr(open + 4, close - open - 4), "1010:1013");
    EXPECT_EQ(report_line(report, "end"), "stopped") << report;
    EXPECT_EQ(report_line(report, "memory"), "001010 00 00 00 01") << report;  // COUNT: one iteration
}

// Each kernel alone and all of them, a few iterations: the same checksum, count,
// sorted array and number of instructions as the reference program.
TEST_F(bench_program, agrees_with_the_reference_program_kernel_by_kernel) {
    const fs::path reference = M68K_REFERENCE_DIR;
    if (!fs::exists(reference / "bench68k.s28")) GTEST_SKIP() << "no reference program beside the checkout";
    for (const char* mask : {"00000001", "00000002", "00000004", "00000008", "00000010", "0000001F"}) {
        const std::string state = std::string("set 001004 00000003\nset 001008 ") + mask + "\nPC 001000\nSR 2700\n";
        const std::string ranges = "100C:1013 -d 2000:21FF";
        const std::string ours = simulate(program("BENCH68K.S28"), program("BENCH68K.MEM"), state, ranges);
        const std::string theirs = simulate(reference / "bench68k.s28", reference / "bench68k.mem", state, ranges);
        EXPECT_EQ(report_line(ours, "end"), "stopped") << mask << "\n" << ours;
        EXPECT_EQ(report_line(ours, "instructions"), report_line(theirs, "instructions")) << mask;
        for (const char* register_name : {"D0=", "D1=", "D2=", "D3=", "D4=", "D5=", "D6=", "D7="}) {
            const auto value = [&](const std::string& report) {
                const std::size_t at = report.find(register_name);
                return at == std::string::npos ? std::string() : report.substr(at, 11);
            };
            EXPECT_EQ(value(ours), value(theirs)) << mask;
        }
        const std::size_t ours_memory = ours.find("memory "), theirs_memory = theirs.find("memory ");
        ASSERT_NE(ours_memory, std::string::npos) << ours;
        ASSERT_NE(theirs_memory, std::string::npos) << theirs;
        EXPECT_EQ(ours.substr(ours_memory), theirs.substr(theirs_memory)) << mask;  // RESULT, COUNT, ARRAY
    }
}

}  // namespace
