// simrun: options, state files, ports, requests, trace, the report, and the
// benchmark program's results.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/machine/machine_state.h"
#include "simulator/machine/s28_file.h"
#include "tests/support/scratch_files.h"
#include "tools/simrun/session.h"

extern char** environ;

namespace tools {
namespace {

namespace fs = std::filesystem;

class simrun_test : public ::testing::Test {
protected:
    test_support::scratch_directory scratch{"simrun_test_"};
    const fs::path dir = scratch.path();

    // Writes a file of the test's folder; its full path.
    std::string write_file(const std::string& name, const std::string& text) {
        scratch.write(name, text);
        return scratch.file(name);
    }

    // Parses the arguments, prepares and runs the machine, returns the report text.
    std::string run(const std::vector<std::string>& words, bool expect_ok = true) {
        std::vector<const char*> args;
        for (const std::string& w : words) args.push_back(w.c_str());
        run_options options;
        std::string error;
        if (!parse_arguments(args, options, error)) {
            EXPECT_FALSE(expect_ok) << error;
            return "error: " + error;
        }
        auto machine = std::make_unique<machine::machine_state>(machine::machine_settings{.mode = options.mode});
        std::FILE* out = std::tmpfile();
        simrun_host host(out, *machine);
        if (!prepare_machine(options, *machine, host, error)) {
            EXPECT_FALSE(expect_ok) << error;
            std::fclose(out);
            return "error: " + error;
        }
        const run_report report = run_machine(options, *machine, host);
        host.trace_file.reset();
        print_report(out, options, *machine, report);
        std::rewind(out);
        std::string text;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
        std::fclose(out);
        return text;
    }

    // A program as an S28 file, through the memory module's own writer.
    std::string program(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        std::string text = s2_record_lines(address, bytes);
        return write_file("prog.s28", text);
    }

    static std::string s2_record_lines(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); i += 16) {
            const std::size_t n = std::min<std::size_t>(16, bytes.size() - i);
            text += machine::s2_record(address + static_cast<std::uint32_t>(i),
                                       std::span<const std::uint8_t>(bytes.data() + i, n));
            text += "\r\n";
        }
        text += std::string(machine::s8_record) + "\r\n";
        return text;
    }
};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST_F(simrun_test, PortsRequestsAndReport) {
    // 001000 MOVE.B $060000,D0 ; MOVE.B D0,$060001 ; MOVE.B $060000,D1 ; ADD.B D1,D0 ;
    //        MOVE.B D0,$060001 ; STOP #$2000
    const std::string prog = program(0x1000, {0x10, 0x39, 0x00, 0x06, 0x00, 0x00,   // MOVE.B $60000,D0
                                              0x13, 0xC0, 0x00, 0x06, 0x00, 0x01,   // MOVE.B D0,$60001
                                              0x12, 0x39, 0x00, 0x06, 0x00, 0x00,   // MOVE.B $60000,D1
                                              0xD0, 0x01,                           // ADD.B D1,D0
                                              0x13, 0xC0, 0x00, 0x06, 0x00, 0x01,   // MOVE.B D0,$60001
                                              0x4E, 0x72, 0x20, 0x00});             // STOP #$2000
    const std::string state = write_file("s.txt",
                                         "* a state file\n"
                                         "PC 1000\nSR=2700\nD7 DEADBEEF\n"
                                         "block PROG 001000 100 RAM\n"
                                         "block VECT 000000 400 RAM\n"
                                         "block STACK 007000 1000 RAM\n"
                                         "block IO 060000 10 RAM\n"
                                         "port 060000 IN 21 12\n"
                                         "port 060001 OUT\n");
    const std::string trace = (dir / "RUN.TRC").string();
    const std::string out = run({"-s", state, "-t", trace, "-d", "1000:1003", prog});
    EXPECT_TRUE(contains(out, "out 060001 21\nout 060001 33\n")) << out;
    EXPECT_TRUE(contains(out, "D0=00000033 D1=00000012")) << out;
    EXPECT_TRUE(contains(out, "D7=DEADBEEF")) << out;
    EXPECT_TRUE(contains(out, "instructions 6\n")) << out;
    EXPECT_TRUE(contains(out, "end stopped\n")) << out;
    EXPECT_TRUE(contains(out, "status 0 ZERO ERROR !\n")) << out;
    EXPECT_TRUE(contains(out, "memory 001000 10 39 00 06\n")) << out;
    std::ifstream in(trace, std::ios::binary);
    std::stringstream t;
    t << in.rdbuf();
    EXPECT_TRUE(contains(t.str(), "001000 MOVE.B $60000,D0\r\n")) << t.str();
    EXPECT_TRUE(contains(t.str(), "*** The value $21 has been written into port $60001")) << t.str();
}

