// The specialised execution routines against the generic ones: every operation
// word that has a specialised routine runs, several times with different
// registers, extension words and memory, on two machines set up alike, one with
// the specialised routine and one with its row's generic routine. Registers,
// working PC, function code, the immediate cell, the access state, every byte of
// memory, the port accesses, the status and, for a non-zero status, the
// exception that follows (its frame, vector and messages) must be the same.
// Operands reach odd addresses, absent memory, a ROM, a supervisor-only block
// in user mode, block edges, addresses past FFFFFF and the pages of two ports.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "simulator/machine/decoder.h"
#include "simulator/machine/instructions.h"
#include "simulator/machine/specialised_routines.h"
#include "simulator/machine/step.h"
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

constexpr std::uint32_t input_port = 0x5000;   // reads answer, writes are refused (77)
constexpr std::uint32_t output_port = 0x5002;  // writes are taken, reads are refused (74)

// Two ports that log every access they see.
class logging_ports final : public port_hooks {
public:
    struct access {
        char kind;  // 'r' read, 'w' write, 'n' written
        std::uint32_t address;
        std::uint32_t value;
        bool operator==(const access&) const = default;
    };
    std::vector<access> log;
    std::uint8_t next_input = 0x5A;

    int port_read_hook(std::uint32_t address, bool, std::uint8_t& value) override {
        if (address == input_port) {
            value = next_input;
            next_input = static_cast<std::uint8_t>(next_input * 5 + 1);  // a new value at every read
            log.push_back({'r', address, value});
            return 0;
        }
        if (address == output_port) {
            log.push_back({'r', address, 0x100});
            return common::status::read_output_port;
        }
        return -1;
    }
    int port_write_hook(std::uint32_t address, std::uint8_t value, bool, bool) override {
        if (address == input_port) {
            log.push_back({'w', address, 0x100});
            return common::status::write_input_port;
        }
        if (address == output_port) {
            log.push_back({'w', address, value});
            return 0;
        }
        return -1;
    }
    void port_written(std::uint32_t address) override { log.push_back({'n', address, 0}); }
};

// One machine of the pair with its map: vectors, code, data, a ROM, a supervisor
// RAM, the port block and a stack; everything else is absent.
struct machine_with_ports {
    machine_state m;
    logging_ports ports;
    recording_host host;
    std::uint32_t code_index = 0;

    explicit machine_with_ports(processor_mode mode) : m(machine_settings{.mode = mode}) {
        struct block_row {
            const char* name;
            std::uint32_t first, size;
            std::uint8_t type;
        };
        constexpr block_row blocks[] = {
            {"VECT", 0x0000, 0x400, block_ram},  {"CODE", 0x1000, 0x800, block_ram},
            {"DATA", 0x2000, 0x800, block_ram},  {"ROM", 0x3000, 0x100, block_rom},
            {"SUPER", 0x4000, 0x100, block_supervisor | block_ram}, {"PORTS", 0x5000, 0x10, block_ram},
            {"STACK", 0x7000, 0x1000, block_ram},
        };
        for (const block_row& b : blocks) {
            EXPECT_EQ(m.memory.create_block(b.name, b.first, b.size), common::status::ok);
            m.memory.find_block(b.first)->type = b.type;
        }
        m.memory.attach_ports(&ports);
        const std::uint32_t port_addresses[] = {input_port, output_port};
        m.memory.set_port_addresses(port_addresses);
    }
};

// Everything a routine may change, gathered for comparison.
struct machine_picture {
    std::array<std::uint32_t, register_count> slots{};
    std::uint32_t working_pc = 0;
    std::uint8_t function_code = 0;
    std::uint16_t instruction_register = 0;
    std::uint32_t immediate_cell = 0;
    std::uint16_t pending = 0;
    std::uint8_t processing_state = 0;
    std::uint8_t program_space = 0;
    std::int32_t depth = 0;
    std::uint32_t access_address = 0;
    std::uint8_t access_direction = 0;
    run_state state = run_state::running;
    std::vector<std::uint8_t> store;
    std::vector<logging_ports::access> ports;
    std::vector<common::status_code> shown;
    std::vector<machine_text> texts;

