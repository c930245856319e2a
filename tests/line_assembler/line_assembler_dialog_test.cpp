// The ASSEMBLER Assembly dialog (the line assembler) on the headless console:
// lines typed into RAM and ROM, the disassembly window following them, the
// error texts, unmapped addresses, the end of a block, and ESC at each prompt.
#include "simulator/ui/line_assembler_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/main_screen.h"
#include "simulator/ui/port_table.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"
#include "tests/support/key_waits.h"

namespace ui {
namespace {

namespace st = common::status;
namespace key = platform::key;
using common::language;

// The default map: VECT_EXC 000000-0003FF (ROM), RAM 025000-028FFF,
// STACK 03FE00-03FFFF, PORTS 060000-06005F.
constexpr std::uint32_t rom_first = 0x000000;
constexpr std::uint32_t ram_first = 0x025000;
constexpr std::uint32_t ram_last = 0x028FFF;
constexpr std::uint32_t port_address = 0x060000;

// Listing line i of window 5 is screen row 3 + i, from column 3.
constexpr int first_row = 3;
constexpr int first_column = 3;

class line_assembler_dialog_test : public ::testing::Test {
protected:
    platform::headless_console console;
    test_support::key_waits waits{console};
    voskar_state state{console};

    void SetUp() override { start(language::english); }

