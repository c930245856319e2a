// The board's monitor as a byte engine: what each command answers, the markers and
// line positions telmor relies on, the error replies, the S28 transfers, and ETX.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/monitor.h"
#include "simulator/machine/s28_file.h"
#include "tests/support/case_names.h"

namespace {

using board::monitor;

constexpr std::string_view ready_prompt = "\r\n>\x03";

// A fresh board in scripted mode, with a clock that only moves when told.
struct bench {
    std::uint64_t now = 0;
    board::board_state state{[this] { return now; }};
    monitor mon{state};

    bench() {
        say("idioP\r");
    }
    // Feeds the bytes and returns everything the monitor answered (runs included).
    std::string say(std::string_view bytes) {
        mon.receive(bytes);
        for (int k = 0; k < 1000 && mon.work(); ++k) {
        }
        return mon.take_output();
    }
    std::uint8_t byte(std::uint32_t address) {
        std::uint8_t value = 0;
        std::uint16_t index = 0;
        state.machine->memory.read_byte_direct(address, value, index);
        return value;
    }
    void poke(std::uint32_t address, std::vector<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) state.machine->memory.write_byte_direct(address++, b);
    }
    std::uint32_t reg(int slot) { return state.machine->registers.slot[static_cast<std::size_t>(slot)]; }
};

// The lines of a reply as telmor's reply_lines numbers them: leading CR and LF skipped,
// lines split at LF, each line's CR dropped.
std::vector<std::string> lines_of(std::string_view reply) {
    while (!reply.empty() && (reply.front() == '\r' || reply.front() == '\n')) reply.remove_prefix(1);
    std::vector<std::string> out;
    std::string current;
    for (char c : reply) {
        if (c == '\n') {
            out.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current.push_back(c);
        }
    }
    out.push_back(current);
    return out;
}

// Each byte received comes back once, in order, at the start of the answer.
TEST(BoardMonitor, CrAtRestGivesExactlyTheReadyPrompt) {
    bench b;
    EXPECT_EQ(b.say("\r"), ready_prompt);
    EXPECT_EQ(b.say("\r"), ready_prompt);
    EXPECT_EQ(b.say("idioH\r"), "idioH\r\n>\x03");
    EXPECT_EQ(b.mon.mode(), board::dialogue_mode::human);
}

// A command script step by step: the bytes sent, and what the answer must hold.
struct dialogue_case {
    const char* what;
    std::vector<std::string> sent;      // one exchange each
    std::string expected_last;          // a text the last answer holds
    std::string expected_last_end;      // how the last answer ends
};

class BoardDialogue : public testing::TestWithParam<dialogue_case> {};

TEST_P(BoardDialogue, AnswersEachStepWithAPromptEndingInEtx) {
    bench b;
    b.poke(0x400, {0x70, 0x00, 0x4E, 0x71, 0x4E, 0x4F, 0x12, 0x34});
    const dialogue_case& c = GetParam();
    std::string answer;
    for (const std::string& s : c.sent) {
        answer = b.say(s);
        ASSERT_FALSE(answer.empty()) << s;
        EXPECT_EQ(answer.back(), '\x03') << "after " << s;
        // The echo: the bytes sent (ETX and flow control aside) open the answer.
        EXPECT_EQ(answer.substr(0, s.size()), s) << "after " << s;
    }
    EXPECT_NE(answer.find(c.expected_last), std::string::npos) << answer;
    EXPECT_TRUE(answer.ends_with(c.expected_last_end)) << answer;
}