    bool operator==(const machine_picture&) const = default;
};

machine_picture picture_of(const machine_with_ports& w) {
    const machine_state& m = w.m;
    machine_picture p;
    p.slots = m.registers.slot;
    p.working_pc = m.registers.working_pc;
    p.function_code = m.registers.function_code;
    p.instruction_register = m.registers.instruction_register;
    p.immediate_cell = m.immediate_cell;
    p.pending = m.flags.pending_exceptions;
    p.processing_state = m.flags.processing_state;
    p.program_space = m.flags.program_space;
    p.depth = m.flags.subroutine_depth;
    p.access_address = m.memory.access().address;
    p.access_direction = m.memory.access().direction;
    p.state = m.state;
    const auto store = m.memory.store();
    p.store.assign(store.begin(), store.begin() + m.memory.next_free_index());
    p.ports = w.ports.log;
    p.shown = w.host.statuses;
    p.texts = w.host.texts;
    return p;
}

// What differs between two pictures, for the failure message.
std::string differences(const machine_picture& a, const machine_picture& b) {
    std::string text;
    char line[96];
    for (int i = 0; i < register_count; ++i) {
        if (a.slots[static_cast<std::size_t>(i)] != b.slots[static_cast<std::size_t>(i)]) {
            std::snprintf(line, sizeof line, " slot %d %08X/%08X", i, a.slots[static_cast<std::size_t>(i)],
                          b.slots[static_cast<std::size_t>(i)]);
            text += line;
        }
    }
    auto field = [&](const char* name, std::uint32_t x, std::uint32_t y) {
        if (x == y) return;
        std::snprintf(line, sizeof line, " %s %X/%X", name, x, y);
        text += line;
    };
    field("pc", a.working_pc, b.working_pc);
    field("fc", a.function_code, b.function_code);
    field("ir", a.instruction_register, b.instruction_register);
    field("immediate", a.immediate_cell, b.immediate_cell);
    field("pending", a.pending, b.pending);
    field("processing", a.processing_state, b.processing_state);
    field("program space", a.program_space, b.program_space);
    field("depth", static_cast<std::uint32_t>(a.depth), static_cast<std::uint32_t>(b.depth));
    field("access", a.access_address, b.access_address);
    field("direction", a.access_direction, b.access_direction);
    field("state", static_cast<std::uint32_t>(a.state), static_cast<std::uint32_t>(b.state));
    for (std::size_t i = 0; i < a.store.size() && i < b.store.size(); ++i) {
        if (a.store[i] != b.store[i]) {
            std::snprintf(line, sizeof line, " store[%zu] %02X/%02X", i, a.store[i], b.store[i]);
            text += line;
            break;
        }
    }
    if (a.ports != b.ports) text += " port accesses";
    if (a.shown != b.shown || a.texts != b.texts) text += " messages";
    return text;
}

