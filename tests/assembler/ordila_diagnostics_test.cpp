// ordila --diagnostics: every error once more on standard error as "FILE:LINE: error N:
// TEXT", the lines that editors read, while the report and the listing stay exactly as
// they were; vim's quickfix list lands on the lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/ordila_messages.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

const fs::path golden_dir = fs::path(M68K_SOURCE_DIR) / "tests/assembler/golden";
const fs::path ordila = fs::path(M68K_BIN_DIR) / "ordila";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// An error as the lines give it.
struct reported {
    unsigned line;
    std::string text;
    friend bool operator==(const reported&, const reported&) = default;
};

std::ostream& operator<<(std::ostream& os, const reported& r) { return os << r.line << ": " << r.text; }

class OrdilaDiagnostics : public testing::Test {
  protected:
    void SetUp() override {
        fs::copy_file(golden_dir / "ERRORS.ASM", dir_ / "ERRORS.ASM");
    }

    // Runs ordila in the directory; standard output in out_, standard error in err_.
    int run(const std::string& args, int idioma = 2) {
        std::string command = "cd '" + dir_.string() + "' && IDIOMA=" + std::to_string(idioma) + " '" +
                              ordila.string() + "' " + args + " < /dev/null > stdout.txt 2> stderr.txt";
        int status = std::system(command.c_str());
        out_ = read_file(dir_ / "stdout.txt");
        err_ = read_file(dir_ / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test_support::scratch_directory scratch_{"ordila-diagnostics-"};
    const fs::path dir_ = scratch_.path();
    std::string out_;
    std::string err_;
};

// The errors of a listing: a "Line=N : source" row and its "***** text *****" row; the
// text alone for an error of no line (END missing), which the lines put on the last line.
std::vector<reported> listing_errors(const std::string& listing, unsigned last_line) {
    const std::regex row(R"(^[^=]+=([0-9]+) *: .*$)");
    const std::regex stars(R"(^\*\*\*\*\* (.*) \*\*\*\*\*$)");
    std::vector<reported> out;
    std::optional<unsigned> line;
    for (const std::string& l : lines_of(listing)) {
        std::smatch m;
        if (std::regex_match(l, m, stars)) {
            out.push_back({line.value_or(last_line), m[1]});
            line.reset();
        } else if (std::regex_match(l, m, row)) {
            line = static_cast<unsigned>(std::stoul(m[1]));
        } else {
            line.reset();
        }
    }
    return out;
}

// The form of the GNU tools: "FILE:LINE: error N: TEXT".
const std::regex gnu_form(R"(^([^:]+):([0-9]+): error ([0-9]+): (.+)$)");

struct language_case {
    const char* what;
    int idioma;
    common::language lang;
};

class DiagnosticsPerLanguage : public OrdilaDiagnostics, public testing::WithParamInterface<language_case> {};

TEST_P(DiagnosticsPerLanguage, OneLinePerErrorOfTheListing) {
    const language_case& c = GetParam();
    EXPECT_EQ(run("--diagnostics ERRORS,,E,ERR", c.idioma), 1) << out_;
    std::vector<reported> from_lines;
    for (const std::string& l : lines_of(err_)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, gnu_form)) << l;
        EXPECT_EQ(m[1], "ERRORS.ASM");
        // The number is the error's: its text is the catalog's in the run's language.
        const auto number = static_cast<asmcore::error_number>(std::stoul(m[3]));
        EXPECT_EQ(m[4].str(), assembler::error_text(number, c.lang)) << l;
        from_lines.push_back({static_cast<unsigned>(std::stoul(m[2])), m[4]});
    }
    const std::vector<reported> from_listing = listing_errors(read_file(dir_ / "ERR.LST"), 11);
    EXPECT_EQ(from_lines.size(), 9u);
    EXPECT_EQ(from_lines, from_listing);
}

INSTANTIATE_TEST_SUITE_P(Languages, DiagnosticsPerLanguage,
                         testing::Values(language_case{"Catalan", 0, common::language::catalan},
                                         language_case{"Spanish", 1, common::language::spanish},
                                         language_case{"English", 2, common::language::english},
                                         language_case{"French", 3, common::language::french}),
                         test_support::name_from_what());

TEST_F(OrdilaDiagnostics, ExactLinesOfTheGoldenSource) {
    EXPECT_EQ(run("--diagnostics ERRORS,,E"), 1);
    EXPECT_EQ(err_,
              "ERRORS.ASM:9: error 3: Duplicated label\n"
              "ERRORS.ASM:11: error 9: END directive not found\n"
              "ERRORS.ASM:3: error 7: Syntax error\n"
              "ERRORS.ASM:4: error 18: Incorrect size\n"
              "ERRORS.ASM:5: error 28: Incorrect value\n"
              "ERRORS.ASM:6: error 1: Invalid nemotecnic\n"
              "ERRORS.ASM:7: error 29: Cannot branch short to next instruction\n"
              "ERRORS.ASM:10: error 27: This directive must be at the beginning of the program\n"
              "ERRORS.ASM:11: error 10: Invalid label\n");
}

