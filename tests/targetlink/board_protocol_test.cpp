// The board protocol on a ring fed in the process: an in-process board (a
// sender that echoes and answers a CR at once), the reply checks and their
// pop-ups, the readiness check, the bursts, the limits and the capture file.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/headless_console.h"
#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/board_protocol.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"

namespace {

using targetlink::reply_of;

// A board in the process: every byte sent is echoed into the ring, except a
// CR, which gets `answer` (the CR of its echo first) or, after "r", the registers.
struct board_in_process final : targetlink::byte_sender {
    // Records the byte before any early return, so `sent` also holds flow control and whatever a
    // silent board was sent. The answer is put into the ring inside this call, so it is already
    // waiting when the caller starts to read.
    int send(std::uint8_t byte) override {
        sent.push_back(byte);
        if (driver == nullptr || byte == targetlink::xon || byte == targetlink::xoff) return 0;
        // With echo off the CR gets no answer either, and `line` does not grow: the board is
        // wholly silent.
        if (!echo) return 0;
        if (byte != '\r') {
            line += static_cast<char>(byte);
            driver->ring().put(byte);
            return 0;
        }
        // The line gathered since the last CR picks the reply: "r" gets the registers if a test
        // has set them, anything else gets `answer`. An empty `registers` therefore leaves "r"
        // with the plain prompt.
        const std::string reply = line == "r" && !registers.empty() ? registers : answer;
        for (char c : reply) driver->ring().put(static_cast<std::uint8_t>(c));
        line.clear();
        return 0;
    }
    // Null makes the board record and never reply. It is set after construction because the driver
    // itself is built from the board's address.
    targetlink::serial_driver* driver = nullptr;
    bool echo = true;
    std::string line;
    std::string answer = "\r\n>\x03";
    std::string registers;
    std::vector<std::uint8_t> sent;
};

// Joins the in-process board, the driver, the link and a headless console, and collects the text
// of each pop-up. The order of the members matters: ui refers to the console, the driver to the
// board, and the link to the driver and ui, so each must be built after what it uses.
class protocol : public ::testing::Test {
protected:
    protocol() {
        board.driver = &driver;
        // Waits are cut to fractions of a second so that the tests of a silent board end quickly;
        // tests that need other limits change them before the call.
        link.limits = {.idle_ms = 100, .reply_total_ms = 2000, .ready_pause_ms = 0, .burst_ms = 30,
                       .quiet_ms = 5, .throttle_ms = 0, .handshake_ms = 50};
        // The message has to be copied at the key wait, since the dialog clears its line before it
        // returns. One entry is added per wait, so the size of `popups` also counts the dialogs.
        console.on_key_wait = [this](const platform::screen& s) { popups.push_back(message_line(s)); };
    }
    // The message line's text, trailing blanks dropped.
    static std::string message_line(const platform::screen& s) {
        // The first column is left out, so the expected texts start at the second one.
        std::string row = platform::row_text(s, 23).substr(1);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        return row;
    }
    // Puts bytes straight into the ring as if they had just arrived; nothing is added to
    // `board.sent`.
    void feed(std::string_view bytes) {
        for (char c : bytes) driver.ring().put(static_cast<std::uint8_t>(c));
    }

    platform::headless_console console;
    toolkit::console_context ui{console, common::language::english};
    board_in_process board;
    targetlink::serial_driver driver{&board};
    targetlink::board_link link{driver, ui};
    std::vector<std::string> popups;
};

// --- the reply checks -------------------------------------------------------------

struct reply_case {
    const char* what;
    std::string_view reply;
    std::string_view rest;  // what the board still sends (fetched by bus, address and code 15 errors)
    // True when check_reply must return true and show nothing; `popup` is then unused and left
    // empty.
    bool passes;
    std::string_view popup;
};

class reply_checks : public protocol, public ::testing::WithParamInterface<reply_case> {};

TEST_P(reply_checks, show_the_error_or_pass) {
    const reply_case& c = GetParam();
    board.driver = nullptr;  // nothing answers; only `rest` is waiting
    feed(c.rest);
    EXPECT_EQ(targetlink::check_reply(link, c.reply), c.passes);
    if (c.passes) {
        // GoogleTest evaluates the streamed text only on a failure, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(popups.empty()) << popups.front();
    } else {
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0], c.popup);
        EXPECT_EQ(platform::row_text(console.display(), 23), std::string(80, ' '));  // cleared after the key
        // One error gives exactly these two tones in this order; a third would mean that a second
        // message had sounded.
        ASSERT_EQ(console.tones().size(), 2u);
        EXPECT_EQ(console.tones()[0], (platform::tone_record{1046, 100}));
        EXPECT_EQ(console.tones()[1], (platform::tone_record{523, 50}));
    }
}