// The values the trials draw from: addresses in every kind of place, and plain numbers.
class trial_values {
public:
    explicit trial_values(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    std::uint32_t address() {
        switch (below(16)) {
        case 0: return 0x2000 + below(0x800);               // data, even or odd
        case 1: return 0x2000 + 2 * below(0x400);           // data, even
        case 2: return 0x27FC + below(8);                   // the end of the data block
        case 3: return 0x3000 + below(0x100);               // ROM
        case 4: return 0x4000 + below(0x100);               // supervisor RAM
        case 5: return input_port + below(4);               // the ports and their neighbours
        case 6: return 0x5008 + below(8);                   // the port block's plain bytes
        case 7: return 0x6000 + below(0x1000);              // absent
        case 8: return 0x7000 + below(0x1000);              // stack
        case 9: return 0xFFFFFC + below(4);                 // the top of the space
        case 10: return 0x01002000 + below(0x100);          // past FFFFFF
        case 11: return below(16);                          // small numbers
        case 12: return 0x1000 + below(0x800);              // code
        default: return static_cast<std::uint32_t>(random_());
        }
    }

    std::uint32_t data() {
        switch (below(6)) {
        case 0: return below(64);  // shift counts, small indexes
        case 1: return 0x80000000U >> below(32);
        case 2: return 0 - below(4);
        case 3: return address();
        default: return static_cast<std::uint32_t>(random_());
        }
    }

    std::uint16_t extension() {
        switch (below(8)) {
        case 0: return 0;
        case 1: return static_cast<std::uint16_t>(below(16));
        case 2: return static_cast<std::uint16_t>(0 - below(16));
        case 3: return static_cast<std::uint16_t>(address());  // abs.W and the low word of abs.L
        case 4: return static_cast<std::uint16_t>(below(8) << 12 | below(2) << 15 | below(2) << 11 | below(32));
        default: return static_cast<std::uint16_t>(random_());
        }
    }

private:
    std::mt19937 random_;
};

// One trial's starting state, given to both machines.
struct trial_state {
    std::array<std::uint32_t, register_count> slots{};
    std::uint32_t working_pc = 0;
    std::array<std::uint16_t, 6> extension{};
    std::int32_t depth = 0;
};

trial_state draw_trial(trial_values& v) {
    trial_state t;
    for (int i = 0; i < 8; ++i) t.slots[static_cast<std::size_t>(reg_d0 + i)] = v.data();
    for (int i = reg_a0; i <= reg_ssp; ++i) t.slots[static_cast<std::size_t>(i)] = v.address();
    // Stacks that work most of the time, so that BSR's push and the frames are seen.
    if (v.below(4) != 0) t.slots[reg_ssp] = 0x7800 + 2 * v.below(0x100);
    if (v.below(4) != 0) t.slots[reg_usp] = 0x7C00 + 2 * v.below(0x100);
    t.slots[reg_sr] = (v.below(3) != 0 ? sr_s : 0) | v.below(8) << 8 | v.below(32);
    switch (v.below(16)) {
    case 0: t.working_pc = 0x17FC; break;  // the second extension word is absent
    case 1: t.working_pc = 0x4002; break;  // code in the supervisor block
    default: t.working_pc = 0x1002; break;
    }
    t.slots[reg_pc] = t.working_pc - 2;
    for (std::uint16_t& e : t.extension) e = v.extension();
    t.depth = static_cast<std::int32_t>(v.below(3));
    return t;
}

void start_trial(machine_with_ports& w, const trial_state& t, std::uint16_t word,
                 const std::vector<std::uint8_t>& pristine) {
    machine_state& m = w.m;
    const auto store = m.memory.store();
    if (std::memcmp(store.data(), pristine.data(), pristine.size()) != 0)
        std::memcpy(store.data(), pristine.data(), pristine.size());
    // The extension words where the working PC finds them, no rule applied.
    std::uint32_t at = t.working_pc;
    for (std::uint16_t e : t.extension) {
        m.memory.write_byte_direct(at++, static_cast<std::uint8_t>(e >> 8));
        m.memory.write_byte_direct(at++, static_cast<std::uint8_t>(e));
    }
    m.registers.slot = t.slots;
    m.registers.working_pc = t.working_pc;
    m.registers.function_code = 0;
    m.registers.instruction_register = word;
    m.immediate_cell = 0x11223344;
    m.flags.exception_processing = 1;
    m.flags.pending_exceptions = 0;
    m.flags.processing_state = processing_instructions;
    m.flags.program_space = 0;
    m.flags.subroutine_depth = t.depth;
    m.memory.access() = {};
    m.state = run_state::running;
    m.instruction_address = t.working_pc - 2;
    w.ports.log.clear();
    w.ports.next_input = 0x5A;
    w.host.statuses.clear();
    w.host.texts.clear();
    w.host.text_levels.clear();
}

// The routine, then what the step does with a non-zero outcome.
common::status_code run_trial(machine_with_ports& w, routine r, std::uint16_t word, const pattern_row& row,
                              common::status_code& after) {
    machine_state& m = w.m;
    const common::status_code outcome = r(m, w.host, word, row);
    m.registers.slot[reg_pc] = m.registers.working_pc;
    after = common::status::ok;
    if (outcome != common::status::ok) {
        m.outcome_access = m.memory.access();
        after = complete_step(m, w.host, outcome);
    }
    return outcome;
}

// In both modes: hardware-exact, the operands past FFFFFF wrap onto the low
// blocks, through the same memory paths as the generic routines'.
class specialised_routines_test : public ::testing::TestWithParam<processor_mode> {
protected:
    machine_with_ports specialised{GetParam()};
    machine_with_ports generic{GetParam()};
    std::vector<std::uint8_t> pristine;