const dialogue_case dialogue_cases[] = {
    {"registers", {"r\r"}, "\r\n#M00#", ready_prompt.data()},
    {"modify register", {"R\r", "d3\r", "1234abcd\r"}, "", ready_prompt.data()},
    {"modify bad register", {"R\r", "a8\r"}, "\r\n#E14#", ready_prompt.data()},
    {"reset registers", {"ri\r"}, "", ready_prompt.data()},
    {"dump", {"d\r", "400\r", "\r"}, "000400  70 00 4E 71", ready_prompt.data()},
    {"dump unmapped", {"d\r", "100000\r", "\r"}, "\r\n#E01# #C00#\r\n00100000\r\n----\r\n", ready_prompt.data()},
    {"compare equal", {"c\r", "400\r", "401\r", "400\r"}, "#M07#", ready_prompt.data()},
    {"compare differs", {"c\r", "400\r", "401\r", "402\r"}, "\r\n#M06# 000400 70  000402 4E", ready_prompt.data()},
    {"find", {"f\r", "400\r", "4ff\r", "4e\r", "71\r", "\r"}, "\r\n#M08# 000402", ready_prompt.data()},
    {"find unmapped", {"f\r", "fff0\r", "10010\r", "12\r", "\r"}, "\r\n#E01# #C00#\r\n00010000", ready_prompt.data()},
    {"find nothing", {"f\r", "400\r", "4ff\r", "99\r", "\r"}, "\r\n#M09#", ready_prompt.data()},
    {"checksum", {"k\r", "400\r", "401\r"}, "\r\n0070\r\n", ready_prompt.data()},
    {"fill", {"i\r", "500\r", "50f\r", "aa\r"}, "", ready_prompt.data()},
    {"fill unmapped", {"i\r", "fff0\r", "10010\r", "aa\r"}, "#C01#\r\n00010000", ready_prompt.data()},
    {"bytes", {"s\r", "400\r", "\r", "77\r"}, "000402  4E  ", "\x03"},
    {"bytes dot ends", {"s\r", "400\r", "."}, ".\r\n>", ready_prompt.data()},
    {"insert", {"n\r", "400\r", "11\r", "\r"}, "", ready_prompt.data()},
    {"copy", {"p\r", "400\r", "407\r", "500\r"}, "", ready_prompt.data()},
    {"move", {"m\r", "400\r", "407\r", "500\r"}, "", ready_prompt.data()},
    {"assemble", {"a\r", "600\r", "NOP\r"}, "4E71\r\n000602  ", "\x03"},
    {"assemble error", {"a\r", "600\r", "MOVE.Q D0\r"}, "\r\n#A", "\r\n000600  \x03"},
    {"assemble odd", {"a\r", "601\r"}, "\r\n#E02# #C01#\r\n00000601\r\n", ready_prompt.data()},
    {"disassemble", {"u\r", "400\r", "3\r"}, "000402  4E71", ready_prompt.data()},
    {"disassemble odd", {"u\r", "401\r"}, "\r\n#E02# #C00#\r\n00000401\r\n", ready_prompt.data()},
    {"breakpoint append", {"B\r", "402\r", "\r"}, "", ready_prompt.data()},
    {"breakpoint odd", {"B\r", "403\r"}, "\r\n#F07#", ready_prompt.data()},
    {"breakpoint list", {"b\r"}, "no breakpoints", ready_prompt.data()},
    {"breakpoint delete missing", {"br\r", "402\r"}, "\r\n#F01#", ready_prompt.data()},
    {"breakpoint clear", {"bi\r"}, "", ready_prompt.data()},
    {"trace upload empty", {"vt\r"}, "\r\n#F04#", ready_prompt.data()},
    {"state", {"e\r"}, "#M01#", ready_prompt.data()},
    {"time display", {"vh\r"}, "00:00:00", ready_prompt.data()},
    {"time set", {"sh\r", "12:30:05\r"}, "", ready_prompt.data()},
    {"time refused", {"sh\r", "25:00\r"}, "#M11#", "new time (hh:mm:ss): \x03"},
    {"time stop", {"pr\r"}, "", ready_prompt.data()},
    {"unknown command", {"zz\r"}, "\r\n#F06#", ready_prompt.data()},
    {"reset", {"reset\r", "\r"}, "", ready_prompt.data()},
    {"help", {"?\r"}, "disassemble", ready_prompt.data()},
    {"step by PC", {"t\r", "P"}, "\r\n#M00#", "steps (0 = end): \x03"},
    {"step count too large", {"t\r", "P", "10000\r"}, "\r\n#F06#", ready_prompt.data()},
    {"step ends", {"t\r", "P", "0\r"}, "", ready_prompt.data()},
    {"run to the monitor trap", {"g\r", "A", "400\r", "\r"}, "program ended", ready_prompt.data()},
    {"run no address cancels", {"G\r", "A", "\r"}, "", ready_prompt.data()},
};