// The rows fix where a marker counts: at the very start or right after CR LF, so "#F01#" is an
// error and "x#F01#" is not. The number is read leniently: "#F1##" gives the message of code 1,
// and "#Fab#" is taken as code 0. For bus and address errors the #C00# or #C01# that follows
// selects "read" or "write", and the two lines after it give the address and the opcode, taken
// from the ring when the reply itself stops short.
INSTANTIATE_TEST_SUITE_P(
    replies, reply_checks,
    ::testing::Values(
        reply_case{"F01 at the start", "#F01#\r\n>", "", false, "Breakpoint not found"},
        reply_case{"x before F01 is no error", "x#F01#\r\n>", "", true, ""},
        reply_case{"CR LF F05 anywhere", "abc\r\ndef\r\n#F05#\r\n>", "", false, "Process aborted"},
        reply_case{"F08 unknown", "#F08#", "", true, ""},
        reply_case{"F without closing hash", "#F01x\r\n>", "", true, ""},
        reply_case{"F cut short", "#F0", "", true, ""},
        reply_case{"F with letters reads as code 0", "#Fab#", "", false, "No more breakpoints"},
        reply_case{"F one digit then the closing hash", "#F1##", "", false, "Breakpoint not found"},
        reply_case{"F negative", "#F-1#", "", true, ""},
        reply_case{"E a blank before the digit", "\r\n#E 4#", "", false, "Zero divide"},
        reply_case{"E03 alone", "\r\n#E03#\r\nmore text\r\n>", "", false, "Illegal instruction"},
        reply_case{"E16 is no error", "\r\n#E16#\r\n>", "", true, ""},
        reply_case{"E04", "#E04#", "", false, "Zero divide"},
        reply_case{"F before E", "#F03#\r\n#E04#", "", false, "Trace complete"},
        reply_case{"bus error on a read",
                   "\r\n#E01#\r\n#C00#\r\n00001234\r\n4E75\r\n>", "", false,
                   "Bus error read at address 00001234 . Opcode: 4E75"},
        reply_case{"address error on a write joined with the rest", "\r\n#E02#\r\n#C01#",
                   "\r\n0000ABCD\r\n1234\r\n>\x03", false,
                   "Address error write at address 0000ABCD . Opcode: 1234"},
        reply_case{"bus error short and the board silent", "\r\n#E01#\r\n#C00#", "", false,
                   "Bus error read at address . Opcode:"},
        reply_case{"bus error without access marker", "\r\n#E01#\r\nnothing more to say about it\r\n>", "", false,
                   "Bus error"},
        reply_case{"code 15", "\r\n#E15#\r\nfoo\r\n00002000\r\n>", "", false,
                   "Not exist function foo Address: 00002000"},
        reply_case{"code 15 joined with the rest", "\r\n#E15#\r\nbar", "\r\n00003000\r\n>\x03", false,
                   "Not exist function bar Address: 00003000"},
        reply_case{"a reply of control bytes", "\x01\x02\xff\r\n\r\n#\r\n#E", "", true, ""}),
    test_support::name_from_what{});

TEST_F(protocol, an_over_long_error_text_stays_on_the_message_line) {
    board.driver = nullptr;
    // Name and address are 300 characters each, so either one alone would overrun the 80-column
    // line.
    const std::string reply = "\r\n#E15#\r\n" + std::string(300, 'y') + "\r\n" + std::string(300, 'z') + "\r\n>";
    EXPECT_FALSE(targetlink::check_reply(link, reply));
    ASSERT_EQ(popups.size(), 1u);
    // Column 1 is skipped by message_line and the text fills columns 2 to 79, which leaves column
    // 80 blank.
    EXPECT_EQ(popups[0].size(), 78u);
    // A message that had scrolled the screen would show up on the row above.
    EXPECT_EQ(platform::row_text(console.display(), 22), std::string(80, ' '));
}

