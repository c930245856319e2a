// Files/Transmit, Files/Receive, Processor/Displ_tr. and Files/Dsiplay against
// kv217: the road from a source to the board and back, the questions before a
// file is replaced, and the pop-ups of files that cannot be opened or written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "simulator/machine/machine_state.h"
#include "simulator/machine/s28_file.h"
#include "targetlink/board_protocol.h"
#include "targetlink/file_transfer.h"
#include "tests/support/case_names.h"
#include "tests/telmor_files/telmor_files_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::telmor_on_kv217;

// M68K_BIN_DIR comes in as a macro and has to be a string literal. The test that runs the tools
// looks for each of them under this path first.
const fs::path bin_dir = M68K_BIN_DIR;

// std::system gives a wait status, not an exit code, so it is unpacked here. A command ended by a
// signal, or one that could not be started, gives -1 and cannot pass for exit code 0. The shell
// inherits the current directory, which the fixture makes the scratch one, so bare names such as
// PROG and the redirected outputs land there.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes of an S28 file over first..last as the machine's reader loads them
// into a map of the board's RAM.
std::map<std::uint32_t, std::uint8_t> machine_bytes(const std::string& file, std::uint32_t first, std::uint32_t last) {
    machine::machine_state m;
    // EXPECT and not ASSERT: gtest's fatal checks return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(m.memory.create_block("RAM", 0, 0x7800), common::status_code{0});
    m.memory.find_block(0)->type = machine::block_ram;
    EXPECT_EQ(machine::load_s28(m.memory, file), common::status_code{0}) << file;
    std::map<std::uint32_t, std::uint8_t> bytes;
    // Both ends are included: 0x400 to 0x417 gives 24 entries.
    for (std::uint32_t a = first; a <= last; ++a) {
        std::uint8_t b = 0;
        std::uint32_t index = 0;
        m.memory.read_byte_direct(a, b, index);
        bytes[a] = b;
    }
    return bytes;
}

class file_transfer : public telmor_on_kv217 {};

// A program stores D1 + D1 at DATA: assembled, linked, sent to the board, run
// there, the range received back; the code comes back as linked, DATA with the
// result, and simrun loads and runs what came back.
TEST_F(file_transfer, the_road_to_the_board_and_back) {
    // The board is checked by the fixture's SetUp; these three programs are needed by this test
    // alone, so only this test is skipped without them.
    if (!fs::exists(bin_dir / "ordila") || !fs::exists(bin_dir / "basten") || !fs::exists(bin_dir / "simrun"))
        GTEST_SKIP() << "ordila, basten or simrun not built";
    // The code takes 6 + 6 + 2 + 2 + 4 = 20 bytes from 400, so DATA lies at 414 to 417. The
    // addresses in the rest of the test depend on that layout.
    dir.write("PROG.ASM",
              "        ORG     $400\r\n"
              "START   LEA     DATA,A0\r\n"
              "        MOVE.L  #$1234,D1\r\n"
              "        ADD.L   D1,D1\r\n"
              "        MOVE.L  D1,(A0)\r\n"
              "        STOP    #$2700\r\n"
              "DATA    DC.L    0\r\n"
              "        END\r\n");
    ASSERT_EQ(run("IDIOMA=2 " + (bin_dir / "ordila").string() + " PROG > ordila.txt 2>&1"), 0) << dir.read("ordila.txt");
    ASSERT_EQ(run("IDIOMA=2 " + (bin_dir / "basten").string() + " PROG -o PROG.S28 > basten.txt 2>&1"), 0)
        << dir.read("basten.txt");
    const std::map<std::uint32_t, std::uint8_t> linked = machine_bytes(dir.file("PROG.S28"), 0x400, 0x417);
    ASSERT_EQ(linked.at(0x400), 0x41) << "LEA at 400";

    watch_popups();
    // The answers are queued before the command is called, because the command reads them from the
    // script while it runs and returns only when it is done.
    console.type_text("PROG.S28\r");
    targetlink::files_transmit(*state);
    EXPECT_EQ(popup_seen(), "");
    EXPECT_NE(row(10).find("Transfered registers:"), std::string::npos) << row(10);

    // Run it from the board's PC (400 after reset) without breakpoints.
    targetlink::board_link& link = state->link;
    ASSERT_TRUE(targetlink::board_ready(link));
    // Each answer goes out only after the board's ETX, which ends what it printed for the step
    // before. Sending ahead of it would break the pairing of questions and answers.
    targetlink::send_text(link, "g\r");
    ASSERT_TRUE(targetlink::wait_for(link, targetlink::etx));
    targetlink::send_plain(link, 'P');
    ASSERT_TRUE(targetlink::wait_for(link, targetlink::etx));
    targetlink::send_plain(link, targetlink::cr);
    targetlink::reply_of<2001> ended;
    ASSERT_TRUE(targetlink::read_reply(link, targetlink::etx, ended));
    EXPECT_NE(ended.view().find("program ended"), std::string::npos) << ended.view();

    // Three answers in the order they are asked: start, end and file name. The end is inclusive,
    // as 417 is the last byte of DATA and is checked below.
    console.type_text("400\r417\rBACK.S28\r");
    targetlink::files_receive(*state);
    EXPECT_EQ(popup_seen(), "");
    ASSERT_TRUE(dir.exists("BACK.S28"));
    const std::map<std::uint32_t, std::uint8_t> back = machine_bytes(dir.file("BACK.S28"), 0x400, 0x417);
    for (std::uint32_t a = 0x400; a < 0x414; ++a) EXPECT_EQ(back.at(a), linked.at(a)) << std::hex << a;
    // 1234 + 1234 = 2468 in hexadecimal, stored by MOVE.L as a long word with the high byte first:
    // 00 00 24 68.
    EXPECT_EQ(back.at(0x414), 0x00);
    EXPECT_EQ(back.at(0x415), 0x00);
    EXPECT_EQ(back.at(0x416), 0x24);
    EXPECT_EQ(back.at(0x417), 0x68);

    // srec_cmp is optional: the byte by byte comparison above already covers the code, and this
    // block is a second opinion by an independent reader of the format.
    if (run("command -v srec_cmp > /dev/null") == 0) {
        // The code range is the same in both; DATA differs, as the run wrote it.
        EXPECT_EQ(run("srec_cmp PROG.S28 -crop 0x400 0x414 BACK.S28 -crop 0x400 0x414 > cmp.txt 2>&1"), 0)
            << dir.read("cmp.txt");
        EXPECT_NE(run("srec_cmp PROG.S28 BACK.S28 > cmp.txt 2>&1"), 0);
    }
    // The same RAM size that machine_bytes creates, with the PC at the program's first
    // instruction.
    dir.write("BOARD.STATE", "block RAM 000000 7800 RAM\r\nPC 000400\r\nSR 2700\r\n");
    EXPECT_EQ(run((bin_dir / "simrun").string() + " -s BOARD.STATE BACK.S28 > simrun.txt 2>&1"), 0) << dir.read("simrun.txt");
    EXPECT_NE(dir.read("simrun.txt").find("00002468"), std::string::npos) << dir.read("simrun.txt");
}

