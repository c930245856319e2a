// telmor's board commands end to end: the headless console with scripted
// keys, kv217's monitor on a pseudo-terminal. Each test checks what telmor
// sent, what the work and register areas show, and the board afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless_console.h"
#include "targetlink/command_texts.h"
#include "targetlink/startup.h"
#include "tests/support/case_names.h"
#include "tests/telmor_commands/board_on_pty.h"
#include "tests/telmor_menus/telmor_fixture.h"

namespace {

using platform::key_code;
using targetlink::command;
using telmor_test::cells_text;
using telmor_test::keys;
namespace key = platform::key;

// Starts telmor against kv217's monitor and then lets a test drive one command after another
// through run(). The outcome is checked from three sides: board.sent() logs what telmor
// transmitted, the cells of console.display() show what the user sees, and byte() and with_board()
// look into the board itself. Two hooks keep what a finished command has wiped: waits holds the
// whole screen at each key wait, flushes holds row 23 at each flush.
class board_command : public ::testing::Test {
protected:
    void SetUp() override {
        if (!board.ok()) GTEST_SKIP() << "no pseudo-terminals here";
        ::setenv("TELMOR_COM1", board.device().c_str(), 1);
        state.ui.language = common::language::english;
        // The start-up's whole second: a loaded machine may take a while to
        // let the board's thread answer the handshake.
        state.link.limits.handshake_ms = 1000;
        // Generous for commands that succeed; the tests that silence or confuse the board lower it
        // to 300 to get through their waits quickly.
        state.link.limits.idle_ms = 5000;
        console.on_key_wait = [this](const platform::screen& s) { waits.push_back(platform::screen_dump(s)); };
        // "Running..." stands on row 23 while the board runs and is cleared before the command
        // returns, so it can be caught at a flush but not afterwards. SetUp() does not empty this
        // list; tests that read it clear it first.
        console.on_flush = [this](const platform::screen& s) { flushes.push_back(platform::row_text(s, 23)); };
        targetlink::start_up(state);
        // A fatal failure in SetUp() keeps the test body from running against a board that did not
        // answer.
        ASSERT_FALSE(state.board_not_ready);
        // Drops what the start-up left behind, so that tests see the waits and the log of their
        // own commands.
        waits.clear();
        board.clear_log();
    }
    void TearDown() override {
        // The guard is for the skipped case, where start_up() has not run.
        if (board.ok()) state.serial.serial_remove();
        ::unsetenv("TELMOR_COM1");
    }

    // Runs the command with the keys; the keys must all be taken.
    targetlink::after_command run(command which, const std::vector<key_code>& script) {
        // The whole dialogue is queued before the command starts, because run_command() returns
        // once the command is over. Tests that may leave keys unused call console.clear_script()
        // before their next command.
        for (key_code k : script) console.push_key(k);
        const auto after = targetlink::run_command(state, which);
        return after;
    }
    // Text of the work area's row (1..13), columns 2 to 79.
    std::string work_row(int row) const { return cells_text(console.display(), 8 + row, 2, 79); }
    // Row 1 is screen row 2 and the text starts at column 10, right of the frame.
    std::string register_row(int row) const { return cells_text(console.display(), 1 + row, 10, 79); }
    std::string message_line() const { return cells_text(console.display(), 23, 2, 79); }
    // The message line of the n-th key wait (a pop-up shows there).
    static std::string line_of(const std::string& dump, int row) {
        // Rows count from 1, so row 23 skips 22 newlines. The dump must have at least that many
        // rows.
        std::size_t at = 0;
        for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
        return dump.substr(at, dump.find('\n', at) - at);
    }
    // Collects the message line of each recorded key wait, in order, leaving out waits during
    // which that line was blank. A row " System not ready   " becomes "System not ready".
    std::vector<std::string> popups() const {
        std::vector<std::string> out;
        for (const std::string& w : waits) {
            std::string l = line_of(w, 23);
            // On a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole
            // string is erased and the size test below drops it.
            l.erase(l.find_last_not_of(' ') + 1);
            if (l.size() > 1) out.push_back(l.substr(1));
        }
        return out;
    }
    std::uint32_t board_pc() {
        // Goes through with_board() because the board runs on a thread of its own.
        return board.with_board([](board::board_state& b) { return b.machine->registers.slot[machine::reg_pc]; });
    }
    // Puts bytes into the board's memory without a telmor command, to prepare the ground for the
    // command under test.
    void fill(std::uint32_t from, std::string_view bytes) { board.poke(from, bytes); }
    // The log once the board has taken what telmor sent last without waiting for an answer.
    std::string sent_when_settled() {
        std::string last = board.sent();
        // Polls every 50 ms until two successive logs are equal, but not before the fifth look, so
        // at least 250 ms pass. A log that keeps growing is given up after 100 looks, about 5
        // seconds.
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string now = board.sent();
            if (now == last && i >= 4) break;
            last = std::move(now);
        }
        return last;
    }

