// The disassembly window and the ASSEMBLER Disassembly dialog on the headless console.
#include "simulator/ui/disassembly_window.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace ui {
namespace {

namespace st = common::status;
namespace key = platform::key;

constexpr std::uint32_t ram_first = 0x1000;

// The listing's first line is on screen row 3, from column 3 (row 2, column 2 of window 5).
constexpr int first_row = 3;
constexpr int first_column = 3;

// Counts the port hooks: the listing must never reach them.
class counting_ports final : public machine::port_hooks {
public:
    int calls = 0;
    int port_read_hook(std::uint32_t, bool, std::uint8_t&) override { return ++calls, 0; }
    int port_write_hook(std::uint32_t, std::uint8_t, bool, bool) override { return ++calls, 0; }
    void port_written(std::uint32_t) override { ++calls; }
};

class window_fixture : public ::testing::Test {
protected:
    platform::headless_console console;
    console_context ctx{console, common::language::english};
    machine::machine_state machine;
    disassembly_page page;

    void SetUp() override {
        ASSERT_EQ(machine.memory.create_block("RAM", ram_first, 0x100), st::ok);
        machine.memory.blocks()[0].type = machine::block_ram;
    }
    void place(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) ASSERT_EQ(machine.memory.write_word(address, w), st::ok);
    }
    // The text of listing line i as the screen shows it, trailing blanks removed.
    std::string line(int i) const {
        std::string row;
        for (int x = first_column; x <= 39; ++x) row += static_cast<char>(platform::cell_at(console.display(), x, first_row + i).character);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    // The attribute of the first cell of listing line i.
    std::uint8_t line_attribute(int i) const {
        return platform::cell_at(console.display(), first_column, first_row + i).attribute;
    }
};

TEST_F(window_fixture, lists_eighteen_lines_with_raw_words_for_what_does_not_disassemble) {
    place(0x1000, {0x4E71, 0x7201, 0x6000, 0x0010, 0x4AFC, 0x003C, 0x1212});
    machine.registers.working_pc = 0x2468;
    std::uint32_t address = 0x1000;
    ASSERT_EQ(list_disassembly_page(ctx, machine, page, address), 0);
    EXPECT_EQ(line(0), "001000  NOP");
    EXPECT_EQ(line(1), "001002  MOVEQ.L #$1,D1");
    EXPECT_EQ(line(2), "001004  BRA.L $1016");
    EXPECT_EQ(line(3), "001008  4AFC");            // model 99
    EXPECT_EQ(line(4), "00100A  003C");            // warning 88: the raw word, the next word listed on its own
    EXPECT_EQ(line(5), "00100C  MOVE.B (A2),D1");  // the 1212 that ORI.B to CCR would have taken
    EXPECT_EQ(line(6), "00100E  ORI.B #$0,D0");
    // Lines 6 to 17 are ORI.B of two words each, the last at 100E + 11 * 4.
    EXPECT_EQ(line(17), "00103A  ORI.B #$0,D0");
    EXPECT_EQ(address, 0x103Eu);
    EXPECT_EQ(page.first, 0x1000u);
    EXPECT_EQ(page.end, 0x103Du);
    EXPECT_EQ(page.lines[2].address, 0x1004u);
    EXPECT_EQ(line_attribute(0), 0x02);
    // The listing puts the working PC back and leaves monitor access off.
    EXPECT_EQ(machine.registers.working_pc, 0x2468u);
    EXPECT_FALSE(machine.memory.monitor_access());
    // Nothing outside the window's rows 2 to 19.
    EXPECT_EQ(line(-1), "");
    EXPECT_EQ(line(18), "");
}

TEST_F(window_fixture, unmapped_words_show_question_marks_until_the_block) {
    place(0x1000, {0x4E75});
    std::uint32_t address = 0x0FF4;
    ASSERT_EQ(list_disassembly_page(ctx, machine, page, address), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(line(i).substr(8), "????????????") << i;
    EXPECT_EQ(line(6), "001000  RTS");

    std::uint32_t nowhere = 0x8000;
    EXPECT_EQ(list_disassembly_page(ctx, machine, page, nowhere), -1);
    EXPECT_EQ(line(17), "008022  ????????????");
    EXPECT_EQ(nowhere, 0x8024u);
}

TEST_F(window_fixture, listing_skips_ports_and_supervisor_rules) {
    ASSERT_EQ(machine.memory.create_block("SUPER", 0x3000, 0x10), st::ok);
    machine.memory.blocks()[1].type = machine::block_supervisor | machine::block_ram;
    ASSERT_EQ(machine.memory.write_byte_direct(0x3000, 0x4E), st::ok);
    ASSERT_EQ(machine.memory.write_byte_direct(0x3001, 0x71), st::ok);
    counting_ports ports;
    machine.memory.attach_ports(&ports);
    std::uint32_t address = 0x3000;  // user mode: SR is 0
    ASSERT_EQ(list_disassembly_page(ctx, machine, page, address), 0);
    EXPECT_EQ(line(0), "003000  NOP");
    EXPECT_EQ(ports.calls, 0);
    machine.memory.attach_ports(nullptr);
}

TEST_F(window_fixture, a_long_line_is_cut_at_the_window_edge) {
    place(0x1000, {0x48B9, 0x5555, 0x0012, 0x3456, 0x4E71});
    std::uint32_t address = 0x1000;
    ASSERT_EQ(list_disassembly_page(ctx, machine, page, address), 0);
    EXPECT_EQ(page.lines[0].text.view(), "MOVEM.W D0/D2/D4/D6/A0/A2/A4/A6,$123456");
    EXPECT_EQ(line(0), "001000  MOVEM.W D0/D2/D4/D6/A0/A2/A4/");
    EXPECT_EQ(platform::cell_at(console.display(), 40, first_row).character, ' ');
    EXPECT_EQ(line(1), "001008  NOP");
}

TEST_F(window_fixture, highlights_the_pc_and_follows_it) {
    place(0x1000, {0x4E71, 0x6000, 0x0010, 0x4E71});
    ASSERT_EQ(show_pc_in_window(ctx, machine, page, 0x1000), 0);  // no page yet: listed from the PC
    EXPECT_EQ(page.first, 0x1000u);
    EXPECT_EQ(line_attribute(0), pc_attribute);
    EXPECT_EQ(platform::cell_at(console.display(), first_column + 10, first_row).attribute, pc_attribute);

    ASSERT_EQ(show_pc_in_window(ctx, machine, page, 0x1006), 0);  // a line of the page
    EXPECT_EQ(page.first, 0x1000u);
    EXPECT_EQ(page.highlighted, 2);
    EXPECT_EQ(line_attribute(0), 0x02);
    EXPECT_EQ(line_attribute(2), pc_attribute);

    ASSERT_EQ(show_pc_in_window(ctx, machine, page, 0x1004), 0);  // inside BRA.L: a new page from the PC
    EXPECT_EQ(page.first, 0x1004u);
    EXPECT_EQ(page.highlighted, 0);
    EXPECT_EQ(line(0), "001004  ORI.B #$71,(A0)");  // the extension word 0010, the NOP its immediate
    EXPECT_EQ(line_attribute(0), pc_attribute);
    EXPECT_EQ(line_attribute(2), 0x02);

    ASSERT_EQ(show_pc_in_window(ctx, machine, page, 0x0FF0), 0);  // below the page
    EXPECT_EQ(page.first, 0x0FF0u);
    EXPECT_EQ(line(0), "000FF0  ????????????");
    EXPECT_EQ(line(8), "001000  NOP");

    EXPECT_EQ(show_pc_in_window(ctx, machine, page, 0x9000), -1);
}

// The camera and main screen services, recorded.
class recording_host final : public disassembly_dialog_host {
public:
    explicit recording_host(const platform::screen& screen) : screen_(screen) {}
    int saves = 0, captures = 0, views = 0;
    std::string captured;  // the screen as Alt-S found it
    void save_main_screen() override { ++saves; }
    void capture_screen() override {
        ++captures;
        captured = platform::screen_dump(screen_);
    }
    void view_screen() override { ++views; }

private:
    const platform::screen& screen_;
};

TEST_F(window_fixture, dialog_pages_through_memory_from_the_address_asked) {
    place(0x1000, {0x4E71, 0x4E75});
    recording_host host(console.display());
    console.type_text("1000\r");
    console.push_keys({key::alt_s, key::alt_v, 'x', key::page_down, key::esc});
    EXPECT_EQ(disassembly_dialog(ctx, machine, host), st::ok);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.captures, 1);
    EXPECT_EQ(host.views, 1);
    // The first page, its frame and the key help, as Alt-S saw them.
    EXPECT_NE(host.captured.find(" DISASSEMBLED MEMORY "), std::string::npos);
    EXPECT_NE(host.captured.find("001000  NOP"), std::string::npos);
    EXPECT_NE(host.captured.find("001002  RTS"), std::string::npos);
    EXPECT_NE(host.captured.find("    PGDN: Next instruction       ESC: Quit option\n"), std::string::npos);
    EXPECT_NE(host.captured.find("    Alt-S: Save current screen        Alt-V: Display screen\n"), std::string::npos);
    EXPECT_NE(platform::row_text(console.display(), 1).find(" DISASSEMBLED MEMORY "), std::string::npos);
    // After PgDn the page starts after the 18 lines of the first one: 1000, 1002, then 16 ORI.B.
    EXPECT_EQ(line(0), "001044  ORI.B #$0,D0");
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(window_fixture, dialog_ends_with_end_of_memory_block) {
    recording_host host(console.display());
    console.type_text("10C0\r");
    console.push_keys({key::page_down, ' '});  // the second page runs out of the block; a key for the status box
    EXPECT_EQ(disassembly_dialog(ctx, machine, host), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);  // the status box took its key
    ASSERT_FALSE(console.tones().empty());
    EXPECT_EQ(console.tones().back().frequency_hz, toolkit::field_beep_hz);
    // The first page reached the block's end; the second found nothing at all.
    EXPECT_EQ(line(0), "001104  ????????????");
}

TEST_F(window_fixture, dialog_asks_again_after_an_empty_answer_and_ends_on_esc) {
    recording_host host(console.display());
    console.push_keys({key::enter, key::esc});
    EXPECT_EQ(disassembly_dialog(ctx, machine, host), st::ok);
    ASSERT_FALSE(console.tones().empty());
    EXPECT_EQ(console.tones().front().frequency_hz, toolkit::error_beep_hz);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(line(0), "");  // nothing listed
}

TEST_F(window_fixture, dialog_speaks_the_language_of_the_run) {
    ctx.language = common::language::french;
    recording_host host(console.display());
    console.type_text("1000\r");
    console.push_keys({key::alt_s, key::esc});
    EXPECT_EQ(disassembly_dialog(ctx, machine, host), st::ok);
    EXPECT_NE(host.captured.find(" DÉSASSEMBLAGE DE LA MÉMOIRE "), std::string::npos);
    EXPECT_NE(host.captured.find("Alt-S: Préserver l'écran actuel   Alt-V: Visualiser l'écran\n"), std::string::npos);
}

TEST(disassembly_texts, have_four_languages) {
    for (const common::catalog_row& r : disassembly_texts())
        for (std::string_view t : r.text) EXPECT_FALSE(t.empty());
    EXPECT_EQ(common::message(disassembly_texts(), disassembly_text_row::title, common::language::french),
              "DÉSASSEMBLAGE DE LA MÉMOIRE");
}

}  // namespace
}  // namespace ui
