// The bars and the banner on screen, EXECUTION Options and EXECUTION Trace,
// and the trace file a run writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/status.h"
#include "run_fixture.h"
#include "simulator/ui/execution.h"

namespace ui::testing {
namespace {

namespace st = common::status;

// Drives the dialogs and the run loop from scripted keys and judges them by screen text, cell
// attributes, registers and trace files. A test queues its keys first, because the dialog or run
// then consumes them in order inside one call. At each key wait a console callback stores the
// screen in waits, which is how windows that are closed again by the time the call returns can
// still be checked. Trace files go into a directory made for the test and deleted after it.
class execution_dialogs : public run_fixture {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        run_fixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("execution_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Binary mode keeps the "\r\n" and lone "\r" of the trace as written. A file that can't be
    // opened gives an empty string, not an error.
    static std::string contents(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The screen text at the first key wait that shows the text.
    std::string wait_with(std::string_view text) const {
        for (const std::string& w : waits)
            if (w.find(text) != std::string::npos) return w;
        // With no match the empty result makes the caller's find return npos, so the failure shows
        // at the caller's EXPECT.
        return {};
    }
};

TEST_F(execution_dialogs, TheBannerInEnglishAndFrench) {
    struct banner_case {
        common::language language;
        const char* title;
        const char* executing;
        const char* line;
    };
    const banner_case cases[] = {
        {common::language::english, "EXECUTION", "Executing...",
         "   F1-F7: Ints.    F8: Display ints.    F9: Display bkpts.    F10: Stop/Reset"},
        {common::language::french, "EXÉCUTION", "Exécution...",
         "   F1-F7: Ints.    F8: Afficher ints.   F9: Affich. P.Arrêt   F10: Stop/Reset"},
    };
    for (const banner_case& c : cases) {
        state.context.language = c.language;
        executing_banner(state);
        EXPECT_NE(row(22).find(c.title), std::string::npos);
        // substr counts from 0, so 54 is column 55, the cell whose blink bit is checked next. That
        // holds only while each cell to its left takes one byte in the string. rfind with position
        // 0 is a prefix test.
        EXPECT_EQ(row(24).substr(54).rfind(c.executing, 0), 0u);
        EXPECT_NE(attribute(55, 24) & platform::attribute_blink, 0);
        EXPECT_EQ(row(25).rfind(c.line, 0), 0u);
        EXPECT_EQ(attribute(1, 25), 0x6F);
        EXPECT_EQ(attribute(80, 25), 0x6F);
    }
}

TEST_F(execution_dialogs, TheStepBarAndTheStopBar) {
    place(0x1000, countdown_loop);
    breakpoint b;
    // One arrival is enough to stop: the MOVEQ at 001000 runs, then the run halts before the SUBQ
    // at 001002.
    b.conditions[0] = {.address = 0x1002, .remaining = 1, .status = breakpoint_on, .initial = 1};
    ASSERT_TRUE(state.breakpoints.insert_breakpoint(b));
    std::vector<std::vector<std::uint8_t>> attributes;
    // Replaces the fixture's callback, so it has to fill waits itself. It holds a reference to the
    // local attributes, so no key wait may happen after the test body ends.
    console.on_key_wait = [&](const platform::screen& s) {
        waits.push_back(platform::screen_dump(s));
        attributes.push_back(platform::row_attributes(s, 24));
    };
    state.context.language = common::language::spanish;
    keys({key::esc});
    // Step mode shows its bar before the first instruction, so ESC leaves after a single wait and
    // the breakpoint is still unused for the second run.
    run_program(state, 0x1000, 0xFFFFFF, true);
    ASSERT_EQ(waits.size(), 1u);
    std::istringstream spanish(waits[0]);
    std::string line;
    for (int y = 1; y <= 24; ++y) std::getline(spanish, line);
    EXPECT_EQ(line, "   Space:Un paso   R:Registros  M:Memoria     G:Ejec. cont.   ESC:Salir");
    // Row attributes are indexed from 0, like the text: 3 is the S of "Space:", and 3 + 6 = 9 is
    // the first letter of its label.
    EXPECT_NE(attributes[0][3] & platform::attribute_intensity, 0);    // "Space:" high
    EXPECT_EQ(attributes[0][9] & platform::attribute_intensity, 0);    // "Un paso" low

    state.context.language = common::language::english;
    waits.clear();
    attributes.clear();
    // Enter answers the breakpoint message and ESC leaves the stop bar, so the last attributes
    // recorded are those of the bar.
    keys({key::enter, key::esc});
    run_program(state, 0x1000, 0x1007, false);
    const std::string stop = wait_with("C:Continu.");
    EXPECT_NE(stop.find("      C:Continu.    R:Registers   M:Memory       T:Step/step    B:Breakpoints"), std::string::npos);
    EXPECT_NE(stop.find("      S:Stack V.    P:Ports V.    U:Save screen  V:Dsp. screen    ESC:Exit"), std::string::npos);
    EXPECT_NE(attributes.back()[6] & platform::attribute_intensity, 0);  // "C:" high
    EXPECT_EQ(attributes.back()[8] & platform::attribute_intensity, 0);  // "Continu." low
}

TEST_F(execution_dialogs, GFromTheStepBarRunsToTheStopAddress) {
    place(0x1000, countdown_loop);
    keys({'g'});
    type("1005\r");
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_TRUE(waited_with("CONTINUOUS EXECUTION"));
    // The BNE at 001004 is still within the stop address 001005, so the loop runs on until D0 is 0
    // and the branch falls through to 001006, the first PC past the end.
    EXPECT_EQ(pc(), 0x1006u);
    EXPECT_EQ(reg(0), 0u);
}

TEST_F(execution_dialogs, OptionsCycleOverFourRowsWithTheLanguagesYesLetter) {
    struct options_case {
        common::language language;
        std::string keys;                 // typed, then ESC
        std::uint8_t subroutines, exceptions, routines, refresh;
        int beeps;
    };
    const options_case cases[] = {
        // Enter four times comes back to the first row; the trace row is never reached.
        {common::language::english, "\r\r\r\rN", switch_off, switch_off, switch_on, switch_on, 0},
        {common::language::english, "NNNNY", switch_on, switch_off, switch_off, switch_off, 0},
        {common::language::english, "\rY", switch_on, switch_on, switch_on, switch_on, 0},
        {common::language::english, "SO", switch_on, switch_off, switch_on, switch_on, 2},
        {common::language::catalan, "\rs", switch_on, switch_on, switch_on, switch_on, 0},
        {common::language::french, "\ro\rY", switch_on, switch_on, switch_on, switch_on, 1},
        {common::language::spanish, "\rY", switch_on, switch_off, switch_on, switch_on, 1},
    };
    for (const options_case& c : cases) {
        state.context.language = c.language;
        state.options = {};
        // This switch lives in the machine's flags, so resetting the options doesn't touch it, and
        // a yes from one case would leak into the next.
        state.machine.flags.exception_processing = switch_off;
        console.clear_records();
        const std::string before = platform::screen_dump(console.display());
        type(c.keys);
        keys({key::esc});
        options_dialog(state);
        EXPECT_EQ(state.options.subroutine_stepping, c.subroutines) << c.keys;
        EXPECT_EQ(state.machine.flags.exception_processing, c.exceptions) << c.keys;
        EXPECT_EQ(state.options.exception_routine_stepping, c.routines) << c.keys;
        EXPECT_EQ(state.options.screen_refresh, c.refresh) << c.keys;
        EXPECT_EQ(state.options.trace, switch_off) << c.keys;
        EXPECT_EQ(error_beeps(), c.beeps) << c.keys;
        // The dialog must put back the text it covered.
        EXPECT_EQ(platform::screen_dump(console.display()), before) << c.keys;
    }
}

TEST_F(execution_dialogs, TheOptionsWindow) {
    keys({key::esc});
    options_dialog(state);
    // at() throws if the dialog never waited for a key, which fails the test instead of reading
    // past the end.
    const std::string& w = waits.at(0);
    EXPECT_NE(w.find("SIMULATION OPTIONS"), std::string::npos);
    EXPECT_NE(w.find("Step by step subroutine execution......: Yes"), std::string::npos);
    EXPECT_NE(w.find("Execute exception routines.............: No"), std::string::npos);
    EXPECT_NE(w.find("Active trace...........................: No"), std::string::npos);
    EXPECT_NE(w.find("------- Press Yes,No,ESC,Enter -------"), std::string::npos);
}

TEST_F(execution_dialogs, TraceDialogSetsNameModeAndSwitch) {
    type("Yprog\rY");
    trace_dialog(state);
    EXPECT_EQ(state.options.trace, switch_on);
    EXPECT_EQ(state.trace.file_name, "prog.TRC");
    EXPECT_TRUE(state.trace.append);
    EXPECT_TRUE(waited_with("Trace NOT activated, start it (Y/N)?"));
    EXPECT_TRUE(waited_with("File name (.TRC): "));
    EXPECT_TRUE(waited_with("Do I open file in 'append' mode (Y/N) ?"));

    // Again: an empty name keeps the name; any key but yes is write mode.
    waits.clear();
    type("Y");        // stop it
    trace_dialog(state);
    EXPECT_EQ(state.options.trace, switch_off);
    EXPECT_TRUE(waited_with("Trace is activated, stop it (Y/N)?"));
    type("xY\rn");    // x beeps
    trace_dialog(state);
    EXPECT_EQ(state.trace.file_name, "prog.TRC");
    EXPECT_FALSE(state.trace.append);
    EXPECT_EQ(state.options.trace, switch_on);
    // The beeps are counted from the start of the test, so this also proves that the earlier
    // dialogs didn't beep.
    EXPECT_EQ(error_beeps(), 1);
    EXPECT_TRUE(waited_with("File name (.TRC): prog.TRC"));

    // ESC in the name leaves the switch off.
    type("Y");
    trace_dialog(state);
    type("Y");
    keys({key::esc});
    trace_dialog(state);
    EXPECT_EQ(state.options.trace, switch_off);
}

TEST_F(execution_dialogs, TraceFileInWriteAndAppendMode) {
    place(0x1000, countdown_loop);
    state.options.trace = switch_on;
    state.trace.file_name = (dir / "run.TRC").string();
    // Each run opens with "\r\n\r" and then writes one line per executed instruction; the
    // comparison is exact, so a line for the BNE would fail it.
    const std::string one_run =
        "\r\n\r001000 MOVEQ.L #$5,D0\r\n"
        "001002 SUBQ.L #1,D0\r\n";
    auto run_once = [&] {
        run_program(state, 0x1000, 0x1003, false);   // MOVEQ and SUBQ, then the PC is past 001003
        // Closing gets the written lines into the file before it is read, and makes the next run
        // open it again, which is when write or append mode takes effect.
        close_trace_file(state);
    };
    state.trace.append = false;
    run_once();
    const std::string first = contents(dir / "run.TRC");
    EXPECT_EQ(first, one_run);
    run_once();
    EXPECT_EQ(contents(dir / "run.TRC"), first);   // write mode: the second run's lines only
    state.trace.append = true;
    run_once();
    // The last write-mode run left exactly one run in the file, so one appended run doubles it.
    EXPECT_EQ(contents(dir / "run.TRC"), first + first);
}

TEST_F(execution_dialogs, TraceLineOfAnIllegalWord) {
    place(0x1000, {0xFFFF, 0x4E71});
    state.options.trace = switch_on;
    state.trace.file_name = (dir / "bad.TRC").string();
    keys({key::enter});   // the message of the line 1111 word
    run_program(state, 0x1000, 0x1000, false);
    close_trace_file(state);
    // Only the beginning is compared: the word itself stands where the mnemonic would be, and what
    // may follow is left open.
    EXPECT_EQ(contents(dir / "bad.TRC").rfind("\r\n\r001000 FFFF: ILLEGAL INSTRUCTION\r\n", 0), 0u);
}

TEST_F(execution_dialogs, AnUnopenableTraceFileStopsTheRunBeforeItStarts) {
    place(0x1000, countdown_loop);
    state.options.trace = switch_on;
    // The parent directories don't exist, and opening a file for writing doesn't create them.
    state.trace.file_name = (dir / "no" / "such" / "dir.TRC").string();
    EXPECT_EQ(run_program(state, 0x1000, 0xFFFFFF, false), st::ok);
    EXPECT_TRUE(waited_with("ERROR: Unable to open trace file"));
    // D0 would be 5 had even the first instruction run. The trace switch stays on although no file
    // is open.
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(state.options.trace, switch_on);
    EXPECT_EQ(state.trace.file, nullptr);
}

TEST_F(execution_dialogs, GoClosesTheTraceFile) {
    place(0x1000, countdown_loop);
    state.options.trace = switch_on;
    state.trace.file_name = (dir / "go.TRC").string();
    type("1000\r1007\r");
    go_dialog(state);
    EXPECT_EQ(state.trace.file, nullptr);
    const std::string trace = contents(dir / "go.TRC");
    EXPECT_NE(trace.find("001006 NOP\r\n"), std::string::npos);
    // The NOP at 001006 is the last instruction within 001007; the next one, at 001008, must leave
    // no line.
    EXPECT_EQ(trace.find("001008"), std::string::npos);
}

TEST_F(execution_dialogs, UAndVOpenTheCamera) {
    place(0x1000, countdown_loop);
    state.context.language = common::language::catalan;
    // U: capture into memory 3; V: view memory 3, ESC; ESC ends the run.
    keys({'u', '3', key::enter, 's', 'V', '3', key::enter, key::esc, key::esc});
    run_program(state, 0x1000, 0xFFFFFF, true);
    EXPECT_TRUE(waited_with("DESAR PANTALLES"));
    EXPECT_TRUE(waited_with("MOSTRAR PANTALLES"));
    // An empty queue shows that the dialogs asked for as many keys as the script holds.
    EXPECT_EQ(console.keys_left(), 0u);
    // Memory 3 holds the run's screen now, no longer the zero bytes it started with.
    EXPECT_NE(state.screen_memories[2][0], (platform::cell{.character = 0, .attribute = 0}));
}

}  // namespace
}  // namespace ui::testing