    // A fresh start-up in the language with the main screen drawn; the SSP in
    // the STACK block so that window 9 shows it.
    void start(language lang) {
        state.context.language = lang;
        state.machine.memory.clear();
        create_default_memory_map(state);
        state.machine.registers.slot[machine::reg_ssp] = 0x03FF00;
        state.machine.registers.slot[machine::reg_sr] = 0x2700;
        state.machine.registers.slot[machine::reg_pc] = ram_first;
        draw_main_screen(state);
    }
    // Types the text ('\r' is Enter, '\x1b' ESC).
    void type(std::string_view text) { console.type_text(text); }
    // Runs the dialog on the keys scripted so far; every key must be used.
    void run() {
        EXPECT_EQ(line_assembler_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(console.reads_past_end(), 0);
        EXPECT_FALSE(state.machine.memory.monitor_access());
    }
    // count stored bytes from an address, "--" for an unmapped one.
    std::string bytes(std::uint32_t address, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            std::uint16_t index = 0;
            char hex[4];
            if (state.machine.memory.read_byte_direct(address + static_cast<std::uint32_t>(i), b, index) != st::ok)
                out += "--";
            else
                out += (std::snprintf(hex, sizeof hex, "%02X", b), hex);
        }
        return out;
    }
    void place(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        machine::monitor_access_guard monitor(state.machine.memory);
        for (std::uint16_t w : words) ASSERT_EQ(state.machine.memory.write_word(address, w), st::ok);
    }
    // The text of listing line i as the screen shows it now.
    std::string line(int i) const {
        std::string row;
        for (int x = first_column; x <= 39; ++x)
            row += static_cast<char>(platform::cell_at(console.display(), x, first_row + i).character);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    // Screen row y of a dump, as UTF-8 without trailing blanks.
    static std::string dump_row(const std::string& dump, int y) {
        std::size_t from = 0;
        for (int i = 1; i < y; ++i) from = dump.find('\n', from) + 1;
        return dump.substr(from, dump.find('\n', from) - from);
    }
    // The rows 24 of the key waits that showed a status box (row 25 its key line).
    std::vector<std::string> status_boxes() const {
        std::vector<std::string> out;
        const std::string_view press = toolkit::press_any_key_text(state.context.language);
        for (const std::string& d : waits.dumps())
            if (dump_row(d, 25) == "    " + std::string(press)) out.push_back(dump_row(d, 24));
        return out;
    }
    // The prompts row 24 showed at the key waits, in order, without repeats.
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const std::string& d : waits.dumps()) {
            const std::string r = dump_row(d, 24);
            if (out.empty() || out.back() != r) out.push_back(r);
        }
        return out;
    }
    int tones_of(int hz) const {
        int n = 0;
        for (const auto& t : console.tones()) n += t.frequency_hz == hz ? 1 : 0;
        return n;
    }
};

TEST_F(line_assembler_dialog_test, a_program_typed_line_by_line_lands_in_ram_and_the_window_lists_it) {
    // Encodings as m68k-linux-gnu-as -m68000 gives them for the same lines.
    type("25000\r"
         "MOVEQ #5,D0\r"
         "LEA $25100,A0\r"
         "MOVE.B D0,(A0)+\r"
         "DBRA D0,$25008\r"
         "BRA.S $2500E\r"
         "nop\r"
         "MOVE.W #$1234,$60000\r"
         "\x1b");
    run();
    EXPECT_EQ(bytes(ram_first, 0x1A), "700541F90002510010C051C8FFFC60FE4E7133FC123400060000");
    EXPECT_EQ(bytes(ram_first + 0x1A, 2), "0000");  // nothing beyond

    // Each line asked at the address after the one before.
    const std::vector<std::string> asked = prompts();
    for (const char* address : {"025000", "025002", "025008", "02500A", "02500E", "025010", "025012", "02501A"}) {
        const std::string prompt = "    Instruction: " + std::string(address);
        EXPECT_NE(std::find(asked.begin(), asked.end(), prompt), asked.end()) << address;
    }
    // The window, listed from the initial address, shows the program; the PC's line highlighted.
    EXPECT_EQ(state.page.first, ram_first);
    EXPECT_EQ(line(0), "025000  MOVEQ.L #$5,D0");
    EXPECT_EQ(line(1), "025002  LEA.L $25100,A0");
    EXPECT_EQ(line(2), "025008  MOVE.B D0,(A0)+");
    EXPECT_EQ(line(3), "02500A  DBF.W D0,25008");
    EXPECT_EQ(line(4), "02500E  BRA.S $2500E");
    EXPECT_EQ(line(5), "025010  NOP");
    EXPECT_EQ(line(6), "025012  MOVE.W #$1234,$60000");
    EXPECT_EQ(platform::cell_at(console.display(), first_column, first_row).attribute, pc_attribute);
    EXPECT_TRUE(status_boxes().empty());
    // The title at high intensity while it ran; the dialog area cleared at the end.
    ASSERT_FALSE(waits.empty());
    EXPECT_NE(dump_row(waits.dumps()[0], 22).find(" LINE ASSEMBLER "), std::string::npos);
    const int title_x = static_cast<int>(dump_row(waits.dumps()[0], 22).find("LINE")) + 1;
    EXPECT_EQ(platform::cell_at(waits.screens()[0], title_x, 22).attribute, 0x0A);
    EXPECT_EQ(platform::row_text(console.display(), 24).find("Instruction"), std::string::npos);
}

TEST_F(line_assembler_dialog_test, the_window_moves_on_once_the_address_has_left_it) {
    // Zeros list as ORI.B #$0,D0, four bytes a line: the page from 025000 ends at 025047.
    type("025000\r");
    for (int i = 0; i < 18; ++i) type("\r");
    type("RTS\r\x1b");
    run();
    EXPECT_EQ(state.page.first, 0x025048u);
    EXPECT_EQ(line(0), "025048  RTS");
    EXPECT_EQ(bytes(0x025048, 2), "4E75");
    EXPECT_EQ(bytes(ram_first, 0x48), std::string(0x90, '0'));  // skipped, not written
}

TEST_F(line_assembler_dialog_test, an_empty_line_skips_the_instruction_in_memory) {
    const struct {
        std::initializer_list<std::uint16_t> words;
        const char* next;
    } cases[] = {
        {{0x4E71}, "025002"},                  // NOP
        {{0x203C, 0x1234, 0x5678}, "025006"},  // MOVE.L #$12345678,D0
        {{0x4AFC}, "025002"},                  // ILLEGAL: no instruction, by 2
        {{0x003C, 0x1212}, "025002"},          // a warning: shown raw, by 2
    };
    for (const auto& c : cases) {
        start(language::english);
        place(ram_first, c.words);
        const std::string before = bytes(ram_first, 8);
        waits.clear();
        type("025000\r\r\x1b");
        run();
        EXPECT_EQ(bytes(ram_first, 8), before) << c.next;
        EXPECT_EQ(prompts().back(), "    Instruction: " + std::string(c.next)) << c.next;
    }
}

TEST_F(line_assembler_dialog_test, writes_into_rom_and_leaves_its_rules_in_force_afterwards) {
    type("100\rMOVE.L D0,D1\rTRAP #15\r\x1b");
    run();
    EXPECT_EQ(bytes(0x000100, 4), "22004E4F");
    EXPECT_EQ(line(0), "000100  MOVE.L D0,D1");
    EXPECT_EQ(line(1), "000102  TRAP #15");
    EXPECT_TRUE(status_boxes().empty());
    // The processor still may not write there.
    std::uint32_t at = 0x000100;
    EXPECT_EQ(state.machine.memory.write_word(at, 0x4E71), st::write_to_rom);
    EXPECT_EQ(bytes(0x000100, 2), "2200");
}

TEST_F(line_assembler_dialog_test, ports_and_supervisor_blocks_are_plain_memory_here) {
    voskar_ports hooks{state};
    ASSERT_GE(state.ports.add_port(state.machine.memory, port_address, port_in), 0);
    ASSERT_GE(state.ports.add_port(state.machine.memory, port_address + 2, port_out), 0);
    state.machine.memory.find_block(ram_first)->type = machine::block_supervisor | machine::block_ram;
    state.machine.registers.slot[machine::reg_sr] = 0x0700;  // user mode
    type("60000\rNOP\r\r\x1b");  // writes the input port, skips the output port
    run();
    type("25000\rRTS\r\x1b");  // a supervisor block in user mode
    run();
    EXPECT_EQ(bytes(port_address, 4), "4E710000");
    EXPECT_EQ(bytes(ram_first, 2), "4E75");
    EXPECT_TRUE(status_boxes().empty());  // no port question, no bus error
}

TEST_F(line_assembler_dialog_test, a_bad_line_shows_its_text_and_the_same_address_is_asked_again) {
    const struct {
        language lang;
        const char* line;
        const char* text;
    } cases[] = {
        {language::english, "LOOP: NOP", "Cannot assemble directly"},
        {language::english, "EQU 5", "Invalid nemotecnic"},
        {language::english, "BRA LOOP", "Syntax error"},
        {language::english, "BRA.S $25002", "Cannot branch short to next instruction"},
        {language::english, "MOVEA.L (D0),A1", "Must be address register in indirect addressing"},
        {language::spanish, "LOOP: NOP", "No se puede ensamblar directamente"},
        {language::spanish, "EQU 5", "Nemotécnico incorrecto"},
        {language::spanish, "ADDQ #9,D0", "Valor incorrecto"},
        {language::spanish, "BRA $2D002", "Desplazamiento demasiado grande"},
    };
    for (const auto& c : cases) {
        start(c.lang);
        waits.clear();
        console.clear_records();
        type("025000\r");
        type(c.line);
        type("\r \x1b");  // a key for the status box, ESC at the prompt asked again
        run();
        EXPECT_EQ(status_boxes(), std::vector<std::string>{"    " + std::string(c.text)}) << c.line;
        EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1) << c.line;
        EXPECT_EQ(bytes(ram_first, 4), "00000000") << c.line;
        const std::string again = "    " + instruction_prompt(c.lang, ram_first);
        EXPECT_EQ(prompts().back(), again.substr(0, again.find_last_not_of(' ') + 1)) << c.line;
    }
}

