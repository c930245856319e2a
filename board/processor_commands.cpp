// Processor: Run (g), Run with breakpoints (G), Step (t), Trace (T), the trace
// upload (vt), Reset, and the run loop with the monitor's TRAP #15 services.
#include <cctype>

#include "board/monitor.h"
#include "simulator/machine/exceptions.h"
#include "simulator/machine/step.h"

namespace board {

namespace {

namespace st = common::status;

// TRAP #15 calls the monitor: D0.B says which service.
constexpr common::status_code monitor_trap = st::trap_0 + 15;
// The outcome execute_one gives for a service number the monitor does not have.
constexpr common::status_code no_such_service = 0xFFFE;

namespace service {
constexpr std::uint32_t end = 0;          // the program ends, the monitor takes over
constexpr std::uint32_t put_byte = 1;     // D1.B to the line
constexpr std::uint32_t get_byte = 2;     // the next byte of the line into D1.B
constexpr std::uint32_t put_text = 3;     // the text at A1, up to its NUL, to the line
}  // namespace service

// The longest text service::put_text sends.
constexpr std::size_t longest_text = 1024;

bool is_address_letter(std::uint8_t key) {
    const int c = std::toupper(key);
    return c == 'A' || c == 'D';  // 'D' is the Spanish letter of "Dirección"
}

}  // namespace

// ---------------------------------------------------------------- the questions

void monitor::ask_start(std::function<void()> next) {
    ask_key("address or PC? (A/P): ", [this, next](std::uint8_t key) { start_answer(key, next); });
}

void monitor::start_answer(std::uint8_t key, std::function<void()> next) {
    if (is_address_letter(key)) {
        return ask_line("address: ", [this, next](std::string_view a) {
            if (trimmed(a).empty()) return ready();  // no address: nothing runs
            const auto address = parse_address(a);
            if (!address) return function_result(result::invalid_command, "not an address");
            machine::register_file& r = board_.machine->registers;
            r.slot[machine::reg_pc] = *address;
            r.working_pc = *address;
            next();
        });
    }
    if (std::toupper(key) == 'P') return next();
    // Any other key leaves the question standing.
    input_ = input_state::key;
    pending_key_ = [this, next](std::uint8_t again) { start_answer(again, next); };
}

void monitor::go(bool with_breakpoints) {
    if (with_breakpoints) return ask_start([this] { start_run(run_kind::breakpoints); });
    ask_start([this] {
        ask_key("breakpoints? (s = yes, CR = no): ", [this](std::uint8_t key) { breakpoints_answer(key); });
    });
}

void monitor::breakpoints_answer(std::uint8_t key) {
    const int c = std::toupper(key);
    if (c == 'S' || c == 'Y') return start_run(run_kind::breakpoints);
    if (key == cr || c == 'N') return start_run(run_kind::plain);
    input_ = input_state::key;
    pending_key_ = [this](std::uint8_t again) { breakpoints_answer(again); };
}

// The condition: an address (empty: the trace starts with the run), its counter and
// where the trace stands around it; then the start.
void monitor::trace_command() {
    ask_line("trace address (CR = from the start): ", [this](std::string_view a) {
        if (trimmed(a).empty()) return ask_start([this] { start_run(run_kind::trace, trace_condition{}); });
        const auto address = parse_address(a);
        if (!address) return function_result(result::invalid_command, "not an address");
        ask_line("counter (CR = 1): ", [this, address](std::string_view c) {
            const auto n = parse_hex_or(c, 1, 6);
            if (!n) return function_result(result::invalid_command, "not a counter");
            const std::uint32_t count = *n == 0 ? 1 : *n;
            ask_line("0-end, 1-start, 2-centre: ", [this, address, count](std::string_view p) {
                const std::string_view choice = trimmed(p);
                if (choice != "0" && choice != "1" && choice != "2")
                    return function_result(result::invalid_command, "0, 1 or 2");
                trace_condition condition;
                condition.address = *address;
                condition.count = count;
                condition.position = choice[0] - '0';
                ask_start([this, condition] { start_run(run_kind::trace, condition); });
            });
        });
    });
}

void monitor::step_command() {
    ask_start([this] { step_and_show(1); });
}

// ---------------------------------------------------------------- Step

// Executes count instructions, then the register block, the last instruction as the
// block's line 7, and the question for the next count ("0" ends).
void monitor::step_and_show(std::uint32_t count) {
    machine::machine_state& m = *board_.machine;
    m.state = machine::run_state::running;
    std::uint32_t pc = m.registers.working_pc & 0xFFFFFF;
    decoded_instruction last = decode_at(m, pc);
    bool ended = false;
    for (std::uint32_t k = 0; k < count; ++k) {
        pc = m.registers.working_pc & 0xFFFFFF;
        last = decode_at(m, pc);
        common::status_code outcome = st::ok;
        const step_end end = execute_one(outcome, false);
        if (end == step_end::exception) return end_run_exception(outcome);
        if (end == step_end::ended) {
            ended = true;
            break;
        }
    }
    register_block();
    line(instruction_line(last, pc));
    if (ended) line("program ended");
    ask_line("steps (0 = end): ", [this](std::string_view a) {
        if (trimmed(a).empty()) return step_and_show(1);
        // At most FFFF steps: they run before the monitor reads the line again, so a
        // larger count could not be stopped with ETX.
        const auto n = parse_hex(a, 4);
        if (!n) return function_result(result::invalid_command, "not a step count");
        if (*n == 0) return ready();
        step_and_show(*n);
    });
}

// ---------------------------------------------------------------- runs

void monitor::start_run(run_kind kind) { start_run(kind, trace_condition()); }

void monitor::start_run(run_kind kind, trace_condition condition) {
    machine::machine_state& m = *board_.machine;
    m.registers.working_pc = m.registers.slot[machine::reg_pc] & 0xFFFFFF;
    m.state = machine::run_state::running;
    run_ = run_control{};
    run_.active = true;
    run_.kind = kind;
    if (kind == run_kind::trace) {
        run_.trace = condition;
        if (!condition.address) {
            run_.trace.triggered = true;
            run_.trace.remaining = trace_capacity;
        }
        board_.trace.entries.clear();
        board_.trace.recorded = true;
    }
    program_input_.clear();
    input_ = input_state::command;
    line_.clear();
    // The program's own output starts on a line of its own.
    new_line();
}

bool monitor::work(std::uint32_t budget) {
    if (!run_.active) return false;
    if (run_.waiting_input) return false;
    if (output_full()) return true;
    machine::machine_state& m = *board_.machine;
    for (std::uint32_t k = 0; k < budget; ++k) {
        const std::uint32_t pc = m.registers.working_pc & 0xFFFFFF;
        if (run_.kind != run_kind::plain && !run_.first) {
            if (breakpoint* b = board_.breakpoints.find(pc)) {
                if (++b->passes >= b->count) {
                    b->passes = 0;
                    end_run("breakpoint found at " + hex(pc, 6), result::breakpoint_found);
                    return false;
                }
            }
        }
        run_.first = false;
        bool record = false;
        std::string text;
        if (run_.kind == run_kind::trace) {
            trace_condition& t = run_.trace;
            if (!t.triggered && t.address && *t.address == pc && ++t.passes >= t.count) {
                t.triggered = true;
                t.remaining = t.position == 0 ? 1 : t.position == 2 ? trace_capacity / 2 : trace_capacity;
            }
            record = t.triggered || t.position != 1;
            if (record) text = instruction_line(decode_at(m, pc), pc);
        }
        common::status_code outcome = st::ok;
        const step_end end = execute_one(outcome, true);
        if (end == step_end::waits_input) return false;
        if (end == step_end::exception) {
            end_run_exception(outcome);
            return false;
        }
        if (record) record_trace(pc, std::move(text));
        if (end == step_end::ended) {
            end_run("program ended at " + hex(m.registers.working_pc & 0xFFFFFF, 6), -1);
            return false;
        }
        if (run_.kind == run_kind::trace && run_.trace.triggered && run_.trace.remaining == 0) {
            end_run("trace complete", result::trace_complete);
            return false;
        }
    }
    return true;
}

void monitor::record_trace(std::uint32_t pc, std::string text) {
    trace_condition& t = run_.trace;
    trace_entry entry;
    entry.pc = pc;
    entry.text = std::move(text);
    entry.registers = board_.machine->registers.slot;
    std::vector<trace_entry>& entries = board_.trace.entries;
    entries.push_back(std::move(entry));
    if (t.triggered) {
        if (t.remaining > 0) --t.remaining;
    } else {
        // Before the trigger only the latest entries are kept: all of the buffer for
        // "end", half of it for "centre".
        const std::size_t keep = t.position == 2 ? trace_capacity / 2 : trace_capacity - 1;
        if (entries.size() > keep) entries.erase(entries.begin(), entries.begin() + static_cast<long>(entries.size() - keep));
    }
}

monitor::step_end monitor::execute_one(common::status_code& outcome, bool in_run) {
    machine::machine_state& m = *board_.machine;
    machine::null_host host;
    outcome = machine::step(m, host);
    if (outcome == st::ok || outcome == st::trace_trap) {
        if (m.state == machine::run_state::stopped) {
            // STOP: nothing on the board can wake the processor, so the program ends there.
            m.state = machine::run_state::running;
            return step_end::ended;
        }
        return step_end::next;
    }
    if (outcome == monitor_trap) return service_call(outcome, in_run);
    // The monitor reports the exception; the PC shows the instruction that raised it.
    m.registers.working_pc = m.instruction_address & 0xFFFFFF;
    m.registers.slot[machine::reg_pc] = m.registers.working_pc;
    return step_end::exception;
}

monitor::step_end monitor::service_call(common::status_code& outcome, bool in_run) {
    machine::machine_state& m = *board_.machine;
    machine::register_file& r = m.registers;
    const std::uint32_t function = r.slot[machine::reg_d0] & 0xFF;
    switch (function) {
    case service::end: return step_end::ended;
    case service::put_byte: put_byte(static_cast<std::uint8_t>(r.slot[machine::reg_d0 + 1])); return step_end::next;
    case service::get_byte:
        if (!program_input_.empty()) {
            r.slot[machine::reg_d0 + 1] = (r.slot[machine::reg_d0 + 1] & 0xFFFFFF00) | program_input_.front();
            program_input_.pop_front();
            return step_end::next;
        }
        if (!in_run) {
            // A single step does not wait: D1.L = FFFFFFFF says that no byte came.
            r.slot[machine::reg_d0 + 1] = 0xFFFFFFFF;
            return step_end::next;
        }
        // The TRAP runs again when a byte comes.
        r.working_pc = m.instruction_address & 0xFFFFFF;
        r.slot[machine::reg_pc] = r.working_pc;
        run_.waiting_input = true;
        return step_end::waits_input;
    case service::put_text: {
        machine::monitor_access_guard open_access(m.memory);
        std::uint32_t at = r.slot[machine::reg_a0 + 1] & 0xFFFFFF;
        for (std::size_t k = 0; k < longest_text; ++k) {
            std::uint8_t byte = 0;
            std::uint16_t index = 0;
            if (m.memory.read_byte_direct(at, byte, index) != st::ok || byte == 0) break;
            put_byte(byte);
            at = (at + 1) & 0xFFFFFF;
        }
        return step_end::next;
    }
    default:
        outcome = no_such_service;
        service_number_ = function;
        r.working_pc = m.instruction_address & 0xFFFFFF;
        r.slot[machine::reg_pc] = r.working_pc;
        return step_end::exception;
    }
}

void monitor::end_run(std::string_view message, int result_code) {
    run_.active = false;
    run_.waiting_input = false;
    register_block();
    if (result_code >= 0) {
        char marker[16];
        std::snprintf(marker, sizeof marker, "#F%02d# ", result_code);
        line(std::string(marker) + std::string(message));
    } else {
        line(message);
    }
    ready();
}

// The register block, then the exception's reply (bus and address errors with the
// access, the address and the instruction word).
void monitor::end_run_exception(common::status_code outcome) {
    run_.active = false;
    run_.waiting_input = false;
    machine::machine_state& m = *board_.machine;
    register_block();
    const std::string opcode = hex(m.registers.instruction_register, 4);
    if (machine::is_bus_error_status(outcome) || outcome == st::odd_address) {
        return access_error(outcome != st::odd_address, m.outcome_access.direction == 0, m.outcome_access.address, opcode);
    }
    if (outcome == no_such_service) {
        line("#E15# no such monitor function");
        line(hex(service_number_, 8));
        line(hex(m.instruction_address & 0xFFFFFF, 8));
        return ready();
    }
    if (outcome == st::zero_divide) return exception_reply(exception::zero_divide, "zero divide");
    if (outcome == st::privilege_violation) return exception_reply(exception::privilege_violation, "privilege violation");
    if (outcome == st::chk_trap || outcome == st::trapv_trap || (outcome >= st::trap_0 && outcome < monitor_trap))
        return exception_reply(exception::uninitialized_vector, "exception vector not served by the monitor");
    if (outcome == st::halted) return exception_reply(exception::unknown, "processor halted");
    return exception_reply(exception::illegal_instruction, "illegal instruction " + opcode);
}

// ---------------------------------------------------------------- the trace upload

// A header and two questions (first and last entry, CR for all); then, after the
// second answer's LF, the entries as text, three lines each, and ETX.
void monitor::send_trace() {
    const std::vector<trace_entry>& entries = board_.trace.entries;
    if (!board_.trace.recorded || entries.empty()) return function_result(result::no_trace, "there is no trace");
    const auto n = static_cast<std::uint32_t>(entries.size());
    line("trace of " + hex(n, 4) + " instructions");
    ask_line("from (CR = 1): ", [this, n](std::string_view a) {
        const auto from = parse_hex_or(a, 1, 4);
        if (!from || *from == 0 || *from > n) return function_result(result::invalid_command, "not an entry");
        const std::uint32_t first = *from;
        ask_line("to (CR = " + hex(n, 4) + "): ", [this, n, first](std::string_view b) {
            const auto to = parse_hex_or(b, n, 4);
            if (!to || *to < first || *to > n) return function_result(result::invalid_command, "not an entry");
            const std::uint32_t last = *to;
            new_line();
            for (std::uint32_t k = first; k <= last; ++k) {
                const trace_entry& e = board_.trace.entries[k - 1];
                std::string text = hex(k, 4) + "  " + e.text + "\r\n      D";
                for (int d = 0; d < 8; ++d) text += " " + hex(e.registers[static_cast<std::size_t>(d)], 8);
                text += "\r\n      A";
                for (int r = 0; r < 7; ++r) text += " " + hex(e.registers[static_cast<std::size_t>(machine::reg_a0 + r)], 8);
                text += "  USP " + hex(e.registers[machine::reg_usp], 8) + "  SSP " + hex(e.registers[machine::reg_ssp], 8) +
                        "  SR " + hex(e.registers[machine::reg_sr] & 0xFFFF, 4) + "\r\n";
                put(text);
            }
            end_mark();
            after_data_block();
        });
    });
}

// ---------------------------------------------------------------- Reset

void monitor::system_reset() {
    board_.reset_machine();
    board_.breakpoints.entries.clear();
    board_.trace = trace_buffer{};
    program_input_.clear();
    line("KV-217 monitor: system reset");
    ready();
}

}  // namespace board
