// BLOCKS Add: new blocks named and typed, ranges that extend blocks without a
// name, the refusals and fill failures with their messages, ESC and empty answers.
#include <gtest/gtest.h>

#include <string>

#include "blocks_fixture.h"

namespace blocks_test {
namespace {

namespace st = common::status;

using BlocksAdd = blocks_test;

// The answers are queued before the dialog runs: three fields and a name, each ended by Enter,
// then a type key that takes no Enter. The dialog then starts over for another range, and the ESC
// at its first question is what ends it.
TEST_F(BlocksAdd, ANewRangeIsFilledNamedAndTyped) {
    type("30000\r300FF\rA5\rdata\r4");
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_add_dialog(state), st::ok);
    // No key left over means that the dialog asked exactly the questions the script answers.
    EXPECT_EQ(console.keys_left(), 0u);
    // DATA was created last but is listed between RAM and STACK, where its address puts it. The
    // name typed in small letters is stored in capitals.
    EXPECT_EQ(blocks_text(),
              "VECT_EXC 000000-0003FF ROM\nRAM 025000-028FFF RAM\nDATA 030000-0300FF S_RAM\n"
              "STACK 03FE00-03FFFF RAM\nPORTS 060000-06005F RAM\n");
    // The first and the last byte of the range, to show that both ends are included in the fill.
    EXPECT_EQ(byte_at(0x030000), 0xA5);
    EXPECT_EQ(byte_at(0x0300FF), 0xA5);
    // The questions where they belong: row 3 of the dialog area is screen row 24.
    const std::string first = platform::row_text(waits.screens().front(), 24);
    EXPECT_EQ(cells(first, 5, 17), "Initial address: ");
    EXPECT_NE(waits.dumps().front().find("--- ADD MEMORY BLOCK ---"), std::string::npos);
    EXPECT_TRUE(was_shown("End address: "));
    EXPECT_TRUE(was_shown("Initial value (hex): $A5"));
    EXPECT_TRUE(was_shown("Block name: data"));
    EXPECT_TRUE(was_shown("    Memory type (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM):"));
    // The listing of window 7 is drawn again before the next range is asked.
    EXPECT_EQ(window7_row(waits.size() - 1, 5), " DATA      030000  0300FF   S_RAM ");
    EXPECT_TRUE(status_messages().empty());
}

// Before the valid type key come 5 and F1, which must each beep and leave the question open. That
// makes two beeps for each of the four types.
TEST_F(BlocksAdd, TheTypeKeysGiveTheFourTypesAndOthersBeep) {
    struct row {
        char key;
        const char* type;
    };
    for (const row& r : {row{'1', "ROM"}, row{'2', "RAM"}, row{'3', "S_ROM"}, row{'4', "S_RAM"}}) {
        SCOPED_TRACE(r.type);
        // The records, the blocks and the default map are all renewed in each pass; otherwise
        // beeps would add up and NEW would exist already from the pass before.
        console.clear_records();
        memory().clear();
        ui::create_default_memory_map(state);
        type("30000\r3000F\r00\rnew\r5");
        press(platform::key::f1);
        type(std::string(1, r.key));
        press(platform::key::esc);
        ui::blocks_add_dialog(state);
        EXPECT_EQ(error_beeps(), 2);
        ASSERT_NE(memory().find_block_by_name("NEW"), nullptr);
        EXPECT_EQ(machine::block_type_name(memory().find_block_by_name("NEW")->type), r.type);
    }
}

// The range 28F80 to 2907F has 256 bytes, half of them in RAM, which ends at 28FFF. RAM grows by
// the other 128 bytes to 2907F, and no block is created, so neither name nor type is asked.
TEST_F(BlocksAdd, ARangeHalfInsideABlockExtendsItWithoutAName) {
    set_byte(0x028F00, 0x77);
    type("28F80\r2907F\r11\r");
    press(platform::key::esc);
    ui::blocks_add_dialog(state);
    // With a name or type question the ESC would have been used up there; the script has no
    // answers for either.
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(was_shown("Block name: "));
    EXPECT_EQ(memory().find_block_by_name("RAM")->last_address, 0x02907Fu);
    EXPECT_EQ(machine::block_type_name(memory().find_block_by_name("RAM")->type), "RAM");
    EXPECT_EQ(byte_at(0x028F00), 0x77);  // below the range: kept
    EXPECT_EQ(byte_at(0x028F80), 0x11);
    EXPECT_EQ(byte_at(0x02907F), 0x11);
    EXPECT_EQ(memory().blocks().size(), 4u);
}

// The first range starts inside PORTS (to 06005F) and ends beyond NEXT (060100 to 06010F). PORTS
// grows up to 0600FF, the byte before NEXT, and NEXT grows up to 060120, so the gap closes without
// an overlap.
TEST_F(BlocksAdd, ARangeOverAGapGrowsBothBlocksAroundIt) {
    ASSERT_EQ(memory().create_block("NEXT", 0x060100, 0x10), st::ok);
    memory().find_block_by_name("NEXT")->type = machine::block_ram;
    type("60050\r60120\rEE\r");
    // A range in a gap with a block starting inside it: that block grows down.
    type("5FFF0\r60000\r22\r");
    press(platform::key::esc);
    ui::blocks_add_dialog(state);
    EXPECT_FALSE(was_shown("Block name: "));
    EXPECT_EQ(blocks_text(),
              "VECT_EXC 000000-0003FF ROM\nRAM 025000-028FFF RAM\nSTACK 03FE00-03FFFF RAM\n"
              "PORTS 05FFF0-0600FF RAM\nNEXT 060100-060120 RAM\n");
    EXPECT_EQ(byte_at(0x05FFF0), 0x22);
    EXPECT_EQ(byte_at(0x060000), 0x22);
    // One past the second range and well below the first, so neither fill may have touched it.
    EXPECT_EQ(byte_at(0x060001), 0x00);
    EXPECT_EQ(byte_at(0x060050), 0xEE);
    EXPECT_EQ(byte_at(0x0600FF), 0xEE);
    EXPECT_EQ(byte_at(0x060120), 0xEE);
}

// The space after each refused answer is the key that dismisses the message. A bad range starts
// the dialog again at the initial address, while an existing name only brings back the name
// question, with the range and value already given.
TEST_F(BlocksAdd, RefusedRangesAndNamesSayWhyAndAskAgain) {
    type("30000\r2FFFF\r ");          // initial above end
    // 10FFFF - 100000 + 1 is 65536. The size is refused right after the end address, so this
    // script has no value to fill with.
    type("100000\r10FFFF\r ");        // 65536 bytes
    // One byte fewer passes the size check and gets through all the questions; it fails only when
    // the block is to be created.
    type("100000\r10FFFE\r00\rbig\r2 ");  // 65535 bytes: more than the store holds
    type("30000\r3000F\r00\rram\r ");  // an existing name, asked again
    type("ok\r2");
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_add_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    const std::vector<std::string> expected{"Impossible limits !", "Block too large...",
                                            "Block size to large to fit in memory !", "Existing name  !"};
    EXPECT_EQ(status_messages(), expected);
    EXPECT_EQ(memory().find_block_by_name("BIG"), nullptr);
    ASSERT_NE(memory().find_block_by_name("OK"), nullptr);
    // The range typed before the refused name is still in use when ok is accepted.
    EXPECT_EQ(memory().find_block_by_name("OK")->first_address, 0x030000u);
}

TEST_F(BlocksAdd, ABlockThatCannotGrowIsReported) {
    // The store is full: RAM cannot take one byte more.
    ASSERT_EQ(memory().create_block("FULL", 0x100000, machine::store_size - memory().next_free_index()), st::ok);
    // Two bytes: 28FFF is the last of RAM, and 29000 is the one that would need the block to grow.
    type("28FFF\r29000\r00\r ");
    press(platform::key::esc);
    ui::blocks_add_dialog(state);
    EXPECT_EQ(status_messages(), std::vector<std::string>{"Can't extend destination block."});
    EXPECT_EQ(memory().find_block_by_name("RAM")->last_address, 0x028FFFu);
}

// Calls show_fill_failure directly with each status and needs no fixture. The last two statuses
// have no text of their own and share the general one.
TEST(BlocksAddMessages, EachFillStatusHasItsText) {
    struct row {
        common::status_code status;
        std::string_view text;
    };
    const row rows[] = {
        {st::block_overlaps, "Unable to create a new block."},
        {st::end_address_overflow, "End address greater than FFFFFF."},
        {st::cannot_extend_block, "Can't extend destination block."},
        {st::store_limit, "Block size to large to fit in memory !"},
        {st::no_memory_for_block, "Undefined ERROR !"},
        {st::block_cannot_be_added, "Undefined ERROR !"},
    };
    for (const row& r : rows) {
        // A new console for each row, so that screens()[0] is the message of this status. The
        // waits and the state are built on the console and so must come after it.
        platform::headless_console console;
        test_support::key_waits waits(console);
        ui::voskar_state state(console);
        state.context.language = common::language::english;
        ui::show_fill_failure(state, r.status);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(trimmed(platform::row_text(waits.screens()[0], 24)), r.text);
    }
}

// Each script goes one question further than the one before: ESC at the initial address, the end
// address, the value, the name and the type.
TEST_F(BlocksAdd, EscInAnyFieldEndsWithWindowSevenPutBack) {
    const std::string script[] = {"\x1b", "30000\r\x1b", "30000\r3000F\r\x1b", "30000\r3000F\r00\r\x1b",
                                  "30000\r3000F\r00\rnew\r\x1b"};
    platform::screen& s = console.display();
    platform::set_window(s, platform::full_screen());
    // Text in the part of the screen that window 7 covers, so a window not put back shows as a
    // changed row 3.
    platform::put_text_at(s, 50, 3, "REGISTERS");
    const std::string before = platform::row_text(s, 3);
    for (const std::string& keys : script) {
        SCOPED_TRACE(keys);
        type(keys);
        EXPECT_EQ(ui::blocks_add_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(platform::row_text(s, 3), before);
        EXPECT_EQ(platform::row_text(s, 24), std::string(80, ' '));
        // Even with the name already given nothing is created before the type is chosen, so each
        // script starts from the default map.
        EXPECT_EQ(blocks_text(), default_blocks);
    }
}

// An empty address or value beeps and goes back to the initial address, so the next script line
// starts with 30000 again. An empty name only repeats the name question, which x then answers. One
// beep for each makes four.
TEST_F(BlocksAdd, EmptyAnswersBeepAndStartAgain) {
    type("\r");            // no initial address
    type("30000\r\r");     // no end address
    type("30000\r3000F\r\r");  // no value
    type("30000\r3000F\r00\r\rx\r2");  // no name: asked again
    press(platform::key::esc);
    ui::blocks_add_dialog(state);
    EXPECT_EQ(error_beeps(), 4);
    EXPECT_NE(memory().find_block_by_name("X"), nullptr);
}

}  // namespace
}  // namespace blocks_test
