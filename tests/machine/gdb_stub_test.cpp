// simrun -g: the packet layer of the GDB remote serial protocol (framing, checksums,
// escapes, bad and oversized packets), the stub's commands on a machine, the stops of
// the machine's exceptions, and the socket: loopback only, one client, the interrupt byte.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simulator/machine/machine_state.h"
#include "simulator/machine/s28_file.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"
#include "tools/simrun/gdb_stub.h"
#include "tools/simrun/rsp_packets.h"
#include "tools/simrun/session.h"

// Tests the stub from the inside out: byte strings go through rsp_reader, bare packets go straight
// to a gdb_stub on a machine in this process, and last a spawned simrun is spoken to over TCP. In
// the middle layer load() must come before ask(), because it parses the options, prepares the
// machine and creates the stub that ask() calls. In the socket layer the simrun_gdb_process must
// be built before connect_to, because the port is known only once the child has printed it. Both
// layers run programs built by s28_of, so their starting PC and stack pointer come from the reset
// vectors it writes.
extern char** environ;

namespace tools {
namespace {

// ---------------------------------------------------------------- packet layer

// The events of a byte stream, one word each: "packet:DATA", "ack", "nack",
// "interrupt", "bad", "oversized".
std::string events_of(std::string_view bytes, std::size_t limit = rsp_packet_limit) {
    // One event object serves the whole stream. Its data is read only for a packet, so whatever it
    // holds after another kind of event does not matter.
    rsp_reader reader(limit);
    rsp_event event;
    std::string words;
    for (const char c : bytes) {
        // A byte that completes nothing adds no word. That is how ignored noise, and a packet cut
        // off by a new dollar, leave no trace in the result.
        if (!reader.feed(static_cast<std::uint8_t>(c), event)) continue;
        if (!words.empty()) words += ' ';
        switch (event.what) {
        case rsp_event::kind::packet: words += "packet:" + event.data; break;
        case rsp_event::kind::ack: words += "ack"; break;
        case rsp_event::kind::nack: words += "nack"; break;
        case rsp_event::kind::interrupt: words += "interrupt"; break;
        case rsp_event::kind::bad_checksum: words += "bad"; break;
        case rsp_event::kind::oversized: words += "oversized"; break;
        }
    }
    return words;
}

// The limit comes last so that a case can leave it out and get the real one; the two cases about
// size set 16 to keep their streams short.
struct reader_case {
    const char* what;
    std::string bytes;
    std::string events;
    std::size_t limit = rsp_packet_limit;
};

class rsp_reader_test : public ::testing::TestWithParam<reader_case> {};

TEST_P(rsp_reader_test, EventsOfTheStream) {
    EXPECT_EQ(events_of(GetParam().bytes, GetParam().limit), GetParam().events);
}

// The checksum is the sum of the bytes modulo 256: "qC" is 71 + 43 = B4 in hex. An escaped byte is
// sent as a closing brace and then the byte XOR 20 hex, so 5D gives back 7D, the brace itself, and
// 03 gives back 23, the hash. The 20 bytes against a limit of 16 give one event: the wrong
// checksum after them is not reported as well.
INSTANTIATE_TEST_SUITE_P(
    streams, rsp_reader_test,
    ::testing::Values(
        reader_case{"a packet", "$g#67", "packet:g"},
        reader_case{"upper-case checksum digits", "$qC#B4", "packet:qC"},
        reader_case{"the empty packet", "$#00", "packet:"},
        reader_case{"acks, nacks and the interrupt byte", "+-\x03", "ack nack interrupt"},
        reader_case{"a wrong checksum", "$g#68", "bad"},
        reader_case{"a checksum that is not hex", "$g#zz", "bad"},
        reader_case{"noise between packets is ignored", "xyz\r\n$g#67 ", "packet:g"},
        reader_case{"a dollar inside a packet starts a new one", "$m1,$g#67", "packet:g"},
        reader_case{"an escape undone, the sum over the bytes sent", rsp_frame("X0,1:}\x5d"), "packet:X0,1:}"},
        reader_case{"an escaped hash does not end the packet", rsp_frame("a}\x03"), "packet:a#"},
        reader_case{"an oversized packet, then a good one", "$" + std::string(20, 'x') + "#00$g#67",
                    "oversized packet:g", 16},
        reader_case{"a packet of exactly the limit", rsp_frame(std::string(16, '0')), "packet:" + std::string(16, '0'), 16},
        reader_case{"interrupt and ack inside a packet are data", rsp_frame("g\x03+"), "packet:g\x03+"}),
    test_support::name_from_what{});

TEST(rsp_packets_test, FrameAndEscapes) {
    EXPECT_EQ(rsp_frame("g"), "$g#67");
    EXPECT_EQ(rsp_frame(""), "$#00");
    EXPECT_EQ(rsp_frame("OK"), "$OK#9a");
    // The expected text is split into several literals because a hex escape takes as many hex
    // digits as follow: "\x03b" would be read as one character, not as 03 and then the letter b.
    EXPECT_EQ(rsp_escape_binary("a#b$c}d*e"), "a}\x03" "b}\x04" "c}\x5d" "d}\x0a" "e");
    // Framed, escaped data read back is the data.
    const std::string data = "l<x>#$}*</x>";
    // The data holds all four characters that need escaping, so a character escaped on one side
    // but not restored on the other would show here.
    EXPECT_EQ(events_of(rsp_frame(rsp_escape_binary(data))), "packet:" + data);
}

TEST(rsp_packets_test, HexNumbersAndBytes) {
    std::uint32_t v = 0;
    EXPECT_TRUE(rsp_parse_hex("25008", v));
    EXPECT_EQ(v, 0x25008u);
    // The largest value that fits in 32 bits. The nine digits refused below are one more than
    // this, so overflow is an error and does not wrap to 0.
    EXPECT_TRUE(rsp_parse_hex("FFFFFFFF", v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    EXPECT_FALSE(rsp_parse_hex("", v));
    EXPECT_FALSE(rsp_parse_hex("100000000", v));
    EXPECT_FALSE(rsp_parse_hex("12x", v));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(rsp_hex_bytes("0aFF", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x0A, 0xFF}));
    // Bytes need two digits each: an odd count is refused, and so is a pair with one bad digit.
    EXPECT_FALSE(rsp_hex_bytes("0", bytes));
    EXPECT_FALSE(rsp_hex_bytes("0g", bytes));
    // A length of 0 gives an empty string, whatever the failed calls above left in the vector.
    EXPECT_EQ(rsp_hex(bytes.data(), 0), "");
}

TEST(rsp_packets_test, EveryByteValueNeverCrashesTheReader) {
    // Every byte in every state of the reader: it keeps answering, and a good packet still comes through.
    std::string stream;
    // The "$#}" that ends a round leaves the reader waiting for a second checksum digit, so the
    // next round begins in the middle of a packet. The run of bytes after the dollar in each round
    // is longer than the limit of 64, which brings in the oversized state too.
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) stream.push_back(static_cast<char>(b));
        stream += "$#}";
    }
    const std::string events = events_of(stream + "#00$g#67", 64);
    // Only the last 8 characters, the length of "packet:g", are compared; the events before them
    // may be of any kind and number.
    EXPECT_EQ(events.substr(events.size() - 8), "packet:g");
}

// ---------------------------------------------------------------- commands

// A program at 025000 in the default map, with the reset vectors: SSP 040000, PC 025000.
std::string s28_of(const std::vector<std::uint8_t>& code) {
    std::string text;
    const std::vector<std::uint8_t> vectors = {0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x50, 0x00};
    text += machine::s2_record(0, vectors) + "\r\n";
    // One record holds at most 16 bytes: 20 bytes of code would become 16 at 025000 and 4 at
    // 025010. Empty code gives no code record, just the vectors and the end record.
    for (std::size_t i = 0; i < code.size(); i += 16) {
        const std::size_t n = std::min<std::size_t>(16, code.size() - i);
        text += machine::s2_record(0x25000 + static_cast<std::uint32_t>(i),
                                   std::span<const std::uint8_t>(code.data() + i, n)) + "\r\n";
    }
    return text + std::string(machine::s8_record) + "\r\n";
}

// MOVEQ #5,D1 ; ADDQ.W #1,D1 ; TRAP #1 ; ADDQ.W #1,D1 ; ADDQ.W #1,D1 ; STOP #$2700
const std::vector<std::uint8_t> trap_program = {0x72, 0x05, 0x52, 0x41, 0x4E, 0x41, 0x52,
                                                0x41, 0x52, 0x41, 0x4E, 0x72, 0x27, 0x00};

class gdb_stub_test : public ::testing::Test {
protected:
    test_support::scratch_directory scratch{"gdb_stub_test_"};
    std::unique_ptr<machine::machine_state> machine = std::make_unique<machine::machine_state>();
    std::FILE* out = std::tmpfile();
    // Members are initialised in the order they are declared, so out and machine must stay above
    // host, which is built from both.
    simrun_host host{out, *machine};
    run_options options;
    // Empty until load() has run. Declared last, it is destroyed before the options, host and
    // machine it was built from.
    std::unique_ptr<gdb_stub> stub;

