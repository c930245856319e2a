// The two processor modes side by side: each program runs once on a machine of
// the system's rules and once on a hardware-exact one (the MC68000, as kv217
// runs it), and each has its own expected result.
#include "tests/machine/machine_fixture.h"

#include <array>
#include <memory>

namespace machine::testing {
namespace {

namespace st = common::status;

// What one mode gives: the outcome of step(), the result of complete_step() on it,
// and the state after.
struct mode_result {
    // This is the raw status from step(), before complete_step() has dealt with a refusal.
    common::status_code outcome;
    // Registers are compared after complete_step(), so a refused instruction can list the
    // handler's PC and the lowered SSP. Slots not listed are not checked.
    std::vector<reg_value> after;
    std::vector<mem_value> memory_after;
    // Entries that leave this out expect ok even when the outcome is a refusal: the exception was
    // then taken and the machine runs on. Halted is expected where the exception frame cannot be
    // stored either.
    common::status_code result = st::ok;
    run_state state = run_state::running;
};

// One program, the state before, and what each mode must give.
struct mode_case {
    std::string name;
    std::vector<std::uint16_t> code;  // at the PC (001000 unless `before` sets it)
    // Values are stored unmasked, so an address with its upper byte set reaches the machine as
    // written.
    std::vector<reg_value> before;
    // These bytes are written after the code and would replace it where the two overlap.
    std::vector<mem_value> memory;
    mode_result system_rules;
    // run_in_both_modes() picks this result or the one above by the mode of the machine.
    mode_result hardware_exact;
};

// The blocks of machine_test (vectors, code and data, stack), a block at the top
// of the space, every vector at a handler of its own, exception processing on.
class two_mode_machine {
public:
    machine_state m;
    recording_host host;

    // The mode is given to the machine when it is built, so comparing two modes takes two of these
    // objects.
    explicit two_mode_machine(processor_mode mode) : m(machine_settings{.mode = mode}) {
        add_block("VECT", 0x000000, 0x400);
        add_block("PROG", code_address, 0x2000);
        add_block("STACK", 0x7000, 0x1000);
        // These are the last 256 bytes of the 24-bit space. A long at FFFFFE starts here and,
        // where addresses wrap, ends at 000000 in the VECT block.
        add_block("TOP", 0xFFFF00, 0x100);
        // Vector 4 at address 10 holds 1810, for example, so the PC after an exception tells which
        // vector was taken. Vectors 0 and 1, the reset pair, are left unset.
        for (std::uint32_t v = 2; v < 64; ++v) poke_long(4 * v, 0x1800 + 4 * v);
        m.flags.exception_processing = 1;
        m.registers.slot[reg_sr] = 0x2700;
        m.registers.slot[reg_ssp] = stack_top;
        // This lies inside the STACK block, apart from the supervisor stack, so pushes in user
        // mode reach memory too: a long goes to 77FC.
        m.registers.slot[reg_usp] = 0x7800;
        m.registers.working_pc = code_address;
        m.registers.slot[reg_pc] = code_address;
    }