    test_support::board_on_pty board;
    platform::headless_console console;
    // Built from the console, hence declared after it and destroyed before it.
    targetlink::telmor_state state{console};
    std::vector<std::string> waits;
    std::vector<std::string> flushes;
};

TEST_F(board_command, registers_modify_refuses_bad_names_and_takes_pc_in_capitals) {
    // Two bad register names, a good one, a bad value, a good value. The refusals happen inside
    // telmor: the log must have PC followed directly by 1234, with no trace of a8, x1 or zz.
    run(command::registers_modify, keys("a8\rx1\rPC\rzz\r1234\r"));
    const std::string sent = board.sent();
    EXPECT_EQ(sent.find("a8"), std::string::npos);
    EXPECT_EQ(sent.find("x1"), std::string::npos);
    EXPECT_NE(sent.find("R\rPC\r1234\r"), std::string::npos) << sent;
    EXPECT_EQ(board_pc(), 0x1234u);
    EXPECT_NE(register_row(5).find("PC 00001234"), std::string::npos) << register_row(5);
    EXPECT_EQ(work_row(2), "");  // the dialog cleared

    // The reset must bring PC back from 1234 to 400, which shows that the register area is redrawn
    // from the board and not left as it was.
    run(command::registers_reset, {});
    EXPECT_NE(board.sent().find("ri\r"), std::string::npos);
    EXPECT_NE(register_row(5).find("PC 00000400"), std::string::npos) << register_row(5);
}

TEST_F(board_command, registers_modify_cancelled_sends_nothing) {
    run(command::registers_modify, {key::esc});
    // The log itself may hold the probe and the "idioP" that come ahead of a command, so the test
    // looks for the command letter and not for an empty log.
    EXPECT_EQ(board.sent().find('R'), std::string::npos);
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, fill_then_dump_shows_the_bytes) {
    run(command::memory_fill, keys("1000\r100F\rAB\r"));
    EXPECT_NE(board.sent().find("i\r1000\r100F\rAB\r"), std::string::npos) << board.sent();
    // The end address belongs to the range: 100F is filled and 1010 is untouched.
    EXPECT_EQ(board.byte(0x100F), 0xAB);
    EXPECT_EQ(board.byte(0x1010), 0x00);
    EXPECT_EQ(message_line(), "");

    run(command::memory_dump, keys("1000\r"));
    // The user typed one answer; the second, empty one is added by telmor.
    EXPECT_NE(board.sent().find("d\r1000\r\r"), std::string::npos);
    // A row shows 16 bytes, so the filled range 1000 to 100F takes exactly row 1 and the next row
    // begins at 001010 with a zero.
    EXPECT_TRUE(work_row(1).starts_with("001000  AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB")) << work_row(1);
    EXPECT_TRUE(work_row(2).starts_with("001010  00")) << work_row(2);
    EXPECT_TRUE(popups().empty());
}

// kv217 dumps byte by byte, so no start address gives it an address error: a
// board that refuses an odd start is played by turning its bus error into one.
std::string address_error_instead_of_bus_error(std::string out) {
    const std::string marker = "\r\n#E01#";
    // Replaces the first marker in a piece of output, and the marker has to lie whole within that
    // piece. Output without it passes unchanged.
    if (const auto at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), "\r\n#E02#");
    return out;
}

TEST_F(board_command, dump_of_an_address_the_board_refuses_shows_the_error_and_nothing_else) {
    board.set_output_filter(address_error_instead_of_bus_error);
    run(command::memory_dump, keys("20001\r"));
    ASSERT_EQ(popups().size(), 1u) << platform::screen_dump(console.display());
    EXPECT_EQ(popups()[0], "Address error read at address 00020001 . Opcode: ----");
    // Rows 2 to 13 must be blank. Row 1 is checked separately, for the absence of the digits a
    // dump line of this address would begin with.
    for (int row = 2; row <= 13; ++row) EXPECT_EQ(work_row(row), "") << row;
    EXPECT_EQ(work_row(1).find("0200"), std::string::npos);
    EXPECT_EQ(message_line(), "");
}

// One expected message per language, shared by the two pop-up suites below; what supplies the
// readable test name.
struct language_case {
    common::language lang;
    std::string_view expected;
    std::string_view what;
};

class bus_error_popup : public board_command, public ::testing::WithParamInterface<language_case> {};