    ~gdb_stub_test() override { std::fclose(out); }

    void load(const std::vector<std::uint8_t>& code, std::vector<std::string> extra = {}) {
        scratch.write("prog.s28", s28_of(code));
        extra.push_back(scratch.file("prog.s28"));
        // These pointers lead into the strings of extra, so the file name is added before they are
        // taken: growing the vector afterwards could move the strings.
        std::vector<const char*> args;
        for (const std::string& a : extra) args.push_back(a.c_str());
        std::string error;
        ASSERT_TRUE(parse_arguments(args, options, error)) << error;
        ASSERT_TRUE(prepare_machine(options, *machine, host, error)) << error;
        stub = std::make_unique<gdb_stub>(options, *machine, host);
    }

    // Takes the content of a packet without dollar, hash or checksum, and with escapes already
    // undone. The action that handle() sets is dropped, so a test here sees the reply alone.
    std::string ask(std::string_view packet) {
        gdb_action next = gdb_action::serve;
        return stub->handle(packet, next);
    }
};

struct command_case {
    const char* what;
    std::string packet;
    std::string reply;
};

class gdb_command_test : public gdb_stub_test, public ::testing::WithParamInterface<command_case> {};

// Every case gets its own fixture and a freshly loaded machine, so a write in one case cannot
// change the reply in another.
TEST_P(gdb_command_test, Reply) {
    load(trap_program);
    EXPECT_EQ(ask(GetParam().packet), GetParam().reply);
}

// Register numbers are hex: 0 to 7 are D0 to D7, 8 to f are A0 to A7, 10 is SR and 11 is PC, so 12
// is the first one refused. In these cases E01 means memory that cannot be reached, E02 a
// malformed packet, E03 a value that does not fit, and E00 an unknown register or annex. An empty
// reply tells gdb that the packet is not supported. A read from 28ffe returns two of its four
// bytes because the block ends at 28fff.
INSTANTIATE_TEST_SUITE_P(
    packets, gdb_command_test,
    ::testing::Values(
        command_case{"why stopped", "?", "S05"},
        command_case{"registers: D0-D7, A0-A6, A7 by S, SR, PC",
                     "g", std::string(15 * 8, '0') + "00040000" + "00002700" + "00025000"},
        command_case{"one register: pc", "p11", "00025000"},
        command_case{"one register: sp", "pf", "00040000"},
        command_case{"a register gdb does not have", "p12", "E00"},
        command_case{"a register number that is not hex", "pz", "E02"},
        command_case{"memory", "m25000,4", "72055241"},
        command_case{"memory up to a gap: the bytes before it", "m28ffe,4", "0000"},
        command_case{"memory in a gap", "m24ffe,4", "E01"},
        command_case{"memory past 24 bits", "mffffffff,2", "E01"},
        command_case{"memory without a length", "m25000", "E02"},
        command_case{"memory with a bad address", "mxyz,2", "E02"},
        command_case{"write into a gap", "M24fff,2:0102", "E01"},
        command_case{"write with a bad hex byte", "M25100,1:0g", "E02"},
        command_case{"write of the wrong length", "M25100,2:01", "E02"},
        command_case{"register write, a bad value", "P0=12", "E02"},
        command_case{"SR that does not fit", "P10=00010000", "E03"},
        command_case{"PC past 24 bits", "P11=01000000", "E03"},
        command_case{"G too short", "G0000", "E02"},
        command_case{"a hardware breakpoint is not offered", "Z1,25008,2", ""},
        command_case{"a malformed breakpoint", "Z0,xyz", "E02"},
        command_case{"supported features", "qSupported:multiprocess+;swbreak+",
                     "PacketSize=4000;qXfer:features:read+;QStartNoAckMode+"},
        command_case{"the start of the target description", "qXfer:features:read:target.xml:0,5", "m<?xml"},
        command_case{"past the end of the target description", "qXfer:features:read:target.xml:ffff,10", "l"},
        command_case{"another annex", "qXfer:features:read:other.xml:0,10", "E00"},
        command_case{"an unknown packet", "vMustReplyEmpty", ""},
        command_case{"an unknown letter", "!", ""},
        command_case{"the empty packet", "", ""},
        command_case{"binary bytes of garbage", std::string("\xff\x00\x7f", 3), ""}),
    test_support::name_from_what{});

TEST_F(gdb_stub_test, TargetDescriptionReadInPiecesIsTheWhole) {
    load(trap_program);
    std::string whole;
    // The step of 100 must equal the length asked for in the packet, which is 64 in hex; otherwise
    // the pieces would overlap or leave holes.
    for (std::size_t offset = 0;; offset += 100) {
        char packet[64];
        std::snprintf(packet, sizeof packet, "qXfer:features:read:target.xml:%zx,64", offset);
        const std::string reply = ask(packet);
        ASSERT_FALSE(reply.empty());
        // The first character is not part of the text: m says that more follows, l that this is
        // the last piece.
        whole += reply.substr(1);
        if (reply[0] == 'l') break;
        ASSERT_EQ(reply[0], 'm');
    }
    EXPECT_EQ(whole, target_xml);
    EXPECT_NE(whole.find("org.gnu.gdb.m68k.core"), std::string::npos);
    EXPECT_EQ(whole.find("fp0"), std::string::npos);  // no floating-point registers
}

TEST_F(gdb_stub_test, RegistersAndMemoryWrittenAreRead) {
    load(trap_program);
    EXPECT_EQ(ask("P0=12345678"), "OK");
    EXPECT_EQ(ask("P10=00000000"), "OK");  // SR 0: user mode, A7 is the USP
    // With the supervisor bit now clear, register f reaches the user stack pointer. The supervisor
    // one must keep the 40000 it got from the reset vector.
    EXPECT_EQ(ask("Pf=00001230"), "OK");
    EXPECT_EQ(machine->registers.slot[machine::reg_usp], 0x1230u);
    EXPECT_EQ(machine->registers.slot[machine::reg_ssp], 0x40000u);
    EXPECT_EQ(ask("p0"), "12345678");
    EXPECT_EQ(ask("P11=00025002"), "OK");
    EXPECT_EQ(machine->registers.working_pc, 0x25002u);
    std::string g = ask("g");
    // Each register takes 8 digits, so D1 starts at digit 8. The other registers go back as they
    // were read, including the SR of 0 written above.
    g.replace(8, 8, "cafef00d");  // D1
    EXPECT_EQ(ask("G" + g), "OK");
    EXPECT_EQ(machine->registers.slot[1], 0xCAFEF00Du);
    EXPECT_EQ(ask("M25100,3:a1b2c3"), "OK");
    EXPECT_EQ(ask("m25100,3"), "a1b2c3");
    EXPECT_EQ(ask("X25103,2:}*"), "OK");  // binary data: the reader has undone its escapes
    // The two raw bytes after the colon are 7D and 2A. They land right behind the three bytes
    // written by M.
    EXPECT_EQ(ask("m25103,2"), "7d2a");
    // The vector table is ROM: a monitor write still goes in, as voskar's memory editor's does.
    EXPECT_EQ(ask("M000100,1:ee"), "OK");
    EXPECT_EQ(ask("m100,1"), "ee");
}

TEST_F(gdb_stub_test, BreakpointsStepsAndTheTrapStop) {
    load(trap_program);
    EXPECT_EQ(ask("Z0,25008,2"), "OK");
    EXPECT_EQ(ask("m25008,2"), "5241");  // no byte of the program changed
    EXPECT_EQ(ask("c"), "S05");          // TRAP #1, reported only (exception processing off)
    // Two bytes past the TRAP at 25004: the stop is reported after the trap instruction, while a
    // breakpoint stops before its own instruction.
    EXPECT_EQ(ask("p11"), "00025006");
    EXPECT_EQ(ask("c"), "S05");          // the breakpoint
    EXPECT_EQ(ask("p11"), "00025008");
    EXPECT_EQ(ask("s"), "S05");
    EXPECT_EQ(ask("p11"), "0002500a");
    // MOVEQ loads 5, and the instructions at 25002, 25006 and 25008 have each added 1.
    EXPECT_EQ(ask("p1"), "00000008");
    EXPECT_EQ(ask("z0,25008,2"), "OK");
    EXPECT_EQ(ask("c"), "S11");  // STOP and nothing left to come
    EXPECT_EQ(ask("?"), "S11");
    EXPECT_EQ(ask("c"), "S11");  // and again, no hang
    const run_report report = stub->run_on();
    EXPECT_EQ(report.reason, end_reason::stopped);
    // MOVEQ, TRAP, STOP and three ADDQ. The continues asked for after the STOP have added nothing
    // to the count.
    EXPECT_EQ(report.instructions, 6u);
}

TEST_F(gdb_stub_test, ContinueFromABreakpointRunsItsInstruction) {
    load(trap_program);
    EXPECT_EQ(ask("Z0,25000,2"), "OK");
    EXPECT_EQ(ask("Z0,25002,2"), "OK");
    // The PC already stands on a breakpoint at 25000. Its instruction has to run before
    // breakpoints are looked at, or a continue would stop where it began and never get on.
    EXPECT_EQ(ask("c"), "S05");
    EXPECT_EQ(ask("p11"), "00025002");
    EXPECT_EQ(ask("c25000"), "S05");  // from another address
    EXPECT_EQ(ask("p11"), "00025002");
}

TEST_F(gdb_stub_test, BreakpointTableIsBounded) {
    load(trap_program);
    // The addresses are two bytes apart, so each one needs an entry of its own until the table is
    // full.
    for (std::size_t i = 0; i < gdb_stub::most_breakpoints; ++i) {
        char packet[32];
        std::snprintf(packet, sizeof packet, "Z0,%zx,2", 0x26000 + 2 * i);
        ASSERT_EQ(ask(packet), "OK");
    }
    EXPECT_EQ(ask("Z0,30000,2"), "E03");
    // Accepted though the table is full, because a breakpoint already set takes no new entry. gdb
    // may send the same Z0 twice.
    EXPECT_EQ(ask("Z0,26000,2"), "OK");  // one already there
}

TEST_F(gdb_stub_test, InstructionLimitStopsAContinue) {
    load({0x60, 0xFE}, {"-n", "5000"});  // BRA.S *
    // The number in an S reply is hex, so 18 is signal 24, gdb's SIGXCPU. The branch goes to
    // itself and would never end without the limit; once that is used up, a single step is refused
    // in the same way.
    EXPECT_EQ(ask("c"), "S18");
    EXPECT_EQ(ask("s"), "S18");
}

TEST_F(gdb_stub_test, InterruptAskedDuringAContinue) {
    load({0x60, 0xFE});
    int asked = 0;
    // Called while the continue runs. The third call answers yes, and the count of exactly 3 shows
    // that the stub does not ask again after that.
    stub->interrupted = [&asked] { return ++asked == 3; };
    EXPECT_EQ(ask("c"), "S02");
    EXPECT_EQ(asked, 3);
}

struct exception_case {
    const char* what;
    std::vector<std::uint8_t> code;
    std::vector<std::string> options;
    std::string reply;
    std::string pc;  // where the stop leaves the PC
};

class gdb_exception_test : public gdb_stub_test, public ::testing::WithParamInterface<exception_case> {};

TEST_P(gdb_exception_test, ReportedAsAStopAndTheRunGoesOn) {
    load(GetParam().code, GetParam().options);
    EXPECT_EQ(ask("c"), GetParam().reply);
    EXPECT_EQ(ask("p11"), GetParam().pc);
    // The run goes on after the stop: a step is taken or reported again, never a hang.
    const std::string next = ask("s");
    EXPECT_EQ(next[0], 'S');
}

// The signals follow gdb's own numbering: 04 is SIGILL, 05 SIGTRAP, 08 SIGFPE, 0a SIGBUS and 0b
// SIGSEGV. The two memory errors come from a 6-byte MOVE, hence 25006. The privilege case first
// clears SR with 4 bytes and then stops just after the opcode word of the second MOVE, at 25006
// again. With -x the PC is taken from the TRAP 1 vector, which the program does not set, so it
// reads 0.
INSTANTIATE_TEST_SUITE_P(
    exceptions, gdb_exception_test,
    ::testing::Values(
        exception_case{"TRAP 1", {0x4E, 0x41}, {}, "S05", "00025002"},
        exception_case{"ILLEGAL", {0x4A, 0xFC}, {}, "S04", "00025002"},
        exception_case{"line 1010", {0xA0, 0x00}, {}, "S04", "00025002"},
        exception_case{"division by zero", {0x70, 0x00, 0x82, 0xC0}, {}, "S08", "00025004"},
        exception_case{"address error: a word at an odd address",
                       {0x30, 0x39, 0x00, 0x02, 0x50, 0x01}, {}, "S0a", "00025006"},
        exception_case{"bus error: a read in no block", {0x30, 0x39, 0x00, 0x03, 0x00, 0x00}, {}, "S0b",
                       "00025006"},
        exception_case{"privilege violation in user mode", {0x46, 0xFC, 0x00, 0x00, 0x46, 0xFC, 0x27, 0x00},
                       {}, "S04", "00025006"},
        exception_case{"STOP with nothing to come", {0x4E, 0x72, 0x27, 0x00}, {}, "S11", "00025004"},
        exception_case{"TRAP 1 with exception processing: at the handler's vector", {0x4E, 0x41}, {"-x"},
                       "S05", "00000000"}),
    test_support::name_from_what{});

// ---------------------------------------------------------------- command line

TEST(gdb_port_test, TakenOutOfTheArguments) {
    std::vector<const char*> rest;
    std::optional<std::uint16_t> port;
    std::string error;
    // The first -g is the value of -n and has to stay in the arguments. Only the second one, with
    // 1234 after it, is taken out.
    const std::vector<const char*> a = {"-n", "-g", "-g", "1234", "prog.s28"};
    ASSERT_TRUE(take_gdb_port(a, rest, port, error));
    EXPECT_EQ(port, 1234);
    EXPECT_EQ(rest, (std::vector<const char*>{"-n", "-g", "prog.s28"}));
    // The value may also be joined to the option. Port 0 is valid and differs from no port at all,
    // which is why the result is an optional.
    const std::vector<const char*> b = {"-g0", "prog.s28"};
    ASSERT_TRUE(take_gdb_port(b, rest, port, error));
    EXPECT_EQ(port, 0);
    // port and rest still hold the results of the call before; without a -g the port must be
    // emptied, not left at 0.
    const std::vector<const char*> none = {"prog.s28"};
    ASSERT_TRUE(take_gdb_port(none, rest, port, error));
    EXPECT_FALSE(port);
    // 65536 is one more than a 16-bit port can hold.
    for (const char* bad : {"65536", "x", "-1", ""}) {
        const std::vector<const char*> c = {"-g", bad};
        EXPECT_FALSE(take_gdb_port(c, rest, port, error)) << bad;
    }
    const std::vector<const char*> d = {"-g"};
    EXPECT_FALSE(take_gdb_port(d, rest, port, error));
}

// ---------------------------------------------------------------- socket

TEST(gdb_socket_test, ListenerIsBoundToTheLoopbackAddressOnly) {
    std::string error;
    const int fd = open_gdb_listener(0, error);
    ASSERT_GE(fd, 0) << error;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size), 0);
    EXPECT_EQ(bound.sin_family, AF_INET);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so the number read back must be a real one.
    EXPECT_NE(ntohs(bound.sin_port), 0);
    ::close(fd);
}

