/*
 * Runs 68000 programs from the command line and reports how they ended. simrun_main() parses the
 * arguments into run_options, prepare_machine() builds memory, registers, ports and trace file
 * from them, run_machine() executes until one of the end reasons applies, and print_report() shows
 * the final state. The simrun_host is shared by all stages after parsing: it holds the ports, the
 * sorted schedule of requests with the index of the next one, and the trace file. Preparation has
 * to come before the run, and its own steps depend on each other, since later sources override
 * earlier ones.
 */
#include "tools/simrun/session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/file_names.h"
#include "simulator/machine/exceptions.h"
#include "simulator/machine/machine_messages.h"
#include "simulator/machine/memory_map_file.h"
#include "simulator/machine/s28_file.h"
#include "simulator/machine/step.h"

namespace tools {
namespace st = common::status;

const std::string_view usage_text =
    "usage: simrun [options] FILE.S28 ...\n"
    "  -m FILE          memory-map file (.MEM); without it the default map, or the state file's blocks\n"
    "  -s FILE          state file: blocks, bytes, registers, ports\n"
    "  -n COUNT         most instructions to run (decimal, default 100000000)\n"
    "  -p ADDRESS       start address (hexadecimal; default the PC)\n"
    "  -e ADDRESS       end address (hexadecimal; default FFFFFF)\n"
    "  -x               exception processing on (default off)\n"
    "  -H, --hardware-exact  run as a real MC68000 (as the KV-217 board does) where the\n"
    "                   system's rules differ: 24-bit addresses, the 68000's frames and operand order\n"
    "  -i COUNT:LEVEL   interrupt request of level 1..7 once COUNT instructions have run\n"
    "  -r COUNT         reset request once COUNT instructions have run\n"
    "  -a end|skip|run  answer to a reset request: end the run, go on, run the reset (default)\n"
    "  -q ADDRESS:V,... input port and the values it gives, in turn (hexadecimal)\n"
    "  -o ADDRESS       output port: every value written is reported\n"
    "  -t FILE          trace file (.TRC; a device as named), emptied first; -T FILE appends to it\n"
    "  -d FIRST:LAST    show the memory from FIRST to LAST (hexadecimal) after the run\n"
    "  -g PORT          wait for gdb on 127.0.0.1:PORT and run under it (remote serial protocol)\n"
    "  -h               this text\n"
    "exit status: 0 the program ended (STOP with nothing left to come, the end address,\n"
    "  a reset ended by -a end), 1 the results or the trace file could not be written,\n"
    "  2 bad options or files, 3 the instruction limit, 4 halted, 5 stuck (the PC cannot be fetched)\n";

namespace {

// The default memory map of the simulator.
struct default_block {
    std::string_view name;
    std::uint32_t first, size;
    std::uint8_t type;
};
// Used only when neither a map file nor the state file gives blocks. A block covers first to first
// + size - 1, so RAM is 025000 to 028FFF and STACK is 03FE00 to 03FFFF.
constexpr std::array<default_block, 4> default_map{{
    {"VECT_EXC", 0x000000, 0x0400, machine::block_rom},
    {"RAM", 0x025000, 0x4000, machine::block_ram},
    {"STACK", 0x03FE00, 0x0200, machine::block_ram},
    {"PORTS", 0x060000, 0x0060, machine::block_ram},
}};

std::string english_status(common::status_code s) {
    return std::string(common::message(common::status_catalog(), s, common::language::english));
}

// An address as messages show it: six hexadecimal digits.
std::string hex_address(std::uint32_t address) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06lX", static_cast<unsigned long>(address));
    return digits;
}

// The trace file's line of a port access; access is "read from" or "written into".
std::string port_trace_line(std::string_view access, std::uint8_t value, std::uint32_t address) {
    // The longest line, a write of a two-digit value to an eight-digit address, has 54 characters
    // and fits with its terminator.
    char line[64];
    std::snprintf(line, sizeof line, "*** The value $%X has been %.*s port $%lX", static_cast<unsigned>(value),
                  static_cast<int>(access.size()), access.data(), static_cast<unsigned long>(address));
    return line;
}

// The whole text must be digits: from_chars skips no blanks and takes no sign for an unsigned
// type, and the comparison with the end refuses "12x". Empty text and a number beyond 64 bits give
// nullopt as well.
std::optional<std::uint64_t> parse_decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "A:B" split at the first ':'.
bool split_pair(std::string_view text, std::string_view& a, std::string_view& b) {
    // Either half may come out empty: "3:" gives "3" and "". The callers judge the halves.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    a = text.substr(0, colon);
    b = text.substr(colon + 1);
    return true;
}

// A port's address: hexadecimal, 1 to FFFFFF.
std::optional<std::uint32_t> port_address(std::string_view text) {
    const auto address = parse_hex(text);
    if (!address || *address == 0 || *address > 0xFFFFFF) return std::nullopt;
    return address;
}
constexpr std::string_view port_address_wanted = "a port address of 1 to FFFFFF is wanted";

// The option letters that take a value (-x and -h take none).
constexpr std::string_view options_with_a_value = "mstTnpeiraqod";

// Applies one option to o. Requests, ports and dumps accumulate over repeated options, while for
// the others the last one given wins. Each case checks its value before it stores anything, so a
// refused option leaves o as it was and only fills error.
bool parse_option(char option, std::string_view value, run_options& o, std::string& error) {
    // Returns false so that a case can end with "return bad(...)". A typical text is "-n 12x: a
    // decimal count is wanted".
    auto bad = [&](std::string_view what) {
        error.assign(1, '-');
        error.push_back(option);
        error.push_back(' ');
        error.append(value).append(": ").append(what);
        return false;
    };
    std::string_view a, b;
    switch (option) {
    case 'm': o.map_file = value; return true;
    case 's': o.state_file = value; return true;
    // -t and -T share one name, so the later of the two decides both the file and whether it is
    // emptied.
    case 't': o.trace_file = value; o.trace_append = false; return true;
    case 'T': o.trace_file = value; o.trace_append = true; return true;
    case 'n': {
        const auto n = parse_decimal(value);
        if (!n) return bad("a decimal count is wanted");
        o.max_instructions = *n;
        return true;
    }
    case 'p':
    case 'e': {
        const auto address = parse_hex(value);
        if (!address || *address > 0xFFFFFF) return bad("a hexadecimal address up to FFFFFF is wanted");
        if (option == 'p') o.start = *address; else o.end = *address;
        return true;
    }
    case 'i': {
        if (!split_pair(value, a, b)) return bad("COUNT:LEVEL is wanted");
        const auto count = parse_decimal(a);
        const auto level = parse_decimal(b);
        if (!count || !level || *level < 1 || *level > 7) return bad("COUNT:LEVEL with a level of 1 to 7 is wanted");
        o.requests.push_back({*count, static_cast<unsigned>(*level)});
        return true;
    }
    case 'r': {
        const auto count = parse_decimal(value);
        if (!count) return bad("a decimal count is wanted");
        // A reset travels in the same list as the interrupts, told apart only by its level, so the
        // run loop needs a single schedule.
        o.requests.push_back({*count, machine::reset_request});
        return true;
    }
    case 'a':
        if (value == "end") { o.on_reset = reset_answer::end; return true; }
        if (value == "skip") { o.on_reset = reset_answer::skip; return true; }
        if (value == "run") { o.on_reset = reset_answer::run; return true; }
        return bad("end, skip or run is wanted");
    case 'q': {
        if (!split_pair(value, a, b)) return bad("ADDRESS:VALUES is wanted");
        port_declaration p;
        const auto address = port_address(a);
        if (!address) return bad(port_address_wanted);
        p.address = *address;
        p.direction = port_direction::in;
        // Takes one value per pass up to the next comma. "060001:1,2" gives two values, and a
        // comma at the very end is accepted. With nothing after the colon the port has no values,
        // and its reads give the byte that memory held when the port was added.
        while (!b.empty()) {
            const std::size_t comma = b.find(',');
            const auto v = parse_hex(b.substr(0, comma));
            if (!v || *v > 0xFF) return bad("the values are hexadecimal bytes separated by commas");
            p.values.push_back(static_cast<std::uint8_t>(*v));
            b = comma == std::string_view::npos ? std::string_view{} : b.substr(comma + 1);
        }
        o.ports.push_back(std::move(p));
        return true;
    }
    case 'o': {
        const auto address = port_address(value);
        if (!address) return bad(port_address_wanted);
        o.ports.push_back({*address, port_direction::out, {}});
        return true;
    }
    case 'd': {
        if (!split_pair(value, a, b)) return bad("FIRST:LAST is wanted");
        const auto first = parse_hex(a);
        const auto last = parse_hex(b);
        // first > last is refused before the subtraction, which would otherwise wrap. The
        // difference may be at most FFFF, so 000000:00FFFF, exactly 64 KB, is still accepted.
        if (!first || !last || *first > *last || *last > 0xFFFFFF || *last - *first >= 0x10000)
            return bad("FIRST:LAST, at most 64 KB up to FFFFFF, is wanted");
        o.dumps.emplace_back(*first, *last);
        return true;
    }
    default:
        error.assign(1, '-');
        error.push_back(option);
        error.append(": unknown option");
        return false;
    }
}

// The names of the command line get their default extension up to this length
// (the simulator's 50-character trace name field would leave a path of a
// Linux directory without its ".TRC").
constexpr std::size_t longest_file_name = 256;

// A state file longer than this is no state file.
constexpr std::size_t longest_state_file = 1 << 20;

// What a memory-map file gives besides its blocks: its port records, and the
// first record it could not take (a map read in part would grade the wrong machine).
class map_file_reader final : public machine::map_file_host {
public:
    std::vector<port_declaration> ports;
    std::string problem;