TEST_P(bus_error_popup, in_each_language) {
    // Changed after an English start-up, so the message has to be looked up in the language
    // current when the command runs.
    state.ui.language = GetParam().lang;
    run(command::memory_dump, keys("30000\r"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    dump, bus_error_popup,
    ::testing::Values(
        language_case{common::language::catalan, "Error de bus en llegir a l'adreça 00030000 . Codi d'instrucció: ----", "catalan"},
        language_case{common::language::spanish, "Error de bus al leer en la dirección 00030000 . Codigo de instrucción: ----", "spanish"},
        language_case{common::language::english, "Bus error read at address 00030000 . Opcode: ----", "english"},
        language_case{common::language::french, "Erreur de bus en lire a l'adresse 00030000 . Code d'instruction: ----", "french"}),
    [](const auto& c) { return test_support::case_name(c.param.what); });

class odd_breakpoint_popup : public board_command, public ::testing::WithParamInterface<language_case> {};

// The odd address 401 must bring up the refusal and leave the board's breakpoint table empty, so a
// pop-up alone is not enough to pass.
TEST_P(odd_breakpoint_popup, in_each_language) {
    state.ui.language = GetParam().lang;
    run(command::breakpoint_append, keys("401\r"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0], GetParam().expected);
    EXPECT_TRUE(board.with_board([](board::board_state& b) { return b.breakpoints.entries.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    append, odd_breakpoint_popup,
    ::testing::Values(language_case{common::language::catalan, "No pot ser senar", "catalan"},
                      language_case{common::language::spanish, "No puede ser impar", "spanish"},
                      language_case{common::language::english, "Can't be even", "english"},
                      language_case{common::language::french, "Ne peut pas être impair", "french"}),
    [](const auto& c) { return test_support::case_name(c.param.what); });

TEST_F(board_command, copy_and_move_change_the_board_memory) {
    fill(0x1000, "\x11\x22\x33\x44");
    // The end address is included: four bytes go from 1000-1003 to 2000-2003, so 2003 receives the
    // 44 of 1003 while the source keeps its 11.
    run(command::memory_copy, keys("1000\r1003\r2000\r"));
    EXPECT_NE(board.sent().find("p\r1000\r1003\r2000\r"), std::string::npos) << board.sent();
    EXPECT_EQ(board.byte(0x2003), 0x44);
    EXPECT_EQ(board.byte(0x1000), 0x11);
    run(command::memory_move, keys("1000\r1003\r3000\r"));
    EXPECT_NE(board.sent().find("m\r1000\r1003\r3000\r"), std::string::npos);
    EXPECT_EQ(board.byte(0x3000), 0x11);
    EXPECT_EQ(board.byte(0x1000), 0x00);  // moved away
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, checksum_is_shown_at_column_10_row_5) {
    fill(0x1000, std::string(16, '\x01'));
    // Sixteen bytes of 01 add up to 16, which is 0010 in hexadecimal.
    run(command::memory_checksum, keys("1000\r100F\r"));
    EXPECT_NE(board.sent().find("k\r1000\r100F\r"), std::string::npos);
    EXPECT_EQ(cells_text(console.display(), 13, 11, 79), "checksum = 0010");
}

TEST_F(board_command, compare_walks_the_differences_in_two_columns) {
    // Twenty bytes of FF against zeros at 1000 give the differences 001000 to 001013. The first
    // ten, up to 001009, fill work rows 4 to 13 on the left; the other ten, from 00100A, fill
    // screen rows 9 to 18 on the right, so screen row 19 must be blank.
    fill(0x2000, std::string(20, '\xFF'));
    run(command::memory_compare, keys("1000\r10FF\r2000\r"));
    EXPECT_NE(board.sent().find("c\r1000\r10FF\r2000\r\x03"), std::string::npos) << board.sent();
    // Counts 3 to 12 on rows 4 to 13 of the left half, 13 to 25 from the right half's top.
    EXPECT_TRUE(cells_text(console.display(), 12, 2, 40).starts_with(" Differents: ")) << work_row(4);
    EXPECT_NE(work_row(4).find("001000"), std::string::npos) << work_row(4);
    EXPECT_NE(work_row(13).find("001009"), std::string::npos) << work_row(13);
    EXPECT_NE(cells_text(console.display(), 9, 41, 79).find("00100A"), std::string::npos);
    EXPECT_NE(cells_text(console.display(), 18, 41, 79).find("001013"), std::string::npos);
    EXPECT_EQ(cells_text(console.display(), 19, 41, 79), "");
    EXPECT_EQ(message_line(), "");

    // Both blocks are still zero, so no difference is listed and the one sentence takes row 4.
    run(command::memory_compare, keys("3000\r30FF\r4000\r"));
    EXPECT_EQ(work_row(4), "Blocks are equals");
}

TEST_F(board_command, compare_stops_at_count_26_with_a_long_listing) {
    // Sixty differences are more than the two columns can hold. Count 3 belongs to 001000, so
    // count 25 belongs to 001000 + 22 = 001016, on screen row 21, the last row of the work area.
    fill(0x2000, std::string(60, '\xFF'));
    run(command::memory_compare, keys("1000\r10FF\r2000\r"));
    EXPECT_NE(cells_text(console.display(), 21, 41, 79).find("001016"), std::string::npos);  // count 25
    // Screen row 22 lies below the work area; one more entry there would mean the listing ran on
    // too long.
    EXPECT_EQ(cells_text(console.display(), 22, 41, 79).find("Differents"), std::string::npos);
    // The board was stopped and is at rest: the next command works.
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, find_lists_the_matches_and_refuses_bad_bytes) {
    fill(0x1010, "\x12\x34");
    fill(0x1080, "\x12\x34");
    // G1 is not hexadecimal, so telmor asks again without sending it, and 34 becomes the second
    // byte of the pattern. The empty answer closes the pattern.
    run(command::memory_find, keys("1000\r10FF\r12\rG1\r34\r\r"));
    const std::string sent = board.sent();
    EXPECT_NE(sent.find("f\r1000\r10FF\r12\r34\r\r\x03"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("G1"), std::string::npos);
    EXPECT_EQ(work_row(1), " Found:  001010");
    EXPECT_EQ(work_row(2), " Found:  001080");
    EXPECT_EQ(work_row(3), "");

    run(command::memory_find, keys("1000\r10FF\r77\r\r"));
    // The comparison is with the whole row, so it also shows that the earlier "Found" text on row
    // 1 is gone.
    EXPECT_EQ(work_row(1), " Not found");
}

TEST_F(board_command, bytes_keeps_on_empty_and_ends_on_the_dot) {
    fill(0x1000, "\x01\x02\x03");
    // Four answers from address 1000 on: 12 is written, the empty one leaves the 02 at 1001, 3 is
    // stored as 03 at 1002, and the dot ends the dialogue.
    run(command::memory_bytes, keys("1000\r12\r\r3\r.\r"));
    // The dot goes out without a return, although the user typed one after it.
    EXPECT_TRUE(board.sent().ends_with("s\r1000\r12\r\r3\r.")) << board.sent();
    EXPECT_EQ(board.byte(0x1000), 0x12);
    EXPECT_EQ(board.byte(0x1001), 0x02);
    EXPECT_EQ(board.byte(0x1002), 0x03);
    EXPECT_NE(cells_text(console.display(), 11, 4, 79).find("001000"), std::string::npos)
        << platform::screen_dump(console.display());
    // A board still waiting inside the dialogue would not answer this properly, so a display
    // without a pop-up shows that it is back at its prompt.
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, insert_ends_on_an_empty_field) {
    fill(0x1000, "\x01\x02");
    run(command::memory_insert, keys("1000\rAA\r\r"));
    EXPECT_TRUE(board.sent().ends_with("n\r1000\rAA\r\r")) << board.sent();
    EXPECT_EQ(board.byte(0x1000), 0xAA);
    // Inserting AA at 1000 pushed the old 01 up to 1001 instead of overwriting it.
    EXPECT_EQ(board.byte(0x1001), 0x01);
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, assemble_sends_the_lines_as_typed_and_offers_a_refused_line_again) {
    // The middle line is refused by the board, not by telmor, so it does appear in the log. The
    // leading blank of the last line does not.
    run(command::memory_assemble, keys("400\rmoveq #5,d0\rbogus d0\r nop\r\r"));
    const std::string sent = board.sent();
    EXPECT_NE(sent.find("a\r400\rmoveq #5,d0\rbogus d0\rnop\r\r"), std::string::npos) << sent;
    EXPECT_EQ(board.byte(0x400), 0x70);
    EXPECT_EQ(board.byte(0x401), 0x05);
    // moveq takes two bytes and the refused line none, so nop, 4E71, lands at 402.
    EXPECT_EQ(board.byte(0x402), 0x4E);
    EXPECT_EQ(board.byte(0x403), 0x71);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0], "Invalid nemotecnic");

    run(command::memory_disassemble, keys("400\r"));
    // The empty answer after the address comes from telmor, as with the dump.
    EXPECT_NE(board.sent().find("u\r400\r\r"), std::string::npos);
    EXPECT_NE(work_row(1).find("000400"), std::string::npos) << work_row(1);
    EXPECT_NE(work_row(1).find("7005"), std::string::npos) << work_row(1);
    EXPECT_NE(work_row(2).find("4E71"), std::string::npos) << work_row(2);
}

// moveq #1,d1; moveq #0,d0; trap #15 at 000400.
constexpr std::string_view small_program{"\x72\x01\x70\x00\x4E\x4F", 6};

TEST_F(board_command, run_with_breakpoints_waits_for_the_board_with_running_shown) {
    // The program puts moveq #1,d1 at 400, moveq #0,d0 at 402 and trap #15 at 404; the tests below
    // rely on these addresses. Its string_view is given the length 6 because it contains a zero
    // byte.
    fill(0x400, small_program);
    run(command::breakpoint_append, keys("402\r\r"));
    EXPECT_NE(work_row(1).find("000402"), std::string::npos) << work_row(1);
    board.clear_log();
    // Setting the breakpoint may have flushed the screen too, and the search for "Running..." is
    // meant for the run alone.
    flushes.clear();
    const auto after = run(command::processor_run, keys("A\r400\rY\r"));
    EXPECT_EQ(after, targetlink::after_command::stay);
    const std::string sent = board.sent();
    // "idioH" belongs to handing the board to the run terminal, which a run with breakpoints does
    // not do.
    EXPECT_EQ(sent.find("idioH"), std::string::npos);
    // The A is sent without a return of its own, and the Y reaches the board as s.
    EXPECT_NE(sent.find("g\rA400\rs"), std::string::npos) << sent;
    bool running_shown = false;
    for (const std::string& l : flushes) running_shown |= l.find(" Running...") == 0;
    EXPECT_TRUE(running_shown);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0], "Breakpoint found");
    // The run stops in front of the instruction at the breakpoint: PC is 402, with the instruction
    // at 400 done.
    EXPECT_NE(register_row(5).find("PC 00000402"), std::string::npos) << register_row(5);
    EXPECT_EQ(message_line(), "");
}

TEST_F(board_command, run_without_breakpoints_hands_the_board_to_the_run_terminal) {
    fill(0x400, small_program);
    // Alt-Q leaves the run terminal.
    const auto after = run(command::processor_run, keys("P\rN\r", {key::alt_q}));
    // Tells the caller that the screen was drawn anew after the terminal, where a run with
    // breakpoints returns stay.
    EXPECT_EQ(after, targetlink::after_command::screen_redrawn);
    // telmor does not wait for an answer to its last bytes, so the log is read once it has stopped
    // growing.
    const std::string sent = sent_when_settled();
    const auto human = sent.find("idioH\r");
    ASSERT_NE(human, std::string::npos) << sent;
    // "idioH" must go out before the run command. Were "g\rP" missing, find() would give npos and
    // this line would pass; the ends_with() below covers that case.
    EXPECT_LT(human, sent.find("g\rP"));
    EXPECT_TRUE(sent.ends_with("g\rP\r")) << testing::PrintToString(sent);
}

TEST_F(board_command, run_cancelled_at_the_question_sends_nothing) {
    // X is neither A nor P and cancels the question, so no g may reach the board and the question
    // must be cleared from row 1.
    run(command::processor_run, keys("X\r"));
    EXPECT_EQ(board.sent().find('g'), std::string::npos);
    EXPECT_EQ(work_row(1), "");
}

TEST_F(board_command, no_real_runs_to_the_end) {
    fill(0x400, small_program);
    run(command::processor_no_real, keys("A\r400\r"));
    EXPECT_NE(board.sent().find("G\rA400\r"), std::string::npos) << testing::PrintToString(board.sent());
    EXPECT_TRUE(popups().empty()) << popups()[0] << testing::PrintToString(board.sent());
    // D1 is 1 because the moveq at 400 was executed, so the register area shows the state after
    // the run.
    EXPECT_NE(register_row(1).find("D1 00000001"), std::string::npos) << register_row(1);
}

TEST_F(board_command, step_shows_each_instruction_and_ends_on_steps_0) {
    fill(0x400, small_program);
    // Start at address 400, accept the offered count with an empty answer, then answer 0. The
    // empty answer is sent as 1.
    run(command::processor_step, keys("A\r400\r\r0\r"));
    const std::string sent = sent_when_settled();
    EXPECT_TRUE(sent.ends_with("t\rA400\r1\r0\r")) << testing::PrintToString(sent);
    EXPECT_NE(work_row(3).find("000400"), std::string::npos) << platform::screen_dump(console.display());
    EXPECT_NE(work_row(4).find("000402"), std::string::npos) << work_row(4);
    // Two instructions of two bytes each were executed from 400, so PC stands at 404.
    EXPECT_NE(register_row(5).find("PC 00000404"), std::string::npos) << register_row(5);
    // The count "0" is the last answer: no more questions after it.
    EXPECT_EQ(console.keys_left(), 0u);
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, trace_runs_and_leaves_the_trace_pending) {
    fill(0x400, small_program);
    // Cleared first, so that the true found below must come from this command.
    state.trace_pending = false;
    // The first return answers the question that comes before address-or-PC, and it is passed on
    // empty.
    run(command::processor_trace, keys("\rA\r400\r"));
    EXPECT_NE(board.sent().find("T\r\rA400\r"), std::string::npos) << testing::PrintToString(board.sent());
    EXPECT_TRUE(state.trace_pending);
    // Looks into the board's own trace store: the two moveq instructions alone give two entries.
    EXPECT_TRUE(board.with_board([](board::board_state& b) { return b.trace.entries.size() >= 2; }));
}

TEST_F(board_command, processor_reset_stops_the_board_first) {
    run(command::registers_modify, keys("d3\r55\r"));
    board.clear_log();
    run(command::processor_reset, {});
    const std::string sent = board.sent();
    // front() below needs a log that is not empty.
    ASSERT_FALSE(sent.empty());
    // The log was cleared just before, so its first byte is the first thing the reset sent: \x03,
    // which stops whatever the board is doing.
    EXPECT_EQ(sent.front(), '\x03');
    EXPECT_NE(sent.find("reset\r"), std::string::npos);
    EXPECT_NE(register_row(5).find("PC 00000400"), std::string::npos) << register_row(5);
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, breakpoints_are_appended_listed_deleted_and_cleared) {
    run(command::breakpoint_append, keys("402\r3\r"));
    run(command::breakpoint_append, keys("500\r\r"));
    // The counter 3 is shown with six digits.
    EXPECT_NE(work_row(1).find("breakpoint 000402  counter 000003"), std::string::npos) << work_row(1);
    EXPECT_NE(work_row(2).find("breakpoint 000500"), std::string::npos) << work_row(2);
    EXPECT_EQ(work_row(3), "");

    run(command::breakpoint_delete, keys("402\r"));
    EXPECT_NE(board.sent().find("br\r402\r"), std::string::npos);
    // The list closes up: 500 moves from row 2 to row 1, and row 2 must be wiped.
    EXPECT_NE(work_row(1).find("000500"), std::string::npos) << work_row(1);
    EXPECT_EQ(work_row(2), "");

    // Deleting an address without a breakpoint is reported by a pop-up.
    run(command::breakpoint_delete, keys("600\r"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0], "Breakpoint not found");

    run(command::breakpoint_clear, {});
    EXPECT_NE(board.sent().find("bi\r"), std::string::npos);
    EXPECT_TRUE(board.with_board([](board::board_state& b) { return b.breakpoints.entries.empty(); }));
}

TEST_F(board_command, append_cancelled_at_the_address_leaves_the_board_at_rest) {
    run(command::breakpoint_append, {key::esc});
    // If Esc left the board waiting for an address, this command would be taken as the answer and
    // end in a pop-up.
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty()) << popups()[0];
}

TEST_F(board_command, estate_shows_the_line_and_the_memory) {
    run(command::system_estate, {});
    EXPECT_NE(board.sent().find("e\r"), std::string::npos);
    // starts_with() and find() are used where a row carries further text, plain equality where the
    // row is known in full.
    EXPECT_TRUE(work_row(1).starts_with("  KV-217")) << work_row(1);
    EXPECT_TRUE(work_row(3).starts_with("  Communications channel: 9600")) << work_row(3);
    EXPECT_EQ(work_row(4), "  No Parity");
    EXPECT_NE(work_row(5).find("8"), std::string::npos);
    EXPECT_NE(work_row(5).find(" bits per character"), std::string::npos);
    EXPECT_EQ(work_row(6), "  2 stop bits");
    EXPECT_NE(work_row(8).find("Kbytes RAM"), std::string::npos) << work_row(8);
    EXPECT_NE(work_row(9).find("User available memory: 000400"), std::string::npos) << work_row(9);
    EXPECT_NE(work_row(9).find("bytes"), std::string::npos) << work_row(9);
    EXPECT_TRUE(popups().empty());
}

TEST_F(board_command, time_set_asks_again_until_the_board_takes_it) {
    run(command::time_set, keys("99:99:99\r12:34:56\r"));
    // The impossible time is sent as well: here the board refuses, unlike the register names that
    // telmor rejects itself. The command word goes out once, followed by both answers.
    EXPECT_NE(board.sent().find("sh\r99:99:99\r12:34:56\r"), std::string::npos) << board.sent();
    EXPECT_TRUE(work_row(1).starts_with("  Actual time is: ")) << work_row(1);
    EXPECT_EQ(console.keys_left(), 0u);

    run(command::time_display, {key::enter});
    ASSERT_FALSE(waits.empty());
    // Compared up to "12:3" because the clock may have moved on since 12:34:56; the text still
    // matches until 12:39:59.
    EXPECT_NE(line_of(waits.back(), 23).find("Actual time is: 12:3"), std::string::npos) << line_of(waits.back(), 23);
    EXPECT_EQ(message_line(), "");

    run(command::time_stop, {});
    EXPECT_NE(board.sent().find("pr\r"), std::string::npos);
}

}  // namespace