// simrun -g 0 on a program, its port read from its standard error.
class simrun_gdb_process {
public:
    simrun_gdb_process(const std::string& s28, const std::string& out_file, std::vector<std::string> extra = {}) {
        int err_pipe[2];
        if (::pipe(err_pipe) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The actions run in the child in the order they were added: its standard error becomes
        // the write end of the pipe, then it closes the read end, which only the parent uses.
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
        std::vector<std::string> words = {M68K_BIN_DIR "/simrun", "-g", "0"};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(s28);
        // argv points into the strings of words, which must stay unchanged until the spawn has
        // returned. The null pointer marks the end of the list.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(err_pipe[1]);
        // Waits for the first line, one byte at a time. The parent has closed its own copy of the
        // write end, so if the child dies without printing a line the read returns 0 and the loop
        // ends.
        std::string line;
        char c = 0;
        while (line.find('\n') == std::string::npos && ::read(err_pipe[0], &c, 1) == 1) line.push_back(c);
        ::close(err_pipe[0]);
        // The port follows the last colon, and atoi stops at the newline. If the pipe, the spawn
        // or the line fails, port_ stays 0, which the tests check before they connect.
        const std::size_t colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~simrun_gdb_process() {
        // A test that ends early leaves the child running, so it is killed and reaped here. The
        // check on pid_ matters: kill with -1 would signal every process the user may signal.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    // The exit status once it ends.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // From here on the pid may be given to another process, so the destructor must not kill
        // it.
        waited_ = true;
        // A child ended by a signal has no exit status and gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool waited_ = false;
};

// A client connection to 127.0.0.1:port; -1 when refused.
int connect_to(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// MSG_NOSIGNAL turns a write to a closed connection into a failed assertion; without it SIGPIPE
// would end the whole test program.
void send_text(int fd, std::string_view text) { ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }

// Reads until the text read ends with a whole packet (or with an ack only, when ack_only).
std::string read_reply(int fd, bool ack_only = false) {
    std::string text;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1) {
        text.push_back(c);
        if (ack_only && (c == '+' || c == '-') && text.size() == 1) return text;
        const std::size_t hash = text.rfind('#');
        // A packet is whole two digits after its hash: in "$OK#9a" the hash is at 3 and the size
        // is 6. An ack that came first stays in the text, so callers compare with "+" and the
        // frame. Reading single bytes leaves anything after the packet for the next call.
        if (hash != std::string::npos && text.size() == hash + 3 && text.find('$') != std::string::npos) return text;
    }
    return text;
}

class gdb_socket_session_test : public ::testing::Test {
protected:
    test_support::scratch_directory scratch{"gdb_socket_test_"};
    std::string program(const std::vector<std::uint8_t>& code) {
        scratch.write("prog.s28", s28_of(code));
        return scratch.file("prog.s28");
    }
};

TEST_F(gdb_socket_session_test, BadPacketsAreNackedAndASecondClientIsRefused) {
    simrun_gdb_process simrun(program(trap_program), scratch.file("out.txt"));
    ASSERT_GT(simrun.port(), 0);
    const int fd = connect_to(simrun.port());
    ASSERT_GE(fd, 0);
    // The sum of "g" is 67, so 00 is wrong and the packet has to be asked for again.
    send_text(fd, "$g#00");
    EXPECT_EQ(read_reply(fd, true), "-");
    send_text(fd, "$" + std::string(rsp_packet_limit + 10, 'm') + "#00");
    EXPECT_EQ(read_reply(fd, true), "-");
    send_text(fd, "junk" + rsp_frame("m25000,2"));
    // One ack, for the packet; the junk before it gets no answer. The two packets refused above
    // have not ended the connection.
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame("7205"));
    EXPECT_EQ(connect_to(simrun.port()), -1);  // the first client is served: a second is refused
    send_text(fd, "-");  // asks for the last reply again
    EXPECT_EQ(read_reply(fd), rsp_frame("7205"));
    send_text(fd, "+" + rsp_frame("vUnknownPacket"));
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame(""));
    send_text(fd, rsp_frame("QStartNoAckMode"));
    // The packet that turns acks off is still acknowledged itself; the change shows from the next
    // one on.
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame("OK"));
    send_text(fd, "+" + rsp_frame("p11"));
    EXPECT_EQ(read_reply(fd), rsp_frame("00025000"));  // no acks any more
    send_text(fd, rsp_frame("k"));
    char c = 0;
    EXPECT_EQ(::recv(fd, &c, 1, 0), 0);  // k has no reply: the connection ends
    ::close(fd);
    EXPECT_EQ(simrun.wait(), exit_status::ended);
}

