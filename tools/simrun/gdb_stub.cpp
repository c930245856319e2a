/*
 * Serves the simulated machine to one gdb client over loopback TCP, in gdb's remote serial
 * protocol. gdb_main() prepares the machine, accepts the client and hands the connection to
 * serve_gdb(), where gdb_connection turns bytes into events and gdb_stub::handle() turns each
 * packet into a reply. A continue or step packet stays inside resume(), which runs one_step()
 * until something stops it and looks back at the connection through the interrupted callback.
 * After a detach, run_on() finishes the run with the same one_step() and the same report_, so the
 * instruction limit covers the steps made under gdb too.
 */
#include "tools/simrun/gdb_stub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>

#include "simulator/machine/exceptions.h"
#include "simulator/machine/memory.h"
#include "simulator/machine/step.h"
#include "tools/simrun/rsp_packets.h"

namespace tools {
namespace st = common::status;

// gdb numbers the registers in the order they are listed here, so this order must stay in line
// with the register_ constants, register_value() and write_register(). A register added or moved
// here alone would shift every later value in the g and G packets.
const std::string_view target_xml =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE target SYSTEM \"gdb-target.dtd\">\n"
    "<target version=\"1.0\">\n"
    "  <architecture>m68k</architecture>\n"
    "  <feature name=\"org.gnu.gdb.m68k.core\">\n"
    "    <reg name=\"d0\" bitsize=\"32\"/>\n"
    "    <reg name=\"d1\" bitsize=\"32\"/>\n"
    "    <reg name=\"d2\" bitsize=\"32\"/>\n"
    "    <reg name=\"d3\" bitsize=\"32\"/>\n"
    "    <reg name=\"d4\" bitsize=\"32\"/>\n"
    "    <reg name=\"d5\" bitsize=\"32\"/>\n"
    "    <reg name=\"d6\" bitsize=\"32\"/>\n"
    "    <reg name=\"d7\" bitsize=\"32\"/>\n"
    "    <reg name=\"a0\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"a1\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"a2\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"a3\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"a4\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"a5\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"fp\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"sp\" bitsize=\"32\" type=\"data_ptr\"/>\n"
    "    <reg name=\"ps\" bitsize=\"32\"/>\n"
    "    <reg name=\"pc\" bitsize=\"32\" type=\"code_ptr\"/>\n"
    "  </feature>\n"
    "</target>\n";

namespace {

// gdb's register numbers of the core feature: d0-d7 0..7, a0-a5 8..13, fp 14, sp 15, ps 16, pc 17.
constexpr unsigned register_sp = 15, register_ps = 16, register_pc = 17, register_total = 18;

// The error replies: E01 memory refused, E02 a malformed command, E03 a value that does not fit.
constexpr std::string_view error_memory = "E01", error_syntax = "E02", error_value = "E03";

// The most bytes one m packet reads: the reply stays well inside PacketSize.
constexpr std::uint32_t most_read = 0x1000;

// The signal of a run's end as simrun knows it.
int signal_of_end(end_reason reason, common::status_code outcome) {
    // Only a stuck run takes its signal from the step's outcome: one_step() reports stuck for bus
    // errors and odd addresses alone, so the result there is SIGSEGV or SIGBUS and never 0.
    switch (reason) {
    case end_reason::stuck: return signal_of_outcome(outcome);
    case end_reason::halted: return gdb_signal::sigabrt;
    case end_reason::ended: return gdb_signal::sigterm;
    case end_reason::stopped: return gdb_signal::sigstop;
    case end_reason::limit: return gdb_signal::sigxcpu;
    case end_reason::end_address: return gdb_signal::sigtrap;
    }
    return gdb_signal::sigtrap;
}

// "ADDRESS,LENGTH" (hex); false when either is missing or not hex.
bool address_and_length(std::string_view text, std::uint32_t& address, std::uint32_t& length) {
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && rsp_parse_hex(text.substr(0, comma), address) &&
           rsp_parse_hex(text.substr(comma + 1), length);
}

// A 32-bit value from 8 hex digits, most significant byte first (the 68000's order).
bool big_endian_value(std::string_view text, std::uint32_t& value) {
    // "00001000" gives the bytes 00 00 10 00 and so the value 0x1000. Any other count of digits is
    // refused and value is left alone.
    std::vector<std::uint8_t> bytes;
    if (text.size() != 8 || !rsp_hex_bytes(text, bytes)) return false;
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
            bytes[3];
    return true;
}

// A text shorter than the prefix compares unequal, because substr only cuts at the end of the
// text.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The gdb signal for one step's outcome, where 0 means that the run goes on. An interrupt that was
// detected gives 0, so the program's own interrupts do not stop it under gdb, while traps and
// faults do stop it, even when the program has a handler for them.
int signal_of_outcome(common::status_code outcome) {
    switch (outcome) {
    case st::ok:
    case st::interrupt_detected: return 0;
    case st::trace_trap: return gdb_signal::sigtrap;
    case st::odd_address: return gdb_signal::sigbus;
    case st::zero_divide: return gdb_signal::sigfpe;
    case st::illegal_instruction:
    case st::line_1010:
    case st::line_1111:
    case st::illegal_4afc:
    case st::privilege_violation: return gdb_signal::sigill;
    case st::halted: return gdb_signal::sigabrt;
    case st::interrupted_by_user: return gdb_signal::sigterm;
    default: break;
    }
    if (machine::is_bus_error_status(outcome)) return gdb_signal::sigsegv;
    // TRAP #n, CHK, TRAPV; a status with no vector is only a message, as in simrun's run.
    return machine::trap_vector(outcome) != 0 ? gdb_signal::sigtrap : 0;
}

// ---------------------------------------------------------------- commands

gdb_stub::gdb_stub(const run_options& options, machine::machine_state& machine, simrun_host& host)
    : options_(options), machine_(machine), host_(host) {
    // The session starts with no request left over; from here on they come from the host's
    // schedule through one_step().
    machine_.requests.clear_requests();
}

// One turn of simrun's run loop (tools::run_machine), with its counting and its ends.
gdb_stub::step_result gdb_stub::one_step() {
    machine::machine_state& m = machine_;
    step_result r;
    // A stopped machine executes nothing, so the instruction count that makes requests due would
    // not move. The next scheduled request is therefore posted at once, whatever count it was
    // planned for.
    const bool was_stopped = m.state == machine::run_state::stopped;
    if (was_stopped && host_.next_request < host_.schedule.size()) {
        host_.post(host_.schedule[host_.next_request++].level);
    } else {
        host_.make_due_requests(report_.instructions);
    }
    // Kept to tell afterwards whether the step moved the PC at all.
    const std::uint32_t address = m.registers.working_pc;
    r.outcome = machine::step(m, host_);
    const common::status_code result = machine::complete_step(m, host_, r.outcome);
    // A turn that began stopped, stayed stopped and had nothing to report is not an instruction.
    // The turn that enters the stopped state is counted, and so is the one that leaves it.
    if (!(was_stopped && m.state == machine::run_state::stopped && r.outcome == st::ok)) ++report_.instructions;
    // A bus error or odd address that leaves the PC where it was, with no exception being
    // processed, would put the next turn at the same place again. Ending the run as stuck avoids
    // repeating it up to the instruction limit.
    const bool fetch_failed = (machine::is_bus_error_status(r.outcome) || r.outcome == st::odd_address) &&
                              m.registers.working_pc == address && m.flags.exception_processing == 0;
    if (result == st::ok && fetch_failed) {
        report_.status = r.outcome;
        r.end = end_reason::stuck;
    } else if (result != st::ok) {
        // What complete_step() returns decides here, not the raw outcome of the step: a fault for
        // which it returns ok lets the program carry on.
        report_.status = result;
        r.end = result == st::halted ? end_reason::halted : end_reason::ended;
    } else if (m.state == machine::run_state::stopped) {
        // While the schedule still has requests the run goes on, and the next turn posts one. With
        // none left nothing here would wake the machine, so the run ends.
        if (host_.next_request >= host_.schedule.size()) r.end = end_reason::stopped;
    } else {
        // Code past the end address may still be a subroutine or an exception handler that will
        // come back, so the address counts only at the outermost level. With an end of 0x1FFF, a
        // PC of 0x2000 ends the run at depth 0 but not inside a call, and 0x1FFF itself does not
        // end it.
        const bool inside = m.flags.subroutine_depth != 0 || m.flags.pending_exceptions != 0;
        if ((m.registers.working_pc & 0xFFFFFF) > options_.end && !inside) r.end = end_reason::end_address;
    }
    return r;
}

// Runs without gdb until an end is reached; breakpoints, signals and the interrupt callback play
// no part. The limit is tested before each step, so a count already used up under gdb ends the run
// without executing anything more.
run_report gdb_stub::run_on() {
    for (;;) {
        if (report_.instructions >= options_.max_instructions) {
            report_.reason = end_reason::limit;
            return report_;
        }
        const step_result s = one_step();
        if (s.end) {
            report_.reason = *s.end;
            return report_;
        }
    }
}

// The stop packet is "S" and two hex digits: signal 5 gives "S05". The mask keeps it at two
// digits, so the text always fits the buffer.
std::string gdb_stub::stop_reply(int signal) const {
    char text[8];
    std::snprintf(text, sizeof text, "S%02x", static_cast<unsigned>(signal) & 0xFF);
    return text;
}

// Runs the machine for c, s, C and S and returns only when it stops, with the stop reply. An empty
// address means to go on from the current PC. A bad address returns an error before anything has
// changed, and last_signal_ keeps its value.
std::string gdb_stub::resume(bool single, std::string_view address) {
    if (!address.empty()) {
        std::uint32_t pc = 0;
        if (!rsp_parse_hex(address, pc)) return std::string(error_syntax);
        if (pc > 0xFFFFFF) return std::string(error_value);
        // Both copies of the PC must change together: one_step() starts from working_pc, while gdb
        // is shown the slot.
        machine_.registers.slot[machine::reg_pc] = pc;
        machine_.registers.working_pc = pc;
    }
    // Each stop goes through here, so that a later "?" packet repeats the same signal.
    auto stop = [&](int signal) {
        last_signal_ = signal;
        return stop_reply(signal);
    };
    // n counts the turns of this one resume. Turn 0 skips the breakpoint test; otherwise
    // continuing from a breakpoint would stop on it again at once.
    for (std::uint64_t n = 0;; ++n) {
        if (report_.instructions >= options_.max_instructions) return stop(gdb_signal::sigxcpu);
        // The instruction at the PC where the run starts runs even under a breakpoint.
        if (n != 0 && breakpoints_.contains(machine_.registers.working_pc & 0xFFFFFF)) return stop(gdb_signal::sigtrap);
        // Looking at the socket costs a system call, so it is done only once in 1024 turns, first
        // when n is 1023. An interrupt from gdb can wait that long.
        if (n % 1024 == 1023 && interrupted && interrupted()) return stop(gdb_signal::sigint);
        const step_result s = one_step();
        // The end of the run is tested before the plain signal, since an end can come with an
        // outcome that has none: reaching the end address after an ok step must still stop.
        if (s.end) return stop(signal_of_end(*s.end, s.outcome));
        if (const int signal = signal_of_outcome(s.outcome); signal != 0) return stop(signal);
        if (single) return stop(gdb_signal::sigtrap);
    }
}

// The number must be below register_total; the callers check it, and the last line would otherwise
// index by a number from the client. SP goes through address_register(7) because the stack pointer
// in use depends on the S bit of SR.
std::uint32_t gdb_stub::register_value(unsigned number) {
    machine::register_file& r = machine_.registers;
    if (number == register_sp) return r.address_register(7);
    if (number == register_ps) return r.slot[machine::reg_sr] & 0xFFFF;
    if (number == register_pc) return r.slot[machine::reg_pc];
    return r.slot[number];  // D0-D7 are slots 0..7, A0-A6 slots 8..14
}

// Returns false, with nothing changed, for an unknown number, an SR over 16 bits or a PC over 24
// bits.
bool gdb_stub::write_register(unsigned number, std::uint32_t value) {
    machine::register_file& r = machine_.registers;
    if (number >= register_total) return false;
    if (number == register_ps) {
        if (value > 0xFFFF) return false;
        r.slot[machine::reg_sr] = value;
    } else if (number == register_pc) {
        if (value > 0xFFFFFF) return false;
        r.slot[machine::reg_pc] = value;
        r.working_pc = value;
    } else if (number == register_sp) {
        r.address_register(7) = value;
    } else {
        r.slot[number] = value;
    }
    return true;
}

// The reply is 18 registers of 8 hex digits each, 144 in all, most significant byte first and in
// the order of target_xml.
std::string gdb_stub::read_registers() {
    std::string text;
    for (unsigned n = 0; n < register_total; ++n) {
        const std::uint32_t v = register_value(n);
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                       static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
        text += rsp_hex(bytes, 4);
    }
    return text;
}

std::string gdb_stub::read_memory(std::string_view arguments) {
    std::uint32_t address = 0, length = 0;
    if (!address_and_length(arguments, address, length)) return std::string(error_syntax);
    // A longer request is cut, not refused: 0x1000 bytes become 0x2000 hex digits, half of the
    // 0x4000 that qSupported announces.
    if (length > most_read) length = most_read;
    machine::monitor_access_guard guard(machine_.memory);
    std::vector<std::uint8_t> bytes;
    // Up to the first byte that cannot be read: gdb takes a short reply as a partial read.
    for (std::uint64_t a = address; a < std::uint64_t{address} + length && a <= 0xFFFFFF; ++a) {
        std::uint32_t at = static_cast<std::uint32_t>(a);
        std::uint8_t byte = 0;
        if (machine_.memory.read_bytes(at, &byte, 1) != st::ok) break;
        bytes.push_back(byte);
    }
    // Not even the first byte could be read, for example because the address is beyond 0xFFFFFF. A
    // request for 0 bytes is no error and gets an empty reply.
    if (bytes.empty() && length != 0) return std::string(error_memory);
    return rsp_hex(bytes.data(), bytes.size());
}

// Handles M (hex data) and X (binary data), both as ADDRESS,LENGTH:DATA. All checks of form and
// range come before the first write.
std::string gdb_stub::write_memory(std::string_view arguments, bool binary) {
    // The first colon is the separator, because the hex fields before it cannot hold one; binary
    // data after it may.
    const std::size_t colon = arguments.find(':');
    std::uint32_t address = 0, length = 0;
    if (colon == std::string_view::npos || !address_and_length(arguments.substr(0, colon), address, length))
        return std::string(error_syntax);
    const std::string_view data = arguments.substr(colon + 1);
    std::vector<std::uint8_t> bytes;
    if (binary) {
        // Binary data is taken as it stands, so the protocol's escapes must already be resolved in
        // the packet given to handle(); otherwise the length test below would fail.
        bytes.assign(data.begin(), data.end());
    } else if (!rsp_hex_bytes(data, bytes)) {
        return std::string(error_syntax);
    }
    // This also lets "X0,0:" succeed: no data matches a length of 0 and the answer is OK, which is
    // how gdb finds out that X is supported.
    if (bytes.size() != length) return std::string(error_syntax);
    // The sum is made in 64 bits so that it cannot wrap. FFFFFF,1 gives 0x1000000 and is accepted;
    // FFFFFF,2 is refused.
    if (std::uint64_t{address} + length > 0x1000000) return std::string(error_memory);
    machine::monitor_access_guard guard(machine_.memory);
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint32_t at = address + i;
        // Bytes written before the refused one stay written.
        if (machine_.memory.write_bytes(at, &bytes[i], 1) != st::ok) return std::string(error_memory);
    }
    return "OK";
}

// Inserting a breakpoint twice and removing one that is not set both answer OK, so gdb may repeat
// these packets. The empty reply tells gdb that this kind is not supported.
std::string gdb_stub::breakpoint(std::string_view packet, bool insert) {
    // Z0,ADDRESS,KIND: software breakpoints only; the other kinds are not offered.
    if (packet.size() < 2 || packet[1] != '0') return "";
    if (packet.size() < 3 || packet[2] != ',') return std::string(error_syntax);
    // A list of conditions may follow after a semicolon; it is cut off and not used. The kind must
    // be valid hex but has no other effect.
    const std::string_view rest = packet.substr(3);
    std::uint32_t address = 0, kind = 0;
    if (!address_and_length(rest.substr(0, rest.find(';')), address, kind)) return std::string(error_syntax);
    // Stored as 24 bits, because resume() compares it with the PC masked in the same way.
    address &= 0xFFFFFF;
    if (!insert) {
        breakpoints_.erase(address);
        return "OK";
    }
    // The limit applies to new addresses only; one that is already set is accepted even when the
    // table is full.
    if (!breakpoints_.contains(address) && breakpoints_.size() >= most_breakpoints) return std::string(error_value);
    breakpoints_.insert(address);
    return "OK";
}

// Sends one piece of target_xml: "m" in front means that more follows, "l" that this is the last.
// Were the document 1000 bytes long, offset 800 with length 512 would send 200 bytes under "l". An
// offset at or past the end gets a bare "l".
std::string gdb_stub::features(std::string_view arguments) const {
    // ANNEX:OFFSET,LENGTH with the one annex target.xml.
    constexpr std::string_view annex = "target.xml:";
    if (!starts_with(arguments, annex)) return "E00";
    std::uint32_t offset = 0, length = 0;
    if (!address_and_length(arguments.substr(annex.size()), offset, length)) return std::string(error_syntax);
    if (offset >= target_xml.size()) return "l";
    // substr cuts the length at the end of the document. Offsets count unescaped bytes, so
    // escaping comes after the cut.
    const std::string_view part = target_xml.substr(offset, length);
    const bool last = offset + part.size() >= target_xml.size();
    return (last ? "l" : "m") + rsp_escape_binary(part);
}

// Answers one packet, given without its framing. next tells serve_gdb() whether to go on serving;
// an empty reply is the protocol's way to say that a packet is not supported.
std::string gdb_stub::handle(std::string_view packet, gdb_action& next) {
    next = gdb_action::serve;
    if (packet.empty()) return "";
    const std::string_view arguments = packet.substr(1);
    switch (packet[0]) {
    case '?': return stop_reply(last_signal_);
    case 'g': return packet.size() == 1 ? read_registers() : std::string(error_syntax);
    case 'G': {
        if (arguments.size() < 8 * register_total) return std::string(error_syntax);
        std::uint32_t values[register_total] = {};
        for (unsigned n = 0; n < register_total; ++n)
            if (!big_endian_value(arguments.substr(8 * n, 8), values[n])) return std::string(error_syntax);
        // Everything is decoded and checked before the first write, so a refused G leaves all the
        // registers as they were.
        if (values[register_ps] > 0xFFFF || values[register_pc] > 0xFFFFFF) return std::string(error_value);
        // SR first: A7 is the stack pointer of the new S bit.
        write_register(register_ps, values[register_ps]);
        // The loop writes SR a second time with the same value, which changes nothing. SP is
        // register 15 and comes before SR in the loop, hence the separate write above.
        for (unsigned n = 0; n < register_total; ++n) write_register(n, values[n]);
        return "OK";
    }
    case 'p': {
        std::uint32_t number = 0;
        if (!rsp_parse_hex(arguments, number)) return std::string(error_syntax);
        if (number >= register_total) return "E00";
        const std::uint32_t v = register_value(number);
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                       static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
        return rsp_hex(bytes, 4);
    }
    case 'P': {
        const std::size_t equals = arguments.find('=');
        std::uint32_t number = 0, value = 0;
        if (equals == std::string_view::npos || !rsp_parse_hex(arguments.substr(0, equals), number) ||
            !big_endian_value(arguments.substr(equals + 1), value))
            return std::string(error_syntax);
        return write_register(number, value) ? "OK" : std::string(error_value);
    }
    case 'm': return read_memory(arguments);
    case 'M': return write_memory(arguments, false);
    case 'X': return write_memory(arguments, true);
    case 'c':
    case 's': return resume(packet[0] == 's', arguments);
    case 'C':
    case 'S': {  // C SIGNAL;ADDRESS: the signal is not delivered, the 68000 has none
        const std::size_t semicolon = arguments.find(';');
        // "C05;1000" resumes at 0x1000; "C05" has no address and goes on from the current PC.
        return resume(packet[0] == 'S', semicolon == std::string_view::npos ? "" : arguments.substr(semicolon + 1));
    }
    case 'Z':
    case 'z': return breakpoint(packet, packet[0] == 'Z');
    case 'k':
        next = gdb_action::kill;
        return "";
    case 'D':
        next = gdb_action::detach;
        return "OK";
    case 'H': return "OK";  // one thread: every thread is it
    default: break;
    }
    if (starts_with(packet, "qSupported"))
        return "PacketSize=4000;qXfer:features:read+;QStartNoAckMode+";
    if (starts_with(packet, "qXfer:features:read:")) return features(packet.substr(20));
    if (packet == "QStartNoAckMode") {
        // The packet that asks for this was already acknowledged by serve_gdb(), as the protocol
        // wants; the acknowledgements stop with the next one.
        no_ack = true;
        return "OK";
    }
    // "1" says that gdb attached to something already running, so on quitting gdb detaches instead
    // of killing.
    if (packet == "qAttached") return "1";
    if (packet == "vKill" || starts_with(packet, "vKill;")) {
        next = gdb_action::kill;
        return "OK";
    }
    return "";  // not offered
}

// ---------------------------------------------------------------- command line

bool take_gdb_port(std::span<const char* const> args, std::vector<const char*>& rest,
                   std::optional<std::uint16_t>& port, std::string& error) {
    // simrun's options that take a value (as tools::parse_arguments reads them): their
    // value is never an option, even when it is "-g".
    constexpr std::string_view with_a_value = "mstTnpeiraqod";
    // rest receives the arguments without -g, in their order, for parse_arguments(). After a false
    // return it holds only those before the bad one.
    rest.clear();
    port.reset();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only the two-character form takes the next argument: in "-o -g" the "-g" is a value and
        // passes through, while "-n500" carries its own value and is copied as one argument.
        if (arg.size() == 2 && arg[0] == '-' && with_a_value.find(arg[1]) != std::string_view::npos) {
            rest.push_back(args[i]);
            if (i + 1 < args.size()) rest.push_back(args[++i]);
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-' || arg[1] != 'g') {
            rest.push_back(args[i]);
            continue;
        }
        // Both "-g1234" and "-g 1234" are accepted. When -g is given more than once, the last port
        // counts.
        std::string_view value = arg.substr(2);
        if (value.empty()) {
            if (i + 1 >= args.size()) {
                error = "-g: a value is wanted";
                return false;
            }
            value = args[++i];
        }
        unsigned number = 0;
        // from_chars must use up the whole text, so "12x", an empty value and "-1" are all
        // refused. Port 0 is allowed: the system then picks a free one, and gdb_main() prints
        // which.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc{} || end != value.data() + value.size() || number > 65535) {
            error = "-g " + std::string(value) + ": a port number of 0 to 65535 is wanted";
            return false;
        }
        port = static_cast<std::uint16_t>(number);
    }
    return true;
}

