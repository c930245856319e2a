// basten linking from its command line gives the files, the texts and the exit
// code of the run that reads the same answers from a pipe: on the examples as
// ordila assembles them, and on 50 generated modules that call each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "tests/support/case_names.h"

namespace linker {
namespace {

namespace fs = std::filesystem;
using testing::scratch_directory;

const fs::path bin_dir = M68K_BIN_DIR;
const fs::path examples_dir = fs::path(M68K_SOURCE_DIR) / "examples";

// Runs a command in the directory, English, with the text as its input; the exit code.
int run_in(const scratch_directory& dir, const std::string& command, const std::string& input = "") {
    dir.write("input.txt", input);
    const std::string line = "cd '" + dir.path().string() + "' && IDIOMA=2 " + command +
                             " < input.txt > output.txt 2> errors.txt";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What one run of basten leaves: exit code, its texts and the two output files,
// which are taken away so the next run writes them afresh.
struct link_run {
    int code = -1;
    std::string output;
    std::string errors;
    std::string s28;
    std::string map;
};

link_run basten(const scratch_directory& dir, const std::string& arguments, const std::string& answers,
                const std::string& s28, const std::string& map) {
    link_run r;
    r.code = run_in(dir, (bin_dir / "basten").string() + arguments, answers);
    r.output = dir.read("output.txt");
    r.errors = dir.read("errors.txt");
    r.s28 = dir.read(s28);
    r.map = dir.read(map);
    fs::remove(dir.path() / s28);
    fs::remove(dir.path() / map);
    return r;
}

// The piped run and the command-line run agree to the byte.
void expect_same_link(const scratch_directory& dir, const std::string& answers, const std::string& arguments,
                      const std::string& s28, const std::string& map) {
    const link_run piped = basten(dir, "", answers, s28, map);
    ASSERT_EQ(piped.code, 0) << piped.output << piped.errors;
    ASSERT_FALSE(piped.s28.empty());
    ASSERT_FALSE(piped.map.empty());
    const link_run given = basten(dir, " " + arguments , "", s28, map);
    EXPECT_EQ(given.code, 0) << given.output << given.errors;
    EXPECT_EQ(given.errors, "");
    EXPECT_EQ(given.s28, piped.s28);
    EXPECT_EQ(given.map, piped.map);
    EXPECT_EQ(given.output, piped.output);
}

struct example_case {
    const char* what;
    const char* answers;    // typed one per line
    const char* arguments;  // the same link on the command line
    const char* s28;
    const char* map;
};

const example_case examples[] = {
    {"MAIN at 25000 and SUM after it", "MAIN\n25000\nSUM\n\n\n\n\n", "MAIN@25000 SUM", "MAIN.S28", "MAIN.MAP"},
    {"MAIN and SUM named outputs", "main.obj\n25000\nSUM\n\n\nPROG\nprog.lst\n",
     "main.obj@25000 SUM -o PROG -m prog.lst",
     "PROG.S28", "PROG.LST"},
    {"SUM placed after MAIN's position", "SUM\n26000\nMAIN\n25000\n\n\n\n", "SUM@26000 MAIN@25000 -i 2",
     "SUM.S28", "SUM.MAP"},
    {"BLOCKS absolute in four blocks", "BLOCKS\n\n\n\n", "BLOCKS", "BLOCKS.S28", "BLOCKS.MAP"},
    {"PORTS absolute", "PORTS\n\n\n\n", "PORTS -m PORTS.MAP", "PORTS.S28", "PORTS.MAP"},
};

class basten_command_line_examples : public ::testing::TestWithParam<example_case> {
protected:
    void SetUp() override {
        if (!fs::exists(bin_dir / "ordila") || !fs::exists(bin_dir / "basten"))
            GTEST_SKIP() << "ordila or basten is not built";
        for (const char* source : {"MAIN", "SUM", "BLOCKS", "PORTS"}) {
            fs::copy_file(examples_dir / (std::string(source) + ".ASM"), dir.path() / (std::string(source) + ".ASM"));
            ASSERT_EQ(run_in(dir, (bin_dir / "ordila").string() + " " + source), 0)
                << source << ":\n" << dir.read("output.txt");
        }
    }
    scratch_directory dir;
};

TEST_P(basten_command_line_examples, link_as_the_piped_answers_do) {
    const example_case& c = GetParam();
    expect_same_link(dir, c.answers, c.arguments, c.s28, c.map);
}

INSTANTIATE_TEST_SUITE_P(cases, basten_command_line_examples, ::testing::ValuesIn(examples),
                         test_support::name_from_what{});

// Module m of `count`, relocatable, with `globals` globals G<m>_<j> at 6 * j,
// calling the globals of module m + 1 (the last calls the first) through
// external references, as bench/basten makes them.
std::string generated_module(int m, int count, int globals) {
    const int next = m % count + 1;
    std::vector<std::string> symbols;
    std::string code;
    char name[32];  // room for any two ints: the compiler checks the format against it
    for (int j = 0; j < globals; ++j) {
        std::snprintf(name, sizeof name, "G%02d_%03d", m, j);
        symbols.push_back(testing::symbol_line(name, static_cast<std::uint32_t>(6 * j), 5));
        std::snprintf(name, sizeof name, "G%02d_%03d", next, j);
        symbols.push_back(testing::symbol_line(name, 0, 2));
        code += "KKKK\r\n" + std::string(name) + "+2\r\n4EB900000000";
    }
    std::sort(symbols.begin(), symbols.end());
    return testing::object_text(true, {{6 * globals, 0}}, symbols, code + "LLLL");
}

TEST(basten_command_line, links_fifty_generated_modules_as_the_piped_answers_do) {
    if (!fs::exists(bin_dir / "basten")) GTEST_SKIP() << "basten is not built";
    const scratch_directory dir;
    constexpr int count = 50;
    std::string answers;
    std::string arguments;
    for (int m = 1; m <= count; ++m) {
        dir.write("M" + std::to_string(m) + ".OBJ", generated_module(m, count, 200));
        // Some modules where the command line puts them, the others in the gaps after.
        const std::string position = m == 1 ? "1000" : m == 20 ? "40000" : m == 35 ? "A0000" : "";
        answers += "M" + std::to_string(m) + "\n" + position + "\n";
        arguments += " M" + std::to_string(m) + (position.empty() ? "" : "@" + position);
    }
    answers += "\nLINK\n\n";
    arguments += " -o LINK";
    expect_same_link(dir, answers, arguments, "LINK.S28", "M1.MAP");
}

TEST(basten_command_line, bad_arguments_exit_1_with_their_message_on_stderr) {
    if (!fs::exists(bin_dir / "basten")) GTEST_SKIP() << "basten is not built";
    const scratch_directory dir;
    const link_run r = basten(dir, " M1@12345678", "", "M1.S28", "M1.MAP");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors.rfind("basten: load position '12345678' lies outside the 24-bit address space", 0), 0u)
        << r.errors;
}

TEST(basten_command_line, a_missing_object_exits_1) {
    if (!fs::exists(bin_dir / "basten")) GTEST_SKIP() << "basten is not built";
    const scratch_directory dir;
    const link_run r = basten(dir, " NONE", "", "NONE.S28", "NONE.MAP");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Object file 'NONE.OBJ' does not exist\n"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace linker