INSTANTIATE_TEST_SUITE_P(Commands, BoardDialogue, testing::ValuesIn(dialogue_cases), test_support::name_from_what{});

// What the commands leave in the board.
TEST(BoardMonitor, MemoryCommandsChangeTheRam) {
    bench b;
    b.poke(0x400, {1, 2, 3, 4});
    b.say("i\r"), b.say("500\r"), b.say("503\r"), b.say("AA\r");
    EXPECT_EQ(b.byte(0x500), 0xAA);
    EXPECT_EQ(b.byte(0x503), 0xAA);
    EXPECT_EQ(b.byte(0x504), 0x00);
    b.say("s\r"), b.say("400\r"), b.say("\r"), b.say("77\r"), b.say(".");
    EXPECT_EQ(b.byte(0x400), 1);
    EXPECT_EQ(b.byte(0x401), 0x77);
    b.say("n\r"), b.say("400\r"), b.say("EE\r"), b.say("\r");
    EXPECT_EQ(b.byte(0x400), 0xEE);
    EXPECT_EQ(b.byte(0x401), 1);
    EXPECT_EQ(b.byte(0x402), 0x77);
    b.say("m\r"), b.say("400\r"), b.say("401\r"), b.say("600\r");
    EXPECT_EQ(b.byte(0x600), 0xEE);
    EXPECT_EQ(b.byte(0x601), 1);
    EXPECT_EQ(b.byte(0x400), 0);
    b.say("R\r"), b.say("a7\r"), b.say("1000\r");
    EXPECT_EQ(b.reg(machine::reg_ssp), 0x1000u);  // A7 is the SSP in supervisor mode
    b.say("R\r"), b.say("PC\r"), b.say("500\r");
    EXPECT_EQ(b.state.machine->registers.working_pc, 0x500u);
}

// Lines 2 to 6 after the marker line are the registers; Step's line 7 the instruction.
TEST(BoardMonitor, RegisterBlockLinesSitWhereTelmorReadsThem) {
    bench b;
    b.poke(0x400, {0x70, 0x05});
    std::string reply = b.say("r\r");
    std::vector<std::string> lines = lines_of(reply.substr(reply.find("\r\n#M00#")));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_TRUE(lines[1].starts_with("D0 00000000"));
    EXPECT_TRUE(lines[3].starts_with("A0 "));
    EXPECT_TRUE(lines[5].starts_with("PC 00000400  SR 2700"));
    EXPECT_EQ(lines[6], ">\x03");
    b.say("t\r");
    reply = b.say("P");
    lines = lines_of(reply.substr(reply.find("\r\n#M00#")));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_TRUE(lines[1].starts_with("D0 00000005"));
    EXPECT_TRUE(lines[6].starts_with("000400  7005")) << lines[6];
    EXPECT_NE(lines[6].find("MOVEQ"), std::string::npos);
}

