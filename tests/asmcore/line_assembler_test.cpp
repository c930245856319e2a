/*
 * Checks the one-line assembler in three steps: the code or error number assemble_line gives for a
 * line at an address, the way store_code passes that code on to a code_writer word by word, and
 * the two tables of error texts. The writer is a map in memory that can be told to refuse one
 * address, so a write that fails halfway can be played through without hardware.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "asmcore/line_assembler.h"

namespace asmcore {
namespace {

// Folds both outcomes into one text, so a row needs a single column: # and the number for an
// error, bare hex digits for code.
std::string describe(const line_assembly& r) {
    if (r.status != error::ok) return "#" + std::to_string(r.status);
    return std::string(r.code.hex());
}

TEST(line_assembler, numbers_only_and_its_own_branch_rules) {
    struct {
        const char* line;
        std::uint32_t address;
        const char* hex;
    } cases[] = {
        {"MOVE.L D0,D1", 0x1000, "2200"},
        {"  move.l d0,d1", 0x1000, "2200"},
        {"LOOP: NOP", 0x1000, "#34"},
        {"EQU 5", 0x1000, "#1"},
        {"DC.W 1", 0x1000, "#1"},
        {"BRA LOOP", 0x1000, "#7"},
        {"BRA $1000", 0x1000, "6000FFFE"},
        {"BRA.S $1002", 0x1000, "#29"},
        {"BRA.S $1010", 0x1000, "600E"},
        {"BRA $1004", 0x1000, "60000002"},   // no automatic short form
        {"BRA $FF0", 0x1000, "6000FFEE"},
        {"BRA 8(PC)", 0x1000, "60000006"},
        {"BSR.B -2(PC)", 0x1000, "61FC"},
        {"BRA $9002", 0x1000, "#26"},        // 32768 bytes ahead
        {"BRA $FFFF9002", 0x11000, "#26"},   // -32768 is out of the line assembler's range
        {"BRA (A0)", 0x1000, "#8"},
        {"DBRA D0,$0FF0", 0x1000, "51C8FFEE"},
        {"DBRA D0,LOOP", 0x1000, "#7"},
        {"MOVE.W 6(PC),D0", 0x2000, "303A0004"},
        {"LEA 4(PC,D0.W),A0", 0x2000, "41FB0002"},
        {"JSR $FF0000", 0x2000, "4EB900FF0000"},
        {"MOVE.L #-1,(A0)", 0x2000, "20BCFFFFFFFF"},
        {"MOVE.L #X,(A0)", 0x2000, "#7"},
        {"MOVE.S D0,D1", 0x2000, "#2"},
        {"MOVE.W D0,D1,D2", 0x2000, "#5"},
        {"FOO D0", 0x2000, "#1"},
        {"MOVE (A0", 0x2000, "#4"},
        {"ADDQ #9,D0", 0x2000, "#28"},
    };
    // Displacements count from the word after the opcode: BRA $1000 at $1000 gives -2, hence
    // 6000FFFE, while 8(PC) counts from the instruction itself, leaving 6. BRA.S $1002 is refused
    // because its displacement would be 0, the value by which the 68000 marks a word displacement.
    for (const auto& k : cases) EXPECT_EQ(describe(assemble_line(k.line, k.address)), k.hex) << k.line;
    EXPECT_EQ(assemble_line("", 0x1000).code.word_count, 0);
    EXPECT_EQ(assemble_line("; nothing", 0x1000).status, error::ok);
}

// Simulated memory of the test: words by address; one address refuses writes.
class fake_memory final : public code_writer {
public:
    common::status_code write_word(std::uint32_t address, std::string_view hex4) override {
        // Tested before the map is touched, so a refused word leaves no trace.
        if (address == refused) return common::status::bus_read_unallocated;
        words[address] = std::string(hex4);
        return common::status::ok;
    }
    std::map<std::uint32_t, std::string> words;
    // The default matches no address written here, so nothing is refused until a test sets it.
    std::uint32_t refused = 0xFFFFFFFF;
};

TEST(line_assembler, stores_the_code_word_by_word_and_stops_at_a_failing_write) {
    fake_memory memory;
    const line_assembly a = assemble_line("MOVE.L #$12345678,D0", 0x1000);
    ASSERT_EQ(a.status, error::ok);
    store_result r = store_code(a.code, 0x1000, memory);
    EXPECT_EQ(r.status, common::status::ok);
    // next is the address after the last word written, $1000 plus three words.
    EXPECT_EQ(r.next, 0x1006u);
    EXPECT_EQ(memory.words, (std::map<std::uint32_t, std::string>{
                                {0x1000, "203C"}, {0x1002, "1234"}, {0x1004, "5678"}}));

    memory.words.clear();
    memory.refused = 0x1002;
    r = store_code(a.code, 0x1000, memory);
    EXPECT_EQ(r.status, common::status::bus_read_unallocated);
    // On a failure next is the address that was refused; the word before it stays written.
    EXPECT_EQ(r.next, 0x1002u);
    EXPECT_EQ(memory.words.size(), 1u);
}

TEST(line_assembler, error_texts_of_its_table) {
    const auto rows = line_assembler_error_catalog();
    ASSERT_EQ(rows.size(), 35u);
    EXPECT_EQ(common::message(rows, 19, common::language::english),
              "Must be an address register not a data register");
    EXPECT_EQ(common::message(rows, 34, common::language::english), "Cannot assemble directly");
    EXPECT_EQ(common::message(rows, 16, common::language::english), "");
    const auto all = assembler_error_catalog();
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(common::message(all, 19, common::language::english),
              "Must be an address register, not a data register");
    EXPECT_EQ(common::message(all, 1, common::language::catalan), "Mnemònic incorrecte");
    EXPECT_EQ(common::message(all, 35, common::language::french), "Demasieux segments");
    // An index is the error number and 0 means success, so row 0 is left out.
    for (std::size_t i = 1; i < all.size(); ++i)
        for (int l = 0; l < common::language_count; ++l)
            EXPECT_FALSE(all[i].text[static_cast<std::size_t>(l)].empty()) << i << " " << l;
}

}  // namespace
}  // namespace asmcore
