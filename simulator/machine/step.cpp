#include "simulator/machine/step.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "simulator/machine/decoder.h"
#include "simulator/machine/disassembler.h"
#include "simulator/machine/exceptions.h"
#include "simulator/machine/instructions.h"
#include "simulator/machine/specialised_routines.h"

namespace machine {
namespace st = common::status;

namespace {

// The routine of each operation, made from the same list as the operations.
constexpr routine routines[] = {
#define MACHINE_OPERATION_ROUTINE(op, name) op,
    MACHINE_OPERATIONS(MACHINE_OPERATION_ROUTINE)
#undef MACHINE_OPERATION_ROUTINE
};
static_assert(std::size(routines) == static_cast<std::size_t>(operation::count));

// Every operation word decoded once: the routine that runs it (specialised for
// its modes and size where there is one, else its row's), its row and the
// extension words its disassembly reads.
struct decoded_word {
    routine run;               // nullptr for words without a row
    const pattern_row* entry;  // the row the routine gets (the first row for words without one)
    std::uint8_t row;          // index in pattern_table(), or no_row
    std::uint8_t reads;        // extension words read by the disassembler
    bool refused;              // no row, or an illegal row: no routine runs
    bool look;                 // refused, reads, or STOP: the step looks first
    bool stops;                // refused, or STOP (which calls the host): the burst writes its bookkeeping first
};

const pattern_row* const rows = pattern_table().data();

// What the burst of run_instructions reads per word: the routine and its row, the
// routine look_routine for the words that need the full look there (refused words,
// STOP, extension words past the window's room). Half the size of decoded_word, and
// at a fixed address, so that the loop indexes it without a register of its own.
// Filled once with the decoded table, constant from then on.
struct burst_word {
    routine run;
    const pattern_row* entry;
};
std::array<burst_word, 65536> burst_words{};

// The status of look_routine, which no routine returns: the burst's table gives it to
// the words that must be looked at first, so that the loop tests no routine pointer.
constexpr status_code look_status = 0xFFFF;
status_code look_routine(machine_state&, host&, std::uint16_t, const pattern_row&) { return look_status; }
const burst_word look_word{&look_routine, rows};

// The routine the step calls for a word of the row.
routine routine_of(std::uint16_t word, std::uint8_t row) {
    if (row == no_row) return nullptr;
    if (const routine specialised = specialised_routine(word, rows[row])) return specialised;
    return routines[static_cast<std::size_t>(rows[row].routine)];
}

// The extension words of every word are counted by the disassembler's own check,
// run on a scratch memory of zeros (no model reads more or fewer for other values).
std::array<decoded_word, 65536> build_decoded_words() {
    std::array<decoded_word, 65536> t{};
    register_file registers;
    registers.slot[reg_sr] = sr_s;
    memory_map scratch(registers, machine_settings{.store_size = 64});
    scratch.create_block("SCRATCH", 0, 64);
    scratch.blocks()[0].type = block_ram;
    constexpr std::uint32_t after_word = 2;
    for (std::size_t w = 0; w < t.size(); ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        const std::uint8_t row = decode_index(word);
        const bool refused = row == no_row || rows[row].model == model::illegal;
        // The disassembler refuses such a word before any extension word: no check to run.
        registers.working_pc = after_word;
        if (!refused) check_instruction(registers, scratch, word);
        const auto reads = static_cast<std::uint8_t>((registers.working_pc - after_word) / 2);
        // STOP calls the host, which may show the registers: a burst keeps them up to
        // date for the words it looks at (STOP reads a word anyway; said here all the same).
        const bool calls_host = !refused && rows[row].routine == operation::stop;
        t[w] = {routine_of(word, row), &rows[row == no_row ? 0 : row], row, reads, refused,
                refused || reads != 0 || calls_host, refused || calls_host};
        // The burst fetches operation words with room for the longest extension after
        // them (read_operation_word): only a word that reads more looks first there.
        const bool burst_looks = t[w].stops || reads > memory_map::longest_extension;
        const routine in_window = row == no_row ? nullptr : window_routine(word, rows[row]);
        burst_words[w] = {burst_looks ? &look_routine : in_window != nullptr ? in_window : t[w].run, t[w].entry};
    }
    return t;
}

// Built on first use (the disassembler's tables must exist first), a constant from then on.
const std::array<decoded_word, 65536>& decoded_words() {
    static const std::array<decoded_word, 65536> table = build_decoded_words();
    return table;
}

// True when a read of one byte at the address would succeed (ports aside).
bool byte_readable(const machine_state& m, std::uint32_t address) {
    const memory_block* block = m.memory.find_block(address);
    return block != nullptr && (!block->supervisor_only() || m.registers.supervisor());
}

// The first byte of the n extension words from the address that the disassembler
// of the step could not read, or none when they can all be read.
std::optional<std::uint32_t> unreadable_extension_byte(const machine_state& m, std::uint32_t first, unsigned n) {
    if (m.memory.surely_readable(first, 2 * n)) return std::nullopt;
    const std::uint32_t last = first + 2 * n - 1;
    const memory_block* block = m.memory.find_block(last);
    if (block != nullptr && block->contains(first) &&
        (!block->supervisor_only() || m.registers.supervisor()))
        return std::nullopt;
    for (std::uint32_t a = first; a != last + 1; ++a)
        if (!byte_readable(m, a)) return a;
    return std::nullopt;
}

// Writes the trace line of an instruction: its address and its text, or the
// word with "ILLEGAL INSTRUCTION" when there is no text.
void write_trace_line(host& h, std::uint32_t address, std::uint16_t word, std::string_view text) {
    char line[96];
    const auto at = static_cast<unsigned long>(address & 0xFFFFFF);
    const int n = text.empty()
                      ? std::snprintf(line, sizeof line, "%06lX %04X: ILLEGAL INSTRUCTION\n", at,
                                      static_cast<unsigned>(word))
                      : std::snprintf(line, sizeof line, "%06lX %.*s\n", at, static_cast<int>(text.size()),
                                      text.data());
    if (n > 0) h.trace(std::string_view(line, std::min(static_cast<std::size_t>(n), sizeof line - 1)));
}

// With the trace file open the disassembler itself runs: its text goes to the
// file and a failed extension word read is the outcome 1. The PC goes back to
// just after the operation word.
status_code trace_instruction(machine_state& m, host& h, std::uint32_t address, std::uint16_t word) {
    disassembly_text text;
    const status_code s = disassemble(m.registers, m.memory, word, text);
    m.registers.working_pc = address + 2;
    const bool complete = s == st::ok || is_extension_warning(s);
    write_trace_line(h, address, word, complete ? text.view() : std::string_view{});
    return s == st::bus_read_unallocated ? s : st::ok;
}

// What the step does before the routine of a refused word, of a word whose
// extension words may not be readable, or of any word while tracing: refuses a word without a row (14) or of an illegal row (69, 70,
// 14), writes the trace line, or checks that the extension words can be read.
// 0 when the routine may run.
[[gnu::noinline]] status_code look_first(machine_state& m, host& h, const decoded_word& entry, std::uint32_t address,
                                         std::uint16_t word, bool tracing) {
    if (entry.row == no_row) {
        if (tracing) write_trace_line(h, address, word, {});
        return st::illegal_instruction;
    }
    if (rows[entry.row].model == model::illegal) {
        if (tracing) write_trace_line(h, address, word, {});
        switch (family(word)) {
        case 0xA: return st::line_1010;
        case 0xF: return st::line_1111;
        default: return st::illegal_instruction;
        }
    }
    if (tracing) return trace_instruction(m, h, address, word);
    // The bus error frame names the byte the failed read was about to touch.
    if (const auto refused = unreadable_extension_byte(m, address + 2, entry.reads)) {
        // The bus address, as every other refused access records it (hardware-exact,
        // the byte after FFFFFF is 000000).
        m.memory.access().address = *refused & m.memory.address_mask();
        m.memory.access().direction = 1;
        return st::bus_read_unallocated;
    }
    return st::ok;
}

// Fetch, decode, the disassembly's checks, trace line and execution of one
// instruction: one table read and one indirect call for most words.
[[gnu::always_inline]] inline status_code execute_next(machine_state& m, host& h,
                                                       const std::array<decoded_word, 65536>& decoded, bool tracing) {
    register_file& r = m.registers;
    const std::uint32_t address = r.working_pc;
    std::uint16_t word = 0;
    if (const status_code s = m.memory.read_program_word(r.working_pc, word); s != st::ok) return s;
    const decoded_word& entry = decoded[word];
    if ((tracing || entry.look) &&
        (tracing || entry.refused || !m.memory.program_words_readable(address + 2, entry.reads))) {
        if (const status_code s = look_first(m, h, entry, address, word, tracing); s != st::ok) return s;
    }
    r.instruction_register = word;
    m.flags.program_space = 0;
    return entry.run(m, h, word, *entry.entry);
}

}  // namespace

routine routine_for(operation op) {
    const auto i = static_cast<std::size_t>(op);
    return i < std::size(routines) ? routines[i] : nullptr;
}

unsigned disassembly_reads(std::uint16_t word) { return decoded_words()[word].reads; }

routine execution_routine(std::uint16_t word) { return decoded_words()[word].run; }

status_code step(machine_state& m, host& h) {
    register_file& r = m.registers;
    status_code outcome = st::ok;
    if (m.state == run_state::stopped) {
        outcome = wait_in_stop(m, h);
    } else {
        if (m.state == run_state::halted) m.state = run_state::running;  // a new run goes on from here
        const bool traced = r.trace();
        m.instruction_address = r.working_pc;
        if (m.requests.highest_request() > r.interrupt_mask()) {
            outcome = st::interrupt_detected;
        } else {
            outcome = execute_next(m, h, decoded_words(), h.tracing());
        }
        if (traced && (outcome == st::ok || outcome == st::interrupt_detected)) outcome = st::trace_trap;
    }
    r.slot[reg_pc] = r.working_pc;
    if (outcome != st::ok) m.outcome_access = m.memory.access();
    return outcome;
}

status_code complete_step(machine_state& m, host& h, status_code outcome) {
    if (outcome == st::ok) return st::ok;
    // The front end may have read memory for its windows since step(): the error
    // frame names the access of the instruction, not the listing's last one.
    m.memory.access().address = m.outcome_access.address;
    m.memory.access().direction = m.outcome_access.direction;
    ++m.flags.pending_exceptions;
    m.vector_taken = false;
    const status_code result = dispatch_outcome(m, h, outcome);
    if (result == st::halted) {
        m.state = run_state::halted;
        m.raise_attention();
    }
    // Only a dispatch that left the PC at a vector fetches from it: an outcome that was
    // only reported inside a handler (pending still counting the handler) must not.
    if (result == st::ok && m.vector_taken) {
        m.vector_taken = false;
        fetch_vector(m);
        m.registers.slot[reg_pc] = m.registers.working_pc;
    }
    // Whether a handler starts or the exception was only reported, the processor
    // goes on executing instructions: the next error frame must say so (I/N clear).
    if (result == st::ok) m.flags.processing_state = processing_instructions;
    return result;
}

status_code run_instruction(machine_state& m, host& h) {
    const status_code outcome = step(m, h);
    return outcome == st::ok ? st::ok : complete_step(m, h, outcome);
}

namespace {

// The words of look_routine in a burst: a refused word, STOP (which calls the host),
// or a word whose extension words may lie outside the code window. Writes what a
// fault or the host may read (the instruction's address, slot 17, IR), then does
// what the step does: the full look, then the word's own routine. called says
// whether that routine ran (IR is then the word).
[[gnu::noinline]] status_code look_and_run(machine_state& m, host& h, std::uint16_t word, std::uint32_t address,
                                           std::uint16_t previous, bool& called) {
    const decoded_word& entry = decoded_words()[word];
    register_file& r = m.registers;
    called = false;
    if (entry.stops || !m.memory.program_words_readable(address + 2, entry.reads)) {
        m.instruction_address = address;
        r.slot[reg_pc] = address;
        r.instruction_register = previous;
        if (entry.refused || !m.memory.program_words_readable(address + 2, entry.reads)) {
            if (const status_code s = look_first(m, h, entry, address, word, false); s != st::ok) return s;
        }
        r.instruction_register = word;
    }
    called = true;
    return entry.run(m, h, word, *entry.entry);
}

// The loop of run_instructions: fetch through the code window, one table read, one
// indirect call, one test of the outcome and one of the attention byte. What only a
// fault or the burst's end reads (the instruction's address, slot 17, IR) is written
// once at the end, or before complete_step; look_and_run writes it as well for the
// words that need the full look.
template <bool ends>
run_result burst(machine_state& m, host& h, const run_bounds& bounds) {
    register_file& r = m.registers;
    memory_map& memory = m.memory;
    std::uint64_t left = bounds.steps;
    std::uint32_t address = r.working_pc;
    std::uint16_t ran = r.instruction_register;  // IR: the word of the last routine called
    status_code outcome = st::ok;
    for (;;) {
        address = r.working_pc;
        std::uint16_t word = 0;
        const burst_word* next = &look_word;
        if (memory.read_operation_word(r.working_pc, word)) [[likely]] {
            next = &burst_words[word];
        } else {
            // Near the end of the code window or outside it: the full look.
            outcome = memory.read_program_word(r.working_pc, word);
            if (outcome != st::ok) {
                --left;  // a failed fetch is a step too
                break;
            }
        }
        m.flags.program_space = 0;
        outcome = next->run(m, h, word, *next->entry);
        --left;
        if (outcome != st::ok) [[unlikely]] {
            bool called = true;
            if (outcome == look_status) outcome = look_and_run(m, h, word, address, ran, called);
            if (outcome != st::ok) {
                if (called) ran = word;
                break;
            }
        }
        ran = word;
        if (left == 0 || m.attention != 0) break;
        if (ends && (r.working_pc & highest_address) > bounds.end_address && m.flags.subroutine_depth == 0 &&
            m.flags.pending_exceptions == 0)
            break;
    }
    r.instruction_register = ran;
    m.instruction_address = address;
    r.slot[reg_pc] = r.working_pc;
    run_result result;
    result.steps = bounds.steps - left;
    result.address = address;
    if (outcome != st::ok) {
        m.outcome_access = m.memory.access();
        result.outcome = outcome;
        result.result = complete_step(m, h, outcome);
    }
    return result;
}

}  // namespace

run_result run_instructions(machine_state& m, host& h, const run_bounds& bounds) {
    if (bounds.steps == 0 || h.tracing()) return {};
    // Exact once; from here on each cause raises the byte as it comes.
    m.attention = 0;
    if (m.needs_attention()) return {};
    // An end at FFFFFF or above is never passed: the loop need not look for it.
    return bounds.end_address < highest_address ? burst<true>(m, h, bounds) : burst<false>(m, h, bounds);
}

void load_reset_vectors(machine_state& m) {
    register_file& r = m.registers;
    // The processor fetches them as supervisor whatever SR holds, and no port
    // answers for them: read them as the monitor does, as voskar's start-up does.
    const monitor_access_guard monitor(m.memory);
    std::uint32_t at = 0, value = 0;
    r.slot[reg_ssp] = m.memory.read_long(at, value) == st::ok ? value : 0;
    at = 4;
    value = 0;
    r.working_pc = m.memory.read_long(at, value) == st::ok ? value : 0;
    r.slot[reg_pc] = r.working_pc;
}

}  // namespace machine