    void load_port(std::uint32_t address, char type_letter, char) override {
        const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(type_letter)));
        ports.push_back({address, t == 'I' ? port_direction::in : t == 'O' ? port_direction::out
                                                                          : port_direction::in_out, {}});
    }
    void report(machine::map_file_problem p, std::string_view name, long line) override {
        // Keeps the first problem only; later ones are often just its consequences, and
        // build_memory_map() fails on one anyway.
        if (!problem.empty()) return;
        const std::string shown = printable(name);
        problem = "line " + std::to_string(line) + ": ";
        switch (p) {
        case machine::map_file_problem::block_too_long: problem += "'" + shown + "' block too long !"; break;
        case machine::map_file_problem::block_not_created: problem += "Can't create '" + shown + "' block"; break;
        case machine::map_file_problem::unreadable_record: problem += "unreadable record '" + shown + "'"; break;
        }
    }
};

// Creates the blocks and hands the map file's ports back in map_ports instead of adding them,
// because a port may lie in a block that only the state file declares.
bool build_memory_map(const run_options& o, const machine_setup& setup, machine::machine_state& m,
                      std::vector<port_declaration>& map_ports, std::string& error) {
    if (!o.map_file.empty()) {
        std::string name = o.map_file;
        common::add_default_extension(name, ".MEM", longest_file_name);
        platform::file_handle f = platform::open_file(name, platform::file_mode::read);
        if (!f) {
            error = "cannot open the memory-map file " + name;
            return false;
        }
        map_file_reader reader;
        const int read = machine::read_map_file(m.memory, f.get(), &reader);
        // Tested before the result of the read, so that the message names the line at fault
        // instead of claiming that the file defines no block.
        if (!reader.problem.empty()) {
            error = name + " " + reader.problem;
            return false;
        }
        if (read != 0) {
            error = "the memory-map file " + name + " defines no block";
            return false;
        }
        map_ports = std::move(reader.ports);
    } else if (setup.blocks.empty()) {
        for (const default_block& b : default_map) {
            m.memory.create_block(b.name, b.first, b.size);
            m.memory.find_block(b.first)->type = b.type;
        }
    }
    // The state file's blocks come on top of those of a map file. The first one that cannot be
    // created ends the preparation.
    for (const block_declaration& b : setup.blocks) {
        const common::status_code s = m.memory.create_block(b.name, b.first, b.size);
        if (s != st::ok) {
            error = "block " + b.name + ": " + english_status(s);
            return false;
        }
        // create_block() is given no type, so the type is set on the block once it exists.
        m.memory.find_block(b.first)->type = b.type;
    }
    return true;
}

