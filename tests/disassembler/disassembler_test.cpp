// The disassembler's text and results, word by word, from a small RAM block.
#include "simulator/machine/disassembler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "simulator/machine/memory.h"
#include "simulator/machine/registers.h"
#include "simulator/machine/step.h"

namespace machine {
namespace {

namespace st = common::status;

// Addresses 1000 to 10FF are the only memory here, so a read at 1100 fails; the test of unreadable
// extension words relies on that.
constexpr std::uint32_t ram_first = 0x1000;
constexpr std::uint32_t ram_size = 0x100;

// A RAM block at 1000..10FF holding the words of one instruction.
class disassembler_fixture : public ::testing::Test {
protected:
    // Declared before memory, which takes it while being constructed: members are built in
    // declaration order.
    register_file registers;
    memory_map memory{registers};

    void SetUp() override {
        ASSERT_EQ(memory.create_block("RAM", ram_first, ram_size), st::ok);
        // create_block is given only a name, a start and a size, so the type is set on the block
        // afterwards. It is the first block because the fixture is built anew for each test.
        memory.blocks()[0].type = block_ram;
    }
    // Puts the words at address and the working PC after the first one.
    void place(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        // write_word moves at on to the next word, which is why the loop has no step of its own
        // and why address is kept apart for the working PC.
        std::uint32_t at = address;
        for (std::uint16_t w : words) ASSERT_EQ(memory.write_word(at, w), st::ok);
        registers.working_pc = address + 2;
    }
};

struct text_case {
    std::uint32_t address;
    std::vector<std::uint16_t> words;  // the operation word and its extension words
    std::string_view text;
};

// Every word's extension words are consumed: the working PC ends after the last one.
TEST_F(disassembler_fixture, builds_the_text_of_every_model) {
    // PC-relative numbers are printed from the start of the instruction, so the distance to the
    // extension word is added: 303A 0006 has it 2 bytes in and prints $8, and 083A 0001 0008 has
    // it 4 bytes in and prints $C. Branch targets count from address + 2: 6F80 goes from 1002 back
    // 80 to F82. With an index, an address-register base prints the byte as it stands, $FE, while
    // for a PC base 4CBB 5555 8880 extends 80 to FF80 and adds 4, giving $FF84.
    const text_case cases[] = {
        // model 0
        {0x1000, {0x4E71}, "NOP"},
        {0x1000, {0x4E75}, "RTS"},
        // model I: size in front of " #", then "," (family 0) or a blank (family 4)
        {0x1000, {0x0000, 0x0012}, "ORI.B #$12,D0"},
        {0x1000, {0x0000, 0x1212}, "ORI.B #$12,D0"},
        {0x1000, {0x0679, 0x0001, 0x0012, 0x3456}, "ADDI.W #$1,$123456"},
        {0x1000, {0x0C80, 0x0000, 0x0000}, "CMPI.L #$0,D0"},
        {0x1000, {0x4250}, "CLR.W (A0)"},
        {0x1000, {0x4A9F}, "TST.L (A7)+"},
        // model II
        {0x1000, {0x0810, 0x0003}, "BTST.B #$3,(A0)"},
        {0x1000, {0x03C0}, "BSET.B D1,D0"},
        {0x1000, {0x0B68, 0x0010}, "BCHG.B D5,$10(A0)"},
        {0x1000, {0x013C, 0x0034}, "BTST.B D0,#$34"},
        {0x1000, {0x083A, 0x0001, 0x0008}, "BTST.B #$1,$C(PC)"},
        {0x1000, {0x08A8, 0x0007, 0xFFFF}, "BCLR.B #$7,$FFFF(A0)"},
        // model III
        {0x1000, {0x0108, 0x0012}, "MOVEP.W $12(A0),D0"},
        {0x1000, {0x0349, 0xFFFE}, "MOVEP.L $FFFE(A1),D1"},
        {0x1000, {0x0188, 0x0012}, "MOVEP.W D0,$12(A0)"},
        {0x1000, {0x05CA, 0x0000}, "MOVEP.L D2,$0(A2)"},
        // model IV
        {0x1000, {0x32C0}, "MOVE.W D0,(A1)+"},
        {0x1000, {0x1008}, "MOVE.B A0,D0"},
        {0x1000, {0x302E, 0xFFFE}, "MOVE.W $FFFE(A6),D0"},
        {0x1000, {0x3030, 0x1004}, "MOVE.W $4(A0,D1.W),D0"},
        {0x1000, {0x2030, 0xF8FE}, "MOVE.L $FE(A0,A7.L),D0"},
        {0x1000, {0x3038, 0x1234}, "MOVE.W $1234,D0"},
        {0x1000, {0x3039, 0x0012, 0x3456}, "MOVE.W $123456,D0"},
        {0x1000, {0x203C, 0x1234, 0x5678}, "MOVE.L #$12345678,D0"},
        {0x1000, {0x103C, 0x00FF}, "MOVE.B #$FF,D0"},
        {0x1000, {0x23FC, 0x0000, 0x0001, 0x0012, 0x3456}, "MOVE.L #$1,$123456"},
        {0x1000, {0x303A, 0x0006}, "MOVE.W $8(PC),D0"},
        {0x1000, {0x303A, 0xFFFC}, "MOVE.W $FFFE(PC),D0"},
        {0x1000, {0x303B, 0x10FE}, "MOVE.W $0(PC,D1.W),D0"},
        {0x1000, {0x2248}, "MOVEA.L A0,A1"},
        {0x1000, {0x3C7C, 0x8000}, "MOVEA.W #$8000,A6"},
        // model V
        {0x1000, {0x5088}, "ADDQ.L #8,A0"},
        {0x1000, {0x5340}, "SUBQ.W #1,D0"},
        // model VI
        {0x1000, {0x40D0}, "MOVE.W SR,(A0)"},
        {0x1000, {0x44FC, 0x001F}, "MOVE.W #$1F,CCR"},
        {0x1000, {0x4ED0}, "JMP (A0)"},
        {0x1000, {0x4EB9, 0x0000, 0x2000}, "JSR $2000"},
        {0x1000, {0x487A, 0x0010}, "PEA.L $12(PC)"},
        {0x1000, {0x4AD0}, "TAS.B (A0)"},
        {0x1000, {0x48E7, 0xF002}, "MOVEM.L D0-D3/A6,-(A7)"},
        {0x1000, {0x48E7, 0xC0C0}, "MOVEM.L D0-D1/A0-A1,-(A7)"},
        {0x1000, {0x4CDF, 0x0303}, "MOVEM.L (A7)+,D0-D1/A0-A1"},
        {0x1000, {0x4C98, 0x00FF}, "MOVEM.W (A0)+,D0-D7"},
        {0x1000, {0x48B9, 0x5555, 0x0012, 0x3456}, "MOVEM.W D0/D2/D4/D6/A0/A2/A4/A6,$123456"},
        // the longest text there is: it must fit whole
        {0x1000, {0x4CBB, 0x5555, 0x8880}, "MOVEM.W $FF84(PC,A0.L),D0/D2/D4/D6/A0/A2/A4/A6"},
        // model VII
        {0x1000, {0x4843}, "SWAP.W D3"},
        {0x1000, {0x48C0}, "EXT.L D0"},
        {0x1000, {0x4E56, 0xFFF8}, "LINK A6,#$FFF8"},
        {0x1000, {0x4E5E}, "UNLK A6"},
        {0x1000, {0x4E62}, "MOVE.L A2,USP"},
        {0x1000, {0x4E6B}, "MOVE.L USP,A3"},
        // model VIII
        {0x1000, {0x4E4F}, "TRAP #15"},
        // model IX
        {0x1000, {0x56C8, 0x0002}, "DBNE.W D0,1004"},
        {0x1000, {0x51C9, 0xFFFE}, "DBF.W D1,1000"},
        {0x1000, {0x50C0}, "ST.B D0"},
        {0x1000, {0x5FD0}, "SLE.B (A0)"},
        // model X
        {0x1000, {0x6608}, "BNE.S $100A"},
        {0x1000, {0x66FE}, "BNE.S $1000"},
        {0x1000, {0x6000, 0x0010}, "BRA.L $1012"},
        {0x1000, {0x6000, 0x0FFE}, "BRA.L $2000"},
        {0x1000, {0x6100, 0xFFFE}, "BSR.L $1000"},
        {0x1000, {0x6F80}, "BLE.S $F82"},
        // model XI
        {0x1000, {0x7201}, "MOVEQ.L #$1,D1"},
        {0x1000, {0x70FF}, "MOVEQ.L #$FF,D0"},
        // model XII
        {0x1000, {0xD2D0}, "ADDA.W (A0),A1"},
        {0x1000, {0xD1FC, 0x0001, 0x0000}, "ADDA.L #$10000,A0"},
        {0x1000, {0xC1C1}, "MULS.W D1,D0"},
        {0x1000, {0x83FC, 0x0010}, "DIVS.W #$10,D1"},
        {0x1000, {0xD041}, "ADD.W D1,D0"},
        {0x1000, {0xD048}, "ADD.W A0,D0"},
        {0x1000, {0x9390}, "SUB.L D1,(A0)"},
        {0x1000, {0xB07C, 0x1234}, "CMP.W #$1234,D0"},
        {0x1000, {0xB380}, "EOR.L D1,D0"},
        {0x1000, {0x8010}, "OR.B (A0),D0"},
        {0x1000, {0xC250}, "AND.W (A0),D1"},
        // model XIII
        {0x1000, {0xD141}, "ADDX.W D1,D0"},
        {0x1000, {0x9189}, "SUBX.L -(A1),-(A0)"},
        {0x1000, {0xC109}, "ABCD.B -(A1),-(A0)"},
        {0x1000, {0x8101}, "SBCD.B D1,D0"},
        {0x1000, {0xB348}, "CMPM.W (A0)+,(A1)+"},
        // model XIV
        {0x1000, {0xC189}, "EXG.L D0,A1"},
        {0x1000, {0xC340}, "EXG.L D1,D0"},
        {0x1000, {0xC34A}, "EXG.L A1,A2"},
        // model XV
        {0x1000, {0xE340}, "ASL.W #1,D0"},
        {0x1000, {0xE2B2}, "ROXR.L D1,D2"},
        {0x1000, {0xE008}, "LSR.B #8,D0"},
        {0x1000, {0xE7D0}, "ROL.W (A0)"},
        {0x1000, {0xE2D0}, "LSR.W (A0)"},
        // model XVI
        {0x1000, {0x023C, 0x00FE}, "ANDI.B #$FE,CCR"},
        {0x1000, {0x007C, 0x2700}, "ORI.W #$2700,SR"},
        {0x1000, {0x4E72, 0x2700}, "STOP #$2700"},
        // model XVII
        {0x1000, {0x41FA, 0x0006}, "LEA.L $8(PC),A0"},
        {0x1000, {0x43F9, 0x0012, 0x3456}, "LEA.L $123456,A1"},
        {0x1000, {0x4390}, "CHK.W (A0),D1"},
    };
    // Cases overwrite each other from the same address, and words left by a longer one stay behind
    // a shorter one. Reading too far would therefore not fail by itself; the working PC shows it.
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t at = c.address;
        for (std::uint16_t w : c.words) ASSERT_EQ(memory.write_word(at, w), st::ok);
        registers.working_pc = c.address + 2;
        disassembly_text text;
        status_code s = disassemble(registers, memory, c.words[0], text);
        // A warning passes here because the text is still completed; s is kept to be compared with
        // the result of the check without text.
        EXPECT_TRUE(s == st::ok || is_extension_warning(s)) << s;
        EXPECT_EQ(text.view(), c.text);
        EXPECT_EQ(registers.working_pc, c.address + 2 * c.words.size());
        // Checking without text reads the same words and gives the same result.
        registers.working_pc = c.address + 2;
        EXPECT_EQ(check_instruction(registers, memory, c.words[0]), s);
        EXPECT_EQ(registers.working_pc, c.address + 2 * c.words.size());
    }
}

struct status_case {
    std::vector<std::uint16_t> words;
    status_code status;
    std::string_view text;  // the text for a warning, which still completes it
    const char* why;
};

TEST_F(disassembler_fixture, refuses_fields_the_row_does_not_allow) {
    // Several rules can apply to one word, so some rows fix which one wins: 30BF has the
    // impossible register 7 of mode 7, and that is reported instead of mode_not_allowed. In the
    // warning rows an index word such as 1104 has bit 8 set; this is reported, but the text is the
    // same as with bits 10 to 8 clear.
    const status_case cases[] = {
        {{0x4E74}, no_matching_row, "", "no row of family 4"},
        {{0x7100}, no_matching_row, "", "MOVEQ with bit 8 set"},
        {{0x4AFC}, st::illegal_instruction, "", "ILLEGAL, model 99"},
        {{0xA123}, st::illegal_instruction, "", "line 1010"},
        {{0xFFFF}, st::illegal_instruction, "", "line 1111"},
        {{0x42C0}, st::illegal_size_code, "", "CLR with size 11"},
        {{0x303D}, st::illegal_register_mode7, "", "mode 7 register 5"},
        {{0x30BF}, st::illegal_register_mode7, "", "mode 7 register 7 even where the mode is excluded"},
        {{0xC180}, st::mode_not_allowed, "", "AND Dn,Dn in the memory-destination row"},
        {{0x4E80}, st::mode_not_allowed, "", "JSR D0"},
        {{0x1040}, st::mode_not_allowed, "", "MOVE.B to an address register"},
        {{0xD008}, st::mode_not_allowed, "", "ADD.B A0,D0: no byte access to An"},
        {{0x8048}, st::mode_not_allowed, "", "OR.W A0,D0"},
        {{0x0E08, 0x0000}, st::error_in_operating_mode, "", "MOVEP with operation mode 0"},
        {{0x3030, 0x1104}, st::extension_bits_10_8, "MOVE.W $4(A0,D1.W),D0", "index word bits 10-8"},
        {{0x303B, 0x1704}, st::extension_bits_10_8, "MOVE.W $6(PC,D1.W),D0", "PC index word bits 10-8"},
        {{0x013C, 0x1234}, st::extension_bits_15_8, "BTST.B D0,#$34", "byte immediate with a high byte"},
        {{0x003C, 0x1212}, st::extension_bits_15_8_m16, "ORI.B #$12,CCR", "CCR immediate with a high byte"},
        {{0x30B0, 0x1104}, st::extension_bits_10_8, "MOVE.W $4(A0,D1.W),(A0)", "warning kept to the end"},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.why);
        std::uint32_t at = ram_first;
        for (std::uint16_t w : c.words) ASSERT_EQ(memory.write_word(at, w), st::ok);
        registers.working_pc = ram_first + 2;
        disassembly_text text;
        EXPECT_EQ(disassemble(registers, memory, c.words[0], text), c.status);
        // An empty text in the table means that nothing is claimed about the output of a refused
        // instruction, not that it must be empty.
        if (!c.text.empty()) {
            EXPECT_EQ(text.view(), c.text);
        }
    }
}

