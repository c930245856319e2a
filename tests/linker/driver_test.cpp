// basten's run as a user sees it: answers typed one per line (the plain-lines
// form) and on the headless screen; messages, exit codes and the files left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "link_fixture.h"
#include "linker/driver.h"
#include "linker/screen_dialogue.h"
#include "platform/headless_console.h"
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

// Prompts, echoes and errors share one stream here, so the tests can check their order as well as
// their words.
struct run_result {
    exit_code code;
    std::string output;
};

// The answers are read in the order of the prompts: a name, then a position if that module is
// relocatable, and so on until an empty name; then the S28 file and the map file, where an empty
// line takes the default.
run_result run(const testing::scratch_directory& dir, const std::string& answers,
               common::language lang = common::language::english) {
    // The answers name files without a path, so the directory must be current before run_basten
    // opens any.
    const test_support::current_directory in_dir(dir.path());
    std::istringstream in(answers);
    std::ostringstream out;
    line_dialogue ui(in, out);
    link_state state;
    state.language = lang;
    const exit_code code = run_basten(ui, state);
    return {code, out.str()};
}

// The CP437 characters of n cells from column x of row y.
std::string cells(const platform::screen& s, int x, int y, int n) {
    std::string text;
    // Blank cells come back as spaces, so a comparison also shows whether the rest of a field has
    // been cleared.
    for (int i = 0; i < n; ++i) text += static_cast<char>(platform::cell_at(s, x + i, y).character);
    return text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(basten_lines, links_a_relocatable_module_with_an_absolute_one) {
    const testing::scratch_directory dir;
    dir.write("main.obj", main_obj);  // found whatever the case typed
    dir.write("IO.OBJ", io_obj);
    // 1000 answers the position of main; IO is absolute and is asked none. The three empty lines
    // end the list and accept MAIN.S28 and MAIN.MAP.
    const run_result r = run(dir, "main\n1000\nIO\n\n\n\n");
    EXPECT_EQ(r.code, exit_code::linked) << r.output;
    EXPECT_EQ(r.output,
              "<<----  BASTEN  ---->>\n68000 LINKER  (MOTOROLA S28 FORMAT)\n68000 laboratory tools\n"
              "Free for teaching\n"
              "File name  1 : MAIN.OBJ\nPosition : 1000\nFile name  2 : IO.OBJ\nFile name  3 : \n"
              "Destination file : MAIN.S28\nMap file         : MAIN.MAP\nNumber of errors = 0\n");
    // The zeros after 4EB9 have become 00002000, the address of OUT. The checksum is the
    // complement of the low byte of the sum: 06 + 20 + 4E + 75 is E9, which gives 16 in the second
    // record.
    EXPECT_EQ(dir.read("MAIN.S28"), "S20C0010004EB9000020004E75F9\r\nS2060020004E7516\r\n"
                                    "S804000000FB\r\n");
    // START has offset 0 in MAIN, so its address is the position typed, 1000.
    EXPECT_TRUE(contains(dir.read("MAIN.MAP"), "GLOBAL     01    START                    00001000"));
}

TEST(basten_lines, asks_again_for_repeated_and_missing_files) {
    const testing::scratch_directory dir;
    dir.write("PROG.OBJ", io_obj);
    // prog.obj is the same file as PROG once upper-cased and completed. OUT gets the extension
    // .S28, while LIST.TXT keeps its own.
    const run_result r = run(dir, "PROG\nprog.obj\nNONE\n\nOUT\nLIST.TXT\n");
    EXPECT_EQ(r.code, exit_code::linked) << r.output;
    // The number stays at 2 through both refusals, since a refused name takes no place in the
    // list.
    EXPECT_TRUE(contains(r.output, "File name  2 : PROG.OBJ\nObject file 'PROG.OBJ' is repeated\n"
                                   "File name  2 : NONE.OBJ\nObject file 'NONE.OBJ' does not exist\n"
                                   "File name  2 : \n"))
        << r.output;
    EXPECT_TRUE(dir.exists("OUT.S28"));
    EXPECT_TRUE(dir.exists("LIST.TXT"));
}

TEST(basten_lines, takes_positions_in_either_case_and_refuses_other_keys) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    dir.write("IO.OBJ", io_obj);
    // The x is no hexadecimal digit and is dropped without ending the answer, so 1fx00 is read as
    // 1F00.
    const run_result r = run(dir, "MAIN\n1fx00\nIO\n\n\n\n");
    EXPECT_TRUE(contains(r.output, "Position : 1F00\n")) << r.output;
    // MAIN is 8 bytes long, so it ends at 1F00 + 7 = 1F07.
    EXPECT_TRUE(contains(dir.read("MAIN.MAP"), "00001F00  00001F07"));
}