// The ports the port table holds.
constexpr std::size_t port_table_size = 50;

// Checks each declaration against the memory map and enters it in host.ports. It relies on the
// blocks being complete, and runs once for each source of ports. It stops at the first error, when
// the earlier declarations are already in the table.
bool add_ports(const std::vector<port_declaration>& declarations, machine::machine_state& m, simrun_host& host,
               std::string& error) {
    for (const port_declaration& p : declarations) {
        const machine::memory_block* block = m.memory.find_block(p.address);
        const std::string at = hex_address(p.address);
        if (block == nullptr) {
            error = "port " + at + ": Memory must be mapped !";
            return false;
        }
        // Only a pure input port may lie in ROM, since the program never writes to it
        // successfully.
        if (block->read_only() && p.direction != port_direction::in) {
            error = "port " + at + ": OUT ports not allowed in ROM memory.";
            return false;
        }
        simrun_port port;
        port.address = p.address;
        port.direction = p.direction;
        port.supervisor = block->supervisor_only();
        port.values = p.values;
        std::uint16_t index = 0;
        // The port starts with the byte memory holds at its address, so the S28 files and the
        // state file's bytes must be loaded before the ports are added.
        m.memory.read_byte_direct(p.address, port.value, index);
        // As in the port table, a port defined again takes the new definition.
        const auto same = std::find_if(host.ports.begin(), host.ports.end(),
                                       [&](const simrun_port& q) { return q.address == p.address; });
        // Looked for before the size test, so that a port can be redefined even when the table
        // holds 50. The new definition replaces the old one whole, including values not yet read.
        if (same != host.ports.end()) {
            *same = std::move(port);
            continue;
        }
        if (host.ports.size() >= port_table_size) {
            error = english_status(st::no_more_ports);
            return false;
        }
        host.ports.push_back(std::move(port));
    }
    // find_port() searches by halving and needs ascending addresses. As duplicates were replaced
    // above, each address occurs once.
    std::sort(host.ports.begin(), host.ports.end(),
              [](const simrun_port& a, const simrun_port& b) { return a.address < b.address; });
    return true;
}