    // ASSERT_EQ needs a function returning void, which a constructor is not, so the check sits in
    // this helper. It returns before find_block() is used if the block was not created, but the
    // caller carries on.
    void add_block(const char* name, std::uint32_t first, std::uint32_t size) {
        ASSERT_EQ(m.memory.create_block(name, first, size), st::ok);
        m.memory.find_block(first)->type = block_ram;
    }
    void poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes) ASSERT_EQ(m.memory.write_byte_direct(address++, b), st::ok) << std::hex << address;
    }
    // The high byte goes first, the order in which the machine reads a long.
    void poke_long(std::uint32_t address, std::uint32_t value) {
        poke(address, {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                       static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
    }
    // EXPECT_EQ is used because the function returns a value; a failed read is reported and the
    // run goes on.
    std::uint8_t peek(std::uint32_t address) {
        std::uint8_t b = 0;
        std::uint16_t index = 0;
        EXPECT_EQ(m.memory.read_byte_direct(address, b, index), st::ok) << std::hex << address;
        return b;
    }

    // Sets the case up, steps once, completes the step, compares with the mode's result.
    void run(const mode_case& c, const mode_result& want) {
        // The code must be placed where the machine will fetch it, so a PC set by the case has to
        // be known before anything is written.
        std::uint32_t pc = code_address;
        for (const reg_value& r : c.before)
            if (r.slot == reg_pc) pc = r.value & 0xFFFFFF;  // where a 24-bit bus finds it
        // Each word becomes two bytes, high byte first, at consecutive even addresses.
        for (std::size_t k = 0; k < c.code.size(); ++k)
            poke(pc + 2 * static_cast<std::uint32_t>(k),
                 {static_cast<std::uint8_t>(c.code[k] >> 8), static_cast<std::uint8_t>(c.code[k])});
        for (const mem_value& v : c.memory) poke(v.address, v.bytes);
        // The unmasked value goes in here: a PC of 01001000 stays so, although its code was placed
        // at 001000.
        for (const reg_value& r : c.before) m.registers.slot[static_cast<std::size_t>(r.slot)] = r.value;
        // Both copies of the PC must agree before step(); without this line the working PC would
        // keep 001000 from the constructor and the PC cases would test nothing.
        m.registers.working_pc = m.registers.slot[reg_pc];
        const common::status_code outcome = step(m, host);
        EXPECT_EQ(outcome, want.outcome);
        // The outcome is handed on because complete_step() works from it. For an illegal
        // instruction with a usable stack it leaves the frame stored and the PC at the handler,
        // and returns ok.
        EXPECT_EQ(complete_step(m, host, outcome), want.result);
        EXPECT_EQ(m.state, want.state);
        // The comparison comes after complete_step(), so the effects of an exception are part of
        // what is checked.
        for (const reg_value& r : want.after) {
            const std::uint32_t got = m.registers.slot[static_cast<std::size_t>(r.slot)];
            EXPECT_EQ(got, r.value) << "slot " << r.slot << std::hex << " got " << got << " want " << r.value;
        }
        for (const mem_value& v : want.memory_after)
            for (std::size_t k = 0; k < v.bytes.size(); ++k)
                EXPECT_EQ(peek(v.address + static_cast<std::uint32_t>(k)), v.bytes[k]) << std::hex << "at " << v.address + k;
    }
};

// Runs each case twice, once per mode, and names case and mode in any failure message.
void run_in_both_modes(const std::vector<mode_case>& cases) {
    for (const mode_case& c : cases) {
        for (const processor_mode mode : {processor_mode::system_rules, processor_mode::hardware_exact}) {
            const bool exact = mode == processor_mode::hardware_exact;
            SCOPED_TRACE(c.name + (exact ? " (hardware-exact)" : " (system rules)"));
            // A new machine for each run keeps memory, registers and a halted or stopped state
            // from leaking into the next one.
            auto machine = std::make_unique<two_mode_machine>(mode);
            machine->run(c, exact ? c.hardware_exact : c.system_rules);
        }
    }
}

// In both modes the source is evaluated first: a register source is the value it
// had before the destination's -(An) or (An)+ moved it.
TEST(ProcessorModes, RegisterSourceIsReadBeforeTheDestinationMovesIt) {
    // A0 drops from 2010 to 200C, yet the long stored at 200C is the old 2010.
    const mode_result move_l_a0{st::ok, {{A0, 0x200C}}, {{0x200C, {0x00, 0x00, 0x20, 0x10}}}};
    const mode_result move_w_a6{st::ok, {{A6, 0x2012}}, {{0x2010, {0x20, 0x10}}}};
    const mode_result move_l_a7{st::ok, {{SSP, 0x7FFC}}, {{0x7FFC, {0x00, 0x00, 0x80, 0x00}}}};
    // With S clear, A7 is the USP: 7800 is stored at 77FC, and the SSP must stay at 8000.
    const mode_result move_l_a7_user{st::ok, {{USP, 0x77FC}, {SSP, 0x8000}}, {{0x77FC, {0x00, 0x00, 0x78, 0x00}}}};
    // Each expected result is passed twice because the modes agree here.
    run_in_both_modes({
        {"MOVE.L A0,-(A0)", {0x2108}, {{A0, 0x2010}}, {}, move_l_a0, move_l_a0},
        {"MOVE.W A6,(A6)+", {0x3CCE}, {{A6, 0x2010}}, {}, move_w_a6, move_w_a6},
        {"MOVE.L A7,-(A7)", {0x2F0F}, {}, {}, move_l_a7, move_l_a7},
        {"MOVE.L A7,-(A7) in user mode", {0x2F0F}, {{SR, 0x0000}}, {}, move_l_a7_user, move_l_a7_user},
    });
}

// An address above FFFFFF is refused under the system's rules, while hardware-exact drops its
// upper byte on the bus: 01002000 reads the word at 002000. The registers keep that byte, so a PC
// of 01001000 moves on to 01001002.
TEST(ProcessorModes, AddressesAboveFFFFFFAreRefusedOrWrapTo24Bits) {
    // The two cases with SSP 01008000 end halted under the system's rules, since the exception
    // frame would have to go onto the same unreachable stack. Hardware-exact stores the frame
    // through the wrapped address and lowers the SSP by its six bytes, to 01007FFA.
    run_in_both_modes({
        {"MOVE.W $01002000,D0 (an operand read)", {0x3039, 0x0100, 0x2000}, {}, {{0x2000, {0xAB, 0xCD}}},
         {st::no_such_position, {{D0, 0}}, {}, st::ok},
         {st::ok, {{D0, 0xABCD}, {PC, 0x1006}}}},
        {"MOVE.W D0,(A0) with A0 = FF002000 (an operand write)", {0x3080}, {{A0, 0xFF002000}, {D0, 0x1234}},
         {{0x2000, {0, 0}}},
         {st::no_such_position, {}, {{0x2000, {0x00, 0x00}}}},
         {st::ok, {{A0, 0xFF002000}}, {{0x2000, {0x12, 0x34}}}}},
        {"NOP at PC 01001000 (a fetch)", {0x4E71}, {{PC, 0x01001000}}, {},
         {st::no_such_position, {}},
         {st::ok, {{PC, 0x01001002}}}},
        {"MOVE.W D0,-(A7) with SSP 01008000 (a stack)", {0x3F00}, {{SSP, 0x01008000}, {D0, 0x5678}}, {},
         {st::no_such_position, {}, {}, st::halted, run_state::halted},
         {st::ok, {{SSP, 0x01007FFE}}, {{0x7FFE, {0x56, 0x78}}}}},
        {"MOVE.L $FFFFFE,D0 runs on at 000000", {0x2039, 0x00FF, 0xFFFE}, {},
         {{0xFFFFFE, {0x12, 0x34}}, {0x000000, {0x56, 0x78}}},
         {st::no_such_position, {{D0, 0}}},
         {st::ok, {{D0, 0x12345678}}}},
        {"ILLEGAL with SSP 01008000 (an exception frame)", {0x4AFC}, {{SSP, 0x01008000}}, {},
         {st::illegal_instruction, {}, {}, st::halted, run_state::halted},
         {st::illegal_instruction, {{PC, 0x1810}, {SSP, 0x01007FFA}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}}},
    });
}

// The frame holds SR at 7FFA and the PC at 7FFC. For an illegal word at 1000 the system's rules
// save 1002, the address behind it, and hardware-exact saves 1000.
TEST(ProcessorModes, IllegalWordsSaveTheirOwnAddressHardwareExact) {
    // Handler addresses follow the vector numbers: 4 gives 1810, 10 gives 1828, 11 gives 182C and
    // 8 gives 1820. From user mode the frame still goes to the supervisor stack, and SR changes
    // from 0000 to 2000.
    run_in_both_modes({
        {"ILLEGAL", {0x4AFC}, {}, {},
         {st::illegal_instruction, {{PC, 0x1810}, {SSP, 0x7FFA}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x02}}}},
         {st::illegal_instruction, {{PC, 0x1810}, {SSP, 0x7FFA}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}}},
        {"line A", {0xA123}, {}, {},
         {st::line_1010, {{PC, 0x1828}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x02}}}},
         {st::line_1010, {{PC, 0x1828}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}}},
        {"line F in user mode", {0xF123}, {{SR, 0x0000}}, {},
         {st::line_1111, {{PC, 0x182C}, {SR, 0x2000}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x02}}}},
         {st::line_1111, {{PC, 0x182C}, {SR, 0x2000}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}}},
        {"a refused privileged instruction is put back on itself in both", {0x4E70}, {{SR, 0x0000}}, {},
         {st::privilege_violation, {{PC, 0x1820}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}},
         {st::privilege_violation, {{PC, 0x1820}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}}},
    });
}

