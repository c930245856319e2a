/*
 * Checks the encoder against source lines whose machine code or error number is written out in
 * tables. assemble() takes one line through scanning, mnemonic lookup and assembly, and describe()
 * turns the outcome into a string to compare. The fixture's tests use a pass 2 context at $1000
 * and may extend its label table; the encoder_passes tests build a table for each pass and compare
 * how far the passes advance. That advance matters as much as the code: if the passes disagree on
 * one length, labels after that line get wrong addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "asmcore/encoder.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"
#include "tests/asmcore/symbol_fixture.h"

namespace asmcore {
namespace {

using testing::symbols;

// Assembles one source line (an instruction) the way ordila's driver does.
instruction_result assemble(std::string_view line, const assembly_context& c) {
    const scanned_line s = scan_line(line);
    // An unknown mnemonic ends here, before any operand is looked at; the other fields of the
    // result keep their defaults.
    const mnemonic_row* row = find_mnemonic(s.mnemonic);
    if (row == nullptr) return {.status = error::invalid_mnemonic};
    // operand_position counts within `line`, so the whole line goes along and not just its operand
    // part.
    return assemble_instruction(*row, s.size, line, s.operand_position, c);
}

// An absolute module assembled at $1000: LOOP 10 bytes back, NEXT right after a
// two-byte instruction, FAR far ahead, REL and NEAR relative labels, EXT and EXT2 external,
// GNI declared GLOBAL and never defined.
class encoder : public ::testing::Test {
protected:
    encoder() {
        labels.add("LOOP", 0x0FF6, label_kind::local_absolute, 5)
            .add("NEXT", 0x1002, label_kind::local_absolute, 11)
            .add("FAR", 0x9000, label_kind::local_absolute, 90)
            .add("REL", 0x1100, label_kind::local_relative, 20)
            .add("NEAR", 0x1010, label_kind::local_relative, 12)
            .add("EXT", 0, label_kind::external)
            .add("EXT2", 0, label_kind::external)
            .add("GNI", 0, label_kind::global_not_initialized)
            .add("K", 4, label_kind::local_absolute);
    }
    // The context holds this table's address, so a label that a test adds later is seen by its
    // next assemble() call.
    symbols labels;
    assembly_context context{.labels = &labels, .pass = 2, .location = 0x1000, .line = 10};
};

// One source line and the exact string describe() must return for it.
struct code_case {
    const char* line;
    const char* hex;   // expected code, or the status when it starts with '#'
};

// Displacements count from the word that holds them, or from $1002 for a byte in the opcode. BRA
// LOOP is $0FF6 - $1002 = -12, byte F4. BRA NEXT has displacement 0, but a zero byte there
// announces a displacement word, hence 60000000 and the refusal of BRA.S NEXT. In MOVEM.W REL,D0
// the mask comes first, so the distance is $1100 - $1004 = $FC. MOVEM to -(SP) reverses the mask:
// D0 is bit 15 and A6 bit 1, giving F002; from (A0)+, D0 is bit 0 and A1 bit 9, giving 0201.
const code_case codes[] = {
    // BCD and extended arithmetic
    {" ABCD D1,D2", "C501"},            {" SBCD -(A1),-(A2)", "8509"},
    {" ADDX.L D1,D2", "D581"},          {" SUBX.W -(A0),-(A1)", "9348"},
    {" ABCD D1,(A2)", "#8"},            {" ABCD.W D1,D2", "#18"},
    // add and subtract, with their address and immediate forms
    {" ADD.W #5,D0", "06400005"},       {" ADD.L D0,A1", "D3C0"},
    {" ADD.B (A0),D1", "D210"},         {" ADD.W D1,(A0)+", "D358"},
    {" ADD #1,A0", "D0FC0001"},         {" SUB.L 4(A0),D3", "96A80004"},
    {" ADD.B A0,D0", "#18"},            {" ADD.W (A0),(A1)", "#8"},
    {" ADD D0,REL", "#8"},              {" SUBA.W A1,A7", "9EC9"},
    {" CMPA.L D0,A2", "B5C0"},          {" ADDA.B D0,A0", "#18"},
    {" ADDI.B #$FF,D0", "060000FF"},    {" SUBI.L #$12345678,(A0)", "049012345678"},
    {" CMPI.W #-1,$1234", "0C79FFFF00001234"}, {" ADDI #1,A0", "#8"},
    {" ADDI.B #256,D0", "#28"},         {" ADDI D0,D1", "#8"},
    {" ADDQ #8,D0", "5040"},            {" SUBQ.L #1,A0", "5388"},
    {" ADDQ #9,D0", "#28"},             {" ADDQ #0,D0", "#28"},
    {" ADDQ.B #1,A0", "#18"},           {" SUBQ #1,#2", "#8"},
    // logical
    {" AND.W D0,D1", "C240"},           {" AND.L D1,(A0)", "C390"},
    {" OR.B #1,D0", "00000001"},        {" AND #$F,CCR", "023C000F"},
    {" ORI #$700,SR", "007C0700"},      {" EORI.B #$FF,CCR", "0A3C00FF"},
    {" EORI.L #1,CCR", "#18"},          {" ANDI.B #1,SR", "#18"},
    {" ANDI #256,CCR", "#28"},          {" AND A0,D0", "#8"},
    {" EOR.W D1,D2", "B342"},           {" EOR D0,(A0)", "B150"},
    {" EOR (A0),D0", "#8"},             {" EOR.L #1,D0", "0A8000000001"},
    // compare
    {" CMP.W (A0),A1", "B2D0"},         {" CMP.B #1,(A0)", "0C100001"},
    {" CMP.L D1,D0", "B081"},           {" CMP D0,(A0)", "#8"},
    {" CMPM.B (A0)+,(A1)+", "B308"},    {" CMPM (A0),(A1)+", "#8"},
    // shifts and rotates
    {" ASL.W (A0)", "E1D0"},            {" ASL.B #8,D1", "E101"},
    {" ROXR.L D2,D3", "E4B3"},          {" ASL D0", "#8"},
    {" LSR.W #1,D0", "E248"},           {" ROL.L #4,D7", "E99F"},
    {" ASL.L (A0)", "#18"},             {" ASR #9,D0", "#28"},
    {" LSL D0,(A0)", "#8"},             {" ROXL.W 6(A2)", "E5EA0006"},
    // bit operations
    {" BTST #9,(A0)", "#28"},           {" BTST #9,D0", "08000009"},
    {" BTST D1,(A0)", "0310"},          {" BSET #31,D0", "08C0001F"},
    {" BCLR #3,4(A0)", "08A800030004"}, {" BCHG #8,(A0)", "#28"},
    {" BTST #1,A0", "#8"},              {" BSET D0,REL", "#8"},
    {" BTST D0,#5", "013C0005"},        {" BTST #1,#5", "#8"},
    // word operations on a data register
    {" CHK (A0),D1", "4390"},           {" DIVS #3,D0", "81FC0003"},
    {" MULU D1,D2", "C4C1"},            {" DIVU A0,D0", "#8"},
    {" MULS.L D0,D1", "#18"},
    // single operand
    {" CLR.L D0", "4280"},              {" NEG.B (A0)", "4410"},
    {" TST.W $4000", "4A7900004000"},   {" NOT A0", "#8"},
    {" NBCD D0", "4800"},               {" TAS (A0)", "4AD0"},
    {" TAS.W (A0)", "#18"},             {" ST D0", "50C0"},
    {" SNE (A0)", "56D0"},              {" SEQ.W D0", "#18"},
    // decrement and branch
    {" DBRA D0,LOOP", "51C8FFF4"},      {" DBF D0,EXT", "#16"},
    {" DBEQ A0,LOOP", "#8"},            {" DBRA D0,LOOP+2", "#16"},
    {" DBNE D1,GNI", "#16"},            {" DBRA D0", "#5"},
    // exchange, extend, no operand, jumps
    {" EXG A1,D2", "C589"},             {" EXG D2,A1", "C589"},
    {" EXG D0,D1", "C141"},             {" EXG A0,A1", "C149"},
    {" EXG D0,(A0)", "#8"},             {" EXT.W D0", "4880"},
    {" EXT.L D1", "48C1"},              {" EXT A0", "#8"},
    {" NOP", "4E71"},                   {" RTS", "4E75"},
    {" ILLEGAL", "4AFC"},               {" TRAPV ignored comment", "4E76"},
    {" NOP.W", "#18"},                  {" JMP (A0)", "4ED0"},
    {" JSR FAR", "4EB900009000"},       {" JMP D0", "#8"},
    {" PEA 4(A0)", "48680004"},         {" JMP REL", "4EFA00FE"},
    {" JSR (A0)+", "#8"},               {" LEA 4(A0),A1", "43E80004"},
    {" LEA (A0),D0", "#8"},             {" LEA 2(PC,D0.L),A2", "45FB0800"},
    // link, unlink, swap, stop, trap, moveq
    {" LINK A6,#-8", "4E56FFF8"},       {" UNLK A6", "4E5E"},
    {" SWAP D3", "4843"},               {" LINK A6,#70000", "#28"},
    {" LINK D6,#2", "#8"},              {" STOP #$2700", "4E722700"},
    {" TRAP #15", "4E4F"},              {" TRAP #16", "#28"},
    {" TRAP #-1", "#28"},               {" TRAP.W #1", "#18"},
    {" MOVEQ #255,D0", "70FF"},         {" MOVEQ #-1,D7", "7EFF"},
    {" MOVEQ #256,D0", "#28"},          {" MOVEQ #1,A0", "#8"},
    // move
    {" MOVE.L D0,D1", "2200"},          {" MOVE.B A0,D0", "#18"},
    {" MOVE.W SR,(A0)", "40D0"},        {" MOVE USP,A3", "4E6B"},
    {" MOVE A3,USP", "4E63"},           {" MOVE.B D0,SR", "#18"},
    {" MOVE D0,CCR", "44C0"},           {" MOVE #0,SR", "46FC0000"},
    {" MOVE CCR,D0", "#8"},             {" MOVE.W D0,A1", "3240"},
    {" MOVE.B D0,A1", "#18"},           {" MOVE D0,#1", "#8"},
    {" MOVE D0,REL", "#8"},             {" MOVE.L #1,$1000", "23FC0000000100001000"},
    {" MOVE.B 1(A0,D1.W),-(A7)", "1F301001"}, {" MOVE USP,D0", "#8"},
    {" MOVE.B USP,A0", "#18"},          {" MOVE.L SR,D0", "#18"},
    {" MOVE A0,CCR", "#8"},             {" CLR USP", "#8"},
    {" MOVE.W REL,D0", "303A00FE"},     {" MOVE.L NEAR(D1),K(A2)", "257B100E0004"},
    {" MOVEA.L (A0),A1", "2250"},       {" MOVEA.W #1,A0", "307C0001"},
    {" MOVEA D0,D1", "#8"},
    // move multiple
    {" MOVEM.L D0-D3/A6,-(SP)", "48E7F002"}, {" MOVEM.W (A0)+,D0/A1", "4C980201"},
    {" MOVEM.L (A0),D0", "4CD00001"},   {" MOVEM D0,(A0)+", "#8"},
    {" MOVEM -(A0),D0", "#8"},          {" MOVEM D0,D1", "#8"},
    {" MOVEM D0-A3,(A0)", "#25"},       {" MOVEM.L D0/D1,$2000", "48F9000300002000"},
    {" MOVEM (A0)+,D0-D1,D2", "#5"},    {" MOVEM D0", "#5"},
    {" MOVEM.W REL,D0", "4CBA000100FC"},
    // move peripheral
    {" MOVEP.W D0,4(A1)", "01890004"},  {" MOVEP.L 2(A0),D1", "03480002"},
    {" MOVEP D0,(A0)", "#8"},           {" MOVEP D0,70000(A0)", "#28"},
    // branches
    {" BRA LOOP", "60F4"},              {" BRA.S NEXT", "#29"},
    {" BRA.W LOOP", "#18"},             {" BRA LOOP+2", "#16"},
    {" BRA FAR", "60007FFE"},           {" BRA.L LOOP", "6000FFF4"},
    {" BSR.S LOOP", "61F4"},            {" BEQ EXT", "#16"},
    {" BRA GNI", "#16"},                {" BNE.S FAR", "#26"},
    {" BHS.B LOOP", "64F4"},            {" BRA NEXT", "60000000"},
    {" BRA $1000", "#16"},              {" BRA LOOP,X", "#5"},
    // operand counts and separators
    {" MOVE D0", "#5"},                 {" MOVE D0,D1,D2", "#5"},
    {" CLR D0,D1", "#5"},               {" MOVE D0, D1", "#7"},
    {" MOVE D0 D1", "#5"},              {" MOVE D0,D1,", "#5"},
    {" MOVE.L D0,D1 D0,D2", "2200"},
};

// Folds status and code into one string, so a single comparison checks both and a mismatch prints
// what came instead. Hex digits never contain '#', so an error such as "#28" cannot be mistaken
// for code.
std::string describe(const instruction_result& r) {
    if (r.status != error::ok) return "#" + std::to_string(r.status);
    return std::string(r.code.hex());
}

// The rows also fix which form a general mnemonic takes: ADD.W #5,D0 becomes the immediate form
// 0640, ADD #1,A0 the address form D0FC, and JMP REL a PC-relative jump of $1100 - $1002 = $FE.
// What follows the operands after a space is a comment, so MOVE.L D0,D1 D0,D2 gives just 2200.
TEST_F(encoder, every_family_encodes_and_rejects) {
    // EXPECT, not ASSERT, lets the remaining rows run after a mismatch, and the source line in the
    // message tells which row failed.
    for (const code_case& k : codes) EXPECT_EQ(describe(assemble(k.line, context)), k.hex) << k.line;
}

// A failing line must not emit words, yet it should move the location counter whenever its length
// is certain, so that the labels after it keep their addresses.
TEST_F(encoder, failed_lines_produce_no_code_and_fixed_rows_still_advance) {
    instruction_result r = assemble(" DBRA D0,LOOP+2", context);
    EXPECT_EQ(r.code.word_count, 0);
    // DBRA is an opcode and a displacement word whatever its target, so the 4 bytes are known
    // although LOOP+2 is refused.
    EXPECT_EQ(r.advance, 4u);
    r = assemble(" MOVE D0,#1", context);
    // An immediate cannot be a destination, so this line has no form to take a length from and
    // advances by 0.
    EXPECT_EQ(r.advance, 0u);
    // A value out of range leaves the length known: the line advances as it would.
    r = assemble(" ADDI.B #256,D0", context);
    EXPECT_EQ(r.status, error::incorrect_value);
    EXPECT_EQ(r.code.word_count, 0);
    EXPECT_EQ(r.advance, 4u);
}

// An external's address is emitted as a zero long word and recorded with its expression and the
// index of its first 16-bit word, the opcode being word 0. In MOVE.L #0,EXT the immediate fills
// words 1 and 2, so the address starts at word 3; in MOVEM.L D0,EXT the mask takes word 1 and the
// address starts at word 2. An offset as in EXT2+4 stays in the expression and the code still
// holds zeros.
TEST_F(encoder, external_references_mark_the_long_word_they_patch) {
    struct {
        const char* line;
        const char* hex;
        std::uint8_t count;
        const char* first;
        std::uint8_t first_word;
        const char* second;
        std::uint8_t second_word;
    } cases[] = {
        {" MOVE.L #EXT,D0", "203C00000000", 1, "EXT", 1, "", 0},
        {" MOVE.L #0,EXT", "23FC0000000000000000", 1, "EXT", 3, "", 0},
        {" MOVE.L EXT,EXT2+4", "23F90000000000000000", 2, "EXT", 1, "EXT2+4", 3},
        {" MOVE.L #EXT,EXT2", "23FC0000000000000000", 2, "EXT", 1, "EXT2", 3},
        {" JSR EXT+4", "4EB900000000", 1, "EXT+4", 1, "", 0},
        {" CMPI.L #EXT,4(A0)", "0CA8000000000004", 1, "EXT", 1, "", 0},
        {" MOVEM.L D0,EXT", "48F9000100000000", 1, "EXT", 2, "", 0},
        {" BTST D0,EXT", "013900000000", 1, "EXT", 1, "", 0},
    };
    for (const auto& k : cases) {
        const instruction_result r = assemble(k.line, context);
        ASSERT_EQ(r.status, error::ok) << k.line;
        EXPECT_EQ(r.code.hex(), k.hex) << k.line;
        // ASSERT, because the entries of `references` read below mean something only if the count
        // is right.
        ASSERT_EQ(r.code.reference_count, k.count) << k.line;
        EXPECT_EQ(r.code.references[0].expression, k.first) << k.line;
        EXPECT_EQ(r.code.references[0].word, k.first_word) << k.line;
        // Rows with one reference leave the last two columns as fillers, which must not be
        // compared.
        if (k.count == 2) {
            EXPECT_EQ(r.code.references[1].expression, k.second) << k.line;
            EXPECT_EQ(r.code.references[1].word, k.second_word) << k.line;
        }
    }
    // An external needs a full long word to be patched. The rows with 33 put one in a byte or word
    // immediate; those with 32 use one as a displacement, a quick value, or a bit or trap number,
    // or mix it with a relative label.
    struct {
        const char* line;
        error_number status;
    } refused[] = {
        {" MOVE.W #EXT,D0", 33}, {" ADDI.B #EXT,D0", 33}, {" MOVE.L EXT(A0),D0", 32},
        {" MOVE.L EXT(PC),D0", 32}, {" BTST #EXT,D0", 32}, {" ADDQ #EXT,D0", 32},
        {" MOVEQ #EXT,D0", 32},  {" TRAP #EXT", 32},      {" LEA EXT(A0,D0),A0", 32},
        {" STOP #EXT", 33},      {" ANDI #EXT,CCR", 33},
        // A relative expression naming an external would become a displacement the linker
        // never patches: there is no external-reference record for it.
        {" MOVE.L REL+EXT,D0", 32}, {" JMP EXT+REL", 32}, {" MOVEM.L NEAR-EXT,D0", 32},
    };
    for (const auto& k : refused) EXPECT_EQ(assemble(k.line, context).status, k.status) << k.line;
}

TEST_F(encoder, short_branches_go_backward_only_to_labels_already_met) {
    // LOOP at $0FF6 is 10 bytes back; the same label defined on a later line (an ORG
    // further down placing it lower) must not shorten the branch: pass 1 counted 4 bytes.
    EXPECT_EQ(assemble(" BRA LOOP", context).code.hex(), "60F4");
    labels.add("LOOP", 0x0FF6, label_kind::local_absolute, 50);
    EXPECT_EQ(assemble(" BRA LOOP", context).code.hex(), "6000FFF4");
    // Without line numbers in the table, "below the instruction" decides.
    labels.add("LOOP", 0x0FF6, label_kind::local_absolute, 0);
    EXPECT_EQ(assemble(" BRA LOOP", context).code.hex(), "60F4");
    // A label on the branch's own line: BRA to itself.
    labels.add("SELF", 0x1000, label_kind::local_absolute, 10);
    // The displacement is $1000 - $1002 = -2, byte FE. A definition line equal to the branch's own
    // counts as met.
    EXPECT_EQ(assemble(" BRA SELF", context).code.hex(), "60FE");
    // BACK is at $0F82, a displacement of exactly -128. The word form FF80 is expected, so the
    // automatic short form ends before that value.
    labels.add("BACK", 0x1002 - 128, label_kind::local_absolute, 1);
    EXPECT_EQ(assemble(" BRA BACK", context).code.hex(), "6000FF80");
}

// Pass 1 sees names defined further down as 0 (relative in a relative module); pass 2
// knows them. Every line must move the location counter by the same amount in both.
TEST(encoder_passes, pass_one_sizes_lines_as_pass_two_does) {
    // Only GLOB is known in pass 1, as declared but without a value. The other names are left out
    // on purpose, to be met as forward references.
    symbols pass1;
    pass1.add("GLOB", 0, label_kind::global_not_initialized);
    symbols pass2;
    // The values strain the sizes: NINE is outside ADDQ's range of 1 to 8, and FWDR at $400 is too
    // far from $100 for a byte displacement.
    pass2.add("FWD", 3, label_kind::local_absolute)
        .add("NINE", 9, label_kind::local_absolute)
        .add("FWDR", 0x400, label_kind::local_relative)
        .add("GLOB", 0x500, label_kind::global_relative)
        .add("ABSOL", 0x12, label_kind::local_absolute);
    const char* lines[] = {
        " ADDQ #FWD,D0",      " ADDQ #NINE,D0",       " MOVE.L #FWD,D0",
        " MOVE.W #FWD,D0",    " LEA FWD(PC),A0",     " JMP FWDR",
        " BRA FWDR",          " BRA.S FWDR",          " BSR GLOB",
        " JMP GLOB",          " TRAP #FWD",           " MOVEQ #FWD,D1",
        " LSL.W #FWD,D0",     " BTST #FWD,D0",        " MOVE.B ABSOL(A0),D0",
        " MOVE.B FWDR(D0),D1", " DBRA D0,FWDR",       " LINK A6,#-FWD",
        " MOVE.B FWD(A0,D1),D2", " MOVE.L FWD(PC,D0),D1", " ANDI #FWD,CCR",
        " MOVE.L #FWD*4,D0",  " LEA FWD*2(A0),A1",   " MOVE.W #1-FWD,D0",
        " MOVE.L FWD*4,D0",
    };
    // Only lengths are compared, since a line may fail and still have to advance alike. BRA.S FWDR
    // would need $400 - $102 = $2FE, which no byte holds, yet its length must agree in both
    // passes.
    for (const char* line : lines) {
        const assembly_context first{.labels = &pass1, .pass = 1, .relative_module = true,
                                     .location = 0x100};
        const assembly_context second{.labels = &pass2, .pass = 2, .relative_module = true,
                                      .location = 0x100};
        const instruction_result a = assemble(line, first);
        const instruction_result b = assemble(line, second);
        EXPECT_EQ(a.advance, b.advance) << line;
        // Without this check, two passes that both gave up with an advance of 0 would count as
        // agreeing.
        EXPECT_NE(b.advance, 0u) << line;
    }
}

// In a relative module a name defined further down counts as relative in pass 1; an EQU
// makes it absolute, and the address grows from a displacement word to a long word.
TEST(encoder_passes, a_length_changed_between_the_passes_is_refused_when_pass_one_is_known) {
    // Left empty, so that PORT is unknown in pass 1 and taken as relative.
    symbols pass1;
    symbols pass2;
    pass2.add("PORT", 0xFF0001, label_kind::local_absolute);
    const assembly_context first{.labels = &pass1, .pass = 1, .relative_module = true, .location = 0x10};
    const instruction_result a = assemble(" MOVE.B PORT,D0", first);
    // Opcode and one displacement word, the form a relative address gets.
    EXPECT_EQ(a.advance, 4u);

    assembly_context second{.labels = &pass2, .pass = 2, .relative_module = true, .location = 0x10};
    // PORT is now the absolute $FF0001, which takes an opcode and a long address: 6 bytes.
    EXPECT_EQ(assemble(" MOVE.B PORT,D0", second).advance, 6u);  // pass 1 not known here
    // `sized` hands pass 2 the length that pass 1 gave the line, here 4.
    second.sized = static_cast<std::int32_t>(a.advance);
    const instruction_result b = assemble(" MOVE.B PORT,D0", second);
    // Six bytes in the place of four would shift everything after the line, so it is refused,
    // emits nothing and still advances by the 4 of pass 1.
    EXPECT_EQ(b.status, error::cannot_resolve_label);
    EXPECT_EQ(b.advance, 4u);
    EXPECT_EQ(b.code.word_count, 0);
    // A line failing only in pass 2 keeps the length pass 1 gave it.
    second.sized = 6;
    // $FF0001 does not fit a byte immediate. Such a MOVE is 4 bytes long by itself, so the advance
    // of 6 shows that `sized` decides.
    const instruction_result c = assemble(" MOVE.B #PORT,D0", second);
    EXPECT_EQ(c.status, error::incorrect_value);
    EXPECT_EQ(c.advance, 6u);
    // An undefined name is an error in pass 2, and here too the line keeps the length from
    // `sized`.
    const instruction_result d = assemble(" MOVE.B UNKNOWN(A0,D0),D0", second);
    EXPECT_EQ(d.status, error::undefined_label);
    EXPECT_EQ(d.advance, 6u);
}

// Calls the two lower-level encoders directly with operands built by hand, leaving out the scanner
// and the operand parser. The opcodes passed in have their low six bits clear, and the operand's
// mode and register go there.
TEST_F(encoder, encode_ea_and_immediate_ea_place_extension_words) {
    machine_code code;
    // Displacement mode with base register 3 is $2B in the low six bits, turning 4A40 into 4A6B;
    // -2 follows as the word FFFE.
    const operand displaced{.mode = operand_mode::displacement, .value = -2, .base = 3};
    EXPECT_EQ(encode_ea(0x4A40, displaced, size_code::word_size, context, code), error::ok);
    EXPECT_EQ(code.hex(), "4A6BFFFE");

    code = {};
    // With long_size the immediate takes two words, 0000 and 1234, ahead of the operand's own
    // word. That puts the displacement at $1006, and $1010 - $1006 gives 000A.
    const operand data{.mode = operand_mode::immediate, .value = 0x1234};
    const operand pc{.mode = operand_mode::pc_relative, .value = 0x1010};
    EXPECT_EQ(encode_immediate_ea(0x0C40, data, pc, size_code::long_size, context, code), error::ok);
    // The displacement counts from its own word at $1006.
    EXPECT_EQ(code.hex(), "0C7A00001234000A");

    code = {};
    // From $1002 the distance is $1EFFE, beyond the 32767 that a signed displacement word can
    // hold.
    const operand far{.mode = operand_mode::pc_relative, .value = 0x20000};
    EXPECT_EQ(encode_ea(0x4EC0, far, size_code::long_size, context, code), error::displacement_too_big);
}

}  // namespace
}  // namespace asmcore