// The reset vectors the run starts from, when no PC (or SSP) is given otherwise:
// a vector that no block holds, or that points outside memory, is noted before
// the run, naming what gives the value instead.
void note_reset_vectors(const run_options& o, const machine_setup& setup, machine::machine_state& m,
                        simrun_host& host) {
    // Probes a byte on a 24-bit address, so the top eight bits of a 32-bit register value do not
    // make it count as outside memory.
    const auto mapped = [&](std::uint32_t address) {
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        return m.memory.read_byte_direct(address & 0xFFFFFF, byte, index) == st::ok;
    };
    // A vector is four bytes long and may straddle the end of a block, so each byte is probed.
    const auto vector_mapped = [&](std::uint32_t at) {
        for (std::uint32_t k = 0; k < 4; ++k)
            if (!mapped(at + k)) return false;
        return true;
    };
    const auto given = [&](int slot) {
        return std::any_of(setup.registers.begin(), setup.registers.end(),
                           [&](const register_setting& r) { return r.slot == slot; });
    };
    const std::string give_pc = " (give the start address with -p ADDRESS or a PC line of the state file)";
    // At most one note is given on the PC. The tests go from the vector itself to the place it
    // points to, because a value that came from no block says nothing about the program. With -p
    // or a PC line the vector is not used and no note appears.
    if (!o.start && !given(machine::reg_pc)) {
        const std::uint32_t pc = m.registers.slot[machine::reg_pc];
        if (!vector_mapped(4)) {
            host.note("No block holds the reset vector at 000004: the run starts at " + hex_address(pc) + give_pc);
        } else if (!mapped(pc)) {
            host.note("The reset vector at 000004 points to " + hex_address(pc) + ", outside memory" + give_pc);
        } else if (pc == 0) {
            host.note("The reset vector at 000004 holds 000000: the run starts in the vectors" + give_pc);
        }
    }
    if (!given(machine::reg_ssp)) {
        const std::uint32_t ssp = m.registers.slot[machine::reg_ssp];
        const std::string give_ssp = " (give it with an SSP line of the state file)";
        char value[16];
        std::snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(ssp));
        // A zero SSP is one nothing set (a program that sets its own stack); a stack
        // grows down from the SSP, so its first byte is the one below it.
        if (!vector_mapped(0)) {
            // With the default map an SSP of 040000 is valid though no block holds that address:
            // the first byte pushed goes to 03FFFF. The test for zero below also keeps ssp - 1
            // from wrapping.
            host.note("No block holds the reset vector at 000000: SSP starts at " + std::string(value) + give_ssp);
        } else if (ssp != 0 && !mapped(ssp - 1)) {
            host.note("The reset vector at 000000 points to " + std::string(value) + ", outside memory" + give_ssp);
        }
    }
}

}  // namespace

// Goes through the arguments once, leaving the files in the order given, which is the order they
// are loaded in. On an error it returns at once, with o filled from the arguments before it.
bool parse_arguments(std::span<const char* const> args, run_options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is too short to be an option and is taken as a file name.
        if (arg.size() >= 2 && arg[0] == '-') {
            const char option = arg[1];
            // The options without a value must stand alone: "-x1" passes all three tests and is
            // then refused as the unknown option "-x".
            if (option == 'h' && arg.size() == 2) {
                o.help = true;
                continue;
            }
            if (option == 'x' && arg.size() == 2) {
                o.exception_processing = true;
                continue;
            }
            if ((option == 'H' && arg.size() == 2) || arg == "--hardware-exact") {
                o.mode = machine::processor_mode::hardware_exact;
                continue;
            }
            // Refused before a value is looked for, so an unknown option does not swallow the next
            // argument. -g is not in the list either: take_gdb_port() has to take it out before
            // the arguments come here.
            if (options_with_a_value.find(option) == std::string_view::npos) {
                error = std::string(arg.substr(0, 2)) + ": unknown option";
                return false;
            }
            std::string_view value = arg.substr(2);
            // "-n100" and "-n 100" mean the same. The separate form takes the next argument
            // whatever it looks like, even when it begins with "-".
            if (value.empty()) {
                if (i + 1 >= args.size()) {
                    error = std::string(arg) + ": a value is wanted";
                    return false;
                }
                value = args[++i];
            }
            if (!parse_option(option, value, o, error)) return false;
            continue;
        }
        o.s28_files.emplace_back(arg);
    }
    // A state file alone is enough, as it can supply the program's bytes itself.
    if (o.s28_files.empty() && o.state_file.empty() && !o.help) {
        error = "no S28 file and no state file";
        return false;
    }
    // The run loop walks the requests with one index and needs them in ascending order of their
    // counts. The sort is stable so that requests with the same count keep their command-line
    // order.
    std::stable_sort(o.requests.begin(), o.requests.end(),
                     [](const scheduled_request& a, const scheduled_request& b) { return a.at < b.at; });
    return true;
}

