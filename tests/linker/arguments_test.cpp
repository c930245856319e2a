// basten's command line: what the arguments say, the refusals with their
// messages and exit code, the usage, and a run that asks nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "link_fixture.h"
#include "linker/argument_dialogue.h"
#include "linker/basten_arguments.h"
#include "tests/support/case_names.h"

namespace linker {
namespace {

using testing::object_text;
using testing::symbol_line;

// MAIN relocatable (JSR OUT; RTS), IO absolute at 2000 defining OUT.
const std::string main_obj = object_text(true, {{8, 0}},
                                         {symbol_line("OUT", 0, 2), symbol_line("START", 0, 5)},
                                         "KKKK\r\nOUT\r\n4EB9000000004E75LLLL");
const std::string io_obj = object_text(false, {{2, 0x2000}}, {symbol_line("OUT", 0x2000, 4)}, "4E75LLLL");

// Splits a command line at blanks.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < line.size();) {
        // With no blank left, find gives npos and min turns it into the line's size, so the last
        // word ends with the line. Two blanks in a row give end == at, an empty word that is
        // dropped.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    // The words are views into the caller's text, which must outlive them. The tests pass string
    // literals, which do.
    return out;
}

// The two streams are kept apart so that a test can tell a refusal, which writes to err alone,
// from the dialogue on out.
struct run_result {
    int code;
    std::string out;
    std::string err;
};

// basten with the arguments in the directory, IDIOMA English.
run_result run(const testing::scratch_directory& dir, std::string_view line) {
    // The tests name their files without a path, so the scratch directory has to be current before
    // the run starts and until it ends.
    const test_support::current_directory in_dir(dir.path());
    link_state state;
    // The expected texts are English, unless the line itself holds an -i, which takes precedence
    // over this value.
    state.language = common::language::english;
    std::ostringstream out, err;
    const int code = run_with_arguments(words(line), state, out, err);
    return {code, out.str(), err.str()};
}

// An empty s28 or map, or an empty position, means that the line did not give one.
struct parse_case {
    const char* what;
    const char* line;
    std::vector<module_argument> modules;
    const char* s28;
    const char* map;
    int language;  // -1: none given
};

// A position comes out in upper case without leading zeros: 1f00 gives 1F00, 000025000 gives
// 25000, and a lone 0 stays 0. Names are left as typed, "sum" in lower case and PROG without an
// extension, so upper-casing and extensions belong to a later step.
const parse_case parses[] = {
    {"one module", "MAIN", {{"MAIN", ""}}, "", "", -1},
    {"positions in either case", "MAIN@25000 sum@1f00 IO",
     {{"MAIN", "25000"}, {"sum", "1F00"}, {"IO", ""}}, "", "", -1},
    {"leading zeros of a position", "MAIN@000025000 B@0", {{"MAIN", "25000"}, {"B", "0"}}, "", "", -1},
    {"the last position of the space", "MAIN@FFFFFF", {{"MAIN", "FFFFFF"}}, "", "", -1},
    {"outputs and language anywhere", "-i 3 MAIN@25000 -m PROG.MAP SUM -o PROG",
     {{"MAIN", "25000"}, {"SUM", ""}}, "PROG", "PROG.MAP", 3},
    {"the last at sign starts the position", "A@B.OBJ@100", {{"A@B.OBJ", "100"}}, "", "", -1},
    {"double dash ends the options", "-o OUT -- -WEIRD", {{"-WEIRD", ""}}, "OUT", "", -1},
};

class basten_arguments_parse : public ::testing::TestWithParam<parse_case> {};

TEST_P(basten_arguments_parse, reads_modules_outputs_and_language) {
    const parse_case& c = GetParam();
    const std::vector<std::string_view> args = words(c.line);
    link_arguments parsed;
    const argument_error error = parse_arguments(args, parsed);
    ASSERT_EQ(error.fault, argument_fault::none) << error.subject;
    // The sizes must agree before the loop, which indexes both lists with the same i; a plain
    // EXPECT would let it run past the shorter one.
    ASSERT_EQ(parsed.modules.size(), c.modules.size());
    for (std::size_t i = 0; i < c.modules.size(); ++i) {
        EXPECT_EQ(parsed.modules[i].name, c.modules[i].name);
        EXPECT_EQ(parsed.modules[i].position, c.modules[i].position);
    }
    EXPECT_EQ(parsed.s28, c.s28);
    EXPECT_EQ(parsed.map, c.map);
    // -1 keeps "no -i given" apart from 0, which is Catalan.
    EXPECT_EQ(parsed.language ? static_cast<int>(*parsed.language) : -1, c.language);
    EXPECT_FALSE(parsed.help);
}

// Test names must be unique within a suite, so two rows may not carry the same `what`.
INSTANTIATE_TEST_SUITE_P(cases, basten_arguments_parse, ::testing::ValuesIn(parses), test_support::name_from_what{});

// The message is given without its line end; the test adds that and the usage line, which follows
// each of these refusals.
struct refusal_case {
    const char* what;
    const char* line;
    const char* message;  // the first line on stderr
};

// Names are compared as the link would use them, in upper case and with their extension: "MAIN IO
// main.obj" is refused because MAIN and main.obj both become MAIN.OBJ. Default outputs count too:
// the object file MAIN.MAP collides with the map name derived from it. An option never serves as
// another's value, so "-m -i 2" leaves -m without one, and a repeated option is refused even with
// an equal value.
const refusal_case refusals[] = {
    {"unknown option", "MAIN -x", "basten: unknown option '-x'"},
    {"long option", "MAIN --verbose", "basten: unknown option '--verbose'"},
    {"lone dash", "MAIN -", "basten: unknown option '-'"},
    {"position not hexadecimal", "MAIN@25G00", "basten: '25G00' is not a load position in hexadecimal"},
    {"empty position", "MAIN@", "basten: '' is not a load position in hexadecimal"},
    {"negative position", "MAIN@-100", "basten: '-100' is not a load position in hexadecimal"},
    {"position beyond 24 bits", "MAIN@1000000",
     "basten: load position '1000000' lies outside the 24-bit address space (0 to FFFFFF)"},
    {"eight digits beyond 24 bits", "MAIN@FFFFFFFF",
     "basten: load position 'FFFFFFFF' lies outside the 24-bit address space (0 to FFFFFF)"},
    {"o without value", "MAIN -o", "basten: option '-o' needs a value"},
    {"m before another option", "MAIN -m -i 2", "basten: option '-m' needs a value"},
    {"i without value", "MAIN -i", "basten: option '-i' needs a value"},
    {"o twice", "MAIN -o A -o B", "basten: option '-o' is given twice"},
    {"i twice", "MAIN -i 2 -i 2", "basten: option '-i' is given twice"},
    {"language out of range", "MAIN -i 4",
     "basten: '4' is not a language (0 Catalan, 1 Spanish, 2 English, 3 French)"},
    {"language not a digit", "MAIN -i en",
     "basten: 'en' is not a language (0 Catalan, 1 Spanish, 2 English, 3 French)"},
    {"name without characters", "@25000",
     "basten: '' is not a usable file name (printable ASCII, at most 60 characters)"},
    {"name too long", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
     "basten: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' is not a usable file name "
     "(printable ASCII, at most 60 characters)"},
    {"name not ascii", "MAÇ", "basten: 'MAÇ' is not a usable file name (printable ASCII, at most 60 characters)"},
    {"no module", "-o PROG -i 2", "basten: no object file given"},
    {"module named twice", "MAIN IO main.obj", "basten: object file 'MAIN.OBJ' is named twice"},
    {"s28 is an object file", "MAIN IO -o IO.OBJ", "basten: output file 'IO.OBJ' is one of the object files"},
    {"map is an object file", "MAIN IO.X -m io.x", "basten: output file 'IO.X' is one of the object files"},
    {"default output is an object file", "MAIN.MAP", "basten: output file 'MAIN.MAP' is one of the object files"},
    {"outputs equal", "MAIN -o PROG.S28 -m prog.s28", "basten: the S28 file and the map file are both 'PROG.S28'"},
    {"map equals the default s28", "MAIN -m MAIN.S28", "basten: the S28 file and the map file are both 'MAIN.S28'"},
};

class basten_arguments_refused : public ::testing::TestWithParam<refusal_case> {};

TEST_P(basten_arguments_refused, with_their_message_and_exit_1) {
    const refusal_case& c = GetParam();
    const testing::scratch_directory dir;
    // Both object files exist, so a line that got past the argument check would find its modules
    // instead of failing for lack of them.
    dir.write("MAIN.OBJ", main_obj);
    dir.write("IO.OBJ", io_obj);
    const run_result r = run(dir, c.line);
    EXPECT_EQ(r.code, 1);
    // Not even the banner appears: the refusal comes before the dialogue begins.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.message) + "\n" +
                         "usage: basten object[@position] ... [-o s28-file] [-m map-file] [-i {0,1,2,3}] [-h]\n");
    EXPECT_FALSE(dir.exists("MAIN.S28"));
    EXPECT_FALSE(dir.exists("MAIN.MAP"));
}