TEST_F(file_transfer, receive_asks_before_an_existing_file_is_replaced) {
    dir.write("OLD.S28", "old content\r\n");
    std::string question;
    // Row 13 is read at each key wait until it holds "already"; from then on the text is kept, so
    // the waits after the question cannot overwrite it.
    console.on_key_wait = [&](const platform::screen& s) {
        if (question.empty()) question = platform::row_text(s, 13);
        else if (question.find("already") == std::string::npos) question = platform::row_text(s, 13);
    };
    // The x is no valid answer and C keeps the file. That no keys are left over afterwards shows
    // that both answers were read.
    console.type_text("400\r40F\rold.s28\rx\rC\r");
    targetlink::files_receive(*state);
    EXPECT_NE(question.find("OLD.S28 already exist."), std::string::npos) << question;
    console.on_key_wait = nullptr;
    EXPECT_EQ(dir.read("OLD.S28"), "old content\r\n");
    EXPECT_EQ(console.keys_left(), 0u);

    console.type_text("400\r40F\rOLD.S28\rR\r");
    targetlink::files_receive(*state);
    const std::string replaced = dir.read("OLD.S28");
    // The count 14 is 20 bytes: 3 of address, the 16 of 400 to 40F and 1 checksum. A result of 0
    // from rfind with position 0 means that the text starts with this record.
    EXPECT_EQ(replaced.rfind("S214000400", 0), 0u) << replaced;
    EXPECT_NE(replaced.find("S804000000FB"), std::string::npos) << replaced;
}

struct unopenable_case {
    const char* what;
    // A plain function pointer, so files_transmit, which also takes a stats pointer, goes through
    // a captureless lambda in the table.
    void (*command)(targetlink::telmor_state&);
    const char* keys;
    const char* popup;
};

constexpr unopenable_case unopenable_cases[] = {
    {"receive into a missing folder", targetlink::files_receive, "400\r40F\rNOWHERE/X.S28\r", "Error at file opening"},
    {"transmit a missing file", [](targetlink::telmor_state& s) { targetlink::files_transmit(s); }, "MISSING.S28\r", "Error at file opening"},
    {"display a missing file", targetlink::files_display, "MISSING.TXT\r", "Error at file opening"},
};

class file_transfer_refusals : public telmor_on_kv217, public ::testing::WithParamInterface<unopenable_case> {};

