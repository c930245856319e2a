// simrun -g PORT: the simulated 68000 served to gdb over the GDB remote serial
// protocol, on 127.0.0.1 only, to one client. The framing is rsp_packets.h; this
// is the commands and the connection. simrun's session (options, machine, host,
// report) is used as it is.
//
//   gdb_signal            the signal numbers of the protocol's stop replies
//   signal_of_outcome()   the signal a step's outcome is reported with (0: none)
//   target_xml            the target description: the 68000's core registers only
//   gdb_action            what the connection does after a reply
//   gdb_stub              the commands: registers, memory, breakpoints, run and step
//     handle()              the reply to one packet
//     run_on()              the run without gdb after a detach, to one of simrun's ends
//   take_gdb_port()       -g PORT out of simrun's arguments
//   open_gdb_listener()   a listening socket on 127.0.0.1:PORT
//   serve_gdb()           one connection: packets in, replies out, until detach or kill
//   gdb_main()            simrun with -g: prepare, wait for gdb, serve, run on, report
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/machine/machine_state.h"
#include "tools/simrun/session.h"

namespace tools {

// Signal numbers as the protocol numbers them (gdb's own, not the host's).
namespace gdb_signal {
constexpr int sigint = 2;    // the interrupt byte from gdb stopped a continue
constexpr int sigill = 4;    // illegal instruction, line 1010/1111, ILLEGAL, privilege violation
constexpr int sigtrap = 5;   // breakpoint, single step, TRAP #n, CHK, TRAPV, trace, end address
constexpr int sigabrt = 6;   // the processor halted (double fault)
constexpr int sigfpe = 8;    // division by zero
constexpr int sigbus = 10;   // address error (odd address)
constexpr int sigsegv = 11;  // bus error (unmapped, ROM written, supervisor memory, port refused)
constexpr int sigterm = 15;  // the run was ended at a reset request (-a end)
constexpr int sigstop = 17;  // STOP waits and no request is left to come
constexpr int sigxcpu = 24;  // the instruction limit (-n)
}  // namespace gdb_signal

// The stop signal of a step's outcome: 0 for none (a clean step, an interrupt taken).
int signal_of_outcome(common::status_code outcome);

// The target description: feature org.gnu.gdb.m68k.core, d0-d7, a0-a5, fp, sp, ps, pc.
extern const std::string_view target_xml;

// What the connection does once the reply is sent.
enum class gdb_action : std::uint8_t { serve, detach, kill };

// The commands of the protocol on simrun's machine.
class gdb_stub {
public:
    // A stub on a prepared machine; its instruction count starts at 0, as simrun's run does.
    gdb_stub(const run_options& options, machine::machine_state& machine, simrun_host& host);

    // The reply to one packet (without framing); next tells what comes after it.
    std::string handle(std::string_view packet, gdb_action& next);
    // Runs on without gdb, as simrun runs, to one of its ends; the report of the whole run.
    run_report run_on();

    bool no_ack = false;                      // QStartNoAckMode was accepted
    std::function<bool()> interrupted;        // asked every 1024 steps of a continue: true stops it (SIGINT)
    static constexpr std::size_t most_breakpoints = 256;

private:
    struct step_result {
        common::status_code outcome = 0;
        std::optional<end_reason> end;        // the step ended the run as simrun would end it
    };
    step_result one_step();
    std::string stop_reply(int signal) const;
    std::string resume(bool single, std::string_view address);
    std::string read_registers();
    bool write_register(unsigned number, std::uint32_t value);
    std::uint32_t register_value(unsigned number);
    std::string read_memory(std::string_view arguments);
    std::string write_memory(std::string_view arguments, bool binary);
    std::string breakpoint(std::string_view packet, bool insert);
    std::string features(std::string_view arguments) const;

    const run_options& options_;
    machine::machine_state& machine_;
    simrun_host& host_;
    std::set<std::uint32_t> breakpoints_;    // software breakpoints: no byte of the program changes
    run_report report_;                       // instructions counted as simrun counts them
    int last_signal_ = gdb_signal::sigtrap;   // for "?"
};

// Takes "-g PORT" (or "-gPORT", PORT 0..65535, 0 any free one) out of the arguments;
// the others go to rest. False and error when the port is bad.
bool take_gdb_port(std::span<const char* const> args, std::vector<const char*>& rest,
                   std::optional<std::uint16_t>& port, std::string& error);

// A socket listening on 127.0.0.1:port for one client; -1 and error when it cannot be made.
int open_gdb_listener(std::uint16_t port, std::string& error);

// Serves one connected client until a detach, a kill or the connection's end; the
// last action (a lost connection counts as kill).
gdb_action serve_gdb(int connection, gdb_stub& stub);

// simrun with -g PORT: the arguments without -g. Prepares the machine, says on err
// where it waits, takes one client (a second is refused), serves it; after a detach
// the run goes on and the report is printed; after a kill nothing is. The exit status.
int gdb_main(std::span<const char* const> args, std::uint16_t port, std::FILE* out, std::FILE* err);

}  // namespace tools