INSTANTIATE_TEST_SUITE_P(cases, basten_arguments_refused, ::testing::ValuesIn(refusals),
                         test_support::name_from_what{});

// The output is the text of a typed dialogue with the arguments as its answers, down to the empty
// "File name  3" that closes the list of modules.
TEST(basten_arguments, links_without_a_question) {
    const testing::scratch_directory dir;
    // Written in lower case on purpose: the run reports MAIN.OBJ and must still find this file.
    dir.write("main.obj", main_obj);
    dir.write("IO.OBJ", io_obj);
    const run_result r = run(dir, "main@1000 IO -o PROG");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "<<----  BASTEN  ---->>\n68000 LINKER  (MOTOROLA S28 FORMAT)\n68000 laboratory tools\n"
              "Free for teaching\n"
              "File name  1 : MAIN.OBJ\nPosition : 1000\nFile name  2 : IO.OBJ\nFile name  3 : \n"
              "Destination file : PROG.S28\nMap file         : MAIN.MAP\nNumber of errors = 0\n");
    // MAIN lies at 1000 and the address of its JSR is filled with OUT, 2000. The count 0C is 12
    // bytes: 3 of address, 8 of code and 1 of checksum.
    EXPECT_EQ(dir.read("PROG.S28"), "S20C0010004EB9000020004E75F9\r\nS2060020004E7516\r\n"
                                    "S804000000FB\r\n");
    // The map takes its name from the first module, not from the -o name.
    EXPECT_TRUE(dir.exists("MAIN.MAP"));
}