// When the list holds the address register being decremented, hardware-exact stores its starting
// value and the system's rules the value already lowered for that very store.
TEST(ProcessorModes, MovemToPredecrementStoresTheAddressRegister) {
    // The mask is reversed for -(An): bit 15 is D0, bit 7 is A0. Registers are stored from the
    // highest down, so in the word case A1 goes first, to 200E. The system's rules store 200E
    // there, not the final 200C; hardware-exact stores 2010.
    run_in_both_modes({
        {"MOVEM.L A0,-(A0)", {0x48E0, 0x0080}, {{A0, 0x2010}}, {},
         {st::ok, {{A0, 0x200C}}, {{0x200C, {0x00, 0x00, 0x20, 0x0C}}}},
         {st::ok, {{A0, 0x200C}}, {{0x200C, {0x00, 0x00, 0x20, 0x10}}}}},
        {"MOVEM.W D0/A1,-(A1)", {0x48A1, 0x8040}, {{A1, 0x2010}, {D0, 0x1111}}, {},
         {st::ok, {{A1, 0x200C}}, {{0x200C, {0x11, 0x11, 0x20, 0x0E}}}},
         {st::ok, {{A1, 0x200C}}, {{0x200C, {0x11, 0x11, 0x20, 0x10}}}}},
        {"MOVEM.L D0/A1,-(A0) without A0 in the list", {0x48E0, 0x8040}, {{A0, 0x2010}, {D0, 1}, {A1, 2}}, {},
         {st::ok, {{A0, 0x2008}}, {{0x2008, {0, 0, 0, 1, 0, 0, 0, 2}}}},
         {st::ok, {{A0, 0x2008}}, {{0x2008, {0, 0, 0, 1, 0, 0, 0, 2}}}}},
    });
}