TEST_F(simrun_test, InterruptAtACountEndsTheStop) {
    // 001000 STOP #$2000; the level-5 handler at 001100: MOVEQ #5,D5 then STOP #$2700.
    std::vector<std::uint8_t> image(0x110, 0x00);
    const std::vector<std::uint8_t> stop = {0x4E, 0x72, 0x20, 0x00};
    std::copy(stop.begin(), stop.end(), image.begin());
    const std::vector<std::uint8_t> handler = {0x7A, 0x05, 0x4E, 0x72, 0x27, 0x00};
    std::copy(handler.begin(), handler.end(), image.begin() + 0x100);
    const std::string prog = program(0x1000, image);
    const std::string state = write_file("s.txt",
                                         "block VECT 000000 400 RAM\nblock PROG 001000 200 RAM\n"
                                         "block STACK 007000 1000 RAM\n"
                                         "set 000074 00001100\n"  // autovector of level 5
                                         "SSP 8000\nPC 1000\nSR 2000\n");
    const std::string out = run({"-s", state, "-x", "-i", "10:5", prog});
    EXPECT_TRUE(contains(out, "D5=00000005")) << out;
    EXPECT_TRUE(contains(out, "SR=2700")) << out;
    EXPECT_TRUE(contains(out, "end stopped\n")) << out;
}

TEST_F(simrun_test, EndAddressLimitAndReset) {
    // 001000 NOP ; NOP ; BRA.S *
    const std::string prog = program(0x1000, {0x4E, 0x71, 0x4E, 0x71, 0x60, 0xFE});
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    EXPECT_TRUE(contains(run({"-s", state, "-e", "1001", prog}), "instructions 1\nend end address\n"));
    EXPECT_TRUE(contains(run({"-s", state, "-n", "50", prog}), "instructions 50\nend limit\n"));
    const std::string reset = run({"-s", state, "-r", "3", "-a", "end", prog});
    EXPECT_TRUE(contains(reset, "message RESET !\n")) << reset;
    EXPECT_TRUE(contains(reset, "end ended\nstatus 79 ")) << reset;
}

// The same program in the two modes: MOVEM.L A0,-(A0) ; STOP #$2700 stores A0 - 4
// under the system's rules and A0 as it was with -H, as the MC68000 does.
TEST_F(simrun_test, HardwareExactIsAnOption) {
    const std::string prog = program(0x1000, {0x48, 0xE0, 0x00, 0x80, 0x4E, 0x72, 0x27, 0x00});
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\nA0 001080\n");
    const std::string rules = run({"-s", state, "-d", "107C:107F", prog});
    EXPECT_TRUE(contains(rules, "memory 00107C 00 00 10 7C\n")) << rules;
    for (const char* option : {"-H", "--hardware-exact"}) {
        const std::string exact = run({option, "-s", state, "-d", "107C:107F", prog});
        EXPECT_TRUE(contains(exact, "memory 00107C 00 00 10 80\n")) << option << "\n" << exact;
    }
}

TEST_F(simrun_test, UnreadablePcEndsTheRunAtOnce) {
    const std::string prog = program(0x1000, {0x4E, 0xF9, 0x00, 0x05, 0x00, 0x00});  // JMP $50000
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    const std::string out = run({"-s", state, prog});
    EXPECT_TRUE(contains(out, "message BUS_ERROR: Memory position does not exist\n")) << out;
    EXPECT_TRUE(contains(out, "instructions 2\nend stuck\nstatus 43 ")) << out;
}

TEST_F(simrun_test, DefaultMapAndTrapMessages) {
    // At 025000 in the default map: DIVU #0,D0 ; STOP #$2700 (exception processing off).
    const std::string prog = program(0x025000, {0x80, 0xFC, 0x00, 0x00, 0x4E, 0x72, 0x27, 0x00});
    const std::string state = write_file("s.txt", "PC 025000\nSR 2700\n");
    const std::string out = run({"-s", state, prog});
    EXPECT_TRUE(contains(out, "message TRAP: Zero divide error\n")) << out;
    EXPECT_TRUE(contains(out, "end stopped\n")) << out;
}