TEST_F(line_assembler_dialog_test, the_initial_address_is_asked_again_until_a_word_can_be_read_there) {
    type("\r"          // empty: a tone
         "001000\r "   // in no block
         "028FFF\r "   // the block's last byte: no word
         "025001\r "   // odd: no word either
         "028FFE\rNOP\r\x1b");
    run();
    EXPECT_EQ(tones_of(toolkit::error_beep_hz), 1);
    EXPECT_EQ(status_boxes(), (std::vector<std::string>{"    Address not mapped !", "    Memory block is too small.",
                                                         "    Memory block is too small."}));
    EXPECT_EQ(bytes(0x028FFE, 2), "4E71");
}

TEST_F(line_assembler_dialog_test, the_address_texts_in_catalan_and_french) {
    const struct {
        language lang;
        const char* title;
        const char* not_mapped;
        const char* too_small;
        const char* prompt;
    } cases[] = {
        {language::catalan, " ENSAMBLADOR DE LINIES ", "    Adreça fora dels blocs de memòria !",
         "    El bloc de memòria és massa petit.", "    Instrucció: 028FFE"},
        {language::french, " ASSEMBLEUR DE LIGNE ", "    Adresse hors des blocs de mémoire !",
         "    Le bloc mémoire est trop petit.", "    Instruction: 028FFE"},
    };
    for (const auto& c : cases) {
        start(c.lang);
        waits.clear();
        type("001000\r 028FFF\r 028FFE\r\x1b");
        run();
        EXPECT_EQ(status_boxes(), (std::vector<std::string>{c.not_mapped, c.too_small})) << c.title;
        EXPECT_NE(dump_row(waits.dumps()[0], 22).find(c.title), std::string::npos) << c.title;
        EXPECT_EQ(prompts().back(), c.prompt) << c.title;
    }
}

TEST_F(line_assembler_dialog_test, the_end_of_the_block_ends_the_dialog) {
    // The page from 028FB8 (18 lines of ORI.B #$0,D0) ends on the block's last byte;
    // the line that reaches past it moves the window into unmapped memory.
    type("028FB8\r");
    for (int i = 0; i < 17; ++i) type("\r");
    type("ORI.B #1,D1\r ");
    run();
    EXPECT_EQ(bytes(0x028FFC, 4), "00010001");
    EXPECT_EQ(status_boxes(), std::vector<std::string>{"    End of memory block !"});
    EXPECT_EQ(state.page.first, 0x029000u);
    EXPECT_EQ(line(0), "029000  ????????????");
}