// With Ax = Ay the system's rules take the destination first, the MC68000 the source.
TEST(ProcessorModes, MemoryPairsWithOneRegister) {
    // In the SUBX case A0 falls from 2004 to 2002, then to 2000. With the destination first, 0010
    // - 0001 puts 000F at 2002; with the source first, 0001 - 0010 puts FFF1 at 2000 and sets X, N
    // and C. CMPM shows the same swap in its flags alone: 5 - 3 against 3 - 5. With two different
    // registers the order makes no difference.
    run_in_both_modes({
        {"SUBX.W -(A0),-(A0)", {0x9148}, {{A0, 0x2004}}, {{0x2000, {0x00, 0x01, 0x00, 0x10}}},
         {st::ok, {{A0, 0x2000}}, {{0x2000, {0x00, 0x01, 0x00, 0x0F}}}},
         {st::ok, {{A0, 0x2000}, {SR, 0x2719}}, {{0x2000, {0xFF, 0xF1, 0x00, 0x10}}}}},
        {"ADDX.L -(A1),-(A1)", {0xD389}, {{A1, 0x2008}}, {{0x2000, {0, 0, 0, 1, 0, 0, 0, 2}}},
         {st::ok, {{A1, 0x2000}}, {{0x2000, {0, 0, 0, 1, 0, 0, 0, 3}}}},
         {st::ok, {{A1, 0x2000}}, {{0x2000, {0, 0, 0, 3, 0, 0, 0, 2}}}}},
        {"ABCD -(A0),-(A0)", {0xC108}, {{A0, 0x2002}}, {{0x2000, {0x12, 0x34}}},
         {st::ok, {{A0, 0x2000}}, {{0x2000, {0x12, 0x46}}}},
         {st::ok, {{A0, 0x2000}}, {{0x2000, {0x46, 0x34}}}}},
        {"SBCD -(A0),-(A0)", {0x8108}, {{A0, 0x2002}}, {{0x2000, {0x12, 0x34}}},
         {st::ok, {{A0, 0x2000}, {SR, 0x2700}}, {{0x2000, {0x12, 0x22}}}},
         {st::ok, {{A0, 0x2000}, {SR, 0x2711}}, {{0x2000, {0x78, 0x34}}}}},
        {"CMPM.W (A0)+,(A0)+", {0xB148}, {{A0, 0x2000}}, {{0x2000, {0x00, 0x05, 0x00, 0x03}}},
         {st::ok, {{A0, 0x2004}, {SR, 0x2700}}},
         {st::ok, {{A0, 0x2004}, {SR, 0x2709}}}},
        {"SUBX.W -(A1),-(A0): two registers agree", {0x9149}, {{A0, 0x2004}, {A1, 0x2008}},
         {{0x2002, {0x00, 0x10, 0x00, 0x00, 0x00, 0x01}}},
         {st::ok, {{A0, 0x2002}, {A1, 0x2006}}, {{0x2002, {0x00, 0x0F}}}},
         {st::ok, {{A0, 0x2002}, {A1, 0x2006}}, {{0x2002, {0x00, 0x0F}}}}},
    });
}

