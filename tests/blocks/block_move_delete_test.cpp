// BLOCKS Move and BLOCKS Delete: blocks that keep their contents at new
// addresses, the overlaps refused with their messages, ranges taken out of a
// block, whole blocks and at last every block deleted.
#include <gtest/gtest.h>

#include <string>

#include "blocks_fixture.h"
#include "common/status.h"

namespace blocks_test {
namespace {

namespace st = common::status;

// The default map and DATA, 030000-0300FF, RAM, holding 00 01 02 ... FF.
class BlocksMove : public blocks_test {
protected:
    // The base SetUp runs first, as it creates the default map that DATA is added to. Each byte
    // holds the low byte of its address, 42 at 030042, so a moved byte can be told by its value.
    void SetUp() override {
        blocks_test::SetUp();
        ASSERT_EQ(memory().create_block("DATA", 0x030000, 0x100), st::ok);
        memory().find_block_by_name("DATA")->type = machine::block_ram;
        for (std::uint32_t i = 0; i < 0x100; ++i) set_byte(0x030000 + i, static_cast<std::uint8_t>(i));
    }
    const machine::memory_block& data() { return *memory().find_block_by_name("DATA"); }
};

// Old range 030000-0300FF and new range 030080-03017F share 0x80 bytes. A plain copy from low to
// high would overwrite 0300FF with 7F before reading it, so FF at 03017F proves that the overlap
// was handled.
TEST_F(BlocksMove, UpwardsOverItsOwnRangeKeepingItsContents) {
    type("data\r30080\rY");
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_move_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(status_messages().empty());
    EXPECT_EQ(data().first_address, 0x030080u);
    EXPECT_EQ(data().last_address, 0x03017Fu);
    EXPECT_EQ(byte_at(0x030080), 0x00);
    EXPECT_EQ(byte_at(0x03017F), 0xFF);
    EXPECT_TRUE(was_shown("    Destination address: 3008"));
    EXPECT_TRUE(was_shown("    Confirmation (Y/N)?"));
    // The first wait comes before a key is taken, the last one took the ESC. DATA is third in
    // address order, on row 5.
    EXPECT_NE(waits.dumps().front().find("--- MOVE MEMORY ---"), std::string::npos);
    // The listing is drawn again before the next name is asked.
    EXPECT_EQ(window7_row(waits.size() - 1, 5), " DATA      030080  03017F   RAM   ");
}

// Destination 010000 lies in the gap between VECT_EXC and RAM, so DATA passes from third to second
// place although it was created last.
TEST_F(BlocksMove, BelowItsNeighboursTheListingFollowsTheAddressOrder) {
    type("DATA\r10000\ry");
    press(platform::key::esc);
    ui::blocks_move_dialog(state);
    EXPECT_EQ(blocks_text(),
              "VECT_EXC 000000-0003FF ROM\nDATA 010000-0100FF RAM\nRAM 025000-028FFF RAM\n"
              "STACK 03FE00-03FFFF RAM\nPORTS 060000-06005F RAM\n");
    EXPECT_EQ(byte_at(0x010042), 0x42);
    EXPECT_EQ(memory().find_block(0x030000), nullptr);
}

TEST_F(BlocksMove, RefusedDestinationsSayWhyAndChangeNothing) {
    // Five blocks, so that the listing needs no key.
    ASSERT_EQ(memory().remove_bytes(0x060000, 0x60), st::ok);
    ASSERT_EQ(memory().create_block("NEAR", 0x030150, 0x10), st::ok);
    const std::string overflow(common::message(common::status_catalog(), st::end_address_overflow,
                                               common::language::english));
    // The space that ends keys closes the status box; the ESC pushed in the loop ends the dialog
    // when it asks for a name again.
    struct row {
        const char* keys;
        std::string message;
    };
    // With 0x100 bytes to place, 030080 ends at 03017F and hits NEAR, 03FD80 ends at 03FE7F inside
    // STACK, 02FF80 ends at 03007F inside DATA itself, and FFFF80 would end at 100007F.
    const row rows[] = {
        {"nothere\r ", "Unproper name."},
        {"data\r30080\r ", "The block can't be overlapped with another !"},  // inside itself, NEAR too close
        {"data\r25800\r ", "Memory zone occuppied !"},                      // inside RAM
        {"data\r3FD80\r ", "Memory zone occuppied !"},                      // a gap, STACK too close
        {"data\r2FF80\r ", "Memory zone occuppied !"},                      // downwards over its own range
        {"data\rFFFF80\r ", overflow},                                     // past FFFFFF
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.keys);
        // Status messages are gathered from all recorded waits, so the screens of earlier rows
        // must go first.
        waits.clear();
        type(r.keys);
        press(platform::key::esc);
        EXPECT_EQ(ui::blocks_move_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(status_messages(), std::vector<std::string>{r.message});
        EXPECT_FALSE(was_shown("Confirmation (Y/N)?"));
        EXPECT_EQ(data().first_address, 0x030000u);
    }
}

TEST_F(BlocksMove, NoKeepsTheBlockAndTheUnderscoreCannotBeTyped) {
    type("data\r50000\rN");
    type("vect_exc\r ");  // the field refuses '_': VECTEXC is no block's name
    press(platform::key::esc);
    ui::blocks_move_dialog(state);
    EXPECT_EQ(data().first_address, 0x030000u);
    EXPECT_EQ(status_messages(), std::vector<std::string>{"Unproper name."});
    int field_beeps = 0;
    for (const auto& t : console.tones()) field_beeps += t.frequency_hz == toolkit::field_beep_hz ? 1 : 0;
    EXPECT_EQ(field_beeps, 2);  // the underscore refused, and the status box's beep
    EXPECT_EQ(memory().find_block_by_name("VECT_EXC")->first_address, 0u);
}

// An empty destination leads back to the name, which is why the script types data again. ESC at
// the destination needs no second ESC at the name.
TEST_F(BlocksMove, EmptyAnswersBeepAndEscEndsAtEitherField) {
    type("\r");                   // no name
    type("data\r\r");             // no destination
    type("data\r\x1b");           // ESC at the destination ends the command
    EXPECT_EQ(ui::blocks_move_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_EQ(data().first_address, 0x030000u);
}

// ---------------------------------------------------------------- BLOCKS Delete

using BlocksDelete = blocks_test;

TEST_F(BlocksDelete, APartOfABlockClosesUpItsContents) {
    // The markers are the first byte behind the deleted range and the block's last byte. Taking
    // out 0x100 bytes keeps the start at 025000 and shifts 025100 to 025000 and 028FFF to 028EFF.
    set_byte(0x025100, 0x5A);
    set_byte(0x028FFF, 0x77);
    // No ESC follows: a confirmed deletion ends the dialog, whereas a confirmed move asks for the
    // next name.
    type("25000\r250FF\rY");
    EXPECT_EQ(ui::blocks_delete_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("    Limit confirmation (Y/N)?"));
    EXPECT_NE(waits.dumps().front().find("--- DELETE MEMORY BLOCK ---"), std::string::npos);
    EXPECT_EQ(memory().find_block_by_name("RAM")->last_address, 0x028EFFu);
    EXPECT_EQ(byte_at(0x025000), 0x5A);
    EXPECT_EQ(byte_at(0x028EFF), 0x77);
}

TEST_F(BlocksDelete, WholeBlocksOneByOneUntilTheMapIsEmpty) {
    for (const char* keys : {"3FE00\r3FFFF\ry", "0\r3FF\ry", "60000\r6005F\ry", "25000\r28FFF\ry"}) {
        SCOPED_TRACE(keys);
        type(keys);
        EXPECT_EQ(ui::blocks_delete_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
    }
    EXPECT_FALSE(memory().has_blocks());
    EXPECT_EQ(memory().next_free_index(), 0u);
    // Clearing makes wait 0 the first screen of the view dialog, whose key wait the x answers.
    waits.clear();
    type("x");
    ui::blocks_view_dialog(state);
    EXPECT_EQ(trimmed(window7_row(0, 5)), "EMPTY MEMORY");
}

TEST_F(BlocksDelete, RefusedRangesSayWhyAndAskAgain) {
    // There is no DATA here, so 030000 lies between RAM and STACK. RAM ends at 028FFF, so 029000
    // is one byte outside. 25000 to 25000 is a valid one-byte range that gets as far as the
    // confirmation.
    type("25100\r25000\r ");   // initial above end
    type("30000\r30010\r ");   // in no block
    type("28F00\r29000\r ");   // the end outside the initial address's block
    type("25000\r25000\rN");   // not confirmed
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_delete_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    const std::vector<std::string> expected{"Impossible limits !", "Non assigned address !",
                                            "Both addresses should be into the same block !"};
    EXPECT_EQ(status_messages(), expected);
    EXPECT_EQ(blocks_text(), default_blocks);
}

TEST_F(BlocksDelete, PortsSurviveAndTheScreenUnderTheListingComesBack) {
    // The port lies inside PORTS and has to stay in the port table after its block is gone.
    ASSERT_GE(state.ports.add_port(memory(), 0x060001, ui::port_out), 0);
    platform::screen& s = console.display();
    platform::set_window(s, platform::full_screen());
    // The 20 characters take columns 44 to 63, partly under the listing in columns 46 to 79. The
    // 40 cells compared, from column 41, take in that whole width.
    platform::put_text_at(s, 44, 6, "REGISTER WINDOW TEXT");
    const std::string row6 = cells(platform::row_text(s, 6), 41, 40);
    type("60000\r6005F\rY");
    ui::blocks_delete_dialog(state);
    EXPECT_EQ(cells(platform::row_text(s, 6), 41, 40), row6);
    EXPECT_EQ(memory().find_block_by_name("PORTS"), nullptr);
    EXPECT_NE(state.ports.find_port(0x060001), nullptr);
}

}  // namespace
}  // namespace blocks_test