    void SetUp() override {
        // The same random contents in both stores; vector 2 to 31 point into the code block.
        std::mt19937 random(0x68000);
        pristine.resize(specialised.m.memory.next_free_index());
        for (std::uint8_t& b : pristine) b = static_cast<std::uint8_t>(random());
        for (std::uint32_t v = 2; v < 48; ++v) {
            const std::uint32_t handler = 0x1400 + 4 * v;
            for (int k = 0; k < 4; ++k) pristine[4 * v + static_cast<std::uint32_t>(k)] =
                static_cast<std::uint8_t>(handler >> (24 - 8 * k));
        }
    }

    bool same_trial(routine fast, routine slow, std::uint16_t word, const pattern_row& row, int trial);
};

// Runs the word through fast on one machine and slow on the other, both started
// alike; true when the outcomes and the pictures agree, else a failure saying how.
bool specialised_routines_test::same_trial(routine fast, routine slow, std::uint16_t word, const pattern_row& row,
                                           int trial) {
    common::status_code fast_after = 0, slow_after = 0;
    const common::status_code fast_outcome = run_trial(specialised, fast, word, row, fast_after);
    const common::status_code slow_outcome = run_trial(generic, slow, word, row, slow_after);
    const machine_picture a = picture_of(specialised);
    const machine_picture b = picture_of(generic);
    if (fast_outcome == slow_outcome && fast_after == slow_after && a == b) return true;
    ADD_FAILURE() << std::hex << "word " << word << " (" << operation_name(row.routine) << ") trial " << trial
                  << ": status " << std::dec << fast_outcome << "/" << slow_outcome << " then " << fast_after << "/"
                  << slow_after << differences(a, b);
    return false;
}

TEST_P(specialised_routines_test, EverySpecialisedWordDoesWhatItsGenericRoutineDoes) {
    constexpr int trials_per_word = 6;
    trial_values values(20240601);
    int words = 0;
    int failures = 0;
    for (std::uint32_t w = 0; w < 0x10000; ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        const pattern_row* row = decode(word);
        if (row == nullptr) continue;
        const routine fast = specialised_routine(word, *row);
        if (fast == nullptr) continue;
        const routine slow = routine_for(row->routine);
        ++words;
        for (int trial = 0; trial < trials_per_word && failures < 20; ++trial) {
            const trial_state t = draw_trial(values);
            start_trial(specialised, t, word, pristine);
            start_trial(generic, t, word, pristine);
            if (!same_trial(fast, slow, word, *row, trial)) ++failures;
        }
    }
    // The families of the pattern table that have specialised routines are all there.
    EXPECT_GT(words, 30000);
}

// The routines a burst calls for a word it read inside the code window take their
// extension words unchecked: with the window open over the code, as the burst's
// fetch leaves it, they do what the generic routines do.
TEST_P(specialised_routines_test, EveryWindowRoutineDoesWhatItsGenericRoutineDoes) {
    constexpr int trials_per_word = 12;
    trial_values values(20261225);
    int words = 0;
    int failures = 0;
    for (std::uint32_t w = 0; w < 0x10000; ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        const pattern_row* row = decode(word);
        if (row == nullptr) continue;
        const routine in_window = window_routine(word, *row);
        if (in_window == nullptr || in_window == specialised_routine(word, *row)) continue;
        const routine slow = routine_for(row->routine);
        ++words;
        for (int trial = 0; trial < trials_per_word && failures < 20; ++trial) {
            trial_state t = draw_trial(values);
            t.working_pc = 0x1002 + 2 * values.below(0x200);
            t.slots[reg_pc] = t.working_pc - 2;
            start_trial(specialised, t, word, pristine);
            start_trial(generic, t, word, pristine);
            // The burst's fetch of the operation word: it opens the window, which holds
            // the extension words after it.
            std::uint32_t at = t.working_pc - 2;
            std::uint16_t fetched = 0;
            ASSERT_EQ(specialised.m.memory.read_program_word(at, fetched), common::status::ok);
            at = t.working_pc - 2;
            ASSERT_TRUE(specialised.m.memory.read_operation_word(at, fetched));
            specialised.m.memory.access() = {};
            if (!same_trial(in_window, slow, word, *row, trial)) ++failures;
        }
    }
    // Bcc, BRA and BSR with a displacement word (16 words) and DBcc (128).
    EXPECT_EQ(words, 16 + 128);
}

INSTANTIATE_TEST_SUITE_P(modes, specialised_routines_test,
                         ::testing::Values(processor_mode::system_rules, processor_mode::hardware_exact),
                         [](const ::testing::TestParamInfo<processor_mode>& mode) {
                             return std::string(mode.param == processor_mode::system_rules ? "system_rules"
                                                                                           : "hardware_exact");
                         });

// The step's table gives each word its specialised routine when there is one,
// else its row's, and none to a word without a row.
TEST(specialised_routines, TheStepCallsTheSpecialisedRoutineOfEachWord) {
    int mismatches = 0;
    for (std::uint32_t w = 0; w < 0x10000 && mismatches < 10; ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        const pattern_row* row = decode(word);
        routine expected = nullptr;
        if (row != nullptr) {
            expected = specialised_routine(word, *row);
            if (expected == nullptr) expected = routine_for(row->routine);
        }
        if (execution_routine(word) != expected) {
            ++mismatches;
            ADD_FAILURE() << std::hex << "word " << w;
        }
    }
}

// Words whose outcome the generic routine decides by its own rules keep it:
// MOVE An,(An)+ and MOVE An,-(An) with one register, refused modes, size 11,
// and the instructions that are not specialised.
TEST(specialised_routines, WordsLeftToTheGenericRoutine) {
    struct generic_case {
        const char* name;
        std::uint16_t word;
    };
    constexpr generic_case cases[] = {
        {"MOVE.L A0,-(A0)", 0x2108},     {"MOVE.W A3,(A3)+", 0x36CB},    {"MOVE.L A7,-(A7)", 0x2F0F},
        {"MOVE.B A0,D0 (refused)", 0x1008}, {"MOVE.W D0,#imm (refused)", 0x39C0},
        {"MOVE.W D0,d16(PC) (refused)", 0x3BC0}, {"MOVE.W (mode 7, register 5),D0", 0x303D},
        {"ADD.B A0,D0 (refused)", 0xD008}, {"ADDQ.B #1,A0 (refused)", 0x5208},
        {"CLR with size 11 (refused)", 0x42C0}, {"MOVEM.L D0-D1,-(A7)", 0x48E7},
        {"ADDX.L -(A0),-(A0)", 0xD188},   {"CMPM.W (A0)+,(A0)+", 0xB348}, {"NEG.W D0", 0x4440},
    };
    for (const generic_case& c : cases) {
        SCOPED_TRACE(c.name);
        const pattern_row* row = decode(c.word);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(specialised_routine(c.word, *row), nullptr);
        EXPECT_EQ(execution_routine(c.word), routine_for(row->routine));
    }
    // MOVE.L A1,-(A0): two registers, so the specialised routine runs it.
    EXPECT_NE(specialised_routine(0x2109, *decode(0x2109)), nullptr);
}

}  // namespace
}  // namespace machine::testing