// The modes part on a STOP whose operand clears S. The system's rules refuse it as a privilege
// violation and save its own address, 1000; hardware-exact loads SR with 0000 and waits with the
// PC at 1004.
TEST(ProcessorModes, StopThatClearsS) {
    // The stopped entries name ok a second time, as the result of complete_step(), because the run
    // state comes after it in the list.
    run_in_both_modes({
        {"STOP #$0000 in supervisor mode", {0x4E72, 0x0000}, {}, {},
         {st::privilege_violation, {{PC, 0x1820}}, {{0x7FFC, {0x00, 0x00, 0x10, 0x00}}}},
         {st::ok, {{SR, 0x0000}, {PC, 0x1004}, {SSP, 0x8000}}, {}, st::ok, run_state::stopped}},
        {"STOP #$2000 waits in both", {0x4E72, 0x2000}, {}, {},
         {st::ok, {{SR, 0x2000}, {PC, 0x1004}}, {}, st::ok, run_state::stopped},
         {st::ok, {{SR, 0x2000}, {PC, 0x1004}}, {}, st::ok, run_state::stopped}},
        {"STOP in user mode is refused in both", {0x4E72, 0x2000}, {{SR, 0x0000}}, {},
         {st::privilege_violation, {{PC, 0x1820}}},
         {st::privilege_violation, {{PC, 0x1820}}}},
    });
}

// The memory map itself, the page-table fast path included: the second read of a
// place finds the table built by the first.
TEST(ProcessorModes, MemoryMapMasksEveryAccessHardwareExact) {
    for (const processor_mode mode : {processor_mode::system_rules, processor_mode::hardware_exact}) {
        const bool exact = mode == processor_mode::hardware_exact;
        SCOPED_TRACE(exact ? "hardware-exact" : "system rules");
        register_file registers;
        // Only the S bit is set, so the accesses below are made in supervisor state.
        registers.slot[reg_sr] = sr_s;
        memory_map memory(registers, machine_settings{.mode = mode});
        ASSERT_EQ(memory.create_block("LOW", 0x000000, 0x200), st::ok);
        ASSERT_EQ(memory.create_block("TOP", 0xFFFF00, 0x100), st::ok);
        for (memory_block& b : memory.blocks()) b.type = block_ram;
        EXPECT_EQ(memory.address_mask(), exact ? 0x00FFFFFFu : 0xFFFFFFFFu);
        EXPECT_EQ(memory.hardware_exact(), exact);
        // The addresses above FFFFFF used below share this expectation: accepted after masking, or
        // refused.
        const common::status_code refused_or_ok = exact ? st::ok : st::no_such_position;
        for (int pass = 0; pass < 2; ++pass) {
            // The address is set again in each pass because a successful access advances it.
            std::uint32_t at = 0x01000100;
            EXPECT_EQ(memory.write_word(at, 0xBEEF), refused_or_ok);
            // The upper byte differs from the one used for writing, yet both addresses mask to
            // 000100, so the word just written must come back.
            std::uint32_t again = 0xFF000100;
            std::uint16_t word = 0;
            EXPECT_EQ(memory.read_word(again, word), refused_or_ok);
            if (exact) {
                EXPECT_EQ(word, 0xBEEF);
                EXPECT_EQ(again, 0xFF000102u);  // the caller's address advances, upper byte and all
                EXPECT_EQ(memory.access().address, 0x000102u);  // the bus saw 24 bits
            }
        }
        // The long straddles the end of the space: 1122 belongs at FFFFFE and 3344 at 000000.
        std::uint32_t top = 0xFFFFFE;
        EXPECT_EQ(memory.write_long(top, 0x11223344), refused_or_ok);
        std::uint32_t low = 0;
        std::uint8_t byte = 0;
        EXPECT_EQ(memory.read_byte(low, byte), st::ok);
        // Wrapped, the third byte of the long lands at 000000; under the system's rules the write
        // was refused and the byte there is still 00.
        EXPECT_EQ(byte, exact ? 0x33 : 0x00);
        std::uint32_t high = 0xFFFFFFFF;
        EXPECT_EQ(memory.read_byte(high, byte), refused_or_ok);
        // The two lookups must mask as the accesses do: 01000000 counts as 000000, which lies in
        // the LOW block.
        EXPECT_EQ(memory.surely_readable(0x01000000, 2), exact);
        EXPECT_EQ(memory.find_block(0x01000000) != nullptr, exact);
    }
}