TEST_F(protocol, assembler_errors_1_to_34_and_nothing_outside) {
    for (int code = 1; code <= 34; ++code) {
        // Cleared on each turn, so that the count of one below belongs to this code alone.
        popups.clear();
        char reply[32];
        // The code has two digits, so 7 is sent as "#A07#". The "a" in front shows that the marker
        // may come later in the reply, as long as CR LF stands before it.
        std::snprintf(reply, sizeof reply, "a\r\n#A%02d#\r\n>", code);
        EXPECT_FALSE(targetlink::check_assembler_reply(ui, reply)) << code;
        ASSERT_EQ(popups.size(), 1u) << code;
        EXPECT_EQ(popups[0], targetlink::assembler_error_text(code, common::language::english)) << code;
    }
    EXPECT_EQ(targetlink::assembler_error_text(1, common::language::english), "Invalid nemotecnic");
    EXPECT_EQ(targetlink::assembler_error_text(34, common::language::english), "Cannot assemble directly");
    popups.clear();
    // In order: below the range, just above it, far above it, no CR LF before the marker, no
    // closing hash, a single digit, and a reply cut short. Each must pass without a pop-up.
    for (std::string_view reply : {"\r\n#A00#", "\r\n#A35#", "\r\n#A99#", "#A07#", "\r\n#A07x", "\r\n#A7#", "\r\n#A"})
        EXPECT_TRUE(targetlink::check_assembler_reply(ui, reply)) << reply;
    EXPECT_TRUE(popups.empty());
}

TEST_F(protocol, error_texts_in_four_languages) {
    using common::language;
    // The trailing blank is part of the text, and so it is in the code 15 text below.
    EXPECT_EQ(targetlink::exception_text(1, language::catalan), "Error de bus en ");
    EXPECT_EQ(targetlink::exception_text(15, language::catalan), "No existeix la funció ");
    EXPECT_EQ(targetlink::exception_text(0, language::french), "Erreur unconu");
    EXPECT_EQ(targetlink::function_result_text(7, language::spanish), "No puede ser impar");
    // A code outside its table, on either side, gives an empty text.
    EXPECT_EQ(targetlink::exception_text(16, language::english), "");
    EXPECT_EQ(targetlink::function_result_text(-1, language::english), "");
    EXPECT_EQ(targetlink::assembler_error_text(35, language::english), "");
    // No language may lack a text in these two catalogues; the row's third text is printed to tell
    // which row failed.
    for (const auto& table : {targetlink::function_result_catalog(), targetlink::exception_catalog()})
        for (const common::catalog_row& row : table)
            for (std::string_view text : row.text) EXPECT_FALSE(text.empty()) << row.text[2];
}

// --- the readiness check ------------------------------------------------------------

struct ready_case {
    const char* what;
    std::string_view answer;
    bool ready;
};

class readiness : public protocol, public ::testing::WithParamInterface<ready_case> {};

TEST_P(readiness, needs_exactly_cr_lf_prompt_etx) {
    // This is what the probing CR gets back. An empty answer leaves the ring empty, so the check
    // then has to end by running out of time.
    board.answer = GetParam().answer;
    EXPECT_EQ(targetlink::board_ready(link), GetParam().ready);
    if (GetParam().ready) {
        EXPECT_TRUE(popups.empty());
        const std::string sent(board.sent.begin(), board.sent.end());
        EXPECT_EQ(sent, "\ridioP\r");  // the probe, then the mode command
    } else {
        // After a wrong answer exactly one message appears and the mode command is not sent.
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0], "System not ready");
        EXPECT_EQ(board.sent, std::vector<std::uint8_t>{'\r'});  // nothing beyond the probe
    }
}

INSTANTIATE_TEST_SUITE_P(answers, readiness,
                         ::testing::Values(ready_case{"the ready prompt", "\r\n>\x03", true},
                                           ready_case{"a byte before it", "x\r\n>\x03", false},
                                           ready_case{"no ETX", "\r\n>", false},
                                           ready_case{"another last byte", "\r\n>\x04", false},
                                           ready_case{"LF missing", "\r>\x03", false},
                                           ready_case{"silence", "", false}),
                         test_support::name_from_what{});

// --- receiving ------------------------------------------------------------------------

TEST_F(protocol, read_burst_stops_at_n_or_at_the_first_missing_byte) {
    feed("0123456789");
    reply_of<32> out;
    EXPECT_EQ(targetlink::read_burst(link, 4, out), 0);
    EXPECT_EQ(out.view(), "0123");
    // Only six of the ten bytes asked for are left, hence -1; they are still handed over, and they
    // replace the "0123" of the first call.
    EXPECT_EQ(targetlink::read_burst(link, 10, out), -1);
    EXPECT_EQ(out.view(), "456789");
}