std::string_view end_reason_text(end_reason reason) {
    switch (reason) {
    case end_reason::limit: return "limit";
    case end_reason::end_address: return "end address";
    case end_reason::stopped: return "stopped";
    case end_reason::halted: return "halted";
    case end_reason::ended: return "ended";
    case end_reason::stuck: return "stuck";
    }
    return "";
}

// ---------------------------------------------------------------- host

void simrun_host::show_status(common::status_code s) {
    std::fprintf(out_, "message %s\n", english_status(s).c_str());
}

void simrun_host::show_text(machine::machine_text text, unsigned level) {
    const std::string message =
        machine::machine_message(text, common::language::english, level);
    std::fprintf(out_, "message %s\n", message.c_str());
}

// The three -a choices answer two questions. For "end", ending the run gets yes; for "skip" both
// questions get no; for "run" the first gets no and the second yes.
machine::answer simrun_host::ask_reset(machine::reset_question q) {
    if (q == machine::reset_question::end_execution)
        return on_reset == reset_answer::end ? machine::answer::yes : machine::answer::no;
    return on_reset == reset_answer::skip ? machine::answer::no : machine::answer::yes;
}

// The machine stays stopped and the step ends: the run loop posts the next
// scheduled request, and the step that resumes the wait takes it, so that an
// interrupt out of STOP is a step of its own, as one taken before an instruction is.
machine::stop_wait simrun_host::wait_for_request(machine::machine_state&) { return machine::stop_wait::give_up; }

void simrun_host::note(std::string_view text) {
    std::fprintf(out_, "message %.*s\n", static_cast<int>(text.size()), text.data());
}

void simrun_host::trace(std::string_view text) {
    if (!trace_file) return;
    // Cleared first so that an old errno is not reported as the cause. A failure that sets none is
    // recorded as EIO, which keeps trace_error nonzero.
    errno = 0;
    if (!platform::write_text(trace_file.get(), text)) {
        // Tracing ends at the first failed write; the end of the run reports it.
        trace_error = errno != 0 ? errno : EIO;
        // With the file closed, later calls return at the first line, so trace_error keeps the
        // first cause.
        trace_file.reset();
    }
}

// Buffered text may reach the disk only in fclose(), so a full disk can show up here for the first
// time. An error noted earlier is kept, and the result covers both. release() gives up the handle
// first, so the file is not closed twice.
bool simrun_host::close_trace() {
    if (trace_file) {
        errno = 0;
        if (std::fclose(trace_file.release()) != 0 && trace_error == 0) trace_error = errno != 0 ? errno : EIO;
    }
    return trace_error == 0;
}

// Binary search, valid only while ports is sorted by address, as add_ports() leaves it. The
// pointer holds until the table changes.
simrun_port* simrun_host::find_port(std::uint32_t address) {
    auto it = std::lower_bound(ports.begin(), ports.end(), address,
                               [](const simrun_port& p, std::uint32_t a) { return p.address < a; });
    return it != ports.end() && it->address == address ? &*it : nullptr;
}

// Returns -1 when the address is no port, 0 when the read is done, and otherwise the status that
// refuses it. A refused read uses up no value and leaves no trace line.
int simrun_host::port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) {
    simrun_port* port = find_port(address);
    if (port == nullptr) return -1;
    if (port->direction == port_direction::out) return st::read_output_port;
    if (port->supervisor && !supervisor) return st::supervisor_memory;
    // The listed values are given out once each, and then the last one stays. With -q 060001:1,2
    // the reads give 1, 2, 2, 2 and so on.
    if (port->next < port->values.size()) port->value = port->values[port->next++];
    value = port->value;
    if (tracing()) trace(port_trace_line("read from", value, address));
    return 0;
}

// Uses the same results as port_read_hook(). A monitor write skips the direction and supervisor
// checks but is stored, reported and traced like one of the program. A refused write changes
// nothing and prints nothing.
int simrun_host::port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) {
    simrun_port* port = find_port(address);
    if (port == nullptr) return -1;
    if (!monitor) {
        if (port->direction == port_direction::in) return st::write_input_port;
        if (port->supervisor && !supervisor) return st::supervisor_memory;
    }
    port->value = value;
    std::fprintf(out_, "out %06lX %02X\n", static_cast<unsigned long>(address), static_cast<unsigned>(value));
    if (tracing()) trace(port_trace_line("written into", value, address));
    return 0;
}