// The report and the listing are the same bytes with the option as without it, and
// without it nothing goes to standard error.
TEST_F(OrdilaDiagnostics, ReportAndListingStayAsTheyAre) {
    for (const char* options : {"S", "E", "D", "SE"}) {
        EXPECT_EQ(run(std::string("ERRORS,,") + options + ",PLAIN"), 1);
        const std::string plain_out = out_;
        EXPECT_EQ(err_, "") << options;
        EXPECT_EQ(run(std::string("--diagnostics ERRORS,,") + options + ",WITH"), 1);
        EXPECT_NE(err_, "") << options;
        std::string expected = read_file(dir_ / "PLAIN.LST");
        // The listing names itself; all else is the same.
        for (std::size_t at = expected.find("PLAIN.LST"); at != std::string::npos; at = expected.find("PLAIN.LST"))
            expected.replace(at, 9, "WITH.LST");
        std::string expected_out = plain_out;
        for (std::size_t at = expected_out.find("PLAIN.LST"); at != std::string::npos;
             at = expected_out.find("PLAIN.LST"))
            expected_out.replace(at, 9, "WITH.LST");
        EXPECT_EQ(read_file(dir_ / "WITH.LST"), expected) << options;
        EXPECT_EQ(out_, expected_out) << options;
    }
}

TEST_F(OrdilaDiagnostics, AGoodSourceWritesNoLine) {
    fs::copy_file(golden_dir / "TRAFFIC.ASM", dir_ / "TRAFFIC.ASM");
    EXPECT_EQ(run("--diagnostics TRAFFIC,,E"), 0) << out_;
    EXPECT_EQ(err_, "");
    EXPECT_TRUE(fs::exists(dir_ / "TRAFFIC.OBJ"));
}

// The file is named as it was read, so that an editor opens it: with its directory, and
// as it is on disk when the name given found it ignoring case.
TEST_F(OrdilaDiagnostics, TheFileAsItWasRead) {
    fs::create_directory(dir_ / "lab");
    fs::copy_file(golden_dir / "ERRORS.ASM", dir_ / "lab" / "errors.asm");
    EXPECT_EQ(run("--diagnostics lab/errors.asm,,E"), 1);
    EXPECT_EQ(lines_of(err_).front(), "lab/errors.asm:9: error 3: Duplicated label");
    EXPECT_EQ(run("--diagnostics LAB/ERRORS,,E"), 1);
    EXPECT_EQ(lines_of(err_).front(), "lab/errors.asm:9: error 3: Duplicated label");
}

// A line longer than the assembler takes is cut into pieces that the listing counts as
// lines (the pieces after the first of a comment are no comment); the error lines give
// the file's own line, where an editor finds it.
TEST_F(OrdilaDiagnostics, FileLinesPastALongLine) {
    std::ofstream(dir_ / "LONG.ASM", std::ios::binary)
        << "\tNOP\r\n* " << std::string(600, '-') << "\r\n\tFROB\tD0\r\n\tEND\r\n";
    EXPECT_EQ(run("--diagnostics LONG,,E,LONG"), 1);
    EXPECT_EQ(err_,
              "LONG.ASM:2: error 10: Invalid label\n"
              "LONG.ASM:2: error 10: Invalid label\n"
              "LONG.ASM:3: error 1: Invalid nemotecnic\n");
    EXPECT_EQ(listing_errors(read_file(dir_ / "LONG.LST"), 0),
              (std::vector<reported>{{3, "Invalid label"}, {4, "Invalid label"}, {5, "Invalid nemotecnic"}}));
}

TEST_F(OrdilaDiagnostics, VimQuickfixLandsOnTheLines) {
    if (std::system("command -v vim > /dev/null 2>&1") != 0) GTEST_SKIP() << "no vim";
    EXPECT_EQ(run("--diagnostics ERRORS,,E"), 1);
    std::ofstream(dir_ / "errors.txt", std::ios::binary) << err_;
    const std::string where = R"(call writefile([expand('%:t') . ':' . line('.')], 'where.txt', 'a'))";
    std::string command = "cd '" + dir_.string() + "' && vim -es -u NONE -i NONE -N -c 'cfile errors.txt' -c \"" +
                          where + "\" -c cnext -c \"" + where + "\" -c clast -c \"" + where +
                          "\" -c 'qa!' < /dev/null > /dev/null 2>&1";
    std::system(command.c_str());
    EXPECT_EQ(lines_of(read_file(dir_ / "where.txt")),
              (std::vector<std::string>{"ERRORS.ASM:9", "ERRORS.ASM:11", "ERRORS.ASM:11"}));
}

}  // namespace