namespace {

// A board output filter that lets the board's words through up to the given
// number of end marks and then says nothing more: a board that vanishes in
// the middle of a script.
std::function<std::string(std::string)> vanishing_after(int end_marks) {
    // The count lives behind a shared_ptr because the lambda is const when called and
    // std::function may copy it; the copies then share one count.
    auto left = std::make_shared<int>(end_marks);
    return [left](std::string out) {
        std::string kept;
        for (char c : out) {
            // Tested before the character is taken, so the last permitted end mark still passes.
            // With a count of 1, "ab\x03cd" comes out as "ab\x03".
            if (*left <= 0) break;
            kept += c;
            if (c == '\x03') --*left;
        }
        return kept;
    };
}

// The same, once the board's words have held the text: the end mark that
// follows it still goes out.
std::function<std::string(std::string)> vanishing_after_text(std::string text) {
    // Holds the output so far, so the text is found even when it is split over two pieces.
    auto seen = std::make_shared<std::string>();
    auto gone = std::make_shared<bool>(false);
    return [seen, gone, text](std::string out) {
        if (*gone) return std::string();
        // The offset of this piece within everything seen, needed to turn the position of the mark
        // into a position in out.
        const std::size_t from = seen->size();
        *seen += out;
        const std::size_t at = seen->find(text);
        // Until both the text and an end mark behind it have been seen, pieces pass unchanged.
        if (at == std::string::npos) return out;
        const std::size_t mark = seen->find('\x03', at);
        if (mark == std::string::npos) return out;
        *gone = true;
        // Cuts just behind the mark. With 10 characters seen before and the mark at 14, the first
        // 14 - 10 + 1 = 5 characters go out.
        return mark < from ? std::string() : out.substr(0, mark - from + 1);
    };
}

// A command with the keys that answer its dialogue to the end; the board_vanishing test asserts
// that none are left over, so a new entry must bring exactly the keys its command takes.
struct vanish_case {
    command which;
    std::string_view keys;
    std::string_view what;
};

// Each command with answers that take it to its end on a board that answers.
constexpr vanish_case vanish_cases[] = {
    {command::registers_display, "", "registers_display"},
    {command::registers_modify, "d3\r55\r", "registers_modify"},
    {command::registers_reset, "", "registers_reset"},
    {command::memory_dump, "1000\r", "dump"},
    {command::memory_disassemble, "400\r", "disassemble"},
    {command::memory_assemble, "400\rnop\rnop\r\r", "assemble"},
    {command::memory_fill, "1000\r100F\rAB\r", "fill"},
    {command::memory_copy, "1000\r1003\r2000\r", "copy"},
    {command::memory_checksum, "1000\r100F\r", "checksum"},
    {command::memory_compare, "1000\r10FF\r2000\r", "compare"},
    {command::memory_find, "400\r4FF\r72\r01\r\r", "find"},
    {command::memory_bytes, "1000\r12\r34\r.\r", "bytes"},
    {command::memory_insert, "1000\r12\r\r", "insert"},
    {command::processor_run, "A\r400\rY\r", "run"},
    {command::processor_no_real, "A\r400\r", "no_real"},
    {command::processor_step, "A\r400\r\r\r0\r", "step"},
    {command::processor_trace, "\rA\r400\r", "trace"},
    {command::breakpoint_append, "402\r3\r", "breakpoint_append"},
    {command::breakpoint_display, "", "breakpoint_display"},
    {command::breakpoint_delete, "402\r", "breakpoint_delete"},
    {command::breakpoint_clear, "", "breakpoint_clear"},
    {command::system_estate, "", "estate"},
    {command::time_set, "12:34:56\r", "time_set"},
    {command::time_display, "\r", "time_display"},
    {command::time_stop, "", "time_stop"},
};

// Runs a command once undisturbed to count the board's end marks, then once more for each place at
// which the board can fall silent. A command that gains a question is thereby covered without a
// change here.
class board_vanishing : public board_command, public ::testing::WithParamInterface<vanish_case> {};

// Wherever the board stops answering, the command ends with "System not
// ready" (a run in progress once Esc is pressed), and telmor goes on.
TEST_P(board_vanishing, at_every_end_mark_ends_the_command_with_a_popup) {
    fill(0x400, small_program);
    // The end marks of the whole command on a board that answers.
    auto counted = std::make_shared<int>(0);
    // Passes the output through and counts the end marks in it.
    board.set_output_filter([counted](std::string out) {
        *counted += static_cast<int>(std::count(out.begin(), out.end(), '\x03'));
        return out;
    });
    run(GetParam().which, keys(std::string(GetParam().keys)));
    const auto first = popups();
    // Other pop-ups are allowed in this first pass: breakpoint_delete, for one, runs here with no
    // breakpoint set.
    ASSERT_EQ(std::find(first.begin(), first.end(), "System not ready"), first.end());
    ASSERT_EQ(console.keys_left(), 0u);
    // Taken off before the reset, so that the reset's own end marks do not enter the count.
    board.set_output_filter(nullptr);
    run(command::processor_reset, {});
    const int all_marks = *counted;
    // Lowered after the undisturbed pass, because the rounds below have to wait for this limit to
    // run out.
    state.link.limits.idle_ms = 300;
    // The readiness probe and the "idioP" are the first two end marks.
    for (int marks = 2; marks < all_marks; ++marks) {
        SCOPED_TRACE(marks);
        board.set_output_filter(vanishing_after(marks));
        // popups() reads waits, so the pop-ups of the round before must not remain.
        waits.clear();
        run(GetParam().which, keys(std::string(GetParam().keys), {key::esc}));
        // A command cut short leaves answers in the queue, and the reset below would take them as
        // its own keys.
        console.clear_script();
        const auto shown = popups();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "System not ready"), shown.end())
            << testing::PrintToString(shown);
        EXPECT_EQ(message_line(), "");
        // The board taken back to its prompt for the next round.
        board.set_output_filter(nullptr);
        // The reset begins with \x03, which gets the board out of whatever dialogue the round left
        // it in.
        run(command::processor_reset, {});
        console.clear_script();
    }
}

