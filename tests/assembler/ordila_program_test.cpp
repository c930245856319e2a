// ordila as a program: golden object files, listings and screens, the exit codes, the
// prompts read from a pipe, the help pages, the printer, and the files it must not leave
// behind or touch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// Runs the built ordila through the shell in a scratch directory and judges it from outside: by
// exit code, captured output and the files it leaves. A fixture test starts from the sources SetUp
// copies, then calls run, which overwrites input.txt, stdout.txt and out_, so what one run printed
// must be checked before the next. Runs within one test share the directory, and files left by one
// are still there for the next.
const fs::path golden_dir = fs::path(M68K_SOURCE_DIR) / "tests/assembler/golden";
const fs::path ordila = fs::path(M68K_BIN_DIR) / "ordila";

// A fresh directory holding the golden sources, removed afterwards.
class OrdilaRun : public testing::Test {
  protected:
    // The tests work on copies because ordila writes its results beside the source, and the golden
    // directory must stay as it is to be compared with.
    void SetUp() override {
        for (const char* name : {"TRAFFIC.ASM", "MAIN.ASM", "ERRORS.ASM"})
            fs::copy_file(golden_dir / name, dir_ / name);
    }

    // Runs ordila in the directory with the arguments (already quoted), IDIOMA and an
    // optional input; returns the exit code, leaves standard output in out_.
    int run(const std::string& args, const char* idioma = "2", const std::string& input = "",
            const std::string& env = "") {
        // Rewritten for each run, and empty by default, so a question meets end of input instead
        // of waiting for somebody to type.
        write_file(dir_ / "input.txt", input);
        // env goes into the shell line as it stands, ahead of IDIOMA: it may be an assignment for
        // ordila, such as M68K_PRINT=false, or a whole command with its own semicolon, such as
        // "ulimit -v 60000;".
        std::string command = "cd '" + dir_.string() + "' && " + env + " IDIOMA=" + idioma + " '" +
                              ordila.string() + "' " + args + " < input.txt > stdout.txt 2>&1";
        int status = std::system(command.c_str());
        out_ = read_file(dir_ / "stdout.txt");
        // -1 stands for a shell that did not exit normally; no exit code equals it, so such a run
        // cannot pass for an expected failure.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Must stay declared before dir_: members are initialised in this order, and dir_ takes its
    // path from here.
    test_support::scratch_directory scratch_{"ordila-test-"};
    const fs::path dir_ = scratch_.path();
    std::string out_;
};

struct golden_case {
    const char* what;
    const char* args;
    const char* idioma;
    int exit_code;
    std::vector<const char*> same_as_golden;  // files compared byte for byte
    std::vector<const char*> absent;          // files that must not be there
};

class Golden : public OrdilaRun, public testing::WithParamInterface<golden_case> {};

TEST_P(Golden, FilesAndScreenAreExactly) {
    const golden_case& c = GetParam();
    EXPECT_EQ(run(c.args, c.idioma), c.exit_code) << out_;
    // The screen is saved under the source's name, the text before the first comma ("TRAFFIC,,D"
    // gives TRAFFIC.OUT), so that the loop below compares it like any other file. It is written
    // after the run, so ordila does not find it there.
    write_file(dir_ / (std::string(c.args).substr(0, std::string(c.args).find(',')) + ".OUT"), out_);
    for (const char* name : c.same_as_golden)
        EXPECT_EQ(read_file(dir_ / name), read_file(golden_dir / name)) << c.what << ": " << name;
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(dir_ / name)) << c.what << ": " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Golden,
    testing::Values(
        golden_case{"an absolute module of three ORG blocks", "TRAFFIC,,D", "2", 0,
                    {"TRAFFIC.OBJ", "TRAFFIC.LST", "TRAFFIC.OUT"}, {}},
        golden_case{"a relative module with external references", "MAIN,,D", "2", 0,
                    {"MAIN.OBJ", "MAIN.LST"}, {}},
        golden_case{"every error listed in Spanish, no object file left", "ERRORS,,DE", "1", 1,
                    {"ERRORS.LST", "ERRORS.OUT"}, {"ERRORS.OBJ"}}),
    test_support::name_from_what());

TEST_F(OrdilaRun, PlainLinesHaveNoEscapesBellsOrColours) {
    ASSERT_EQ(run("ERRORS,,S"), 1);
    EXPECT_EQ(out_.find('\x1b'), std::string::npos);
    EXPECT_EQ(out_.find('\a'), std::string::npos);
    // The listing file ends its lines with CR LF, but the same rows on standard output end with LF
    // alone.
    EXPECT_EQ(out_.find('\r'), std::string::npos);
    // With the screen option the listing rows come first and each error follows its row.
    EXPECT_NE(out_.find("4   : 0000 0000 :                :     MOVE.B    A0,D0\n"
                        "   ***** Incorrect size *****\n"),
              std::string::npos)
        << out_;
}