TEST_F(simrun_test, BadInputIsRefused) {
    const std::string prog = program(0x1000, {0x4E, 0x71});
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-n", "ten", prog}, "-n ten: a decimal count is wanted"},
        {{"-i", "5:9", prog}, "a level of 1 to 7"},
        {{"-z", prog}, "-z: unknown option"},
        {{"-p"}, "-p: a value is wanted"},
        {{}, "no S28 file and no state file"},
        {{"-s", write_file("bad.txt", "PC 1000\nD9 5\n"), prog}, "line 2: unknown statement 'D9'"},
        {{"-s", write_file("overlap.txt", "block A 1000 100 RAM\nblock B 1080 100 RAM\n"), prog},
         "block B: ERROR 20: This block overlaps with another"},
        {{"-s", write_file("port.txt", "block A 1000 100 ROM\nport 1010 OUT\n"), prog}, "OUT ports not allowed"},
        {{"-m", (dir / "missing").string(), prog}, "cannot open the memory-map file"},
        {{"-y"}, "-y: unknown option"},                  // not "a value is wanted"
        {{"-y", "5", prog}, "-y: unknown option"},
        {{"-s", write_file("escape.txt", "\x1b[2J\x7f\n"), prog}, "unknown statement '\\x1B[2J\\x7F'"},
        {{(dir / "missing.s28").string()}, "missing.s28: "},
    };
    for (const auto& c : cases) {
        const std::string out = run(c.words, false);
        EXPECT_TRUE(contains(out, "error: ") && contains(out, c.message)) << out;
    }
}