INSTANTIATE_TEST_SUITE_P(commands, board_vanishing, ::testing::ValuesIn(vanish_cases),
                         [](const auto& c) { return test_support::case_name(c.param.what); });

struct run_start_case {
    command which;
    std::string_view keys;
    std::string_view what;
};

// Checks that losing the board before a run has begun is treated as a plain failure, not as a run
// in progress.
class board_gone_before_the_run : public board_command, public ::testing::WithParamInterface<run_start_case> {};

// The board answers the address-or-PC question and is gone: the program was
// never started, so there is no run to follow.
TEST_P(board_gone_before_the_run, shows_the_popup_without_following_a_run) {
    fill(0x400, small_program);
    state.link.limits.idle_ms = 300;
    // The end mark behind the question still gets through, so telmor sends its answer and meets
    // the silence after that.
    board.set_output_filter(vanishing_after_text("(A/P): "));
    flushes.clear();
    // One key for the pop-up, one that a run would take to be left.
    run(GetParam().which, keys(std::string(GetParam().keys), {key::esc, key::esc}));
    // Exactly one pop-up is allowed, so a second report of the same silence fails here.
    EXPECT_EQ(popups(), std::vector<std::string>{"System not ready"});
    // The second Esc must be left over; a command that went on to follow a run would have used it.
    EXPECT_EQ(console.keys_left(), 1u);
    // Index 1 is where "Running..." would stand, behind the blank in column 1.
    for (const std::string& l : flushes) EXPECT_NE(l.find("Running..."), 1u) << l;
    console.clear_script();
    board.set_output_filter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    commands, board_gone_before_the_run,
    ::testing::Values(run_start_case{command::processor_no_real, "A\r400\r", "no_real"},
                      run_start_case{command::processor_trace, "\rA\r400\r", "trace"}),
    [](const auto& c) { return test_support::case_name(c.param.what); });

}  // namespace