TEST_F(line_assembler_dialog_test, the_last_word_of_the_address_space_ends_the_dialog) {
    ASSERT_EQ(state.machine.memory.create_block("TOP", 0xFFFFF0, 0x10), st::ok);
    type("FFFFFC\rNOP\rRTS\r ");
    run();
    EXPECT_EQ(bytes(0xFFFFFC, 4), "4E714E75");
    EXPECT_EQ(status_boxes(), std::vector<std::string>{"    End of memory block !"});
}

TEST_F(line_assembler_dialog_test, the_instruction_field_takes_seventy_characters) {
    std::string typed = "MOVE.L D0,D1";
    typed += std::string(70 - typed.size() - 9, ' ') + "; a note";
    typed += "X";  // the 70th character
    ASSERT_EQ(typed.size(), 70u);
    type("025000\r" + typed + "Y\r\x1b");  // the 71st is refused
    run();
    EXPECT_EQ(bytes(ram_first, 4), "22000000");
    EXPECT_EQ(tones_of(toolkit::field_beep_hz), 1);
    EXPECT_TRUE(status_boxes().empty());
    // The screen never scrolled: the title line and the window stay where they were.
    for (const std::string& d : waits.dumps()) EXPECT_NE(dump_row(d, 22).find("LINE ASSEMBLER"), std::string::npos);
    EXPECT_EQ(line(0), "025000  MOVE.L D0,D1");
}

TEST_F(line_assembler_dialog_test, a_memory_error_is_shown_and_ends_the_dialog) {
    const std::string zone = std::string(common::message(common::status_catalog(), st::zone_not_initialized,
                                                         language::english));
    const std::string unmapped =
        std::string(common::message(common::status_catalog(), st::no_such_position, language::english));
    const struct {
        const char* keys;
        const char* status;
        const char* stored;  // 028FFC..029001
    } cases[] = {
        // Skipping onto the first address past the block: nothing to read there.
        {"028FFC\r\r\r ", zone.c_str(), "00000000----"},
        // A line that does not fit: its first word stays, the rest is refused.
        {"028FFE\rMOVE.L #$12345678,D0\r ", unmapped.c_str(), "0000203C----"},
        // A line typed past the block.
        {"028FFC\rMOVEQ #1,D1\rNOP\rNOP\r ", unmapped.c_str(), "72014E71----"},
    };
    for (const auto& c : cases) {
        start(language::english);
        waits.clear();
        type(c.keys);
        run();
        EXPECT_EQ(status_boxes(), std::vector<std::string>{"    " + std::string(c.status)}) << c.keys;
        EXPECT_EQ(bytes(0x028FFC, 6), c.stored) << c.keys;
    }
}

TEST_F(line_assembler_dialog_test, the_stack_window_shows_what_was_written_into_the_stack) {
    type("03FF00\rMOVE.L #$11223344,D2\r\x1b");
    run();
    EXPECT_EQ(bytes(0x03FF00, 6), "243C11223344");
    bool shown = false;
    for (int y = 16; y <= 20; ++y)
        shown = shown || platform::row_text(console.display(), y).find("24 3C 11 22 33 44") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(line_assembler_dialog_test, esc_at_each_prompt_leaves_memory_and_registers_as_they_were) {
    place(ram_first, {0x4E71, 0x4E75});
    const std::array<std::uint8_t, machine::store_size> store_before = [&] {
        std::array<std::uint8_t, machine::store_size> s{};
        std::copy(state.machine.memory.store().begin(), state.machine.memory.store().end(), s.begin());
        return s;
    }();
    const auto registers_before = state.machine.registers.slot;
    const char* scripts[] = {
        "\x1b",                          // at the address
        "0250\x1b",                      // half an address
        "025000\r\x1b",                  // at the instruction
        "025000\rMOVE.L D0,\x1b",        // half a line
        "025000\rLOOP: NOP\r \x1b",      // after an error
        "001000\r \x1b",                 // after an unmapped address
    };
    for (const char* keys : scripts) {
        type(keys);
        run();
        EXPECT_TRUE(std::equal(store_before.begin(), store_before.end(), state.machine.memory.store().begin())) << keys;
        EXPECT_EQ(state.machine.registers.slot, registers_before) << keys;
        EXPECT_EQ(platform::row_text(console.display(), 24).find_first_not_of(' '), std::string::npos) << keys;
    }
}

}  // namespace
}  // namespace ui
