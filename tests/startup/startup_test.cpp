/*
 * Checks the simulator's start-up from the command line to the end of the session. The first tests
 * look only at what the parser returns; the later ones pass its result to start_up in a scratch
 * directory and then read registers, memory blocks and recorded status boxes. The files a test
 * needs must be written before start_up is called, because it looks for them in the current
 * directory. Most failures there are judged by their messages, and an empty list of waits proves
 * that start-up stayed silent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "scratch_directory.h"
#include "simulator/ui/startup.h"

namespace {

using common::language;
using startup_test::scratch_directory;
using startup_test::status_messages;
using ui::command_line_result;

// The vector holds views, not text, so the strings behind them have to live through the call; a
// temporary such as "-v" + long_name lasts to the end of the caller's full expression, which is
// enough when only the result is read there.
ui::command_line parse(std::vector<std::string_view> arguments) {
    return ui::parse_command_line(arguments);
}

// S2 records of the two reset vectors: SSP 00040000, PC 00025000.
constexpr std::string_view vectors_s28 = "S20C00000000040000000250009D\r\nS804000000FB\r\n";
// MOVEQ #0,D0 at 025000.
constexpr std::string_view code_s28 = "S206025000700037\nS804000000FB\n";

// A name that fills the start-up's 80-character field with its terminator.
constexpr std::string_view longest_name =
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN";
// Keeps the literal at the longest accepted length: 79 characters are accepted below and 80 are
// refused.
static_assert(longest_name.size() == 79);

TEST(CommandLine, OptionsAndValues) {
    struct row {
        std::vector<std::string_view> arguments;
        command_line_result result;
        std::vector<std::string> code_files;
        std::string map_file;
        std::string vector_file;
    };
    const row rows[] = {
        {{}, command_line_result::run, {}, "", ""},
        {{"-fPROG"}, command_line_result::run, {"PROG"}, "", ""},
        {{"-f", "PROG", "OTHER"}, command_line_result::run, {"PROG", "OTHER"}, "", ""},
        {{"-F", "A", "-mMAP", "-V", "VEC"}, command_line_result::run, {"A"}, "MAP", "VEC"},
        {{"-m", "FIRST", "-M", "LAST"}, command_line_result::run, {}, "LAST", ""},  // the last counts
        {{"", "PROG"}, command_line_result::run, {"PROG"}, "", ""},                  // an empty argument names nothing
        {{"-h"}, command_line_result::help, {}, "", ""},
        {{"-fA", "-Hx", "-q"}, command_line_result::help, {"A"}, "", ""},            // -h ends the parse at once
        {{"-q"}, command_line_result::bad, {}, "", ""},
        {{"-"}, command_line_result::bad, {}, "", ""},
        {{"-f"}, command_line_result::bad, {}, "", ""},                             // no value
        {{"PROG", "-i"}, command_line_result::bad, {"PROG"}, "", ""},
        {{"-f", "-m", "MAP"}, command_line_result::bad, {}, "", ""},                // the name was forgotten
        {{longest_name}, command_line_result::run, {std::string(longest_name)}, "", ""},
    };
    // The file names are compared for the bad and help rows too: names read before the parse
    // stopped stay in the result, as PROG does before an -i without a value.
    for (const auto& r : rows) {
        const auto line = parse(r.arguments);
        // front() must not be called on an empty vector, and the first row has no arguments.
        SCOPED_TRACE(r.arguments.empty() ? "(none)" : std::string(r.arguments.front()));
        EXPECT_EQ(line.result, r.result);
        EXPECT_EQ(line.files.code_files, r.code_files);
        EXPECT_EQ(line.files.map_file, r.map_file);
        EXPECT_EQ(line.files.vector_file, r.vector_file);
    }
}

// 80 characters are one too many in each of three forms: a bare name, a value in its own argument
// and a value joined to its option.
TEST(CommandLine, NamesLongerThanTheFieldsAreRefused) {
    const std::string long_name(80, 'N');
    EXPECT_EQ(parse({long_name}).result, command_line_result::bad);
    EXPECT_EQ(parse({"-m", long_name}).result, command_line_result::bad);
    EXPECT_EQ(parse({"-v" + long_name}).result, command_line_result::bad);
}

// With F5B put in after F5 there are twelve names. The ten kept are F1 to F5, F5B and F6 to F9, so
// index 5 is F5B and the last is F9; F10 and F11 are dropped and the result is still run.
TEST(CommandLine, TheEleventhCodeFileIsIgnored) {
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i) names.push_back("F" + std::to_string(i));
    std::vector<std::string_view> arguments(names.begin(), names.end());
    arguments.insert(arguments.begin() + 5, {"-f", "F5B"});  // -f and bare names share the ten
    const auto line = parse(arguments);
    ASSERT_EQ(line.result, command_line_result::run);
    ASSERT_EQ(line.files.code_files.size(), ui::max_code_files);
    EXPECT_EQ(line.files.code_files[5], "F5B");
    EXPECT_EQ(line.files.code_files.back(), "F9");
}

// The parse ends at the bad option or at -h, so "-x -i2" never reaches its language and falls back
// to Catalan, while "-i2 -x" has English already. A number outside 0 to 3, such as 7, gives
// Catalan too.
TEST(CommandLine, UsageLanguageIsThatOfAnEarlierOption) {
    struct row { std::vector<std::string_view> arguments; language expected; };
    const row rows[] = {
        {{"-i2", "-x"}, language::english},
        {{"-x", "-i2"}, language::catalan},
        {{"-I3", "-h"}, language::french},
        {{"-i", "1", "-h"}, language::spanish},
        {{"-i7", "-h"}, language::catalan},
        {{"-h"}, language::catalan},
    };
    for (const auto& r : rows) EXPECT_EQ(ui::usage_language(parse(r.arguments)), r.expected) << r.arguments.front();
}

TEST(UsageScreen, RowsAsPrinted) {
    const std::string english = ui::usage_text(language::english);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this string.
    EXPECT_EQ(english.rfind("\n\rSyntax:\n\r           VOSKAR [-f nomfitx]", 0), 0u);
    EXPECT_NE(english.find("      -i : Language: 0=catalan, 1=spanish, 2=english, 3=french.\n\r"), std::string::npos);
    EXPECT_TRUE(english.ends_with("      -h : Display this help.\n\r\n\r"));
    EXPECT_NE(ui::usage_text(language::catalan).find("      -i : Idioma: 0=català, 1=castellà, 2=anglès, 3=francès.\n\r"),
              std::string::npos);
    EXPECT_EQ(ui::usage_text(language::french).rfind("\n\rSyntaxe:\n\r", 0), 0u);
}

// The start-up of a fresh simulator, in a scratch directory.
struct started {
    // console comes first because waits and state are both built from it.
    platform::headless_console console;
    test_support::key_waits waits{console};
    ui::voskar_state state{console};

    // A failed ASSERT leaves only this function, not the test that called it, so after a bad
    // command line the test goes on with a simulator that was never started.
    void run(std::vector<std::string_view> arguments, std::optional<std::string_view> idioma = std::nullopt) {
        const auto line = ui::parse_command_line(arguments);
        ASSERT_EQ(line.result, command_line_result::run);
        ui::start_up(state, line, idioma);
    }
    std::uint32_t ssp() const { return state.machine.registers.slot[machine::reg_ssp]; }
    std::uint32_t pc() const { return state.machine.registers.slot[machine::reg_pc]; }
    std::vector<std::string> block_names() const {
        std::vector<std::string> names;
        for (const auto& b : state.machine.memory.blocks()) names.emplace_back(b.name_view());
        return names;
    }
};

TEST(StartUp, LanguageFromOptionThenIdioma) {
    struct row { std::vector<std::string_view> arguments; std::optional<std::string_view> idioma; language expected; };
    // A valid -i wins over idioma, as 1 does over "3"; a value that is no language, from either
    // source, ends in Catalan.
    const row rows[] = {
        {{"-i7"}, std::nullopt, language::catalan},
        {{}, "3", language::french},
        {{}, "x", language::catalan},
        {{"-i1"}, "3", language::spanish},
        {{}, std::nullopt, language::catalan},
    };
    scratch_directory dir;
    for (const auto& r : rows) {
        // A new simulator for each row, so that a language set by one row can't pass for the
        // result of the next.
        started s;
        s.run(r.arguments, r.idioma);
        EXPECT_EQ(s.state.context.language, r.expected);
    }
}

TEST(StartUp, DefaultMemoryMapWithoutAnyFile) {
    scratch_directory dir;
    started s;
    s.run({});
    struct row { std::string_view name; std::uint32_t first, last; std::uint8_t type; };
    constexpr row expected[] = {
        {"VECT_EXC", 0x000000, 0x0003FF, machine::block_rom},
        {"RAM",      0x025000, 0x028FFF, machine::block_ram},
        {"STACK",    0x03FE00, 0x03FFFF, machine::block_ram},
        {"PORTS",    0x060000, 0x06005F, machine::block_ram},
    };
    const auto blocks = s.state.machine.memory.blocks();
    // Fatal on purpose: the loop below indexes expected by the number of blocks found.
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].name_view(), expected[i].name);
        EXPECT_EQ(blocks[i].first_address, expected[i].first);
        EXPECT_EQ(blocks[i].last_address, expected[i].last);
        EXPECT_EQ(blocks[i].type, expected[i].type);
    }
    // No VECTEXC.S28 here: vectors stay as the memory holds them, and nothing is said.
    EXPECT_TRUE(s.waits.empty());
    EXPECT_EQ(s.ssp(), 0u);
    EXPECT_EQ(s.pc(), 0u);
    EXPECT_EQ(s.state.machine.registers.slot[machine::reg_sr], 0u);
}

// The record's count 0C is 12: 3 address bytes, 8 data bytes and the checksum. Its data fill
// addresses 0 to 7, from which SSP takes the first long word and PC the second; working_pc has to
// follow PC.
TEST(StartUp, DefaultVectorFileIsFoundIgnoringCase) {
    scratch_directory dir;
    dir.write("vectexc.s28", vectors_s28);
    started s;
    s.run({});
    EXPECT_EQ(s.ssp(), 0x040000u);
    EXPECT_EQ(s.pc(), 0x025000u);
    EXPECT_EQ(s.state.machine.registers.working_pc, 0x025000u);
}

// Only the default vector file fails in silence; one named with -v is reported, as
// FailuresAreReportedAndStartUpGoesOn shows.
TEST(StartUp, FailedDefaultVectorFileIsSilent) {
    scratch_directory dir;
    dir.write("VECTEXC.S28", "S20C00000000040000000250009E\n");  // checksum off by one
    started s;
    s.run({});
    EXPECT_TRUE(s.waits.empty());
}

TEST(StartUp, DefaultExtensions) {
    struct row { std::vector<std::string_view> arguments; std::string_view file; };
    // A name that has a dot is left alone, even when nothing follows the dot, as in "PROG.". The
    // last two rows load the vectors as a code file, so they also show that the reset values are
    // read after the code files are loaded.
    const row rows[] = {
        {{"-v", "PROG"}, "PROG.s28"},
        {{"-vPROG.S"}, "PROG.S"},
        {{"PROG"}, "PROG.s28"},
        {{"-f", "PROG."}, "PROG."},
    };
    for (const auto& r : rows) {
        // A directory per row leaves just one file to be found; otherwise PROG.s28 from the first
        // row could stand in for a later row's file.
        scratch_directory dir;
        dir.write(std::string(r.file), vectors_s28);
        started s;
        s.run(r.arguments);
        EXPECT_EQ(s.ssp(), 0x040000u) << r.file;
        EXPECT_TRUE(s.waits.empty()) << r.file;
    }
}

TEST(StartUp, MapFileGetsItsExtensionAndReplacesTheDefaultMap) {
    scratch_directory dir;
    dir.write("MAP.MEM", "001000 001FFF   RAM LOW\r\n");
    started s;
    s.run({"-m", "MAP"});
    EXPECT_EQ(s.block_names(), std::vector<std::string>{"LOW"});
    // Nothing at 0 or 4: both reset values start at 0, without a message.
    EXPECT_EQ(s.ssp(), 0u);
    EXPECT_EQ(s.pc(), 0u);
    EXPECT_TRUE(s.waits.empty());
}

// The block at 0 is of type S_ROM here, not ROM as in the default map; reading the reset values
// has to work for it as well.
TEST(StartUp, SupervisorVectorBlockStillGivesTheResetValues) {
    scratch_directory dir;
    dir.write("MAP.MEM", "000000 0003FF S_ROM VECT\r\n");
    dir.write("VEC.s28", vectors_s28);
    started s;
    s.run({"-m", "MAP", "-v", "VEC"});
    EXPECT_EQ(s.ssp(), 0x040000u);
    EXPECT_EQ(s.pc(), 0x025000u);
}

TEST(StartUp, MapRecordsThatGiveNoBlockAreReported) {
    scratch_directory dir;
    // BACK ends one byte before it starts. HUGE runs from 002000 to 012000, both included, which
    // is 10001 hex or 65537 bytes. The valid third record is still taken, and since it gives a
    // block, the default map isn't used.
    dir.write("MAP.MEM", "001000 000FFF   RAM BACK\r\n"
                         "002000 012000   RAM HUGE\r\n"
                         "025000 028FFF   RAM RAM\r\n");
    started s;
    s.run({"-m", "MAP"}, "2");
    EXPECT_EQ(status_messages(s.waits), (std::vector<std::string>{
                                              "Can't create 'BACK' block",
                                              "'HUGE' block too long !",
                                          }));
    EXPECT_EQ(s.block_names(), std::vector<std::string>{"RAM"});
}

// The status box shows a message on one row from column 5: a long name from a
// file or the command line is cut to fit, so the message keeps its start and end
// instead of wrapping under "Press any key..." or scrolling out of the box.
TEST(StartUp, LongNamesAreCutToTheStatusRow) {
    scratch_directory dir;
    // Two of these three records give a message: the line of 150 x's, which is no valid record,
    // and the block that ends before it starts. The third message comes from the code file that
    // doesn't exist.
    dir.write("LONG.MEM", "000000 0003FF   ROM VECT\r\n" + std::string(150, 'x') + "\r\n" +
                              "001000 000FFF   RAM " + std::string(100, 'B') + "\r\n");
    started s;
    const std::string long_name(79, 'N');
    s.run({"-m", "LONG", long_name}, "2");
    const auto messages = status_messages(s.waits);
    ASSERT_EQ(messages.size(), 3u);
    // 76 is the number of columns from 5 to 80. "Can't create '" and "' block" take 21 of them,
    // leaving at most 55 for the name; "Error on loading file " and the full stop take 23, leaving
    // at most 53.
    for (const auto& message : messages) EXPECT_LE(message.size(), 76u) << message;
    EXPECT_EQ(messages[0].rfind("Can't create 'xxxx", 0), 0u) << messages[0];
    EXPECT_TRUE(messages[0].ends_with("xxx' block")) << messages[0];
    EXPECT_TRUE(messages[1].ends_with("BBB' block")) << messages[1];
    EXPECT_EQ(messages[2].rfind("Error on loading file NNNN", 0), 0u) << messages[2];
    EXPECT_TRUE(messages[2].ends_with("NNN.")) << messages[2];
}

// An empty map file opens without error, so there is no message, unlike for a missing one; in both
// cases the default map is used.
TEST(StartUp, MapFileWithoutBlocksGivesTheDefaultMap) {
    scratch_directory dir;
    dir.write("EMPTY.MEM", "");
    started s;
    s.run({"-mEMPTY.MEM"});
    EXPECT_EQ(s.block_names(), (std::vector<std::string>{"VECT_EXC", "RAM", "STACK", "PORTS"}));
    EXPECT_TRUE(s.waits.empty());
}

TEST(StartUp, FailuresAreReportedAndStartUpGoesOn) {
    scratch_directory dir;
    dir.write("CODE.S28", code_s28);
    started s;
    // The messages come in the order map, vector file, code files, whatever stops one of them. The
    // default map that replaces NOMAP supplies the RAM at 025000 that CODE is loaded into.
    s.run({"-m", "NOMAP", "-v", "NOVEC", "MISSING", "CODE"}, "2");
    EXPECT_EQ(status_messages(s.waits), (std::vector<std::string>{
                                              "Error on opening file NOMAP.MEM !",
                                              "Error on loading file NOVEC.s28.",
                                              "Error on loading file MISSING.s28.",
                                          }));
    EXPECT_EQ(s.block_names().size(), 4u);
    std::uint8_t byte = 0;
    std::uint16_t index = 0;
    ASSERT_EQ(s.state.machine.memory.read_byte_direct(0x025000, byte, index), common::status::ok);
    EXPECT_EQ(byte, 0x70);  // the code file after the failed ones was loaded
}

TEST(StartUp, BundledDemoRunsFromItsResetVectors) {
    scratch_directory dir;
    started s;
    // The path must be absolute, because the scratch directory is the current one and a relative
    // path would be looked up there.
    const std::string demo = std::string(M68K_SOURCE_DIR) + "/examples/DEMO";
    s.run({"-f", demo});
    EXPECT_TRUE(s.waits.empty());
    EXPECT_EQ(s.ssp(), 0x040000u);
    EXPECT_EQ(s.pc(), 0x025000u);
    // Nothing is executed here: the test reads the demo's last instruction from memory, opcode
    // word 4E72 and operand 2700, as one long word.
    std::uint32_t address = 0x025010;
    std::uint32_t stop = 0;
    ASSERT_EQ(s.state.machine.memory.read_long(address, stop), common::status::ok);
    EXPECT_EQ(stop, 0x4E722700u);  // STOP #$2700 ends the demo
}

// The text between the two sides of the banner's frame on a screen row.
std::string inside_frame(const platform::screen& s, int row) {
    const std::string text = platform::row_text(s, row);
    // In UTF-8 this character takes three bytes, so the offsets are bytes, not columns, and size()
    // steps over the whole character. The row must hold both sides, since the results of find
    // aren't tested.
    const std::string side = "│";
    const auto left = text.find(side) + side.size();
    return text.substr(left, text.find(side, left) - left);
}

TEST(Banner, BoxRowsAndSweep) {
    platform::headless_console console;
    ui::voskar_state state(console);
    state.context.language = language::french;
    ui::show_banner(state, 1000);
    const platform::screen& s = console.display();
    EXPECT_EQ(platform::cell_at(s, 18, 5).character, 0xDA);  // single frame around columns 19-61, rows 6-14
    EXPECT_EQ(platform::cell_at(s, 62, 15).character, 0xD9);
    EXPECT_EQ(inside_frame(s, 6), "          <<----  VOSKAR  ---->>           ");
    // Index 18 is column 19, the first one inside the frame.
    EXPECT_EQ(platform::row_attributes(s, 6)[18], 0x1F);  // the sweep ends in white on blue, bright
    EXPECT_EQ(platform::row_attributes(s, 8)[18], 0x17);
    EXPECT_EQ(inside_frame(s, 7), std::string(43, '.'));
    // The title right-aligned in 36 characters, the author line in 41 (this one has 42).
    EXPECT_EQ(inside_frame(s, 13), "   SIMULATEUR D'EXÉCUTION POUR 68000       ");
    EXPECT_EQ(inside_frame(s, 14), "Laboratoire d'architecture des ordinateurs ");
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_EQ(console.tones().size(), 1u);
    EXPECT_EQ(console.delays(), std::vector<int>{1000});
}

TEST(EndSession, GivesBackTheStartAttributeAndCursor) {
    scratch_directory dir;
    started s;
    // Set before start-up runs, which has to remember this attribute for end_session to put back.
    s.console.display().attribute = 0x1E;
    s.run({});
    ui::end_session(s.state);
    const platform::screen& screen = s.console.display();
    // The console records delays over its whole life, so the list covers start-up and the end of
    // the session together, in the order they happened.
    EXPECT_EQ(s.console.delays(), (std::vector<int>{1000, 500, 5}));
    EXPECT_EQ(screen.attribute, 0x1E);
    EXPECT_EQ(screen.window, platform::full_screen());
    EXPECT_EQ(platform::where_y(screen), 24);
    EXPECT_EQ(platform::where_x(screen), 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(platform::row_text(screen, 24), std::string(80, ' '));
}

}  // namespace