// A scheduled request posts its level; one still pending stays pending (the
// list toggles, as the keys do, and a second request must not cancel the first).
TEST_F(simrun_test, ScheduledRequestsPostWithoutCancelling) {
    // 001000 NOP ; NOP ; NOP ; MOVE #$2000,SR ; NOP ; STOP #$2700
    const std::string prog = program(0x1000, {0x4E, 0x71, 0x4E, 0x71, 0x4E, 0x71, 0x46, 0xFC, 0x20, 0x00,
                                              0x4E, 0x71, 0x4E, 0x72, 0x27, 0x00});
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    const std::string pushed = "message Has been pushed the INT 3\n";
    const struct {
        std::vector<std::string> requests;
        std::size_t taken;
    } cases[] = {
        {{"-i", "1:3"}, 1},
        {{"-i", "1:3", "-i", "2:3"}, 1},   // still masked at the second: one request
        {{"-i", "1:3", "-i", "5:3"}, 2},   // taken in between: a second one
        {{"-i", "0:3", "-i", "0:3"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.requests;
        words.insert(words.end(), {"-s", state, prog});
        const std::string out = run(words);
        std::size_t taken = 0;
        for (std::size_t at = out.find(pushed); at != std::string::npos; at = out.find(pushed, at + 1)) ++taken;
        EXPECT_EQ(taken, c.taken) << out;
        EXPECT_TRUE(contains(out, "end stopped\n")) << out;
    }
}

// The ports of a memory-map file are ports; a later -q redefines one with its
// values. A map record that cannot become a block refuses the whole file.
TEST_F(simrun_test, MapFilePortsAndBrokenRecords) {
    // 001000 MOVE.B $60000,D0 ; MOVE.B D0,$60001 ; STOP #$2700
    const std::string prog = program(0x1000, {0x10, 0x39, 0x00, 0x06, 0x00, 0x00, 0x13, 0xC0, 0x00, 0x06,
                                              0x00, 0x01, 0x4E, 0x72, 0x27, 0x00});
    const std::string map = write_file("ports.mem",
                                       "000000 0003FF   ROM VECT\r\n"
                                       "001000 0010FF   RAM PROG\r\n"
                                       "060000 06000F   RAM IO\r\n"
                                       "060000 000000     I V\r\n"
                                       "060001 000000     O N\r\n");
    const std::string state = write_file("s.txt", "PC 1000\nset 060000 77\n");
    EXPECT_TRUE(contains(run({"-m", map, "-s", state, prog}), "out 060001 77\n"));
    const std::string given = run({"-m", map, "-s", state, "-q", "60000:5A", prog});
    EXPECT_TRUE(contains(given, "out 060001 5A\n")) << given;
    EXPECT_TRUE(contains(given, "end stopped\n")) << given;

    const std::string broken = write_file("broken.mem", "001000 0010FF   RAM PROG\r\n001080 0011FF   RAM B\r\n");
    const std::string refused = run({"-m", broken, prog}, false);
    EXPECT_TRUE(contains(refused, "broken.mem line 2: Can't create 'B' block")) << refused;
}

// A trace file named without an extension gets ".TRC", also deep in a directory.
TEST_F(simrun_test, TraceFileGetsItsExtensionOnALongPath) {
    const std::string prog = program(0x1000, {0x4E, 0x71});
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    const fs::path deep = dir / "a-directory-of-the-teacher" / "group-a";
    fs::create_directories(deep);
    run({"-s", state, "-n", "1", "-t", (deep / "student-17").string(), prog});
    EXPECT_TRUE(fs::exists(deep / "student-17.TRC"));
}

// The program itself: a bad option is exit status 2 with the usage on stderr.
TEST_F(simrun_test, ProgramExitsWithTwoOnBadOptions) {
    const std::string simrun = std::string(M68K_BIN_DIR) + "/simrun";
    if (!fs::exists(simrun)) GTEST_SKIP() << "simrun not built";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {simrun.c_str(), "-n", "x", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, simrun.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string text = scratch.read("err");
    EXPECT_TRUE(contains(text, "usage: simrun")) << text;
}

// simrun itself, spawned with the arguments; standard output to `out` (a file of
// the test's folder when empty), standard error kept. The exit status, -1 when it
// did not exit.
struct spawned {
    int status = -1;
    std::string out, err;
};

class simrun_program_test : public simrun_test {
protected:
    spawned spawn(const std::vector<std::string>& words, const std::string& out = "") {
        spawned result;
        const std::string simrun = std::string(M68K_BIN_DIR) + "/simrun";
        if (!fs::exists(simrun)) {
            ADD_FAILURE() << "simrun not built";
            return result;
        }
        const std::string out_path = out.empty() ? (dir / "out").string() : out;
        const std::string err_path = (dir / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv{const_cast<char*>(simrun.c_str())};
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned_ok = posix_spawn(&pid, simrun.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned_ok != 0) {
            ADD_FAILURE() << "cannot start simrun";
            return result;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        if (out.empty()) result.out = test_support::read_file(out_path);
        result.err = test_support::read_file(err_path);
        return result;
    }
};

// One way of ending a run per row: the report's end line and the exit status.
TEST_F(simrun_program_test, ExitStatusSaysHowTheRunEnded) {
    // 001000 NOP ; NOP ; STOP #$2700 ; 001008 BRA.S *
    const std::string prog = program(0x1000, {0x4E, 0x71, 0x4E, 0x71, 0x4E, 0x72, 0x27, 0x00, 0x60, 0xFE});
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    const std::string loop = write_file("loop.txt", "block PROG 001000 100 RAM\nPC 1008\n");
    // 001000 JMP $50000: nothing is mapped there.
    const std::string away = write_file("away.s28", s2_record_lines(0x1000, {0x4E, 0xF9, 0x00, 0x05, 0x00, 0x00}));
    const struct {
        std::string name;
        std::vector<std::string> words;
        std::string end;  // the report's end line, empty when there is no report
        int status;
    } cases[] = {
        {"stopped", {"-s", state, prog}, "end stopped", exit_status::ended},
        {"end address", {"-s", state, "-e", "1001", prog}, "end end address", exit_status::ended},
        {"ended by a reset", {"-s", state, "-r", "1", "-a", "end", prog}, "end ended", exit_status::ended},
        {"limit", {"-s", loop, "-n", "20", prog}, "end limit", exit_status::limit},
        // A reset whose routine runs: no block holds the vector at 0, the processor halts.
        {"halted", {"-s", state, "-x", "-r", "1", prog}, "end halted", exit_status::halted},
        {"stuck", {"-s", state, away}, "end stuck", exit_status::stuck},
        {"bad option", {"-n", "x", prog}, "", exit_status::bad_input},
        {"missing file", {"-s", state, (dir / "none.s28").string()}, "", exit_status::bad_input},
        {"usage", {"-h"}, "", exit_status::ended},
    };
    for (const auto& c : cases) {
        const spawned run = spawn(c.words);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
        if (!c.end.empty()) {
            EXPECT_TRUE(contains(run.out, c.end + "\n")) << c.name << "\n" << run.out;
        }
        if (c.status == exit_status::bad_input) {
            EXPECT_TRUE(contains(run.err, "simrun: ")) << c.name;
            EXPECT_EQ(run.out, "") << c.name;
        }
    }
    // The usage text names every status.
    const spawned usage = spawn({"-h"});
    for (const char* code : {"0 the program ended", "1 the results", "2 bad options", "3 the instruction limit",
                             "4 halted", "5 stuck"})
        EXPECT_TRUE(contains(usage.out, code)) << code << "\n" << usage.out;
}

// Results or a trace that cannot be written are a failed run, said on stderr.
TEST_F(simrun_program_test, FailedWritesAreReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string prog = program(0x1000, {0x4E, 0x71, 0x4E, 0x72, 0x27, 0x00});  // NOP ; STOP #$2700
    const std::string state = write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\n");
    const spawned results = spawn({"-s", state, prog}, "/dev/full");
    EXPECT_EQ(results.status, exit_status::not_written);
    EXPECT_TRUE(contains(results.err, "simrun: cannot write the results to standard output: ")) << results.err;

    const spawned trace = spawn({"-s", state, "-t", "/dev/full", prog});
    EXPECT_EQ(trace.status, exit_status::not_written);
    EXPECT_TRUE(contains(trace.err, "simrun: cannot write the trace file /dev/full: ")) << trace.err;
    EXPECT_TRUE(contains(trace.out, "end stopped\n")) << trace.out;  // the report is still written
    EXPECT_FALSE(fs::exists("/dev/full.TRC"));

    const spawned usage = spawn({"-h"}, "/dev/full");
    EXPECT_EQ(usage.status, exit_status::not_written);
}

// An interrupt taken while STOP waits is a step, as one taken before an
// instruction is: STOP, the interrupt, MOVEQ, RTE, STOP are five, and -n stops
// after each of them in turn.
TEST_F(simrun_test, InterruptOutOfStopIsAStep) {
    // 001000 STOP #$2000 ; 001004 STOP #$2700 ; the level-3 handler at 001100: MOVEQ #3,D3 ; RTE.
    std::vector<std::uint8_t> image(0x104, 0x00);
    const std::vector<std::uint8_t> stops = {0x4E, 0x72, 0x20, 0x00, 0x4E, 0x72, 0x27, 0x00};
    std::copy(stops.begin(), stops.end(), image.begin());
    const std::vector<std::uint8_t> handler = {0x76, 0x03, 0x4E, 0x73};
    std::copy(handler.begin(), handler.end(), image.begin() + 0x100);
    const std::string prog = program(0x1000, image);
    const std::string state = write_file("s.txt",
                                         "block VECT 000000 400 RAM\nblock PROG 001000 200 RAM\n"
                                         "block STACK 007000 1000 RAM\n"
                                         "set 00006C 00001100\n"  // autovector of level 3
                                         "SSP 8000\nPC 1000\nSR 2700\n");
    const struct {
        std::string limit;  // -n, empty for none
        std::string instructions, pc, end;
    } cases[] = {
        {"1", "1", "PC=00001004", "limit"},     // STOP waits
        {"2", "2", "PC=00001100", "limit"},     // the interrupt taken, the handler not begun
        {"3", "3", "PC=00001102", "limit"},     // MOVEQ
        {"4", "4", "PC=00001004", "limit"},     // RTE
        {"5", "5", "PC=00001008", "stopped"},   // the second STOP, nothing left to come
        {"", "5", "PC=00001008", "stopped"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"-s", state, "-x", "-i", "100:3", prog};
        if (!c.limit.empty()) words.insert(words.begin(), {"-n", c.limit});
        const std::string out = run(words);
        EXPECT_TRUE(contains(out, "instructions " + c.instructions + "\nend " + c.end + "\n")) << c.limit << "\n" << out;
        EXPECT_TRUE(contains(out, c.pc)) << c.limit << "\n" << out;
    }
    // A request the mask keeps out does not end the wait, and takes no step.
    const std::string masked = run({"-s", state, "-x", "-i", "100:3", "-i", "100:2", "-i", "100:2", prog});
    EXPECT_TRUE(contains(masked, "instructions 5\nend stopped\n")) << masked;
}

// Register values that do not fit are refused, not cut.
TEST(simrun_state_file, RegisterValuesOutOfRangeAreRefused) {
    const struct {
        std::string text;
        std::string error;  // empty: accepted
    } cases[] = {
        {"SR 12345\n", "line 1: SR 12345: SR holds 16 bits, a value up to FFFF is wanted"},
        {"SR FFFFF\n", "line 1: SR FFFFF: SR holds 16 bits"},
        {"* a comment\nsr=10000\n", "line 2: SR 10000: SR holds 16 bits"},
        {"PC 1000000\n", "line 1: PC 1000000: the PC holds a 24-bit address, a value up to FFFFFF is wanted"},
        {"D0 123456789\n", "line 1: a register wants a hexadecimal value of up to 8 digits"},
        {"SR FFFF\nPC FFFFFF\nD0 FFFFFFFF\nSSP FFFFFFFF\n", ""},
    };
    for (const auto& c : cases) {
        machine_setup setup;
        std::string error;
        const bool ok = parse_state_file(c.text, setup, error);
        EXPECT_EQ(ok, c.error.empty()) << c.text << error;
        if (!c.error.empty()) {
            EXPECT_TRUE(contains(error, c.error)) << c.text << error;
        }
    }
    machine_setup setup;
    std::string error;
    ASSERT_TRUE(parse_state_file("SR FFFF\n", setup, error));
    EXPECT_EQ(setup.registers.at(0).value, 0xFFFFu);  // kept whole
}

// The program refuses a state file whose SR does not fit: exit 2 and no report.
TEST_F(simrun_program_test, StateFileWithALongSrExitsWithTwo) {
    const std::string prog = program(0x1000, {0x4E, 0x71});
    const spawned run = spawn({"-s", write_file("s.txt", "block PROG 001000 100 RAM\nPC 1000\nSR 12345\n"), prog});
    EXPECT_EQ(run.status, exit_status::bad_input);
    EXPECT_TRUE(contains(run.err, "line 3: SR 12345: SR holds 16 bits")) << run.err;
    EXPECT_EQ(run.out, "");
}

// Reset vectors that no block holds, or that point outside memory, are noted,
// naming what gives the start address instead; a given PC or SSP silences them.
TEST_F(simrun_test, MissingResetVectorsAreNoted) {
    const std::string prog = program(0x1000, {0x4E, 0x72, 0x27, 0x00});  // STOP #$2700
    const std::string no_pc_note = "message No block holds the reset vector at 000004: the run starts at 000000 "
                                   "(give the start address with -p ADDRESS or a PC line of the state file)\n";
    const struct {
        std::string state;
        std::vector<std::string> options;
        std::vector<std::string> notes;     // lines the report has
        std::vector<std::string> silent;    // lines it must not have
    } cases[] = {
        {"block PROG 001000 100 RAM\n", {}, {no_pc_note, "message No block holds the reset vector at 000000: "
                                                         "SSP starts at 00000000 (give it with an SSP line"}, {}},
        {"block PROG 001000 100 RAM\nSSP 2000\n", {"-p", "1000"}, {}, {"reset vector"}},
        {"block VECT 000000 400 RAM\nblock PROG 001000 100 RAM\nset 000000 00050000 00500000\n", {},
         {"message The reset vector at 000004 points to 500000, outside memory (give the start address with -p",
          "message The reset vector at 000000 points to 00050000, outside memory (give it with an SSP line"},
         {}},
        {"block VECT 000000 400 RAM\nblock PROG 001000 100 RAM\n", {},
         {"message The reset vector at 000004 holds 000000: the run starts in the vectors (give the start "
          "address with -p"},
         {"vector at 000000"}},  // a zero SSP is one nothing set
        {"block VECT 000000 400 RAM\nblock PROG 001000 100 RAM\nset 000000 00001100 00001000\n", {}, {},
         {"reset vector"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.options;
        words.insert(words.end(), {"-s", write_file("s.txt", c.state), prog});
        const std::string out = run(words);
        for (const std::string& note : c.notes) EXPECT_TRUE(contains(out, note)) << c.state << out;
        for (const std::string& line : c.silent) EXPECT_FALSE(contains(out, line)) << c.state << out;
    }
}

}  // namespace
}  // namespace tools