// check_reply reads the address on the line after "#C0x#" and the opcode from 9
// characters after the address line's start, leading CR LF skipped.
TEST(BoardMonitor, AddressErrorOfARunCarriesAccessAddressAndOpcode) {
    bench b;
    // MOVE.W $401,D0 at 400, then the monitor trap.
    b.poke(0x400, {0x30, 0x38, 0x04, 0x01, 0x4E, 0x4F});
    b.say("g\r"), b.say("P");
    const std::string reply = b.say("\r");
    const std::size_t marker = reply.find("\r\n#E02#");
    ASSERT_NE(marker, std::string::npos) << reply;
    const std::string from_marker = reply.substr(marker + 2);
    EXPECT_GE(from_marker.find('\x03'), 27u);
    const std::size_t c = from_marker.find("#C00#");
    ASSERT_NE(c, std::string::npos) << from_marker;
    const std::size_t address_line = from_marker.find('\n', c) + 1;
    EXPECT_EQ(from_marker.substr(address_line, 8), "00000401");
    std::string_view after = std::string_view(from_marker).substr(address_line + 9);
    while (after.front() == '\r' || after.front() == '\n') after.remove_prefix(1);
    EXPECT_TRUE(after.starts_with("3038\r\n")) << from_marker;
    EXPECT_EQ(b.reg(machine::reg_pc), 0x400u);  // the PC shows the faulting instruction
}

// check_reply as wait_run_end uses it: the run's output read in bursts of 30 bytes,
// the last 30 characters of what came before kept in front of each; a bus or address
// error seen with fewer than 27 characters from its marker on is completed up to ETX.
// Wherever the bursts fall, the address and the opcode are found.
struct access_reading {
    bool seen = false;
    std::string access, address, opcode;
};