TEST(basten_lines, reads_answers_with_dos_line_ends) {
    const testing::scratch_directory dir;
    dir.write("MAIN.OBJ", main_obj);
    dir.write("IO.OBJ", io_obj);
    // The carriage returns must go before an answer is judged: a line holding only one has to
    // count as empty, or the list of modules would not end.
    const run_result r = run(dir, "MAIN\r\n1000\r\nIO\r\n\r\n\r\n\r\n");
    EXPECT_EQ(r.code, exit_code::linked) << r.output;
    EXPECT_TRUE(dir.exists("MAIN.S28"));
}

TEST(basten_lines, a_file_that_cannot_be_written_is_no_success) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const testing::scratch_directory dir;
    dir.write("IO.OBJ", io_obj);
    // /dev/full opens normally and fails on writing, so this fault shows only if the result of the
    // writes is checked, not just that of the opening.
    std::filesystem::create_symlink("/dev/full", dir.path() / "FULL.MAP");
    const run_result r = run(dir, "IO\n\n\nFULL\n");
    EXPECT_EQ(r.code, exit_code::errors) << r.output;
    EXPECT_TRUE(contains(r.output, "Error opening file  'FULL.MAP' \n")) << r.output;
}

TEST(basten_lines, never_writes_over_an_object_file) {
    const testing::scratch_directory dir;
    dir.write("IO.OBJ", io_obj);
    // IO.OBJ is refused as the S28 file because it is a module, and io.s28 as the map because it
    // is the S28 file just accepted. Each refusal asks the same question again, and the last empty
    // line takes IO.MAP.
    const run_result r = run(dir, "IO\n\nIO.OBJ\nIO.S28\nio.s28\n\n");
    EXPECT_EQ(r.code, exit_code::linked) << r.output;
    EXPECT_TRUE(contains(r.output, "Destination file : IO.OBJ\nError opening file  'IO.OBJ' \n"
                                   "Destination file : IO.S28\n"
                                   "Map file         : IO.S28\nError opening file  'IO.S28' \n"
                                   "Map file         : IO.MAP\n"))
        << r.output;
    // Opening the file for writing would already have emptied it, so its content shows that the
    // refusal came first.
    EXPECT_EQ(dir.read("IO.OBJ"), io_obj);
}

struct ending_case {
    const char* name;
    std::string answers;
    exit_code code;
    std::string message;   // the last line shown
    bool outputs_empty;    // the S28 and map files exist but stay empty
};

// GoogleTest finds this function through the namespace of ending_case. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const ending_case& c, std::ostream* os) { *os << c.name; }