TEST_F(protocol, read_quiet_takes_what_comes_and_a_small_buffer_is_cut_safely) {
    feed("abcdefghij");
    // A reply_of<4> keeps three characters, one fewer than its size; the other seven are read and
    // dropped, which cut() reports.
    reply_of<4> out;
    targetlink::read_quiet(link, out);
    EXPECT_EQ(out.view(), "abc");
    EXPECT_TRUE(out.cut());
    EXPECT_EQ(driver.serial_read(), -1);  // every byte taken
}

TEST_F(protocol, an_over_long_reply_is_cut_and_the_dialogue_stays_in_step) {
    // The reply is 16 characters and the buffer keeps seven. The rest must still be read up to and
    // including the ETX, or the next command would take the leftovers for its own reply.
    feed("0123456789ABCDEF\x03next");
    reply_of<8> out;
    EXPECT_TRUE(targetlink::read_reply(link, targetlink::etx, out));
    EXPECT_EQ(out.view(), "0123456");
    EXPECT_TRUE(out.cut());
    // The first byte after the ETX is the next one to be read.
    EXPECT_EQ(driver.serial_read(), 'n');
}

TEST_F(protocol, read_reply_lines_stops_before_the_nth_lf) {
    feed("a\r\nb\r\nc\x03");
    reply_of<32> out;
    // Returns 0 on reaching the second LF, which is taken from the ring but not stored. The next
    // call therefore starts at "c" and returns 1, because it meets the ETX first.
    EXPECT_EQ(targetlink::read_reply_lines(link, targetlink::etx, out, 2), 0);
    EXPECT_EQ(out.view(), "a\r\nb\r");
    EXPECT_EQ(targetlink::read_reply_lines(link, targetlink::etx, out, 2), 1);
    EXPECT_EQ(out.view(), "c");
}

TEST_F(protocol, a_silent_board_ends_the_waits_and_the_rest_of_the_script_does_not_wait) {
    board.echo = false;
    reply_of<32> out;
    // No echo comes back, so the wait runs out and marks the link as lost.
    EXPECT_FALSE(targetlink::send_echoed(link, 'r'));
    EXPECT_TRUE(link.lost);
    // A complete reply is now waiting, yet the read below must fail: once the link is lost, late
    // bytes are not taken for an answer.
    feed("late\x03");
    EXPECT_FALSE(targetlink::read_reply(link, targetlink::etx, out));  // at once: the command is over
    EXPECT_TRUE(targetlink::lost_popup(link));
    EXPECT_EQ(popups, std::vector<std::string>{"System not ready"});
}

TEST_F(protocol, a_flooding_board_ends_wait_for_within_the_reply_limit) {
    // A byte about every 200 microseconds means the idle limit is never reached, so only this
    // total limit can end the wait.
    link.limits.reply_total_ms = 300;
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) {
            driver.ring().put('x');
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    EXPECT_FALSE(targetlink::wait_for(link, targetlink::etx));
    // Must be set before the join, or the flooding thread would never finish.
    stop = true;
    flood.join();
}

TEST_F(protocol, drain_for_finds_the_byte_or_an_empty_ring) {
    feed("junk\x03more");
    EXPECT_EQ(targetlink::drain_for(link, targetlink::etx, 0), 0);
    // The first call stopped right after the ETX. This one reads "more", finds no ETX, and returns
    // 1 with the ring empty.
    EXPECT_EQ(targetlink::drain_for(link, targetlink::etx, 0), 1);
    EXPECT_EQ(driver.serial_read(), -1);
}

// --- reading replies --------------------------------------------------------------------

struct lines_case {
    const char* what;
    std::string_view text;
    // `first` counts lines from 1, after any leading line ends have been skipped.
    int count, first;
    std::string_view expected;
};

// Needs neither board nor console, because reply_lines works on the text alone.
class lines_of_a_reply : public ::testing::TestWithParam<lines_case> {};

