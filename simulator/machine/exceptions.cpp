#include "simulator/machine/exceptions.h"

#include <cstdio>
#include <string_view>

#include "simulator/machine/effective_address.h"

namespace machine {
namespace st = common::status;

namespace {

// A trap-class status: its vector address, trace text and processing state.
struct trap_row {
    status_code first, last;     // the statuses of the row
    std::uint32_t vector;        // the vector address of the first status
    std::string_view text;       // after "TRAP: " in the trace file
    std::uint8_t state;          // the processing state it sets
};

// The trap-class statuses, in status order.
constexpr trap_row trap_rows[] = {
    {st::zero_divide,         st::zero_divide,         20,  "Divide by zero",      processing_trap},
    {st::illegal_instruction, st::illegal_instruction, 16,  "Illegal instruction", processing_interrupt_trace_illegal},
    {st::privilege_violation, st::privilege_violation, 32,  "Privilege violation", processing_interrupt_trace_illegal},
    {st::chk_trap,            st::chk_trap,            24,  "Due to CHK",          processing_trap},
    {st::trapv_trap,          st::trapv_trap,          28,  "Due to TRAPV",        processing_trap},
    {st::trap_0,              st::trap_0 + 15,         128, "Due to TRAP #",       processing_trap},
    {st::line_1010,           st::line_1010,           40,  "1010 Line emulator",  processing_trap},
    {st::line_1111,           st::line_1111,           44,  "1111 Line emulator",  processing_trap},
    {st::illegal_4afc,        st::illegal_4afc,        16,  "Illegal instruction", processing_interrupt_trace_illegal},
};

const trap_row* find_trap(status_code s) {
    for (const trap_row& row : trap_rows)
        if (s >= row.first && s <= row.last) return &row;
    return nullptr;
}

// Writes text to the trace file when it is open.
void trace_text(host& h, std::string_view text) {
    if (h.tracing()) h.trace(text);
}

// The illegal words: ILLEGAL, any word without a row, and the A and F lines.
constexpr bool is_illegal_word(status_code s) {
    return s == st::illegal_instruction || s == st::illegal_4afc || s == st::line_1010 || s == st::line_1111;
}

void forget_pending(machine_state& m) {
    if (m.flags.pending_exceptions > 0) --m.flags.pending_exceptions;
}

// Frames go onto SSP (slot 16) and are written as the supervisor writes them,
// whatever the mode of the interrupted program.
class frame_writer {
public:
    explicit frame_writer(machine_state& m) : m_(m), saved_sr_(m.registers.slot[reg_sr]) {
        m.registers.slot[reg_sr] |= sr_s;
    }
    ~frame_writer() { m_.set_status_register(saved_sr_); }
    frame_writer(const frame_writer&) = delete;
    frame_writer& operator=(const frame_writer&) = delete;