// What outputs_empty expects depends on when the fault is found. JUNK is refused as soon as it is
// named, before any output is asked for; CUT, KIND and HIGH pass that point and fail after the
// outputs are opened. A failed expression does not stop the link, so its files are not empty.
// Escape discards what was typed in the field, which is why those messages end in a bare prompt.
const ending_case endings[] = {
    {"escape in a name", "MA\x1bIN\n", exit_code::abandoned, "File name  1 : \n", false},
    {"escape in a position", "MAIN\n10\x1b\n", exit_code::abandoned, "Position : \n", false},
    {"escape in the map name", "IO\n\n\n\x1b\n", exit_code::abandoned, "Map file         : \n", false},
    {"no object file", "\n", exit_code::abandoned, "File name  1 : \n", false},
    {"input ends at once", "", exit_code::abandoned, "File name  1 : \n", false},
    {"overlapping segments", "IO\nIO2\n\nOUT\n\n", exit_code::errors,
     "Error: program segments overlapping\n", true},
    {"unresolved external", "MAIN\n\n\nP\n\n", exit_code::errors,
     "OUT             : Unresolved external label\n", true},
    {"two definitions of a global", "IO\nIO3\nMAIN\n\n\nP\n\n", exit_code::errors,
     "Global label 'OUT' is declared in two files\n", true},
    {"a file that is no object file", "JUNK\n", exit_code::errors, "Incorrect format of file 'JUNK.OBJ'\n",
     false},
    {"a truncated object file", "CUT\n\nP\n\n", exit_code::errors, "Incorrect format of file 'CUT.OBJ'\n", true},
    {"an unknown label kind", "KIND\n\nP\n\n", exit_code::errors, "Incorrect format of file 'KIND.OBJ'\n", true},
    {"a segment beyond 24 bits", "HIGH\n\nP\n\n", exit_code::errors,
     "File 'HIGH.OBJ' lies outside the 24-bit address space\n", true},
    {"an expression that fails", "EXPR\n\nP\n\n", exit_code::errors, "Number of errors = 1\n", false},
};

class basten_endings : public ::testing::TestWithParam<ending_case> {};

TEST_P(basten_endings, end_with_their_message_and_exit_code) {
    const ending_case& c = GetParam();
    const testing::scratch_directory dir;
    // Every case gets all the files; its answers decide which of them are linked.
    dir.write("MAIN.OBJ", main_obj);
    dir.write("IO.OBJ", io_obj);
    // Covers 2000 to 2003 and so overlaps IO, which holds 2000 and 2001.
    dir.write("IO2.OBJ", object_text(false, {{4, 0x2000}}, {}, "4E714E75LLLL"));
    // Lies clear of IO but defines OUT a second time, so the repeated global is the only fault.
    dir.write("IO3.OBJ", object_text(false, {{2, 0x3000}}, {symbol_line("OUT", 0x3000, 4)}, "4E75LLLL"));
    dir.write("JUNK.OBJ", "this is no object file\r\n");
    // Declares 8 bytes but holds 4, and lacks the closing LLLL.
    dir.write("CUT.OBJ", object_text(false, {{8, 0x1000}}, {}, "4E714E71"));
    dir.write("KIND.OBJ", object_text(false, {{2, 0x1000}}, {symbol_line("X", 0, 7)}, "4E75LLLL"));
    // Four bytes from FFFFFE would end at 1000001, beyond the last address FFFFFF.
    dir.write("HIGH.OBJ", object_text(false, {{4, 0xFFFFFE}}, {}, "4E714E75LLLL"));
    // NOWHERE is missing from the symbol list, so the expression has no value.
    dir.write("EXPR.OBJ", object_text(false, {{6, 0x1000}}, {}, "KKKK\r\nNOWHERE\r\n4EB900000000LLLL"));
    const run_result r = run(dir, c.answers);
    EXPECT_EQ(r.code, c.code) << r.output;
    // Must stop the test when the output is too short: the unsigned subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(r.output.size(), c.message.size());
    EXPECT_EQ(r.output.substr(r.output.size() - c.message.size()), c.message) << r.output;
    if (c.outputs_empty) {
        // The overlapping case names its S28 file OUT, the others that expect empty outputs name
        // it P.
        EXPECT_TRUE(dir.exists("P.S28") || dir.exists("OUT.S28"));
        EXPECT_EQ(dir.read("P.S28") + dir.read("P.MAP") + dir.read("OUT.S28"), "");
    }
}

// The label of these cases is `name`, not `what`, so they need their own function to name the
// tests.
INSTANTIATE_TEST_SUITE_P(cases, basten_endings, ::testing::ValuesIn(endings), [](const auto& p) { return test_support::case_name(p.param.name); });

