// BLOCKS Save and BLOCKS Load, and the start-up's -m: the text of a saved map,
// the round trip of blocks and ports, broken records, files that cannot be
// opened or made, and files that give no block at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blocks_fixture.h"

namespace blocks_test {
namespace {

namespace st = common::status;

using BlocksSave = blocks_test;
using BlocksLoad = blocks_test;

// The default map with an output port at 060001 shown in the ports window.
constexpr std::string_view default_map_file =
    "000000 0003FF   ROM VECT_EXC\r\n"
    "025000 028FFF   RAM RAM\r\n"
    "03FE00 03FFFF   RAM STACK\r\n"
    "060000 06005F   RAM PORTS\r\n"
    "060001 000000     O V\r\n";

// add_port returns the position that at() takes. Setting shown makes the record's last letter V; a
// port that is not shown is saved with N.
TEST_F(BlocksSave, TheDefaultMapWithAPortReadsAsItsFiveRecords) {
    const int position = state.ports.add_port(memory(), 0x060001, ui::port_out);
    state.ports.at(position).shown = ui::port_shown;
    // The name is typed without an extension and the file is made as map.MEM. A successful save
    // ends the dialog, so no ESC follows.
    type("map\r");
    EXPECT_EQ(ui::blocks_save_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(test_support::read_file("map.MEM"), default_map_file);
    EXPECT_NE(waits.dumps().front().find("--- SAVE MEMORY MAP ---"), std::string::npos);
    EXPECT_EQ(cells(platform::row_text(waits.screens().front(), 24), 5, 18), "File name [.MEM]: ");
    EXPECT_EQ(trimmed(platform::row_text(console.display(), 24)), "");  // the dialog area cleared
}

// An empty name beeps without a status box; a file that cannot be made shows one, which the space
// closes. Both lead back to the name until ESC.
TEST_F(BlocksSave, RefusalsAskForTheNameAgainAndLeaveFilesAlone) {
    type("\r");                        // no name: a beep
    type("no/such/dir/map\r ");         // cannot be made
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_save_dialog(state), st::ok);
    EXPECT_EQ(error_beeps(), 1);
    EXPECT_EQ(status_messages(), std::vector<std::string>{"ERROR on creating this file !"});

    // Without a block nothing is written, and an existing file keeps what it held.
    test_support::write_file("KEEP.MEM", "precious\r\n");
    // The lack of blocks has to be noticed before the file is opened for writing, since that would
    // empty it.
    memory().clear();
    waits.clear();
    type("keep\r ");
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_save_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(status_messages(), std::vector<std::string>{"Memory map not defined !"});
    EXPECT_EQ(test_support::read_file("KEEP.MEM"), "precious\r\n");
}

// A map of every kind of block and port, saved, changed, loaded and saved again.
TEST_F(BlocksLoad, ASavedMapLoadsBackIdenticallyWithItsPorts) {
    // These blocks add the type texts S_ROM and S_RAM; type 0x03 has no name and is written as
    // *****.
    ASSERT_EQ(memory().create_block("SROM", 0x070000, 0x20), st::ok);
    memory().find_block_by_name("SROM")->type = machine::block_supervisor | machine::block_rom;
    ASSERT_EQ(memory().create_block("SRAM", 0x071000, 0x20), st::ok);
    memory().find_block_by_name("SRAM")->type = machine::block_supervisor | machine::block_ram;
    ASSERT_EQ(memory().create_block("ODD", 0x072000, 0x20), st::ok);  // a type without a name
    memory().find_block_by_name("ODD")->type = 0x03;
    // This byte shows that a map file carries no contents: it reads 00 after the load.
    set_byte(0x025000, 0x4E);
    ASSERT_GE(state.ports.add_port(memory(), 0x060001, ui::port_out), 0);
    state.ports.find_port(0x060001)->shown = ui::port_shown;
    ASSERT_GE(state.ports.add_port(memory(), 0x060002, ui::port_in), 0);
    ASSERT_GE(state.ports.add_port(memory(), 0x071000, ui::port_io | ui::port_supervisor), 0);
    state.ports.find_port(0x071000)->shown = ui::port_shown;

    type("round\r");
    ASSERT_EQ(ui::blocks_save_dialog(state), st::ok);
    const std::string saved = test_support::read_file("round.MEM");
    EXPECT_EQ(saved,
              "000000 0003FF   ROM VECT_EXC\r\n025000 028FFF   RAM RAM\r\n03FE00 03FFFF   RAM STACK\r\n"
              "060000 06005F   RAM PORTS\r\n070000 07001F S_ROM SROM\r\n071000 07101F S_RAM SRAM\r\n"
              "072000 07201F ***** ODD\r\n"
              "060001 000000     O V\r\n060002 000000     I N\r\n071000 000000     A V\r\n");
    const std::string blocks_before = blocks_text();

    // A load replaces the blocks, so OTHER must disappear. It adds to the ports already there, so
    // these are cleared here and the ones checked below can come from the file alone.
    memory().clear();
    ASSERT_EQ(memory().create_block("OTHER", 0x500000, 0x10), st::ok);
    state.ports.clear_ports(memory());
    type("ROUND\r");  // found whatever the case
    EXPECT_EQ(ui::blocks_load_dialog(state), st::ok);
    EXPECT_TRUE(status_messages().empty());
    // "*****" reads as RAM; everything else as it was, contents zero.
    std::string expected = blocks_before;
    // 23 is the exact length of the text searched for, so the line end behind it stays.
    expected.replace(expected.find("ODD 072000-07201F *****"), 23, "ODD 072000-07201F RAM");
    EXPECT_EQ(blocks_text(), expected);
    EXPECT_EQ(byte_at(0x025000), 0x00);
    ASSERT_EQ(state.ports.count(), 3);
    EXPECT_EQ(state.ports.at(0).type, ui::port_out);
    EXPECT_EQ(state.ports.at(0).shown, ui::port_shown);
    EXPECT_EQ(state.ports.at(1).type, ui::port_in);
    EXPECT_EQ(state.ports.at(1).shown, 0);
    EXPECT_EQ(state.ports.at(2).type, ui::port_io);  // the supervisor bit is not saved
    EXPECT_EQ(state.ports.at(2).shown, ui::port_shown);

    // Loading turned ODD into RAM; without its old type back, the second file would say RAM where
    // the first has *****. The lost supervisor bit makes no difference, as it is not written.
    memory().find_block_by_name("ODD")->type = 0x03;
    type("again\r");
    ASSERT_EQ(ui::blocks_save_dialog(state), st::ok);
    EXPECT_EQ(test_support::read_file("again.MEM"), saved);
}

TEST_F(BlocksLoad, BrokenRecordsAreReportedAndTheGoodOnesTaken) {
    // Lines end in LF or CRLF and single spaces part the fields, unlike the aligned text of a
    // save; both forms are read. Of the two garbage lines the first is reported, with its text in
    // place of a block name.
    test_support::write_file("BROKEN.MEM",
               "000000 0003FF ROM VECT_EXC\n"
               "001000 000FFF RAM BACKWARD\n"   // last below first
               "100000 11FFFF RAM HUGE\n"       // 131072 bytes
               "garbage in the file\n"          // no record at all: shown once
               "\x01\x02 more garbage\n"
               "025000 028FFF RAM RAM\r\n"
               "025800 0258FF RAM OVER\n"        // overlaps RAM
               "060000 06005F odd PORTS\n"       // an unknown type reads as RAM
               "060001 000000 O VIEW\n"          // only the first letter counts
               "060002 000000 i no\n"
               "060003 000000 x V\n");
    // 03FE00 belongs to no block of the loaded map, yet this port stays at position 0 and the
    // file's three ports follow it.
    ASSERT_GE(state.ports.add_port(memory(), 0x03FE00, ui::port_in), 0);  // kept: the file's ports are added
    set_byte(0x025010, 0x99);
    type("broken\r");
    // One space closes each of the four reports expected below. The second garbage line, the type
    // odd and the port letter x cause no report; x reads as port_io.
    for (int i = 0; i < 4; ++i) type(" ");
    EXPECT_EQ(ui::blocks_load_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    const std::vector<std::string> expected{"Can't create 'BACKWARD' block", "'HUGE' block too long !",
                                            "Can't create 'garbage in the file' block", "Can't create 'OVER' block"};
    EXPECT_EQ(status_messages(), expected);
    EXPECT_EQ(blocks_text(), "VECT_EXC 000000-0003FF ROM\nRAM 025000-028FFF RAM\nPORTS 060000-06005F RAM\n");
    EXPECT_EQ(byte_at(0x025010), 0x00);  // loading starts from an empty store
    ASSERT_EQ(state.ports.count(), 4);
    EXPECT_EQ(state.ports.at(0).address, 0x03FE00u);
    EXPECT_EQ(state.ports.at(1).type, ui::port_out);
    EXPECT_EQ(state.ports.at(1).shown, ui::port_shown);
    EXPECT_EQ(state.ports.at(2).type, ui::port_in);
    EXPECT_EQ(state.ports.at(2).shown, 0);
    EXPECT_EQ(state.ports.at(3).type, ui::port_io);
}

TEST_F(BlocksLoad, AFileThatCannotBeOpenedIsAskedForAgainAndMemoryStays) {
    set_byte(0x025000, 0x4E);
    // The name exists but cannot be read as a file, so a mere test for existence would not be
    // enough. Memory must still be untouched at that point, so it may be cleared only after a file
    // has opened.
    std::filesystem::create_directory("FOLDER.MEM");
    type("\r");                // empty: a beep
    type("nowhere\r ");        // no such file
    type("folder\r ");         // a directory is no map file
    press(platform::key::esc);
    EXPECT_EQ(ui::blocks_load_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(error_beeps(), 1);
    const std::vector<std::string> expected{"ERROR on creating this file !", "ERROR on creating this file !"};
    EXPECT_EQ(status_messages(), expected);
    EXPECT_EQ(blocks_text(), default_blocks);
    EXPECT_EQ(byte_at(0x025000), 0x4E);
}

TEST_F(BlocksLoad, AFileWithoutABlockLeavesMemoryAndPortsAsTheyWere) {
    // A code file taken for a map, then a map of nothing but a port.
    test_support::write_file("PROG.S28", "S2080250004E714E7523\r\nS804000000FB\r\n");
    test_support::write_file("PORTONLY.MEM", "060010 000000 O V\r\n");
    // EXTRA is created before STACK is taken out and made anew, so the order of creation differs
    // from the address order. The failed loads must preserve this map, including STACK's changed
    // type.
    ASSERT_EQ(memory().create_block("EXTRA", 0x070000, 0x10), st::ok);  // a gap in the store's order
    ASSERT_EQ(memory().remove_bytes(0x03FE00, 0x200), st::ok);
    ASSERT_EQ(memory().create_block("STACK", 0x03FE00, 0x200), st::ok);
    memory().find_block_by_name("STACK")->type = machine::block_supervisor | machine::block_ram;
    // The markers sit in three blocks, two of them at the last byte, so contents that were shifted
    // or cut short would show up.
    set_byte(0x025000, 0x4E);
    set_byte(0x03FFFF, 0x12);
    set_byte(0x07000F, 0x34);
    ASSERT_GE(state.ports.add_port(memory(), 0x060001, ui::port_in), 0);
    const std::string before = blocks_text();
    // The first file needs two spaces, one for its unreadable first line and one for the missing
    // map; the port-only file brings just the second message. Both runs end without ESC, and the
    // waits are not cleared between them, so the list below joins their messages.
    for (const char* name : {"prog.s28\r  ", "portonly\r "}) {
        SCOPED_TRACE(name);
        type(name);
        EXPECT_EQ(ui::blocks_load_dialog(state), st::ok);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(blocks_text(), before);
        EXPECT_EQ(byte_at(0x025000), 0x4E);
        EXPECT_EQ(byte_at(0x03FFFF), 0x12);
        EXPECT_EQ(byte_at(0x07000F), 0x34);
        // The valid port record at 060010 is dropped too: without a block, nothing of the file is
        // taken.
        ASSERT_EQ(state.ports.count(), 1);
        EXPECT_EQ(state.ports.at(0).address, 0x060001u);
    }
    const std::vector<std::string> expected{"Can't create 'S2080250004E714E7523' block", "Memory map not defined !",
                                            "Memory map not defined !"};
    EXPECT_EQ(status_messages(), expected);
}

TEST_F(BlocksLoad, TheShownPortsAppearInThePortsWindow) {
    // The ports window has to be chosen before the load, because the check reads the live screen
    // right after the dialog returns.
    state.lower_window = ui::lower_window_ports;
    test_support::write_file("SHOWN.MEM", "025000 028FFF RAM RAM\r\n025001 000000 O V\r\n");
    type("shown\r");
    ui::blocks_load_dialog(state);
    EXPECT_EQ(cells(platform::row_text(console.display(), 17), 45, 18), "(025001): --------");
}

// ---------------------------------------------------------------- start-up with -m

TEST_F(BlocksLoad, StartUpReadsTheMapFileTheSameWay) {
    test_support::write_file("START.MEM",
               "000000 0003FF ROM VECTORS\n"
               "001000 000FFF RAM BACKWARD\n"
               "nonsense\n"
               "025000 0250FF S_RAM WORK\n"
               "025001 000000 I V\n");
    // The fixture has already made the default map; it is cleared so that the blocks checked below
    // come from the file.
    memory().clear();
    ui::startup_configuration files;
    files.map_file = "start";
    // Both keys are pushed beforehand, one for each of the two reports that build_memory_map waits
    // on.
    type("  ");
    ui::build_memory_map(state, files);
    EXPECT_EQ(console.keys_left(), 0u);
    const std::vector<std::string> expected{"Can't create 'BACKWARD' block", "Can't create 'nonsense' block"};
    EXPECT_EQ(status_messages(), expected);
    EXPECT_EQ(blocks_text(), "VECTORS 000000-0003FF ROM\nWORK 025000-0250FF S_RAM\n");
    ASSERT_EQ(state.ports.count(), 1);
    EXPECT_EQ(state.ports.at(0).type, ui::port_in);
    EXPECT_EQ(state.ports.at(0).shown, ui::port_shown);
}

TEST_F(BlocksLoad, StartUpFallsBackToTheDefaultMapWhenTheFileGivesNoBlock) {
    // A file of no bytes has no line to report. Start-up then makes the default map without a
    // status box or a key, whereas the load dialog answers a file without blocks with a message
    // and keeps the old map.
    test_support::write_file("EMPTY.MEM", "");
    memory().clear();
    ui::startup_configuration files;
    files.map_file = "EMPTY";
    ui::build_memory_map(state, files);
    EXPECT_EQ(blocks_text(), default_blocks);
    EXPECT_TRUE(status_messages().empty());
}

}  // namespace
}  // namespace blocks_test