    status_code push_word(std::uint16_t value) {
        std::uint32_t& ssp = m_.registers.slot[reg_ssp];
        ssp -= 2;
        std::uint32_t at = ssp;
        return m_.memory.write_word(at, value);
    }
    status_code push_long(std::uint32_t value) {
        std::uint32_t& ssp = m_.registers.slot[reg_ssp];
        ssp -= 4;
        std::uint32_t at = ssp;
        return m_.memory.write_long(at, value);
    }
    // SSP -= 6; the PC at SSP + 2, then the SR at SSP.
    status_code short_frame(std::uint32_t pc, std::uint16_t sr) {
        std::uint32_t& ssp = m_.registers.slot[reg_ssp];
        ssp -= 6;
        std::uint32_t at = ssp + 2;
        if (const status_code s = m_.memory.write_long(at, pc); s != st::ok) return s;
        at = ssp;
        return m_.memory.write_word(at, sr);
    }

private:
    machine_state& m_;
    std::uint32_t saved_sr_;
};

// After a frame: supervisor mode, trace off.
void enter_supervisor(machine_state& m) {
    std::uint32_t& sr = m.registers.slot[reg_sr];
    sr = (sr | sr_s) & ~sr_t;
}

// A short frame with the working PC and the SR as it is, then the vector address.
status_code take_short_exception(machine_state& m, std::uint32_t vector) {
    const auto sr = static_cast<std::uint16_t>(m.registers.slot[reg_sr]);
    {
        frame_writer frame(m);
        if (frame.short_frame(m.registers.working_pc, sr) != st::ok) return st::stack_overflow;
    }
    m.registers.working_pc = vector;
    m.vector_taken = true;
    enter_supervisor(m);
    return st::ok;
}

// The long frame of bus and address errors, then the vector address.
status_code error_processing(machine_state& m, host& h, std::uint32_t vector, std::string_view trace_line) {
    trace_text(h, trace_line);
    const access_state access = m.memory.access();
    const bool in_group_0_or_1 = m.flags.processing_state == processing_reset_or_bus_error ||
                                 m.flags.processing_state == processing_interrupt_trace_illegal;
    const auto access_word = static_cast<std::uint16_t>((access.direction != 0 ? 0x10 : 0) |
                                                        (in_group_0_or_1 ? 0x08 : 0) |
                                                        (m.registers.function_code & 7));
    m.registers.working_pc = m.instruction_address;
    const auto sr = static_cast<std::uint16_t>(m.registers.slot[reg_sr]);
    {
        frame_writer frame(m);
        if (frame.short_frame(m.registers.working_pc, sr) != st::ok ||
            frame.push_word(m.registers.instruction_register) != st::ok ||
            frame.push_long(access.address) != st::ok || frame.push_word(access_word) != st::ok)
            return st::stack_overflow;
    }
    m.flags.processing_state = processing_reset_or_bus_error;
    m.registers.working_pc = vector;
    m.vector_taken = true;
    enter_supervisor(m);
    return st::ok;
}

}  // namespace

std::uint32_t trap_vector(status_code outcome) {
    const trap_row* row = find_trap(outcome);
    return row == nullptr ? 0 : row->vector + 4 * (outcome - row->first);
}

status_code fetch_vector(machine_state& m) {
    std::uint32_t at = m.registers.working_pc;
    std::uint32_t pc = 0;
    const status_code s = m.memory.read_long(at, pc);
    if (s != st::ok) return s;
    m.registers.working_pc = pc;
    return st::ok;
}

status_code trap_processing(machine_state& m, host& h, status_code outcome) {
    const trap_row* row = find_trap(outcome);
    if (row == nullptr) return outcome;
    m.flags.processing_state = row->state;
    if (h.tracing()) {
        char line[48];
        const unsigned n = outcome - row->first;  // the TRAP number, in hexadecimal after "#"
        const int length = row->first == row->last
                               ? std::snprintf(line, sizeof line, "TRAP: %.*s\n", static_cast<int>(row->text.size()),
                                               row->text.data())
                               : std::snprintf(line, sizeof line, "TRAP: %.*s%X\n", static_cast<int>(row->text.size()),
                                               row->text.data(), n);
        if (length > 0) h.trace(std::string_view(line, static_cast<std::size_t>(length)));
    }
    if (m.flags.exception_processing == 0) {
        forget_pending(m);
        return st::ok;
    }
    // The system's rules save the address after an illegal word; the MC68000 saves the
    // word's own address, where a line A or F handler finds the word it emulates.
    if (m.hardware_exact() && is_illegal_word(outcome)) m.registers.working_pc = m.instruction_address;
    return take_short_exception(m, trap_vector(outcome));
}

status_code trace_processing(machine_state& m, host& h) {
    m.flags.processing_state = processing_interrupt_trace_illegal;
    h.show_text(machine_text::trace_activated, 0);
    trace_text(h, "*** TRAP: Active trace\n");
    if (m.flags.exception_processing == 0) {
        forget_pending(m);
        return st::ok;
    }
    return take_short_exception(m, 36);
}

status_code interrupt_processing(machine_state& m, host& h) {
    m.flags.processing_state = processing_interrupt_trace_illegal;
    const unsigned mask = m.registers.interrupt_mask();
    const unsigned level = m.requests.take_highest_request();
    const bool is_reset = level == reset_request;
    const machine_text pushed = is_reset ? machine_text::pushed_reset : machine_text::pushed_interrupt;
    if (h.tracing()) {
        char line[40];
        const int length = is_reset ? std::snprintf(line, sizeof line, "*** Has been %s\n", "an external RESET")
                                    : std::snprintf(line, sizeof line, "*** Has been the INT %u\n", level);
        if (length > 0) h.trace(std::string_view(line, static_cast<std::size_t>(length)));
    }
    if (m.flags.exception_processing == 0) {
        h.show_text(pushed, level);
        forget_pending(m);
        return st::ok;
    }
    if (level != 7 && mask >= level) {  // taken off the list, not processed
        forget_pending(m);
        return st::ok;
    }
    const vector_choice choice = h.ask_interrupt_vector(level);
    std::uint32_t vector = 96 + 4 * level;
    if (choice.kind == vector_choice::spurious) vector = 96;
    if (choice.kind == vector_choice::number) vector = 4 * choice.vector;
    if (take_short_exception(m, vector) != st::ok) return st::stack_overflow;
    m.registers.set_interrupt_mask(level);
    m.registers.function_code = fc_interrupt_acknowledge;
    return st::ok;
}

status_code reset_processing(machine_state& m, host& h) {
    m.flags.processing_state = processing_reset_or_bus_error;
    trace_text(h, "*** External RESET\n");
    if (m.flags.exception_processing == 0) {
        forget_pending(m);
        return h.ask_reset(reset_question::end_execution) == answer::yes ? st::interrupted_by_user : st::ok;
    }
    if (h.ask_reset(reset_question::end_execution) == answer::yes) {
        forget_pending(m);
        return st::interrupted_by_user;
    }
    if (h.ask_reset(reset_question::execute_exception_routine) == answer::no) {
        forget_pending(m);
        return st::ok;
    }
    enter_supervisor(m);
    m.registers.set_interrupt_mask(7);
    std::uint32_t at = 0;
    std::uint32_t ssp = 0;
    if (m.memory.read_long(at, ssp) != st::ok) {
        h.show_text(machine_text::cannot_read_vector_0, 0);
        return st::halted;
    }
    m.registers.slot[reg_ssp] = ssp;
    m.registers.working_pc = 4;  // the step's vector fetch loads the PC from address 4
    m.vector_taken = true;
    // The processor starts afresh: no handler and no subroutine of the old program
    // is open any more (else the run could never stop at its end address).
    m.flags.pending_exceptions = 0;
    m.flags.subroutine_depth = 0;
    return st::ok;
}

status_code bus_error_processing(machine_state& m, host& h) {
    return error_processing(m, h, 8, "BUS ERROR\n");
}

status_code address_error_processing(machine_state& m, host& h) {
    return error_processing(m, h, 12, "ADRESS ERROR\n");
}

status_code dispatch_outcome(machine_state& m, host& h, status_code outcome) {
    const unsigned highest = m.requests.highest_request();
    if (highest == reset_request) {
        h.show_text(machine_text::reset, 0);
        m.requests.request_level(reset_request);  // off the list
        return reset_processing(m, h);
    }
    status_code s = outcome;
    while (s != st::ok) {
        if (is_bus_error_status(s) || s == st::odd_address) {
            h.show_status(s);
            if (m.flags.exception_processing == 0) {
                forget_pending(m);
                return st::ok;
            }
            const status_code frame = s == st::odd_address ? address_error_processing(m, h)
                                                           : bus_error_processing(m, h);
            if (frame != st::ok) {
                h.show_status(frame);
                return st::halted;
            }
            return st::ok;
        }
        if (s == st::trace_trap) {
            s = trace_processing(m, h);
            continue;
        }
        if (m.registers.interrupt_mask() < highest) {
            s = interrupt_processing(m, h);
            continue;
        }
        if (s == st::interrupt_detected) {
            forget_pending(m);
            return st::ok;
        }
        h.show_status(s);
        if (find_trap(s) == nullptr) {  // a message, not an exception
            forget_pending(m);
            return st::ok;
        }
        s = trap_processing(m, h, s);
    }
    return st::ok;
}

status_code wait_in_stop(machine_state& m, host& h) {
    if (m.state != run_state::stopped) m.refused_level = 0;  // a new STOP shows its refusals again
    m.state = run_state::stopped;
    m.raise_attention();
    h.refresh_registers(m);  // SR has just been loaded
    h.stop_window(true);
    for (;;) {
        const unsigned level = m.requests.highest_request();
        // A level above the mask ends the wait (7 and a reset always are: a mask
        // of 7 counts as 6). The request stays listed and the step's dispatch
        // takes it, as it takes one between instructions, so that it is answered
        // before the run loop looks at the end address.
        if (level > m.registers.interrupt_mask()) {
            m.state = run_state::running;
            h.stop_window(false);
            return st::interrupt_detected;
        }
        // Shown once when the request comes, not at every poll; a request taken
        // back and pressed again comes again.
        if (level != m.refused_level && level != 0) h.show_text(machine_text::interrupt_disabled, level);
        m.refused_level = level;
        if (h.wait_for_request(m) == stop_wait::give_up) return st::ok;
    }
}

}  // namespace machine