TEST(basten_lines, an_expression_failure_still_writes_both_files) {
    const testing::scratch_directory dir;
    dir.write("EXPR.OBJ", object_text(false, {{6, 0x1000}}, {}, "KKKK\r\nNOWHERE\r\n4EB900000000LLLL"));
    const run_result r = run(dir, "EXPR\n\n\n\n");
    EXPECT_TRUE(contains(r.output, "Cannot evaluate the expression 'NOWHERE'\nNumber of errors = 1\n")) << r.output;
    // The address that could not be evaluated stays zero and the record is still complete: 0A
    // counts 3 bytes of address, 6 of code and 1 of checksum.
    EXPECT_EQ(dir.read("EXPR.S28"), "S20A0010004EB900000000DE\r\nS804000000FB\r\n");
    EXPECT_FALSE(dir.read("EXPR.MAP").empty());
}

TEST(basten_lines, speaks_the_language_of_idioma) {
    const testing::scratch_directory dir;
    dir.write("PROG.OBJ", io_obj);
    const run_result r = run(dir, "PROG\nPROG\n\n\n\n", common::language::catalan);
    EXPECT_TRUE(contains(r.output, "Fitxer objecte 'PROG.OBJ' repetit\n")) << r.output;
    EXPECT_TRUE(contains(r.output, "Posició") == false);  // an absolute module asks no position
}

// The screen: fields at their columns, upper-cased echo, messages in their
// colours, beeps.
TEST(basten_screen, shows_the_fields_where_they_belong) {
    const testing::scratch_directory dir;
    dir.write("IO.OBJ", io_obj);
    const test_support::current_directory in_dir(dir.path());
    platform::headless_console con;
    // Each \r is the Enter key. The second io is refused as repeated; the three that follow end
    // the list and accept both default outputs.
    con.type_text("io\rio\r\r\r\r");
    screen_dialogue ui(con);
    link_state state;
    state.language = common::language::english;
    EXPECT_EQ(run_basten(ui, state), exit_code::linked);
    const platform::screen& s = con.display();
    EXPECT_EQ(cells(s, 19, 2, 43), "    68000 LINKER  (MOTOROLA S28 FORMAT)    ");
    // The refused name has been wiped from the field, and the prompt still shows number 2.
    EXPECT_EQ(cells(s, 2, 7, 31), "File name  2 : " + std::string(16, ' '));
    // The label stands on the screen although IO is absolute and no position is asked.
    EXPECT_EQ(cells(s, 12, 8, 11), "Position : ");
    EXPECT_EQ(cells(s, 2, 10, 33), "Destination file :      IO.S28   ");
    EXPECT_EQ(cells(s, 2, 11, 33), "Map file         :      IO.MAP   ");
    // Messages start at row 13, and the next one goes to the row below.
    EXPECT_EQ(cells(s, 1, 13, 32), "Object file 'IO.OBJ' is repeated");
    EXPECT_EQ(platform::cell_at(s, 1, 13).attribute, 0x0F);  // white
    EXPECT_EQ(cells(s, 1, 14, 20), "Number of errors = 0");
    // Three beeps with the "repeated" message.
    EXPECT_EQ(con.tones().size(), 3u);
    EXPECT_EQ(ui.transcript().back(), "Number of errors = 0");
}

TEST(basten_screen, shows_fatal_errors_in_red_with_three_beeps) {
    const testing::scratch_directory dir;
    dir.write("IO.OBJ", io_obj);
    dir.write("IO2.OBJ", object_text(false, {{4, 0x2000}}, {}, "4E714E75LLLL"));
    const test_support::current_directory in_dir(dir.path());
    platform::headless_console con;
    con.type_text("IO\rIO2\r\r\r\r");
    screen_dialogue ui(con);
    link_state state;
    state.language = common::language::english;
    EXPECT_EQ(run_basten(ui, state), exit_code::errors);
    const platform::screen& s = con.display();
    // The names were accepted without a message, so the fatal error is the first and takes row 13.
    EXPECT_EQ(cells(s, 1, 13, 35), "Error: program segments overlapping");
    EXPECT_EQ(platform::cell_at(s, 1, 13).attribute, 0x0C);  // light red
    EXPECT_EQ(con.tones().size(), 3u);
}