TEST_P(lines_of_a_reply, are_cut_as_the_commands_show_them) {
    EXPECT_EQ(targetlink::reply_lines(GetParam().text, GetParam().count, GetParam().first), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, lines_of_a_reply,
    ::testing::Values(lines_case{"first line after leading CR LF", "\r\n\r\nab\r\ncd\r\n", 1, 1, "ab\r"},
                      lines_case{"second line", "\r\nab\r\ncd\r\nef", 1, 2, "cd\r"},
                      lines_case{"two lines", "ab\r\ncd\r\nef", 2, 1, "ab\r\ncd\r"},
                      lines_case{"past the end", "ab\r\ncd", 1, 5, ""},
                      lines_case{"count past the end", "ab\r\ncd", 4, 2, "cd"},
                      lines_case{"empty", "", 1, 1, ""},
                      lines_case{"only line ends", "\r\n\r\n", 2, 1, ""}),
    test_support::name_from_what{});

TEST_F(protocol, print_clean_shows_cr_as_blank_drops_lf_and_stays_in_the_window) {
    platform::screen& s = console.display();
    // The window is ten columns wide and one row high.
    platform::set_window(s, {10, 2, 19, 2});
    targetlink::print_clean(s, "a\rb\nc\x01" + std::string(30, 'z'));
    // The length is in bytes: the ten cells take 12, since the sign shown for \x01 is three bytes
    // long in UTF-8. Four cells hold "a bc", one the sign, and five of the 30 z's fit.
    EXPECT_EQ(platform::row_text(s, 2).substr(9, 12), "a bc\u263Azzzzz");
    EXPECT_EQ(platform::row_text(s, 3), std::string(80, ' '));
}

// --- Registers/Display and the end of a run ---------------------------------------------

std::string register_block() {
    // The marker line, five register lines and the ready prompt; the first CR stands for the echo
    // of the CR that ended the command.
    return "\r\n#M00#\r\nD0=1\r\nD5=2\r\nA0=3\r\nA5=4\r\nPC=5\r\n>\x03";
}

TEST_F(protocol, registers_display_fills_the_register_area) {
    board.registers = register_block();
    // Sends "r" and a CR, which is what makes the board answer with `registers`.
    targetlink::registers_display(link);
    EXPECT_TRUE(popups.empty()) << popups.front();
    const platform::screen& s = console.display();
    EXPECT_EQ(platform::row_text(s, 2).substr(9, 5), "D0=1 ");
    // The five register lines fill rows 2 to 6 from column 10, so the last one lands here.
    EXPECT_EQ(platform::row_text(s, 6).substr(9, 5), "PC=5 ");
}

TEST_F(protocol, registers_display_without_the_marker_says_so) {
    board.registers = "\r\nsomething else\r\n>\x03";
    targetlink::registers_display(link);
    EXPECT_EQ(popups, std::vector<std::string>{"Unexpected reply from the board"});
}

TEST_F(protocol, registers_display_shows_the_lines_of_a_reply_with_the_marker_whatever_follows) {
    // Once the marker is there, the #F05# behind the lines raises no message, though check_reply
    // would report it.
    board.registers = "\r\n#M00#\r\nD0=1\r\nD5=2\r\nA0=3\r\nA5=4\r\nPC=5\r\n#F05#\r\n>\x03";
    targetlink::registers_display(link);
    EXPECT_TRUE(popups.empty()) << popups.front();
    EXPECT_EQ(platform::row_text(console.display(), 2).substr(9, 5), "D0=1 ");
}

TEST_F(protocol, registers_display_without_the_marker_shows_the_boards_error) {
    // With no marker the reply is checked for an error code first; the "Unexpected reply" message
    // is left for replies that hold none.
    board.registers = "\r\n#E14#\r\n>\x03";
    targetlink::registers_display(link);
    EXPECT_EQ(popups, std::vector<std::string>{"Bad registers number"});
}

TEST_F(protocol, wait_run_end_sees_an_error_split_over_two_bursts) {
    board.registers = register_block();
    // 27 x's and "\r\n#" make exactly 30 bytes, so "E04#" arrives in the next burst. A search of
    // each burst by itself would miss the error.
    feed(std::string(27, 'x') + "\r\n#" + "E04#\r\n");  // the marker across the 30-byte boundary
    targetlink::wait_run_end(link);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups[0], "Zero divide");
    EXPECT_EQ(platform::row_text(console.display(), 2).substr(9, 4), "D0=1");  // the registers after
}

TEST_F(protocol, wait_run_end_stops_at_the_ready_prompt_and_esc_gets_out_of_a_long_run) {
    board.registers = register_block();
    feed("program output\r\n>\x03");
    targetlink::wait_run_end(link);
    EXPECT_TRUE(popups.empty());

    // A program that runs on and on: Esc sends ETX to the board, and the
    // registers are shown when the board is back at its prompt.
    board.sent.clear();
    board.answer = "\r\n>\x03";
    // Queued before the call, as nothing else would press it: the ring holds no prompt now.
    console.push_key(platform::key::esc);
    targetlink::wait_run_end(link);
    ASSERT_FALSE(board.sent.empty());
    // The ETX must be the first byte sent, ahead of the command that asks for the registers.
    EXPECT_EQ(board.sent[0], 0x03);
    EXPECT_EQ(platform::row_text(console.display(), 6).substr(9, 4), "PC=5");
}