// ---------------------------------------------------------------- run

bool prepare_machine(const run_options& o, machine::machine_state& m, simrun_host& host, std::string& error) {
    machine_setup setup;
    if (!o.state_file.empty()) {
        const std::optional<std::string> text = platform::read_whole_file(o.state_file, longest_state_file);
        if (!text) {
            error = "cannot read the state file " + o.state_file + " (or it is longer than 1 MB)";
            return false;
        }
        if (!parse_state_file(*text, setup, error)) {
            error = o.state_file + ": " + error;
            return false;
        }
    }
    std::vector<port_declaration> map_ports;
    if (!build_memory_map(o, setup, m, map_ports, error)) return false;
    for (const std::string& file : o.s28_files) {
        std::string name = file;
        common::add_default_extension(name, ".S28", longest_file_name);
        const common::status_code s = machine::load_s28(m.memory, name);
        if (s != st::ok) {
            error = name + ": " + english_status(s);
            return false;
        }
    }
    // Written after the S28 files, so a state file can patch a loaded program, its reset vectors
    // included. Each byte is checked, and one outside the blocks ends the preparation with its own
    // address.
    for (const byte_setting& b : setup.bytes) {
        for (std::size_t k = 0; k < b.bytes.size(); ++k) {
            const std::uint32_t at = b.address + static_cast<std::uint32_t>(k);
            if (m.memory.write_byte_direct(at, b.bytes[k]) != st::ok) {
                error = "set " + hex_address(at) + ": " + english_status(st::no_such_position);
                return false;
            }
        }
    }
    // The vectors are read from memory, so they must come after everything that loads bytes and
    // before the registers that override them.
    machine::load_reset_vectors(m);
    // Out of reset a 68000 is in supervisor mode with every interrupt masked;
    // a state file sets SR 0 for a program that should run in user mode.
    m.registers.slot[machine::reg_sr] = 0x2700;
    // Comes after the SR default and the vectors, so a register line replaces either. -p is
    // applied next and wins over a PC line.
    for (const register_setting& r : setup.registers) m.registers.slot[static_cast<std::size_t>(r.slot)] = r.value;
    if (o.start) m.registers.slot[machine::reg_pc] = *o.start;
    // Execution goes by working_pc, so it has to follow the PC slot once the slot has its final
    // value.
    m.registers.working_pc = m.registers.slot[machine::reg_pc];
    m.flags.exception_processing = o.exception_processing ? 1 : 0;
    // The map file's ports, then the state file's, then the options': the later
    // definition of an address wins, so that -q gives values to a port of the map.
    if (!add_ports(map_ports, m, host, error) || !add_ports(setup.ports, m, host, error) ||
        !add_ports(o.ports, m, host, error))
        return false;
    // Without ports nothing is attached. The addresses are collected after all three sources are
    // merged, as the hooks are called only for the pages given here.
    if (!host.ports.empty()) {
        // The memory hands only the pages of these addresses to the hooks; the
        // others keep the processor's fast path.
        std::vector<std::uint32_t> addresses;
        for (const simrun_port& p : host.ports) addresses.push_back(p.address);
        m.memory.set_port_addresses(addresses);
        m.memory.attach_ports(&host);
    }
    // Already sorted by parse_arguments(), which make_due_requests() and the run loop depend on.
    host.schedule = o.requests;
    host.on_reset = o.on_reset;
    note_reset_vectors(o, setup, m, host);
    // Opened last because write mode empties the file: an error in the options or files above
    // leaves an earlier trace as it was.
    if (!o.trace_file.empty()) {
        std::string name = o.trace_file;
        // A device or a pipe (/dev/stdout, /dev/full, a FIFO) is taken as named.
        std::error_code ec;
        const auto kind = std::filesystem::status(name, ec).type();
        // A name that does not exist yet, or that is a directory, is not special and gets the
        // extension, so a new trace called "run" is written to "run.TRC".
        const bool special = !ec && kind != std::filesystem::file_type::regular &&
                             kind != std::filesystem::file_type::directory &&
                             kind != std::filesystem::file_type::not_found;
        if (!special) common::add_default_extension(name, ".TRC", longest_file_name);
        host.trace_name = name;
        host.trace_file = platform::open_file(
            name, o.trace_append ? platform::file_mode::append : platform::file_mode::write);
        if (!host.trace_file) {
            error = "ERROR: Unable to open trace file " + name;
            return false;
        }
        host.trace("\n\r");
    }
    return true;
}

