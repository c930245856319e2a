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

namespace machine {
namespace st = common::status;

namespace {

// The routines in the order of the operation names.
constexpr routine routines[] = {
    ori_ccr, ori_sr, andi_ccr, andi_sr, eori_ccr, eori_sr, ori, andi, subi, addi, eori, cmpi,
    bit_static, movep, bit_dynamic, move_b, movea_l, move_l, movea_w, move_w, illegal, reset, nop,
    stop, rte, rts, trapv, rtr, swap, ext_w, ext_l, link, unlk, move_to_usp, move_from_usp, trap,
    move_from_sr, move_to_ccr, move_to_sr, nbcd, pea, movem_to_memory, tas, movem_to_registers,
    jsr, jmp, negx, clr, neg, not_, tst, chk, lea, dbcc, scc, addq, subq, bra, bsr, bcc, moveq,
    sbcd_registers, sbcd_memory, divu, divs, or_, suba_w, suba_l, subx_registers, subx_memory, sub,
    line_1010, cmpa_w, cmpa_l, cmpm, cmp, eor, abcd_registers, abcd_memory, exg_data, exg_address,
    exg_data_address, mulu, muls, and_, adda_w, adda_l, addx_registers, addx_memory, add,
    as_memory, ls_memory, rox_memory, ro_memory, as_register, ls_register, rox_register,
    ro_register, line_1111,
};
static_assert(std::size(routines) == static_cast<std::size_t>(operation::count));

// How many extension words an effective address adds to the disassembly, or
// false when the disassembler refuses the field before reading any.
bool ea_reads(unsigned field, unsigned size, ea_modes excluded, unsigned& words) {
    const unsigned mode = (field >> 3) & 7, reg = field & 7;
    const int number = ea_mode_number(mode, reg);
    if (number == 0 || excluded.contains(number)) return false;
    if (mode == 5 || mode == 6) {
        words += 1;
    } else if (mode == 7) {
        if (reg == 4 && size == 0) return false;  // no size for an immediate
        words += (reg == 1 || (reg == 4 && size == 4)) ? 2 : 1;
    }
    return true;
}

// The extension words the disassembler reads for a word, model by model, up to
// the first field it refuses.
unsigned count_disassembly_reads(std::uint16_t word) {
    const pattern_row* row = decode(word);
    if (row == nullptr) return 0;
    const unsigned field = bits(word, 5, 0);
    const bool immediate_first = row->mnemonic.find('#') != std::string_view::npos;
    unsigned words = 0;
    switch (row->model) {
    case model::I: {
        const unsigned size = size_from_field(word);
        if (size == 0) return 0;
        if (immediate_first) words += size == 4 ? 2 : 1;
        ea_reads(field, size, row->excluded, words);
        return words;
    }
    case model::II:
        if (bits(word, 8, 8) == 0) words += 1;
        ea_reads(field, row->size, row->excluded, words);
        return words;
    case model::III:
        return opmode_field(word) >= 4 ? 1 : 0;
    case model::IV: {
        // MOVEA by its row: a MOVE.B with destination mode 001 is no MOVEA.
        const bool movea = row->routine == operation::movea_l || row->routine == operation::movea_w;
        if (!ea_reads(field, row->size, movea ? row->excluded : excluded::none, words)) return words;
        const unsigned destination = (bits(word, 8, 6) << 3) | bits(word, 11, 9);
        ea_reads(destination, row->size, movea ? excluded::none : row->excluded, words);
        return words;
    }
    case model::V:
        if (size_from_field(word) == 0) return 0;
        ea_reads(field, size_from_field(word), row->excluded, words);
        return words;
    case model::VI:
        if (row->mnemonic.find('!') != std::string_view::npos) words += 1;
        ea_reads(field, row->size, row->excluded, words);
        return words;
    case model::VII:
        return immediate_first ? 1 : 0;
    case model::IX:
        if (ea_mode_field(word) == 1) return 1;
        ea_reads(field, 1, row->excluded, words);
        return words;
    case model::X:
        return bits(word, 7, 0) == 0 ? 1 : 0;
    case model::XII: {
        const unsigned opmode = opmode_field(word);
        if (opmode < 3) {
            ea_reads(field, size_from_field(word), excluded::none, words);
        } else if (opmode == 3) {
            ea_reads(field, 2, row->excluded, words);
        } else if (opmode == 7) {
            const unsigned f = family(word);
            ea_reads(field, f == 0x8 || f == 0xC ? 2 : 4, row->excluded, words);
        } else {
            ea_reads(field, size_from_field(word), row->excluded, words);
        }
        return words;
    }
    case model::XV:
        if (size_field(word) == 3) ea_reads(field, 2, row->excluded, words);
        return words;
    case model::XVI:
        return 1;
    case model::XVII:
        ea_reads(field, row->size, row->excluded, words);
        return words;
    default:  // 0, VIII, XI, XIII, XIV, 99
        return 0;
    }
}

// Every operation word decoded once: its row and the extension words its
// disassembly reads.
struct decoded_word {
    std::uint8_t row;    // index in pattern_table(), or no_row
    std::uint8_t reads;  // extension words read by the disassembler
};

std::array<decoded_word, 65536> build_decoded_words() {
    std::array<decoded_word, 65536> t{};
    for (std::size_t w = 0; w < t.size(); ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        t[w] = {decode_index(word), static_cast<std::uint8_t>(count_disassembly_reads(word))};
    }
    return t;
}

// Built once when the program starts: constants from then on, and no guard
// to test on every fetch.
const std::array<decoded_word, 65536> decoded_words = build_decoded_words();

// The rows and the routine of each row, so that a fetch needs no call to find them.
const pattern_row* const rows = pattern_table().data();
const std::array<routine, pattern_row_count> row_routines = [] {
    std::array<routine, pattern_row_count> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = routines[static_cast<std::size_t>(rows[i].routine)];
    return t;
}();

// True when a read of one byte at the address would succeed (ports aside).
bool byte_readable(const machine_state& m, std::uint32_t address) {
    const memory_block* block = m.memory.find_block(address);
    return block != nullptr && (!block->supervisor_only() || m.registers.supervisor());
}

// The first byte of the n extension words from the address that the disassembler
// of the step could not read, or none when they can all be read.
std::optional<std::uint32_t> unreadable_extension_byte(const machine_state& m, std::uint32_t first, unsigned n) {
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

// Fetch, decode, the disassembly's checks, trace line and execution of one instruction.
status_code execute_next(machine_state& m, host& h) {
    register_file& r = m.registers;
    const std::uint32_t address = r.working_pc;
    std::uint16_t word = 0;
    if (const status_code s = m.memory.read_word(r.working_pc, word); s != st::ok) return s;
    const decoded_word entry = decoded_words[word];
    const bool tracing = h.tracing();
    if (entry.row == no_row) {
        if (tracing) write_trace_line(h, address, word, {});
        return st::illegal_instruction;
    }
    const pattern_row& row = rows[entry.row];
    if (row.model == model::illegal) {
        if (tracing) write_trace_line(h, address, word, {});
        switch (family(word)) {
        case 0xA: return st::line_1010;
        case 0xF: return st::line_1111;
        default: return st::illegal_instruction;
        }
    }
    if (tracing) {
        if (const status_code s = trace_instruction(m, h, address, word); s != st::ok) return s;
    } else if (entry.reads != 0) {
        // The bus error frame names the byte the failed read was about to touch.
        if (const auto refused = unreadable_extension_byte(m, address + 2, entry.reads)) {
            m.memory.access().address = *refused;
            m.memory.access().direction = 1;
            return st::bus_read_unallocated;
        }
    }
    r.instruction_register = word;
    m.flags.program_space = 0;
    return row_routines[entry.row](m, h, word, row);
}

}  // namespace

routine routine_for(operation op) {
    const auto i = static_cast<std::size_t>(op);
    return i < std::size(routines) ? routines[i] : nullptr;
}

unsigned disassembly_reads(std::uint16_t word) { return decoded_words[word].reads; }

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
            outcome = execute_next(m, h);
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
    if (result == st::halted) m.state = run_state::halted;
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