// An extension word outside memory ends the formatting with 1, whatever read_memory said.
TEST_F(disassembler_fixture, an_unreadable_extension_word_gives_1) {
    // The last word of the block, at 10FE; the next read would be at 1100, outside it.
    const std::uint32_t last_word = ram_first + ram_size - 2;
    // These need an extension word for different uses, such as a displacement, an immediate, a
    // branch distance or a register mask, so that several ways of reading are tried at the edge.
    const std::uint16_t words_needing_more[] = {0x4E56, 0x0000, 0x203C, 0x6000, 0x48E7, 0x4E72, 0x303A};
    for (std::uint16_t word : words_needing_more) {
        SCOPED_TRACE(word);
        place(last_word, {word});
        disassembly_text text;
        EXPECT_EQ(disassemble(registers, memory, word, text), st::bus_read_unallocated);
    }
    // A long immediate whose second word is missing.
    place(last_word - 2, {0x203C, 0x1234});
    disassembly_text text;
    // The high half, 1234 at 10FE, can be read and the low half at 1100 cannot, so a failure of
    // the second read must be passed on too.
    EXPECT_EQ(disassemble(registers, memory, 0x203C, text), st::bus_read_unallocated);
}

TEST_F(disassembler_fixture, takes_the_operation_word_as_hex_text) {
    place(ram_first, {0x4E71, 0x0071});
    disassembly_text text;
    EXPECT_EQ(disassemble(registers, memory, "4e71", text), st::ok);
    EXPECT_EQ(text.view(), "NOP");
    registers.working_pc = ram_first + 2;
    // One digit is enough: 7 stands for 0007, ORI.B to D7, and the word 0071 at 1002 supplies the
    // immediate. The text object still holds NOP from before, so the call must start it afresh
    // rather than append.
    EXPECT_EQ(disassemble(registers, memory, "7", text), st::ok);
    EXPECT_EQ(text.view(), "ORI.B #$71,D7");
    // Empty text, a fifth digit, a letter beyond F, a sign and a leading blank are each refused
    // without reading an extension word, so the working PC stays where it was.
    for (std::string_view bad : {"", "12345", "4G71", "-1", " 4E7"}) {
        registers.working_pc = ram_first + 2;
        EXPECT_EQ(disassemble(registers, memory, bad, text), st::wrong_number) << bad;
        EXPECT_EQ(registers.working_pc, ram_first + 2);
    }
}