// ---------------------------------------------------------------- connection

int open_gdb_listener(std::uint16_t port, std::string& error) {
    // Returns a listening socket that the caller must close, or -1 with error set.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // Without SO_REUSEADDR, a new start on the same port could fail while connections of the last
    // run are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback address only, never another
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        // The message is made before close(), which could change errno.
        error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// One client: the reader, the events read ahead, the last packet sent.
class gdb_connection {
public:
    // The descriptor is borrowed: gdb_main() opens and closes it.
    explicit gdb_connection(int fd) : fd_(fd) {}

    bool lost() const { return lost_; }

    // The next event, waiting for bytes; false when the connection ended.
    bool next(rsp_event& event) {
        // Received bytes may complete no event, so this loops until one is there. Events already
        // queued are still handed out after the connection is lost.
        while (pending_.empty()) {
            if (lost_ || !receive(true)) return false;
        }
        event = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }

    // True when the interrupt byte came (or the connection ended) since the last look;
    // never waits. Packets read ahead are kept for later.
    bool interrupt_came() {
        if (!lost_) receive(false);
        // A lost connection counts as an interrupt, so that a program that would never stop by
        // itself does not run on with no client.
        bool seen = lost_;
        for (auto it = pending_.begin(); it != pending_.end();) {
            // Interrupts are taken out of the queue wherever they stand; left in, they would be
            // reported again at the next look.
            if (it->what == rsp_event::kind::interrupt) {
                seen = true;
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        return seen;
    }

    // Sends bytes as they are; false (and lost) when the connection failed.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // send() may take only part of the bytes, so the loop goes on with the rest.
            // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE that would
            // end the process.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lost_ = true;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    // Reads what has come (waiting for it when wait); false when nothing could be read.
    bool receive(bool wait) {
        // A timeout of -1 waits without limit and 0 only looks. Having nothing to read returns
        // false without marking the connection lost.
        pollfd p{fd_, POLLIN, 0};
        int ready = 0;
        do ready = ::poll(&p, 1, wait ? -1 : 0);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            if (ready < 0) lost_ = true;
            return false;
        }
        char buffer[4096];
        ssize_t n = 0;
        do n = ::recv(fd_, buffer, sizeof buffer, 0);
        while (n < 0 && errno == EINTR);
        // recv() gives 0 when the peer has closed the connection, which is treated like an error.
        if (n <= 0) {
            lost_ = true;
            return false;
        }
        // One read can hold several packets or part of one. reader_ lives as long as the
        // connection, so a packet cut by the buffer's end goes on in the next read.
        rsp_event event;
        for (ssize_t i = 0; i < n; ++i)
            if (reader_.feed(static_cast<std::uint8_t>(buffer[i]), event)) pending_.push_back(std::move(event));
        return true;
    }

    int fd_;
    rsp_reader reader_;
    std::deque<rsp_event> pending_;
    bool lost_ = false;
};

}  // namespace

gdb_action serve_gdb(int connection, gdb_stub& stub) {
    gdb_connection client(connection);
    // The callback refers to the local client, so it may be called only while this function runs.
    // run_on(), which comes after it, does not use it.
    stub.interrupted = [&client] { return client.interrupt_came(); };
    std::string last;  // the last packet sent, for a "-"
    rsp_event event;
    while (client.next(event)) {
        switch (event.what) {
        case rsp_event::kind::ack:
        case rsp_event::kind::interrupt: continue;  // an interrupt with nothing running stops nothing
        case rsp_event::kind::nack:
            if (!last.empty()) client.send(last);
            continue;
        case rsp_event::kind::bad_checksum:
        case rsp_event::kind::oversized:
            // "-" asks gdb to send the packet again; without acknowledgements the damaged packet
            // is just dropped.
            if (!stub.no_ack) client.send("-");
            continue;
        case rsp_event::kind::packet: break;
        }
        // The acknowledgement goes out before the packet is handled, because a continue may run
        // for a long time and gdb would send the packet again if it heard nothing.
        if (!stub.no_ack) client.send("+");
        gdb_action next = gdb_action::serve;
        const std::string reply = stub.handle(event.data, next);
        // The connection may have ended while the machine ran. There is no one left to reply to,
        // and the session ends as if killed.
        if (client.lost()) return gdb_action::kill;
        // "k" has no reply; every other packet has one, empty when not offered.
        if (!(next == gdb_action::kill && event.data == "k")) {
            // Kept with its framing, so that a "-" from gdb can be answered with the very same
            // bytes.
            last = rsp_frame(reply);
            client.send(last);
        }
        if (next != gdb_action::serve) return next;
    }
    return gdb_action::kill;
}

int gdb_main(std::span<const char* const> args, std::uint16_t port, std::FILE* out, std::FILE* err) {
    // The options and the machine are dealt with before the socket is opened, so a bad option or
    // program file is reported without waiting for a client.
    run_options options;
    std::string error;
    if (!parse_arguments(args, options, error)) {
        std::fprintf(err, "simrun: %s\n%.*s", error.c_str(), static_cast<int>(usage_text.size()), usage_text.data());
        return exit_status::bad_input;
    }
    if (options.help) {
        std::fwrite(usage_text.data(), 1, usage_text.size(), out);
        return std::fflush(out) == 0 ? exit_status::ended : exit_status::not_written;
    }
    auto machine = std::make_unique<machine::machine_state>(machine::machine_settings{.mode = options.mode});
    simrun_host host(out, *machine);
    if (!prepare_machine(options, *machine, host, error)) {
        std::fprintf(err, "simrun: %s\n", error.c_str());
        return exit_status::bad_input;
    }
    const int listener = open_gdb_listener(port, error);
    if (listener < 0) {
        std::fprintf(err, "simrun: %s\n", error.c_str());
        return exit_status::bad_input;
    }
    // The port is read back from the socket because port 0 leaves the choice to the system. The
    // line goes to err, apart from the program's output, and is flushed because accept4() then
    // waits without limit.
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &size);
    std::fprintf(err, "simrun: waiting for gdb on 127.0.0.1:%u\n", static_cast<unsigned>(ntohs(bound.sin_port)));
    std::fflush(err);
    std::fflush(out);
    int connection = -1;
    do connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    while (connection < 0 && errno == EINTR);
    ::close(listener);  // one client: a second connection is refused
    if (connection < 0) {
        std::fprintf(err, "simrun: accept: %s\n", std::strerror(errno));
        return exit_status::bad_input;
    }
    gdb_stub stub(options, *machine, host);
    const gdb_action action = serve_gdb(connection, stub);
    ::close(connection);
    // A kill, or a lost connection, ends the session without a report. The exit status then tells
    // only whether the program's output was written.
    if (action == gdb_action::kill) {
        host.close_trace();
        return std::fflush(out) == 0 ? exit_status::ended : exit_status::not_written;
    }
    // Detached: the run goes on as simrun's, and its report is the one simrun prints.
    const run_report report = stub.run_on();
    // The trace is closed before the report is printed, but its failure is told only afterwards,
    // so the results come out even when the trace could not be written.
    const bool trace_written = host.close_trace();
    print_report(out, options, *machine, report);
    const bool results_written = std::fflush(out) == 0 && std::ferror(out) == 0;
    if (!trace_written)
        std::fprintf(err, "simrun: cannot write the trace file %s: %s\n", host.trace_name.c_str(),
                     std::strerror(host.trace_error));
    if (!results_written) std::fprintf(err, "simrun: cannot write the results to standard output\n");
    // A failed write outranks the way the run ended: a run that reached the instruction limit
    // still exits with not_written if its trace was lost.
    return trace_written && results_written ? exit_status_of(report.reason) : exit_status::not_written;
}

}  // namespace tools