TEST_F(gdb_socket_session_test, InterruptByteStopsAContinue) {
    // 025000 BRA.S * ; STOP #$2700. The limit is far off: only the interrupt byte ends the loop.
    simrun_gdb_process simrun(program({0x60, 0xFE, 0x4E, 0x72, 0x27, 0x00}), scratch.file("out.txt"),
                              {"-n", "10000000000000"});
    ASSERT_GT(simrun.port(), 0);
    const int fd = connect_to(simrun.port());
    ASSERT_GE(fd, 0);
    send_text(fd, rsp_frame("c"));
    // Only the ack can be waited for here: the loop does not end by itself, so there is no stop
    // reply yet.
    EXPECT_EQ(read_reply(fd, true), "+");
    send_text(fd, "\x03");
    // The interrupt byte is not a packet and gets no ack, so the stop reply comes without a
    // leading plus.
    EXPECT_EQ(read_reply(fd), rsp_frame("S02"));
    send_text(fd, "+" + rsp_frame("p11"));
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame("00025000"));
    send_text(fd, rsp_frame("P11=00025002"));  // out of the loop, onto the STOP
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame("OK"));
    send_text(fd, "+" + rsp_frame("D"));
    EXPECT_EQ(read_reply(fd), "+" + rsp_frame("OK"));
    ::close(fd);
    // Detached, the run goes on to its end: the STOP.
    EXPECT_EQ(simrun.wait(), exit_status::ended);
    EXPECT_NE(test_support::read_file(scratch.file("out.txt")).find("end stopped"), std::string::npos);
}

TEST_F(gdb_socket_session_test, ClientGoneMidPacketEndsTheSession) {
    simrun_gdb_process simrun(program(trap_program), scratch.file("out.txt"));
    ASSERT_GT(simrun.port(), 0);
    const int fd = connect_to(simrun.port());
    ASSERT_GE(fd, 0);
    send_text(fd, "$m25000,");
    ::close(fd);
    // The packet never got its hash. The closed connection must end the wait for the rest of it,
    // or this call would not return.
    EXPECT_EQ(simrun.wait(), exit_status::ended);
}

}  // namespace
}  // namespace tools