TEST_F(OrdilaRun, ErrorsOnlyListingUnderItsOwnName) {
    // The four fields are source, object, options and listing. Naming the listing is enough to get
    // LST.LST here, without option D.
    ASSERT_EQ(run("ERRORS,OUT,E,LST"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "OUT.OBJ"));
    std::string listing = read_file(dir_ / "LST.LST");
    EXPECT_NE(listing.find("Line=6    : \tFROB\tD1\r\n***** Invalid nemotecnic *****\r\n"), std::string::npos);
    EXPECT_EQ(listing.find("8   : "), std::string::npos) << "a line without error was listed";
}

TEST_F(OrdilaRun, PromptsReadFromAPipe) {
    // One answer to a line: the source, an empty second answer, D for the options and an empty
    // last one. Empty answers after the first take the default names, built on "traffic". Input is
    // a file and echoes nothing, so the answers seen after the questions below were written by
    // ordila itself.
    ASSERT_EQ(run("", "2", "traffic\n\nD\n\n"), 0) << out_;
    EXPECT_NE(out_.find("Source file ? traffic\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("Options (S=Screen D=Disk P=Printer E=Errors only) ? D\n"), std::string::npos);
    EXPECT_EQ(read_file(dir_ / "traffic.obj"), read_file(golden_dir / "TRAFFIC.OBJ"));
    EXPECT_TRUE(fs::exists(dir_ / "traffic.LST"));
}

TEST_F(OrdilaRun, AnEmptySourceAnswerEndsTheRun) {
    // A blank line and an input that ends at once are the same refusal, both with exit code 1.
    EXPECT_EQ(run("", "2", "\n"), 1);
    EXPECT_EQ(run("", "2", ""), 1);
}

TEST_F(OrdilaRun, RefusedCommandLinesAndMissingFiles) {
    struct refused {
        const char* args;
        const char* idioma;
        const char* message;
    };
    // Five fields are one too many, and an output name equal to the source is refused before
    // anything is written over it. IDIOMA=7, which is no known language, falls back to English,
    // and the last message shows the name in capitals: missing-dir/X becomes MISSING-DIR/X.LST.
    const refused cases[] = {
        {"A B", "2", "Incorrect parameters"},
        {"A,B,C,D,E", "2", "Incorrect parameters"},
        {"A,B,C,D,E", "0", "Paràmetres incorrectes"},
        {"NOPE", "2", "The source file NOPE.ASM does not exist"},
        {"TRAFFIC,TRAFFIC.ASM", "2", "Unable to create OBJECT file: TRAFFIC.ASM"},
        {"TRAFFIC,,D,TRAFFIC.ASM", "2", "Unable to create LISTING file: TRAFFIC.ASM"},
        {"TRAFFIC,,D,missing-dir/X", "7", "Unable to create LISTING file: MISSING-DIR/X.LST"},
    };
    const std::string source = read_file(dir_ / "TRAFFIC.ASM");
    for (const refused& c : cases) {
        EXPECT_EQ(run(c.args, c.idioma), 1) << c.args;
        EXPECT_NE(out_.find(c.message), std::string::npos) << c.args << "\n" << out_;
        EXPECT_EQ(read_file(dir_ / "TRAFFIC.ASM"), source) << c.args << " touched the source";
    }
    EXPECT_FALSE(fs::exists(dir_ / "TRAFFIC.OBJ")) << "a refused listing left its object file";
}

TEST_F(OrdilaRun, HelpPageOfTheLanguage) {
    // Run before the help file is copied in, to see the failure first. The copy is then named in
    // lower case although the message says HELP.HLP, so either spelling must be found.
    EXPECT_EQ(run("-H"), 1);
    EXPECT_NE(out_.find("File HELP.HLP not found"), std::string::npos);
    fs::copy_file(fs::path(M68K_SOURCE_DIR) / "examples/HELP.HLP", dir_ / "help.hlp");
    struct page {
        const char* idioma;
        const char* first_line;
    };
    // 9 is no known language and must show the English page, like 2.
    for (const page& p : {page{"0", "ASSEMBLADOR CREUAT"}, page{"1", "ENSAMBLADOR CRUZADO"},
                          page{"2", "68000 CROSS ASSEMBLER"}, page{"9", "68000 CROSS ASSEMBLER"},
                          page{"3", "ASSEMBLEUR CROISE"}}) {
        EXPECT_EQ(run("-h", p.idioma), 0);
        EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 24) << p.idioma;
        EXPECT_NE(out_.find(p.first_line), std::string::npos) << p.idioma << "\n" << out_;
    }
}

TEST(HelpFile, FourPagesOfTwentyFourLines) {
    std::string help = read_file(fs::path(M68K_SOURCE_DIR) / "examples/HELP.HLP");
    // Four languages of 24 lines each, the same 24 that HelpPageOfTheLanguage counts on the
    // screen.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 96);
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        // getline takes away the LF only, so the CR is still the last character. It also counts in
        // the size: 81 is 80 columns and the CR.
        EXPECT_EQ(line.back(), '\r');
        EXPECT_LE(line.size(), 81u) << line;
    }
}