// A name may be 60 characters long: typed at column 26 it must not run into
// the position row, and a message that holds it wraps onto the next row
// instead of losing its end.
TEST(basten_screen, long_names_keep_to_their_row_and_their_messages_wrap) {
    const testing::scratch_directory dir;
    dir.write("IO.OBJ", io_obj);
    const test_support::current_directory in_dir(dir.path());
    const std::string long_name(60, 'N');
    platform::headless_console con;
    con.type_text(long_name + "\rIO\r\r\r\r");
    screen_dialogue ui(con);
    link_state state;
    state.language = common::language::english;
    EXPECT_EQ(run_basten(ui, state), exit_code::linked);
    const platform::screen& s = con.display();
    // The 11 blanks before the label show that no N has spilled over from the row above.
    EXPECT_EQ(cells(s, 1, 8, 22), std::string(11, ' ') + "Position : ");
    const std::string message = "Object file '" + long_name + "' does not exist";
    // The message has 13 + 60 + 16 = 89 characters: 79 fit from column 1 to the edge and the other
    // 10 go to row 14. The name appears without .OBJ, as it already has the full 60 characters.
    EXPECT_EQ(cells(s, 1, 13, 79) + cells(s, 1, 14, static_cast<int>(message.size()) - 79), message);
    // The wrapped message counts as two rows, so the next one starts at row 15 and does not
    // overwrite its end.
    EXPECT_EQ(cells(s, 1, 15, 20), "Number of errors = 0");
}

TEST(basten_screen, refuses_keys_outside_a_field_with_a_beep) {
    platform::headless_console con;
    // No name is completed before the escape, so the test needs no directory or object file.
    con.push_keys({platform::key::f1, platform::make_key(0, 0xE9), platform::key::esc});
    screen_dialogue ui(con);
    link_state state;
    EXPECT_EQ(run_basten(ui, state), exit_code::abandoned);
    EXPECT_EQ(con.tones().size(), 3u);  // two refused keys, then the beep of the abandon
}

}  // namespace
}  // namespace linker

namespace linker {
namespace {

// The program itself: its language comes from IDIOMA alone, and a closed input
// abandons the run.
TEST(basten_program, takes_its_language_from_idioma) {
    const std::string basten = std::string(M68K_BIN_DIR) + "/basten";
    if (!std::filesystem::exists(basten)) GTEST_SKIP() << "basten is not built";
    // Unset and out of range differ: without IDIOMA the program speaks Catalan, while 7 and -1
    // give English.
    const struct {
        const char* idioma;  // nullptr: unset
        const char* prompt;
    } cases[] = {
        {nullptr, "Nom del fitxer  1 : "}, {"1", "Nombre fichero  1 : "}, {"2", "File name  1 : "},
        {"3", "Nom du fichier  1 : "},     {"7", "File name  1 : "},      {"-1", "File name  1 : "},
    };
    const testing::scratch_directory dir;
    for (const auto& c : cases) {
        // env -u removes the variable for this one command, so an IDIOMA set where the tests are
        // run cannot change the first case.
        const std::string env = c.idioma ? std::string("IDIOMA=") + c.idioma : std::string("-u IDIOMA");
        // /dev/null ends the input at once, and the prompt must already have been written by then.
        const std::string line = "cd '" + dir.path().string() + "' && env " + env + " '" + basten +
                                 "' < /dev/null > out.txt";
        const int status = std::system(line.c_str());
        // 2 is the exit code of an abandoned run, as against 1 for errors.
        EXPECT_EQ(WEXITSTATUS(status), 2) << line;
        EXPECT_TRUE(contains(dir.read("out.txt"), c.prompt)) << (c.idioma ? c.idioma : "unset") << "\n"
                                                             << dir.read("out.txt");
    }
}

}  // namespace
}  // namespace linker