// The access record after an access that ends on FFFFFF names the next bus address:
// 000000 hardware-exact (where the bus wraps), 01000000 under the system's rules
// (where nothing follows). The same through the fast path (the second pass finds
// the page table built) and with the upper byte set.
TEST(ProcessorModes, TheAccessAfterFFFFFFNamesTheNextBusAddress) {
    // Reads and fetches are kept apart because they enter the memory map through different
    // functions, read_word() and read_program_word() for example.
    enum class kind { read_byte, read_word, read_long, write_word, fetch_word, fetch_long };
    struct access_case {
        const char* what;
        kind how;
        std::uint32_t address;
    };
    // Each address is chosen so that the last byte of the access is FFFFFF, once the upper byte is
    // dropped: a long starts at FFFFFC, a word at FFFFFE.
    constexpr access_case cases[] = {
        {"byte read at FFFFFF", kind::read_byte, 0x00FFFFFF},    {"word read at FFFFFE", kind::read_word, 0x00FFFFFE},
        {"long read at FFFFFC", kind::read_long, 0x00FFFFFC},    {"word write at FFFFFE", kind::write_word, 0x00FFFFFE},
        {"word fetch at FFFFFE", kind::fetch_word, 0x00FFFFFE},  {"long fetch at FFFFFC", kind::fetch_long, 0x00FFFFFC},
        {"byte read at FFFFFFFF", kind::read_byte, 0xFFFFFFFF},  {"word fetch at FFFFFFFE", kind::fetch_word, 0xFFFFFFFE},
    };
    for (const processor_mode mode : {processor_mode::system_rules, processor_mode::hardware_exact}) {
        const bool exact = mode == processor_mode::hardware_exact;
        register_file registers;
        registers.slot[reg_sr] = sr_s;
        memory_map memory(registers, machine_settings{.mode = mode});
        // The block ends exactly on FFFFFF and none is made at 000000; no access needs one there,
        // as only the recorded address moves past the end.
        ASSERT_EQ(memory.create_block("TOP", 0xFFF000, 0x1000), st::ok);
        for (memory_block& b : memory.blocks()) b.type = block_ram;
        for (const access_case& c : cases) {
            if (!exact && c.address > highest_address) continue;  // refused there, as another test shows
            SCOPED_TRACE(std::string(exact ? "hardware-exact, " : "system rules, ") + c.what);
            for (int pass = 0; pass < 2; ++pass) {
                // A copy is passed on, since the access advances its argument and the second pass
                // must start from the same place.
                std::uint32_t at = c.address;
                std::uint8_t byte = 0;
                std::uint16_t word = 0;
                std::uint32_t value = 0;
                common::status_code s = st::ok;
                switch (c.how) {
                case kind::read_byte: s = memory.read_byte(at, byte); break;
                case kind::read_word: s = memory.read_word(at, word); break;
                case kind::read_long: s = memory.read_long(at, value); break;
                case kind::write_word: s = memory.write_word(at, 0x1234); break;
                case kind::fetch_word: s = memory.read_program_word(at, word); break;
                case kind::fetch_long: s = memory.read_program_long(at, value); break;
                }
                EXPECT_EQ(s, st::ok);
                // The byte after FFFFFF is 01000000, which the 24-bit mask turns into 000000. The
                // data itself is not compared here.
                EXPECT_EQ(memory.access().address, exact ? 0x000000u : 0x01000000u) << "pass " << pass;
            }
        }
    }
}

}  // namespace
}  // namespace machine::testing