// Runs until one of the end reasons applies. Each pass posts the requests that are due, then tries
// a burst of instructions, and falls back to a single step when the burst did none. Both ways are
// judged by ends_after(), so the run ends alike whichever was taken.
run_report run_machine(const run_options& o, machine::machine_state& m, simrun_host& host) {
    run_report report;
    m.requests.clear_requests();
    // What follows an instruction that began at address: true when the run ends.
    const auto ends_after = [&](std::uint32_t address, common::status_code outcome, common::status_code result) {
        // Without exception processing a fetch that fails leaves the PC where it was:
        // every further step would fail the same way.
        const bool fetch_failed = (machine::is_bus_error_status(outcome) || outcome == st::odd_address) &&
                                  m.registers.working_pc == address && m.flags.exception_processing == 0;
        // Applies only when the step's result is still ok; a result that ends the run by itself is
        // handled below and takes precedence. The status reported is the fetch error, not ok.
        if (result == st::ok && fetch_failed) {
            report.status = outcome;
            report.reason = end_reason::stuck;
            return true;
        }
        if (result != st::ok) {
            report.status = result;
            report.reason = result == st::halted ? end_reason::halted : end_reason::ended;
            return true;
        }
        // STOP ends the run only when the schedule is used up. Otherwise the next pass posts a
        // request, and as each such pass uses up one, masked requests cannot keep the loop waiting
        // forever.
        if (m.state == machine::run_state::stopped) {
            if (host.next_request < host.schedule.size()) return false;
            report.reason = end_reason::stopped;
            return true;
        }
        // The end address counts only at the outermost level. With -e 001000 a subroutine at
        // 002000 may run and return, because the depth is not 0 there. With the default FFFFFF the
        // masked PC can never be greater, so this end does not occur.
        const bool inside = m.flags.subroutine_depth != 0 || m.flags.pending_exceptions != 0;
        if ((m.registers.working_pc & 0xFFFFFF) > o.end && !inside) {
            report.reason = end_reason::end_address;
            return true;
        }
        return false;
    };
    for (;;) {
        // Tested before anything is executed: -n 0 ends at once with no instruction run.
        if (report.instructions >= o.max_instructions) {
            report.reason = end_reason::limit;
            break;
        }
        // While STOP waits no instruction runs: the next scheduled request comes at once.
        const bool was_stopped = m.state == machine::run_state::stopped;
        // The count of the request is ignored here, since the instruction count stands still
        // during STOP and would never reach it. Only one is posted per pass, so each gets its own
        // chance to end the wait.
        if (was_stopped && host.next_request < host.schedule.size()) {
            host.post(host.schedule[host.next_request++].level);
        } else {
            host.make_due_requests(report.instructions);
        }
        // Many instructions at once up to the next scheduled request, while nothing
        // needs a step of its own.
        std::uint64_t budget = o.max_instructions - report.instructions;
        if (host.next_request < host.schedule.size()) {
            const std::uint64_t at = host.schedule[host.next_request].at;
            // With a limit of 100, 40 instructions run and the next request at 50, the burst may
            // take min(60, 10) = 10, so the request arrives exactly at 50. A request whose count
            // is already reached gives 0, which leaves the pass to the single step below.
            budget = at > report.instructions ? std::min(budget, at - report.instructions) : 0;
        }
        const machine::run_result burst = machine::run_instructions(m, host, {.steps = budget, .end_address = o.end});
        // Going back to the top after a burst matters: the limit and the newly due requests are
        // checked there before more is executed.
        if (burst.steps != 0) {
            report.instructions += burst.steps;
            if (ends_after(burst.address, burst.outcome, burst.result)) break;
            continue;
        }
        // Kept from before the step, because ends_after() recognises a failed fetch by the PC not
        // having moved from it.
        const std::uint32_t address = m.registers.working_pc;
        const common::status_code outcome = machine::step(m, host);
        const common::status_code result = machine::complete_step(m, host, outcome);
        // A resumed wait that a masked request did not end took nothing: no step.
        if (!(was_stopped && m.state == machine::run_state::stopped && outcome == st::ok)) ++report.instructions;
        if (ends_after(address, outcome, result)) break;
    }
    return report;
}