// PC-relative numbers and branch targets depend on where the instruction is.
TEST_F(disassembler_fixture, relative_forms_follow_the_instruction_address) {
    // LEA prints $8(PC) here as it did at 1000, since the number is relative to the instruction,
    // while branch targets are absolute: BRA.L at 1080 counts from 1082, and FF7E is -82, giving
    // 1000. DBF at 10F0 goes from 10F2 back F0 to 1002.
    const text_case cases[] = {
        {0x1080, {0x41FA, 0x0006}, "LEA.L $8(PC),A0"},
        {0x1080, {0x6608}, "BNE.S $108A"},
        {0x1080, {0x6000, 0xFF7E}, "BRA.L $1000"},
        {0x10F0, {0x51C8, 0xFF10}, "DBF.W D0,1002"},
        // The second extension word of BTST #n,d16(PC) lies 4 bytes after the instruction.
        {0x1080, {0x083A, 0x0001, 0xFFFC}, "BTST.B #$1,$0(PC)"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t at = c.address;
        for (std::uint16_t w : c.words) ASSERT_EQ(memory.write_word(at, w), st::ok);
        registers.working_pc = c.address + 2;
        disassembly_text text;
        EXPECT_EQ(disassemble(registers, memory, c.words[0], text), st::ok);
        EXPECT_EQ(text.view(), c.text);
    }
}

// The step decides from a table whether the extension words of an instruction
// can be read; the table must count exactly the words the disassembler reads.
TEST_F(disassembler_fixture, reads_as_many_extension_words_as_the_step_expects) {
    // The loop stops after ten differences, so that one wrong rule does not report thousands of
    // words.
    int differences = 0;
    // The counter is 32 bits wide because a 16-bit one would wrap to 0 before reaching 65536 and
    // might never end the loop.
    for (std::uint32_t w = 0; w < 65536 && differences < 10; ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        // Four extension words cover the longest case, a MOVE with a long immediate and a long
        // destination address. Their high bytes are zero, so none sets the index or byte-immediate
        // bits that give warnings.
        place(ram_first, {word, 0x0012, 0x0034, 0x0056, 0x0078});
        // The result is ignored: a word that is refused must also match in how much was read
        // before the refusal.
        check_instruction(registers, memory, word);
        // The 2 bytes of the operation word are taken off: a working PC of 100A means (100A - 1000
        // - 2) / 2 = 4 words.
        const std::uint32_t read = (registers.working_pc - ram_first - 2) / 2;
        if (read != disassembly_reads(word)) {
            ++differences;
            ADD_FAILURE() << std::hex << word << ": the disassembler reads " << read << " words, the step expects "
                          << disassembly_reads(word);
        }
    }
}

TEST(register_list, names_runs_and_never_runs_from_d7_to_a0) {
    struct list_case {
        std::uint16_t mask;
        bool predecrement;
        std::string_view text;
    };
    // Without predecrement bit 0 is D0 and bit 15 is A7; with it the order is turned round, so
    // 0001 is A7 and 8000 is D0. The mask 0180 names D7 and A0 either way, and the two stay apart
    // although their bits are neighbours.
    const list_case cases[] = {
        {0x0000, false, ""},
        {0x0001, false, "D0"},
        {0x0003, false, "D0-D1"},
        {0x00FF, false, "D0-D7"},
        {0xFFFF, false, "D0-D7/A0-A7"},
        {0x0180, false, "D7/A0"},
        {0x5555, false, "D0/D2/D4/D6/A0/A2/A4/A6"},
        {0x400F, false, "D0-D3/A6"},
        {0x8000, true, "D0"},
        {0x0001, true, "A7"},
        {0xF002, true, "D0-D3/A6"},
        {0x0180, true, "D7/A0"},
    };
    for (const list_case& c : cases) {
        disassembly_text text;
        register_list_text(c.mask, c.predecrement, text);
        EXPECT_EQ(text.view(), c.text) << std::hex << c.mask << " " << c.predecrement;
    }
}

// The index is the four-bit condition field: 6 is NE, as in 56C8, DBNE. Names 0 and 1 show in ST
// and DBF, while the branches 6000 and 6100 print BRA and BSR in their place.
TEST(condition_names, follow_the_condition_field) {
    const std::string_view names[] = {"T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
                                      "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
    for (unsigned c = 0; c < 16; ++c) EXPECT_EQ(condition_name(c), names[c]);
}

}  // namespace
}  // namespace machine