TEST(basten_arguments, a_missing_object_file_ends_the_run_with_errors) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    const run_result r = run(dir, "MAIN NONE");
    EXPECT_EQ(r.code, 1);
    // The message must come directly after the echoed name, so the two are searched for as one
    // string.
    EXPECT_NE(r.out.find("File name  2 : NONE.OBJ\nObject file 'NONE.OBJ' does not exist\n"), std::string::npos)
        << r.out;
    // A typed dialogue would ask for the name again; here there is nobody to ask, so no further
    // prompt may appear.
    EXPECT_EQ(r.out.find("File name  3"), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("MAIN.S28"));
}

TEST(basten_arguments, an_output_that_cannot_be_created_ends_the_run_with_errors) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    const run_result r = run(dir, "MAIN -o NO/SUCH/DIR/PROG");
    EXPECT_EQ(r.code, 1);
    // The extension is added to the last part of the path. The blank before the line end belongs
    // to the message.
    EXPECT_NE(r.out.find("Error opening file  'NO/SUCH/DIR/PROG.S28' \n"), std::string::npos) << r.out;
    // The run stops at the S28 file and does not go on to the map.
    EXPECT_EQ(r.out.find("Map file"), std::string::npos) << r.out;
}

TEST(basten_arguments, an_absolute_module_takes_no_position) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    dir.write("IO.OBJ", io_obj);
    // Both orders are tried, so the absolute module is met once after another module and once as
    // the first.
    for (const char* line : {"MAIN IO@3000", "IO@3000 MAIN"}) {
        const run_result r = run(dir, line);
        EXPECT_EQ(r.code, 1) << line;
        // The whole of err is this one line. Unlike the refusals in the table above, no usage
        // follows, as the line is well formed and only the object file shows that IO is absolute.
        EXPECT_EQ(r.err, "basten: 'IO.OBJ' is an absolute module: it takes no load position\n") << line;
        // The default S28 name follows the first module, so the first line could leave MAIN.S28
        // and the second IO.S28.
        EXPECT_FALSE(dir.exists("MAIN.S28")) << line;
        EXPECT_FALSE(dir.exists("IO.S28")) << line;
    }
}