// Prints fixed lines of names and values, then the dumps the options ask for. It reads the final
// state only.
void print_report(std::FILE* out, const run_options& o, machine::machine_state& m, const run_report& report) {
    const auto& slot = m.registers.slot;
    for (int r = 0; r < 8; ++r) std::fprintf(out, "%sD%d=%08X", r == 0 ? "" : " ", r, slot[static_cast<std::size_t>(r)]);
    std::fprintf(out, "\n");
    for (int r = 0; r < 8; ++r) std::fprintf(out, "%sA%d=%08X", r == 0 ? "" : " ", r, m.registers.address_register(r));
    std::fprintf(out, "\n");
    std::fprintf(out, "USP=%08X SSP=%08X PC=%08X SR=%04X\n", slot[machine::reg_usp], slot[machine::reg_ssp],
                 slot[machine::reg_pc], slot[machine::reg_sr] & 0xFFFF);
    std::fprintf(out, "flags %s\n", m.registers.flags_text(slot[machine::reg_sr]).c_str());
    std::fprintf(out, "instructions %llu\n", static_cast<unsigned long long>(report.instructions));
    std::fprintf(out, "end %s\n", std::string(end_reason_text(report.reason)).c_str());
    std::fprintf(out, "status %u %s\n", static_cast<unsigned>(report.status), english_status(report.status).c_str());
    for (const auto& [first, last] : o.dumps) {
        // Rows start at first, not at a multiple of 16. For 001004:001015 there are two: 16 bytes
        // from 001004 and 2 bytes from 001014.
        for (std::uint32_t line = first; line <= last; line += 16) {
            std::fprintf(out, "memory %06X", line);
            for (std::uint32_t a = line; a <= last && a < line + 16; ++a) {
                std::uint8_t byte = 0;
                std::uint16_t index = 0;
                if (m.memory.read_byte_direct(a, byte, index) == st::ok) {
                    std::fprintf(out, " %02X", static_cast<unsigned>(byte));
                } else {
                    // A byte that no block holds takes the place of a value, so the bytes after it
                    // keep their columns.
                    std::fprintf(out, " --");
                }
            }
            std::fprintf(out, "\n");
            // Ends after the row that reaches last, before line is advanced past it; line never
            // exceeds last, so the subtraction does not wrap.
            if (last - line < 16) break;
        }
    }
}

// Covers only how the run itself ended. The statuses for bad input and for output that could not
// be written are chosen in simrun_main().
int exit_status_of(end_reason reason) {
    switch (reason) {
    case end_reason::end_address:
    case end_reason::stopped:
    case end_reason::ended: return exit_status::ended;
    case end_reason::limit: return exit_status::limit;
    case end_reason::halted: return exit_status::halted;
    case end_reason::stuck: return exit_status::stuck;
    }
    return exit_status::stuck;
}

namespace {

// Flushes out; false when anything written to it was lost.
bool flushed(std::FILE* out) { return std::fflush(out) == 0 && std::ferror(out) == 0; }

// Reads errno, so the caller has to clear it before the flush and keep it intact until this call.
// If it is 0, EIO stands in for the cause.
int results_not_written(std::FILE* err) {
    std::fprintf(err, "simrun: cannot write the results to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return exit_status::not_written;
}

}  // namespace

// A usage or preparation error goes to err and returns before anything runs. Once the machine has
// run, the report is printed however the run ended, even when the trace file failed.
int simrun_main(std::span<const char* const> args, std::FILE* out, std::FILE* err) {
    run_options options;
    std::string error;
    if (!parse_arguments(args, options, error)) {
        std::fprintf(err, "simrun: %s\n%.*s", error.c_str(), static_cast<int>(usage_text.size()), usage_text.data());
        return exit_status::bad_input;
    }
    if (options.help) {
        std::fwrite(usage_text.data(), 1, usage_text.size(), out);
        errno = 0;
        return flushed(out) ? exit_status::ended : results_not_written(err);
    }
    // The processor mode is passed at construction, so the options must be parsed before the
    // machine exists.
    auto machine = std::make_unique<machine::machine_state>(machine::machine_settings{.mode = options.mode});
    simrun_host host(out, *machine);
    if (!prepare_machine(options, *machine, host, error)) {
        std::fprintf(err, "simrun: %s\n", error.c_str());
        return exit_status::bad_input;
    }
    const run_report report = run_machine(options, *machine, host);
    // Closed before the report so that the last buffered trace lines are accounted for in the exit
    // status.
    const bool trace_written = host.close_trace();
    print_report(out, options, *machine, report);
    errno = 0;
    const bool results_written = flushed(out);
    // Saved because the message about the trace file may change errno before the results' own
    // error is printed.
    const int results_errno = errno;
    if (!trace_written)
        std::fprintf(err, "simrun: cannot write the trace file %s: %s\n", host.trace_name.c_str(),
                     std::strerror(host.trace_error));
    if (!results_written) {
        errno = results_errno;
        results_not_written(err);
    }
    // Lost output outweighs the run's end: a halted run whose report could not be written exits
    // with 1, not 4.
    return trace_written && results_written ? exit_status_of(report.reason) : exit_status::not_written;
}

}  // namespace tools