// --- the capture file -----------------------------------------------------------------

TEST_F(protocol, capture_writes_every_byte_with_xoff_and_xon_around_each_block) {
    test_support::scratch_directory dir("telmor-capture-");
    std::string data;
    // Every third byte is 0 and the others lie between 20 and 219, so no ETX, XON or XOFF occurs
    // in the data and the capture can end only at the mark added below.
    for (int i = 0; i < 1500; ++i) data += static_cast<char>(i % 3 == 0 ? 0 : (i % 200) + 20);
    // 0xFF as data must not be mistaken for a missing byte or for the end.
    data[7] = static_cast<char>(0xFF);
    feed(data + "\x03");
    board.echo = false;
    EXPECT_EQ(targetlink::capture_to_file(link, targetlink::etx, dir.file("got.txt")),
              targetlink::capture_result::saved);
    EXPECT_EQ(test_support::read_file(dir.file("got.txt")), data);
    // One XOFF and XON pair for each block: the 1500 bytes are written in three.
    const std::vector<std::uint8_t> flow = {0x13, 0x11, 0x13, 0x11, 0x13, 0x11};
    EXPECT_EQ(board.sent, flow);
}

TEST_F(protocol, a_capture_longer_than_the_reply_limit_is_kept_whole) {
    // A file takes as long as it takes at the line's rate; only silence ends it.
    test_support::scratch_directory dir("telmor-capture-");
    board.echo = false;
    // So long that a delay in scheduling the sending thread cannot pass for silence.
    link.limits.idle_ms = 20000;
    // The sender needs at least 50 ms, far beyond this limit, so `saved` shows that the total
    // limit is not applied to a capture.
    link.limits.reply_total_ms = 1;
    std::thread board_side([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            feed("line\r\n");
        }
        feed("\x03");
    });
    EXPECT_EQ(targetlink::capture_to_file(link, targetlink::etx, dir.file("long.txt")),
              targetlink::capture_result::saved);
    // Joined before the file is compared, as the thread uses this test's members and locals.
    board_side.join();
    EXPECT_EQ(test_support::read_file(dir.file("long.txt")), "line\r\nline\r\nline\r\nline\r\nline\r\n");
}

TEST_F(protocol, esc_stops_a_board_that_never_ends_its_capture) {
    // Silence never comes from a flooding board: Esc is the way out, the board
    // gets an ETX and no file is left behind.
    test_support::scratch_directory dir("telmor-capture-");
    // With echo on, the ETX sent on Esc would come back into the ring, where it could be read as
    // the end mark.
    board.echo = false;
    feed(std::string(1500, 'x'));
    console.push_key(platform::key::esc);
    EXPECT_EQ(targetlink::capture_to_file(link, targetlink::etx, dir.file("flood.txt")),
              targetlink::capture_result::no_end);
    // Searched for anywhere, since XOFF and XON may have been sent before it.
    EXPECT_NE(std::find(board.sent.begin(), board.sent.end(), std::uint8_t{0x03}), board.sent.end());
    EXPECT_FALSE(std::filesystem::exists(dir.file("flood.txt")));
}

TEST_F(protocol, a_capture_that_fails_leaves_no_file_and_the_old_one_alone) {
    test_support::scratch_directory dir("telmor-capture-");
    board.echo = false;
    feed("abc\x03next");
    EXPECT_EQ(targetlink::capture_to_file(link, targetlink::etx, dir.file("no/such/folder/x.txt")),
              targetlink::capture_result::cannot_create);
    // Had the reading stopped at the failed creation, "abc" would still be in the ring and would
    // upset the next command.
    EXPECT_EQ(driver.serial_read(), 'n');  // read up to the end mark all the same
    // Empties the ring of "ext", so that the second capture starts clean.
    while (driver.serial_read() >= 0) {
    }

    dir.write("old.txt", "keep me");
    // No ETX follows, so the capture ends by silence and must report no_end.
    feed("half a file, and then the board stops");
    EXPECT_EQ(targetlink::capture_to_file(link, targetlink::etx, dir.file("old.txt")),
              targetlink::capture_result::no_end);
    // The old contents survive because the target is not touched until a capture is complete.
    EXPECT_EQ(dir.read("old.txt"), "keep me");
    // Counts whatever the directory holds: old.txt must be its only entry.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary left behind
}

}  // namespace