std::string line_at(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string out(text.substr(at, end - at));
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

access_reading read_run_end(std::string_view output, std::size_t first_burst) {
    std::string accumulated;
    std::size_t at = 0;
    std::size_t burst = first_burst;
    while (at < output.size()) {
        std::string chunk(output.substr(at, burst));
        at += chunk.size();
        burst = 30;
        if (accumulated.size() > 30) accumulated.erase(0, accumulated.size() - 30);
        accumulated += chunk;
        const std::size_t found = accumulated.find("\r\n#E");
        if (found == std::string::npos || accumulated.size() < found + 7 || accumulated[found + 6] != '#') continue;
        std::string reply = accumulated.substr(found + 2);
        if (reply.size() < 27) {
            const std::size_t etx = output.find('\x03', at);
            reply += output.substr(at, etx - at);
        }
        access_reading r;
        r.seen = true;
        std::size_t c = reply.find("#C00#");
        r.access = c != std::string::npos ? "read" : "write";
        if (c == std::string::npos) c = reply.find("#C01#");
        if (c == std::string::npos) return r;
        const std::size_t address_line = reply.find('\n', c);
        if (address_line == std::string::npos) return r;
        r.address = line_at(reply, address_line + 1);
        if (address_line + 1 + 9 <= reply.size()) r.opcode = line_at(reply, address_line + 1 + 9);
        return r;
    }
    return {};
}

TEST(BoardMonitor, AccessErrorOfARunIsReadWholeWhereverTheBurstsFall) {
    bench b;
    // MOVE.W $401,D0 at 400, then the monitor trap.
    b.poke(0x400, {0x30, 0x38, 0x04, 0x01, 0x4E, 0x4F});
    b.say("g\r"), b.say("P");
    const std::string output = b.say("s");
    for (std::size_t first = 1; first <= 30; ++first) {
        const access_reading r = read_run_end(output, first);
        ASSERT_TRUE(r.seen) << first;
        EXPECT_EQ(r.access, "read") << first;
        EXPECT_EQ(r.address, "00000401") << "first burst " << first << ": " << output;
        EXPECT_EQ(r.opcode, "3038") << "first burst " << first << ": " << output;
    }
}

TEST(BoardMonitor, WriteToUnmappedMemoryIsABusErrorWrite) {
    bench b;
    // MOVE.B D0,$100000 (absolute long), then the trap.
    b.poke(0x400, {0x13, 0xC0, 0x00, 0x10, 0x00, 0x00, 0x4E, 0x4F});
    b.say("g\r"), b.say("P");
    const std::string reply = b.say("\r");
    EXPECT_NE(reply.find("\r\nbus error on a write\r\n#E01# #C01#\r\n00100000\r\n13C0\r\n"), std::string::npos) << reply;
    EXPECT_TRUE(reply.ends_with(ready_prompt));
}

std::string record(std::uint32_t address, std::vector<std::uint8_t> bytes) {
    return machine::s2_record(address, bytes) + "\r\n";
}

// L after l gives the same bytes: the records sent in come back out.
TEST(BoardMonitor, S28SentInComesBackOutTheSame) {
    bench b;
    std::vector<std::uint8_t> first(16), second(4);
    for (std::size_t k = 0; k < 16; ++k) first[k] = static_cast<std::uint8_t>(0x30 + 7 * k);
    second = {0xAA, 0xBB, 0xCC, 0xDD};
    const std::string records = record(0x400, first) + record(0x410, second) + "S804000000FB\r\n";
    b.say("l\r");
    std::string answers;
    for (std::size_t at = 0; at < records.size();) {
        const std::size_t end = records.find('\n', at) + 1;
        answers += b.say(records.substr(at, end - at));
        at = end;
    }
    EXPECT_NE(answers.find("2 records, 20 bytes loaded"), std::string::npos) << answers;
    EXPECT_EQ(answers.find("#E"), std::string::npos);
    EXPECT_EQ(answers.find("#F"), std::string::npos);
    EXPECT_EQ(b.byte(0x400), 0x30);
    EXPECT_EQ(b.byte(0x413), 0xDD);
    EXPECT_EQ(b.say("\r"), ready_prompt);

    b.say("L\r"), b.say("400\r"), b.say("413\r");
    const std::string out = b.say("\r");
    const std::size_t stx = out.find('\x02');
    ASSERT_NE(stx, std::string::npos);
    EXPECT_EQ(out.substr(stx + 1), records + "\x03");
}

// A line feed alone ends a record as well; the closing CR ends a transfer without S8.
TEST(BoardMonitor, LoadTakesLineFeedsAndEndsAtAnEmptyLine) {
    bench b;
    b.say("l\r");
    std::string records = record(0x500, {1, 2, 3});
    records.erase(records.size() - 2, 1);  // LF only
    EXPECT_EQ(b.say(records), records);
    const std::string end = b.say("\r");
    EXPECT_NE(end.find("1 records, 3 bytes loaded, no end record"), std::string::npos) << end;
    EXPECT_TRUE(end.ends_with(ready_prompt));
    EXPECT_EQ(b.byte(0x502), 3);
}

TEST(BoardMonitor, ReceiveSendsRecordsOfSixteenBytesAndOnlyMappedOnes) {
    bench b;
    b.poke(0xFFF0, {1, 2, 3});
    b.say("L\r"), b.say("FFF0\r");
    EXPECT_NE(b.say("10010\r").find("16 bytes, CR to send: "), std::string::npos);
    const std::string out = b.say("\r");
    std::vector<std::uint8_t> bytes(16, 0);
    bytes[0] = 1, bytes[1] = 2, bytes[2] = 3;
    EXPECT_EQ(out, "\r\x02" + record(0xFFF0, bytes) + "S804000000FB\r\n\x03");
    // Nothing mapped: the S8 record alone, so that the receiving side is not left waiting.
    b.say("L\r"), b.say("100000\r"), b.say("100010\r");
    EXPECT_EQ(b.say("\r"), "\r\x02S804000000FB\r\n\x03");
}

// An S28 file that the board cannot take: each is a reception or bus error, and the
// board is back at its prompt.
TEST(BoardMonitor, BadRecordsEndTheTransferWithAnError) {
    std::string wrong_sum = record(0x400, {1, 2, 3});
    wrong_sum[wrong_sum.size() - 3] ^= 1;
    for (const std::string& bad : {wrong_sum, std::string("S2140004\r"), std::string("X1234\r"),
                                   record(0x100000, {1, 2}), std::string(700, 'S') + "\r"}) {
        bench b;
        b.say("l\r");
        const std::string answer = b.say(bad.substr(0, bad.find('\r') + 1));
        EXPECT_TRUE(answer.find("\r\n#E13#") != std::string::npos || answer.find("\r\n#E01#") != std::string::npos)
            << bad << " -> " << answer;
        EXPECT_TRUE(answer.ends_with(ready_prompt)) << answer;
        EXPECT_EQ(b.say("\r"), ready_prompt);
    }
}

// A program in an endless loop runs until ETX comes from the line.
TEST(BoardMonitor, EtxAbortsARunningProgram) {
    bench b;
    b.poke(0x400, {0x60, 0xFE});  // BRA.S *
    b.mon.receive("g\r");
    b.mon.receive("P");
    b.mon.receive("\r");
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(b.mon.work(1000));
    EXPECT_TRUE(b.mon.running());
    b.mon.take_output();
    b.mon.receive(std::string_view("\x03"));
    EXPECT_FALSE(b.mon.running());
    const std::string answer = b.mon.take_output();
    EXPECT_NE(answer.find("\r\n#M00#"), std::string::npos);
    EXPECT_NE(answer.find("\r\n#F05#"), std::string::npos);
    EXPECT_TRUE(answer.ends_with(ready_prompt));
    EXPECT_EQ(b.say("\r"), ready_prompt);
}

TEST(BoardMonitor, EtxAtRestOrInADialogueReturnsToThePrompt) {
    bench b;
    EXPECT_EQ(b.say("\x03"), ready_prompt);
    b.say("d\r");
    EXPECT_NE(b.say("\x03").find("#F05#"), std::string::npos);
    EXPECT_EQ(b.say("\r"), ready_prompt);
}

TEST(BoardMonitor, RunStopsAtABreakpointAfterItsCount) {
    bench b;
    // 400: ADDQ.L #1,D0; 402: BRA.S 400
    b.poke(0x400, {0x52, 0x80, 0x60, 0xFC});
    b.say("B\r"), b.say("402\r"), b.say("3\r");
    b.say("g\r"), b.say("P");
    const std::string answer = b.say("s");
    EXPECT_NE(answer.find("\r\n#F02# breakpoint found at 000402"), std::string::npos) << answer;
    EXPECT_EQ(b.reg(machine::reg_d0), 3u);
    EXPECT_EQ(b.reg(machine::reg_pc), 0x402u);
    // Without breakpoints the same program runs until ETX.
    b.say("g\r"), b.say("P");
    b.say("\r");
    EXPECT_TRUE(b.mon.running());
    b.say("\x03");
    EXPECT_FALSE(b.mon.running());
}

TEST(BoardMonitor, TraceRecordsAndUploads) {
    bench b;
    b.poke(0x400, {0x52, 0x80, 0x60, 0xFC});
    b.say("T\r"), b.say("\r");
    const std::string answer = b.say("P");
    EXPECT_NE(answer.find("\r\n#F03#"), std::string::npos) << answer;
    EXPECT_EQ(b.state.trace.entries.size(), board::trace_capacity);
    const std::string header = b.say("vt\r");
    EXPECT_NE(header.find("trace of 0100 instructions"), std::string::npos) << header;
    b.say("\r");
    const std::string text = b.say("\r");
    ASSERT_TRUE(text.starts_with("\r\n0001  000400  5280"));
    EXPECT_TRUE(text.ends_with("\r\n\x03"));
    EXPECT_EQ(text.find('>'), std::string::npos);
}

// The monitor's services: a program writes to the line and reads from it.
TEST(BoardMonitor, ProgramTalksToTheLineThroughTrapFifteen) {
    bench b;
    // MOVEQ #2,D0; TRAP #15 (get D1); MOVEQ #1,D0; TRAP #15 (put D1); MOVEQ #0,D0; TRAP #15
    b.poke(0x400, {0x70, 0x02, 0x4E, 0x4F, 0x70, 0x01, 0x4E, 0x4F, 0x70, 0x00, 0x4E, 0x4F});
    b.say("g\r"), b.say("P");
    b.say("\r");
    EXPECT_FALSE(b.mon.running());  // waiting for a byte
    const std::string answer = b.say("x");
    EXPECT_TRUE(answer.starts_with("xx")) << answer;  // the echo, then the program's own
    EXPECT_NE(answer.find("program ended"), std::string::npos);
}

TEST(BoardMonitor, TheBoardsProcessorIgnoresTheUpperAddressByte) {
    // A real MC68000 has a 24-bit bus: FF000500 is 000500, where the system's own
    // rules would refuse the address.
    bench b;
    // MOVEA.L #$FF000500,A0; MOVE.B #$5A,(A0); MOVEQ #0,D0; TRAP #15
    b.poke(0x400, {0x20, 0x7C, 0xFF, 0x00, 0x05, 0x00, 0x10, 0xBC, 0x00, 0x5A, 0x70, 0x00, 0x4E, 0x4F});
    b.say("g\r"), b.say("P");
    const std::string answer = b.say("\r");
    EXPECT_NE(answer.find("program ended"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("#E01#"), std::string::npos) << answer;
    EXPECT_EQ(b.byte(0x500), 0x5A);
}

// A human at a terminal: backspace rubs out; data blocks are followed by the prompt.
TEST(BoardMonitor, HumanModeRubsOutAndPromptsAfterBlocks) {
    bench b;
    b.say("idioH\r");
    EXPECT_EQ(b.say("x\b"), "x\b \b");
    EXPECT_NE(b.say("r\r").find("#M00#"), std::string::npos);
    b.say("L\r"), b.say("400\r"), b.say("401\r");
    EXPECT_TRUE(b.say("\r").ends_with("\x03\r\n>\x03"));
}

TEST(BoardMonitor, TimeIsSetShownAndStopped) {
    bench b;
    b.say("sh\r"), b.say("10:20:30\r");
    b.now += 5000;
    EXPECT_NE(b.say("vh\r").find("10:20:35"), std::string::npos);
    b.say("pr\r");
    b.now += 5000;
    EXPECT_NE(b.say("vh\r").find("10:20:35"), std::string::npos);
}

TEST(BoardMonitor, XoffHoldsTheOutputWithoutAnEcho) {
    bench b;
    EXPECT_EQ(b.say("\x13"), "");
    EXPECT_TRUE(b.mon.output_held());
    EXPECT_EQ(b.say("\x11"), "");
    EXPECT_FALSE(b.mon.output_held());
}

}  // namespace

namespace {

// Random bytes, weighted towards the command letters, digits and line ends: whatever
// came before, ETX and a CR bring back exactly the ready prompt.
TEST(BoardMonitor, ArbitraryBytesAlwaysLeaveAWayBackToThePrompt) {
    constexpr std::string_view alphabet = "rRidcfkispmnaugGtTvBblLeshpr0123456789ABCDEFabcdef.:# \r\r\r\n\b\x7F\x13\x11";
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 60; ++round) {
        bench b;
        b.poke(0x400, {0x52, 0x80, 0x60, 0xFC});
        for (int k = 0; k < 1500; ++k) {
            const std::uint32_t r = next();
            const auto byte = static_cast<std::uint8_t>(r % 4 == 0 ? (r >> 4) & 0xFF : alphabet[(r >> 4) % alphabet.size()]);
            if (byte == board::etx) continue;
            b.mon.receive(byte);
            b.mon.work(50);
            if (b.mon.output().size() > 100000) b.mon.take_output();
        }
        b.say("\x11\x03");
        EXPECT_EQ(b.say("\r"), ready_prompt) << "round " << round;
    }
}

}  // namespace