// The pop-up, and the board left at rest: the next command finds it ready.
TEST_P(file_transfer_refusals, say_so_and_leave_the_board_at_rest) {
    watch_popups();
    console.type_text(GetParam().keys);
    GetParam().command(*state);
    EXPECT_NE(popup_seen().find(GetParam().popup), std::string::npos) << popup_seen();
    // A failed receive must not create the folder on its way to the file.
    EXPECT_FALSE(fs::exists(dir.path() / "NOWHERE"));
    EXPECT_TRUE(targetlink::board_ready(state->link));
}

INSTANTIATE_TEST_SUITE_P(files, file_transfer_refusals, ::testing::ValuesIn(unopenable_cases),
                         test_support::name_from_what{});

TEST_F(file_transfer, transmit_of_an_empty_file_prints_no_counter) {
    dir.write("EMPTY.S28", "");
    watch_popups();
    console.type_text("EMPTY.S28\r");
    targetlink::transfer_stats stats;
    targetlink::files_transmit(*state, &stats);
    // A count of 0 shows that the end of the file is seen before a line is counted.
    EXPECT_EQ(stats.lines, 0);
    EXPECT_EQ(stats.bytes_sent, 3);  // "l\r", then the closing CR
    EXPECT_EQ(row(10).find("    1"), std::string::npos) << row(10);
    EXPECT_EQ(popup_seen(), "");
    EXPECT_TRUE(targetlink::board_ready(state->link));
}

// A bad record: the board's #E13# shows, the closing CR brings it back to rest.
TEST_F(file_transfer, transmit_stops_at_the_boards_error) {
    // The first and third records are good and only the second is broken. A transfer that ran on
    // past the error would count 3 lines instead of 2.
    dir.write("BAD.S28", "S20E000400203C000012344E72270064\r\nS2XXBROKEN\r\nS20E000400203C000012344E72270064\r\n");
    watch_popups();
    console.type_text("BAD.S28\r");
    targetlink::transfer_stats stats;
    targetlink::files_transmit(*state, &stats);
    EXPECT_EQ(stats.lines, 2);
    EXPECT_NE(popup_seen().find("Reception error"), std::string::npos) << popup_seen();
    EXPECT_TRUE(targetlink::board_ready(state->link));
}

TEST_F(file_transfer, display_trace_without_a_trace_keeps_it_pending) {
    watch_popups();
    targetlink::processor_display_trace(*state);
    EXPECT_NE(popup_seen().find("There is no trace"), std::string::npos) << popup_seen();
    // The flag has to survive the refusal, so that a later call asks the board again instead of
    // looking for a local file.
    EXPECT_TRUE(state->trace_pending);
    EXPECT_FALSE(dir.exists("TRACE.68K"));

    // Once fetched, the local file is shown without asking the board.
    dir.write("TRACE.68K", "000400  4E71            NOP\r\n");
    // The board still has no trace, so the text on row 9 can only come from the file just written.
    state->trace_pending = false;
    console.type_text("\x1b");
    targetlink::processor_display_trace(*state);
    EXPECT_NE(row(9).find("000400  4E71"), std::string::npos) << row(9);
}

struct viewed_case {
    const char* what;
    std::string content;
    // A screen row: the work area's first row is screen row 9.
    int row;
    std::string shown;  // what the row starts with (after the frame column)
};

// The 100 characters of the first case would spill onto row 10 if the line were wrapped; "next" on
// that row shows that the rest is dropped. The binary case gives its length explicitly and expects
// the code page 437 pictures of bytes 01 and 02.
const viewed_case viewed_cases[] = {
    {"long line cut at 77", std::string(100, 'x') + "\nnext\n", 10, "next"},
    {"tab as four blanks", "a\tb\n", 9, "a    b"},
    {"empty file", "", 9, ""},
    {"binary bytes as PC characters", std::string("\x01\x02\xff", 3) + "z\n", 9, "☺☻"},
};

class files_display_views : public telmor_on_kv217, public ::testing::WithParamInterface<viewed_case> {};

TEST_P(files_display_views, the_named_file) {
    dir.write("SHOWN.TXT", GetParam().content);
    watch_popups();
    // The name is typed in small letters while the file on disk has capitals, so the command must
    // raise the case. The Esc that follows leaves the view.
    console.type_text("shown.txt\r\x1b");
    targetlink::files_display(*state);
    EXPECT_EQ(popup_seen(), "");
    EXPECT_NE(row(GetParam().row).find(GetParam().shown), std::string::npos) << row(GetParam().row);
    // Finding an empty text succeeds on any row, so the empty file needs this check of its own:
    // nothing but blanks and the frame.
    if (GetParam().content.empty()) {
        EXPECT_EQ(row(9).find_first_not_of(" ║"), std::string::npos) << row(9);
    }
}

INSTANTIATE_TEST_SUITE_P(files, files_display_views, ::testing::ValuesIn(viewed_cases), test_support::name_from_what{});

}  // namespace