TEST(basten_arguments, help_shows_the_usage_in_the_language_chosen) {
    const testing::scratch_directory dir;
    // The request for help wins over the unknown -x, which would otherwise end with exit code 1.
    run_result r = run(dir, "MAIN -h -x");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(r.out.rfind("usage: basten object[@position] ... [-o s28-file] [-m map-file] [-i {0,1,2,3}] [-h]\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("Exit codes: 0 linked, 1 errors, 2 abandoned.\n"), std::string::npos);
    r = run(dir, "-i 1 -h");
    EXPECT_EQ(r.out.rfind("uso: basten objeto[@posición]", 0), 0u) << r.out;
    // After the double dash -h is a module name, which gets upper case and .OBJ like any other.
    r = run(dir, "-- -h");  // a file named -h
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Object file '-H.OBJ' does not exist"), std::string::npos) << r.out;
}

TEST(basten_arguments, messages_follow_the_language_option) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    // The -i 0 already holds for the refusal of -z, in place of the English that run sets.
    const run_result r = run(dir, "-i 0 MAIN -z");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("basten: opció desconeguda '-z'\nús: basten", 0), 0u) << r.err;
    dir.write("IO.OBJ", io_obj);
    const run_result fr = run(dir, "-i 3 MAIN IO");
    EXPECT_EQ(fr.code, 0) << fr.out;
    EXPECT_NE(fr.out.find("Nom du fichier  1 : MAIN.OBJ\n"), std::string::npos) << fr.out;
}

// Every usage and every refusal has a text in all four languages.
TEST(basten_arguments, every_text_exists_in_four_languages) {
    for (int l = 0; l < common::language_count; ++l) {
        const auto lang = static_cast<common::language>(l);
        // The floor of 200 characters catches a language whose usage is empty or cut down to its
        // first line.
        EXPECT_GT(usage_text(lang).size(), 200u) << l;
        // The loop relies on the order of the enumeration: a fault declared before unknown_option
        // or after outputs_equal is not covered until these bounds move.
        const int first = static_cast<int>(argument_fault::unknown_option);
        const int last = static_cast<int>(argument_fault::outputs_equal);
        for (int f = first; f <= last; ++f) {
            const std::string text = argument_message(lang, {static_cast<argument_fault>(f), "X"});
            // "basten: " has 8 characters, so a text needs at least 14 to pass; a bare prefix
            // fails.
            EXPECT_GT(text.size(), std::string_view("basten: ").size() + 5) << l << " " << f;
            // A %s left in the text means that the subject was not put in its place.
            EXPECT_EQ(text.find("%s"), std::string::npos) << text;
        }
        EXPECT_EQ(absolute_message(lang, "X").find("%s"), std::string::npos);
    }
}

}  // namespace
}  // namespace linker
