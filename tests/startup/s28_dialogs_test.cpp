/*
 * Drives the S28 load and save dialogs on a headless console and checks what they leave behind:
 * the returned status, memory, written files, tones and screen rows. Keys are queued before a
 * dialog is called, in the order its fields read them. The screens kept at each key wait allow
 * checks on text that is gone by the time the dialog returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "scratch_directory.h"
#include "simulator/ui/s28_dialogs.h"
#include "simulator/ui/startup.h"

namespace {

using startup_test::rows_at_waits;
using startup_test::scratch_directory;

// A simulator with the default memory map, in English, in a scratch directory.
struct dialog_fixture : ::testing::Test {
    // Declared first, so the directory is current before the simulator is built and outlives it;
    // waits and state are built from console, which has to stand before them.
    scratch_directory dir;
    platform::headless_console console;
    test_support::key_waits waits{console};
    ui::voskar_state state{console};

    dialog_fixture() {
        state.context.language = common::language::english;
        ui::create_default_memory_map(state);
    }
    std::uint8_t byte_at(std::uint32_t address) {
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        state.machine.memory.read_byte_direct(address, byte, index);
        return byte;
    }
    int beeps(int hz) const {
        int n = 0;
        for (const auto& t : console.tones()) n += t.frequency_hz == hz;
        return n;
    }
    // Searches row 24 at the recorded waits, not on the final screen, where a status box may
    // already be gone.
    bool saw(std::string_view text) const {
        for (const auto& row : rows_at_waits(waits, 24))
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
};

using SystemLoad = dialog_fixture;

// NOP, RTS at 025000, the start of the default map's RAM.
constexpr std::string_view nop_rts = "S2080250004E714E7523\r\nS804000000FB\r\n";

// The file is prog.s28 but the row shows prog.S28: the dialog adds its extension in capitals and
// the file is still found. Index 4 is column 5, where the 25-character message starts.
TEST_F(SystemLoad, LoadsTheNamedFileWithItsDefaultExtension) {
    dir.write("prog.s28", nop_rts);
    console.type_text("prog\r");
    EXPECT_EQ(ui::system_load_dialog(state), common::status::ok);
    EXPECT_EQ(byte_at(0x025000), 0x4E);
    EXPECT_EQ(byte_at(0x025003), 0x75);
    const platform::screen& s = console.display();
    EXPECT_EQ(platform::row_text(s, 24).substr(4, 25), "Loading the file prog.S28");
    EXPECT_NE(platform::row_attributes(s, 24)[4] & platform::attribute_blink, 0);
}

TEST_F(SystemLoad, AnswersAndStatuses) {
    struct row {
        std::string_view file;      // written as LOADME.S28 when not empty
        std::string_view typed;
        common::status_code expected;
        int error_beeps;
    };
    // The last two files fail for different reasons: 24 is one more than the right checksum 23,
    // while 72 is right for its record, whose address 030000 lies in no block of the default map.
    const row rows[] = {
        {nop_rts, "\x1b", common::status::ok, 0},                 // ESC: nothing loaded
        {nop_rts, "\rLOADME\r", common::status::ok, 1},          // an empty answer beeps, asks again
        {"", "NOTHERE\r", common::status::file_cannot_be_opened, 0},
        {"S2080250004E714E7524\r\n", "LOADME\r", common::status::checksum_error, 0},
        {"S2080300004E714E7572\r\n", "LOADME.S28\r", common::status::cannot_add_block_from_disk, 0},
    };
    // A new console and simulator per row keep tones, keys and loaded bytes apart; only the
    // directory is shared.
    for (const auto& r : rows) {
        platform::headless_console fresh;
        ui::voskar_state s{fresh};
        ui::create_default_memory_map(s);
        if (!r.file.empty()) dir.write("LOADME.S28", r.file);
        fresh.type_text(r.typed);
        EXPECT_EQ(ui::system_load_dialog(s), r.expected) << r.typed;
        int beeps = 0;
        for (const auto& t : fresh.tones()) beeps += t.frequency_hz == toolkit::error_beep_hz;
        EXPECT_EQ(beeps, r.error_beeps) << r.typed;
    }
}

using SystemSave = dialog_fixture;

// 025000 to 0250FF is 256 bytes: 16 records and the S8 terminator make 17 lines. The count 14 hex
// is 20: 3 address bytes, 16 data bytes and the checksum, which is the complement of 14 + 02 + 50
// = 66, so 99.
TEST_F(SystemSave, SavesTheRangeAsSixteenByteRecords) {
    console.type_text("025000\r0250FF\rOUT\r");
    EXPECT_EQ(ui::system_save_dialog(state), common::status::ok);
    const std::string text = test_support::read_file(dir.file("OUT.s28"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline drops only the newline, so the carriage return is still there to check and
        // strip.
        ASSERT_TRUE(line.ends_with('\r'));
        lines.push_back(line.substr(0, line.size() - 1));
    }
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines.front(), "S214025000" + std::string(32, '0') + "99");
    EXPECT_EQ(lines.back(), "S804000000FB");
    EXPECT_EQ(platform::row_text(console.display(), 24), std::string(80, ' '));  // the window is cleared
}

// The count 08 covers 3 address bytes, 4 data bytes and the checksum, so the end address 025003 is
// itself saved.
TEST_F(SystemSave, ShortAddressesArePadded) {
    console.type_text("25000\r25003\rPART.S\r");
    EXPECT_EQ(ui::system_save_dialog(state), common::status::ok);
    EXPECT_EQ(test_support::read_file(dir.file("PART.S")).substr(0, 10), "S208025000");
}

// No block holds 030000, so the first save fails; the space must be queued between the two passes,
// or the status box would take the next address's first digit.
TEST_F(SystemSave, FailedSaveIsShownAndTheDialogStartsAgain) {
    console.type_text("030000\r030010\rGAP\r");
    console.push_key(platform::key::space);  // leaves the status box
    console.type_text("025000\r025001\rGOOD\r");
    EXPECT_EQ(ui::system_save_dialog(state), common::status::ok);
    EXPECT_TRUE(saw("ERROR 16: Memory zone is not initialized"));
    EXPECT_EQ(test_support::read_file(dir.file("GOOD.s28")).substr(0, 10), "S206025000");
}

TEST_F(SystemSave, EmptyFieldBeepsAndEscapeLeaves) {
    console.type_text("025000\r\r");  // no end address: beep, start again
    console.type_text("025000\r025001\r\x1b");
    EXPECT_EQ(ui::system_save_dialog(state), common::status::ok);
    EXPECT_EQ(beeps(toolkit::error_beep_hz), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.s28")));
}

// The file name field is 50 characters long after its prompt at column 5: in
// every language it must end inside the 80 columns, or the name wraps onto the
// next row and, on the dialog area's last row, scrolls the whole dialog.
TEST(S28Dialogs, AFullLengthNameStaysOnItsRowInEveryLanguage) {
    const std::string name(50, 'A');
    for (int l = 0; l < common::language_count; ++l) {
        const auto lang = static_cast<common::language>(l);
        const std::string prompt{common::message(ui::s28_dialog_catalog(), 1, lang)};
        scratch_directory dir;
        {
            platform::headless_console console;
            test_support::key_waits waits{console};
            ui::voskar_state state{console};
            state.context.language = lang;
            console.type_text(name);
            // ESC instead of Enter: nothing is loaded, and the last recorded screen holds the
            // complete name.
            console.push_key(platform::key::esc);
            ui::system_load_dialog(state);
            const std::string row_24 = rows_at_waits(waits, 24).back();  // at the last key wait
            EXPECT_NE(row_24.find(prompt + name), std::string::npos) << row_24;
        }
        {
            platform::headless_console console;
            test_support::key_waits waits{console};
            ui::voskar_state state{console};
            state.context.language = lang;
            console.type_text("025000\r025001\r" + name);
            console.push_key(platform::key::esc);
            ui::system_save_dialog(state);
            const std::string row_24 = rows_at_waits(waits, 24).back();  // at the last key wait
            const std::string row_25 = rows_at_waits(waits, 25).back();
            EXPECT_NE(row_25.find(prompt + name), std::string::npos) << row_25;
            // Had the name wrapped on row 25, the scroll would have moved the end address up from
            // row 24.
            EXPECT_NE(row_24.find("025001"), std::string::npos) << row_24;
        }
    }
}

}  // namespace