namespace {

// Reuses the table of board_vanishing, so a command added there is tried against doubled output
// too.
class board_answering_twice : public board_command, public ::testing::WithParamInterface<vanish_case> {};

// A board that says everything twice puts the dialogue out of step: the
// command still ends, leaves the message line clear, and the next command
// finds the board again.
TEST_P(board_answering_twice, ends_the_command_and_telmor_goes_on) {
    fill(0x400, small_program);
    state.link.limits.idle_ms = 300;
    // Doubles each piece as it is sent, so telmor gets two answers for one and reads later replies
    // out of step.
    board.set_output_filter([](std::string out) { return out + out; });
    // What the command reports is left open, since that depends on where the dialogue slips; the
    // checks are that it returns and clears its message line.
    run(GetParam().which, keys(std::string(GetParam().keys), {key::esc}));
    console.clear_script();
    EXPECT_EQ(message_line(), "");
    board.set_output_filter(nullptr);
    // Back to the fixture's limit, so that a slow machine does not cause a pop-up in the recovery.
    state.link.limits.idle_ms = 5000;
    run(command::processor_reset, {});
    // Pop-ups from the disturbed command, or from the reset that clears up after it, do not count;
    // the display that follows must work without one.
    waits.clear();
    run(command::registers_display, {});
    EXPECT_TRUE(popups().empty()) << popups()[0];
}

INSTANTIATE_TEST_SUITE_P(commands, board_answering_twice, ::testing::ValuesIn(vanish_cases),
                         [](const auto& c) { return test_support::case_name(c.param.what); });

}  // namespace