TEST_F(OrdilaRun, PrinterGetsTheListingAsAnArgument) {
    // The script keeps a copy of what it is given, because with P alone the listing is gone once
    // the run ends.
    write_file(dir_ / "print.sh", "cp \"$1\" printed.txt\n");
    ASSERT_EQ(run("TRAFFIC,,P", "2", "", "M68K_PRINT='/bin/sh print.sh'"), 0) << out_;
    std::string printed = read_file(dir_ / "printed.txt");
    EXPECT_NE(printed.find("6   : 0000 1000 : 41F9 0000 2000 : START\tLEA\tSTEPS,A0"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "TRAFFIC.LST")) << "the printer alone keeps no listing";
    ASSERT_EQ(run("TRAFFIC,,PD", "2", "", "M68K_PRINT='/bin/sh print.sh'"), 0);
    EXPECT_TRUE(fs::exists(dir_ / "TRAFFIC.LST"));
}

}  // namespace

// The print command gets the listing under the name it has on disk, and never a name it
// could take for one of its options.
TEST_F(OrdilaRun, PrinterGetsANameOnDiskThatIsNoOption) {
    // printf '%s' adds no line end, so argument.txt holds exactly the name received. The listing
    // is read through a redirection, which the shell opens itself, so a leading dash cannot be
    // taken for an option of cat.
    write_file(dir_ / "print.sh", "printf '%s' \"$1\" > argument.txt; cat < \"$1\" > printed.txt\n");
    fs::create_directory(dir_ / "sub");
    fs::copy_file(dir_ / "TRAFFIC.ASM", dir_ / "sub/TRAFFIC.ASM");
    struct printed {
        const char* args;
        const char* argument;
    };
    // A listing called -LIST is handed over as ./-LIST.LST, and the DOS separator in sub\TRAFFIC
    // becomes a slash. The inner quotes keep the shell from eating that backslash.
    for (const printed& c : {printed{"TRAFFIC,,P,-LIST", "./-LIST.LST"},
                             printed{"'sub\\TRAFFIC,,P'", "sub/TRAFFIC.LST"}}) {
        // Without this, the copy made by the first case could satisfy the check of the second. On
        // the first turn there is nothing to remove, which is no error.
        fs::remove(dir_ / "printed.txt");
        ASSERT_EQ(run(c.args, "2", "", "M68K_PRINT='/bin/sh print.sh'"), 0) << c.args << "\n" << out_;
        EXPECT_EQ(read_file(dir_ / "argument.txt"), c.argument) << c.args;
        EXPECT_NE(read_file(dir_ / "printed.txt").find("START\tLEA\tSTEPS,A0"), std::string::npos) << c.args;
    }
}

TEST_F(OrdilaRun, AListingThatCouldNotBePrintedStaysAndIsNamed) {
    // The command false runs and fails, while the second run names a program that does not exist.
    // Both count as a failed print: the exit code stays 0 and the listing, which P alone would
    // have removed, is kept.
    EXPECT_EQ(run("TRAFFIC,,P", "2", "", "M68K_PRINT=false"), 0) << "the object file is good";
    EXPECT_NE(out_.find("\nUnable to print LISTING file: TRAFFIC.LST\n"), std::string::npos) << out_;
    EXPECT_TRUE(fs::exists(dir_ / "TRAFFIC.LST"));
    EXPECT_TRUE(fs::exists(dir_ / "TRAFFIC.OBJ"));
    EXPECT_EQ(run("TRAFFIC,,I", "3", "", "M68K_PRINT=/no/such/printer"), 0) << "I: the French printer";
    EXPECT_NE(out_.find("Impossible d'imprimer le fichier LISTAGE : TRAFFIC.LST"), std::string::npos) << out_;
}

// Memory that runs out in the middle of a huge source: the run ends with its message and
// leaves no object file. (Sanitizers reserve more address space than the limit allows.)
TEST_F(OrdilaRun, OutOfMemoryLeavesNoObjectFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address-space limit leaves AddressSanitizer no room";
#endif
    write_file(dir_ / "HUGE.ASM", std::string(6'000'000, '\n'));
    // ulimit -v counts in units of 1024 bytes, so the limit is about 58 MiB, far above the 6 MB of
    // the source text. It is set in the same shell that starts ordila, which inherits it.
    EXPECT_EQ(run("HUGE,,D", "2", "", "ulimit -v 60000;"), 1) << out_;
    EXPECT_NE(out_.find("\nOut of memory\n"), std::string::npos) << out_;
    EXPECT_FALSE(fs::exists(dir_ / "HUGE.OBJ"));
}
