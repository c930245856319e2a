// The I/O PORTS dialogs on a scripted console: what each refuses, what it
// changes in the port table, what the listing and the ports window show; and
// the port records of memory map files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ports_fixture.h"
#include "simulator/machine/memory_map_file.h"

namespace ui::testing {
namespace {

namespace st = common::status;

// Screen row of row r of the listing, and the screen columns of its two columns.
constexpr int listing_row(int r) { return 5 + r; }
constexpr int left_column = 18;   // column 3 of the frame's inside
constexpr int right_column = 43;  // column 28

TEST_F(ports_test, AddRefusesAddressZeroUnmappedMemoryAndOutPortsInRom) {
    type("0\r ");       // "Port at address 0 is not allowed." and a key
    type("50000\r ");   // "Memory must be mapped !"
    type("100\r2\r ");  // OUT in ROM refused, asked again
    type("3\r ");       // I/O in ROM refused too
    type("x\r9\r");      // not a digit (the field refuses it), then a wrong digit
    type("1\rY");       // IN in ROM is taken, shown
    press(platform::key::esc);
    EXPECT_EQ(add_ports_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("Port at address 0 is not allowed."));
    EXPECT_TRUE(was_shown("Memory must be mapped !"));
    EXPECT_TRUE(was_shown("OUT ports not allowed in ROM memory."));
    EXPECT_TRUE(was_shown("Display it in window (Y/N)?"));
    EXPECT_EQ(error_beeps(), 2);  // the empty type answer and the 9
    ASSERT_EQ(state.ports.count(), 1);
    EXPECT_EQ(state.ports.at(0).address, 0x000100u);
    EXPECT_EQ(state.ports.at(0).type, port_in);
    EXPECT_EQ(state.ports.at(0).shown, port_shown);
    // The last screen of the dialog listed the port.
    EXPECT_EQ(cells(dump_row(waits.dumps().back(), listing_row(4)), left_column, 19), "000100      IN   00");
}

TEST_F(ports_test, AddInASupervisorBlockMakesASupervisorPort) {
    state.lower_window = lower_window_ports;
    type("70001\r3\rY");
    press(platform::key::esc);
    EXPECT_EQ(add_ports_dialog(state), st::ok);
    ASSERT_NE(state.ports.find_port(0x070001), nullptr);
    EXPECT_EQ(state.ports.find_port(0x070001)->type, port_supervisor | port_io);
    EXPECT_EQ(cells(dump_row(waits.dumps().back(), listing_row(4)), left_column, 19), "070001   S_I/O   00");
    // The dialog is gone and the ports window shows the port.
    EXPECT_EQ(cells(row(9), left_column, 19), std::string(19, ' '));
    EXPECT_EQ(row(17).substr(44, 30), "(070001): -------- (00)    S-I");
}

TEST_F(ports_test, AddRedefinesAPortAndAsksNothingWithFourShown) {
    for (std::uint32_t k = 1; k <= 4; ++k) define(0x060000 + k, port_io, true);
    define(0x060009, port_out);
    type("60009\r\r");  // Enter keeps OUT
    type("6000A\r1\r");
    press(platform::key::esc);
    EXPECT_EQ(add_ports_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("    Port type (1=IN, 2=OUT, 3=I/O): OUT"));
    EXPECT_FALSE(was_shown("Display it in window"));
    EXPECT_EQ(state.ports.find_port(0x060009)->type, port_out);
    EXPECT_EQ(state.ports.find_port(0x06000A)->type, port_in);
    EXPECT_EQ(state.ports.count_shown_ports(), 4);
}

TEST_F(ports_test, AddEndsWithStatus76WhenTheTableIsFull) {
    for (std::uint32_t k = 0; k < max_ports; ++k) define(0x060001 + k, port_in);
    const std::string before = platform::screen_dump(console.display());
    type("25000\r1\r");
    EXPECT_EQ(add_ports_dialog(state), st::no_more_ports);
    EXPECT_EQ(state.ports.count(), max_ports);
    EXPECT_EQ(state.ports.find_port(0x025000), nullptr);
    EXPECT_EQ(platform::screen_dump(console.display()), before);
    EXPECT_FALSE(console.display().cursor_visible);
}

TEST_F(ports_test, DeleteOnePortOrAllOfThem) {
    define(0x060001, port_in);
    define(0x060003, port_out, true);
    define(0x060005, port_io);
    type("60009\r ");  // no such port
    type("60003\r");   // deleted
    type("*\rXN");     // X is refused, N goes back
    type("*\rY");      // everything goes, and the dialog ends
    EXPECT_EQ(delete_ports_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("The port 060009 does not exist !"));
    EXPECT_TRUE(was_shown("Confirm action (Y/N)?"));
    EXPECT_EQ(error_beeps(), 1);
    EXPECT_EQ(state.ports.count(), 0);
    // After the single deletion the listing closed up.
    bool closed_up = false;
    for (const std::string& s : waits.dumps())
        closed_up |= cells(dump_row(s, listing_row(5)), left_column, 6) == "060005" &&
                     cells(dump_row(s, listing_row(4)), left_column, 6) == "060001";
    EXPECT_TRUE(closed_up);
}

TEST_F(ports_test, WindowPlacesAndRemovesPortsFourAtMost) {
    for (std::uint32_t k = 1; k <= 4; ++k) define(0x060000 + k, port_io, true);
    define(0x060005, port_in);
    type("60009\r ");   // no such port
    type("60005\rY ");  // a fifth one: refused
    type("60001\rY");   // hidden
    type("60005\rY");   // now it fits
    type("60002\rN");   // stays
    press(platform::key::esc);
    EXPECT_EQ(window_ports_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("This port doesn't exist !"));
    EXPECT_TRUE(was_shown("This port is not in the window. Do you want to place it (Y/N) ?"));
    EXPECT_TRUE(was_shown("This port is in the window. Do you want to remove it (Y/N) ?"));
    EXPECT_TRUE(was_shown("CAUTION: Hide any, first !"));
    EXPECT_EQ(state.ports.find_port(0x060001)->shown, 0);
    EXPECT_EQ(state.ports.find_port(0x060002)->shown, port_shown);
    EXPECT_EQ(state.ports.find_port(0x060005)->shown, port_shown);
    EXPECT_EQ(state.ports.count_shown_ports(), 4);
}

TEST_F(ports_test, InitialWritesThroughTheRulesOfTheUser) {
    define(0x000100, port_in);  // in ROM
    type("60009\r ");   // "Undefined port."
    type("100\rA7\r");
    type("100\r");
    press(platform::key::esc);  // no value: nothing written
    press(platform::key::esc);
    EXPECT_EQ(initialise_ports_dialog(state), st::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(was_shown("Undefined port."));
    EXPECT_EQ(state.ports.find_port(0x000100)->value, 0xA7);
    std::uint8_t stored = 0;
    std::uint16_t index = 0;
    memory().read_byte_direct(0x000100, stored, index);
    EXPECT_EQ(stored, 0xA7);
    EXPECT_EQ(cells(dump_row(waits.dumps().back(), listing_row(4)), left_column, 19), "000100      IN   A7");
    EXPECT_FALSE(memory().monitor_access());
}

TEST_F(ports_test, ViewShowsPagesOfSixteenEachWaitingForAKey) {
    const struct {
        int ports;
        std::size_t pages;
    } cases[] = {{0, 1}, {16, 1}, {17, 2}};
    for (const auto& c : cases) {
        state.ports.clear_ports(memory());
        for (int k = 0; k < c.ports; ++k) define(0x060001 + static_cast<std::uint32_t>(k), port_in);
        waits.clear();
        const std::string before = platform::screen_dump(console.display());
        EXPECT_EQ(view_ports_dialog(state), st::ok);
        ASSERT_EQ(waits.size(), c.pages) << c.ports;
        for (const std::string& page : waits.dumps())
            EXPECT_NE(dump_row(page, 17).find("Press a key..."), std::string::npos) << page;
        EXPECT_EQ(platform::screen_dump(console.display()), before);
    }
    // 17 ports: the first page ends with the 16th at the foot of the right column,
    // the second holds the 17th alone.
    EXPECT_EQ(cells(dump_row(waits.dumps()[0], listing_row(11)), right_column, 6), "060010");
    EXPECT_EQ(cells(dump_row(waits.dumps()[1], listing_row(4)), left_column, 6), "060011");
    EXPECT_EQ(cells(dump_row(waits.dumps()[1], listing_row(5)), left_column, 6), "      ");
    EXPECT_EQ(cells(dump_row(waits.dumps()[1], listing_row(4)), right_column, 6), "      ");
}

// The port records through the map file: the ports module writes them after
// the blocks and defines them again when the file is read.
class ports_map_host final : public machine::map_file_host {
public:
    explicit ports_map_host(voskar_state& state) : state_(state) {}
    bool save_ports(std::FILE* file) override { return ui::save_ports(state_, file) == st::ok; }

private:
    voskar_state& state_;
};

std::string temporary_file(const std::string& name, const std::string& content) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

TEST_F(ports_test, MapFilePortsComeBackWithoutTheSupervisorBit) {
    define(super_block + 1, port_supervisor | port_io, true);
    define(0x060001, port_out, true);
    define(0x060002, port_in);
    const std::string path = temporary_file("ports_round_trip.mem", "");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ports_map_host host(state);
    EXPECT_EQ(machine::write_map_file(memory(), file, &host), st::ok);
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("03FE00 03FFFF   RAM STACK\r\n"
                           "060000 06005F   RAM PORTS\r\n"
                           "070000 07000F S_RAM SUPER\r\n"
                           "060001 000000     O V\r\n"
                           "060002 000000     I N\r\n"
                           "070001 000000     A V\r\n"),
              std::string::npos)
        << written;

    platform::headless_console other_console;
    test_support::key_waits other_waits{other_console};
    voskar_state other{other_console};
    startup_configuration files;
    files.map_file = path;
    build_memory_map(other, files);
    ASSERT_EQ(other.ports.count(), 3);
    EXPECT_EQ(other.ports.find_port(super_block + 1)->type, port_io);
    EXPECT_EQ(other.ports.find_port(super_block + 1)->shown, port_shown);
    EXPECT_EQ(other.ports.find_port(0x060001)->type, port_out);
    EXPECT_EQ(other.ports.find_port(0x060002)->type, port_in);
    EXPECT_EQ(other.ports.find_port(0x060002)->shown, 0);
    EXPECT_TRUE(other_waits.empty());  // nothing to report
    std::filesystem::remove(path);
}

TEST_F(ports_test, MapFileWithSixShownPortsShowsTheFirstFour) {
    const std::string path = temporary_file("six_ports.mem",
                                            "060000 06005F   RAM PORTS\n"
                                            "060006 000000     I V\n"
                                            "060002 000000     o VIEW\n"
                                            "060005 000000     a V\n"
                                            "060001 000000     I V\n"
                                            "060004 000000     X V\n"
                                            "060003 000000     I v\n"  // not exactly V: hidden
                                            "060007 000000     I V\n");
    startup_configuration files;
    files.map_file = path;
    build_memory_map(state, files);
    ASSERT_EQ(state.ports.count(), 7);
    EXPECT_EQ(state.ports.count_shown_ports(), 6);
    EXPECT_EQ(state.ports.find_port(0x060002)->type, port_out);
    EXPECT_EQ(state.ports.find_port(0x060004)->type, port_io);
    EXPECT_EQ(state.ports.find_port(0x060003)->shown, 0);
    state.lower_window = lower_window_ports;
    draw_ports_window(state);
    const char* first_four[] = {"(060001): ", "(060002): ", "(060004): ", "(060005): "};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(row(17 + r).substr(44, 10), first_four[r]) << r;
    std::filesystem::remove(path);
}

TEST_F(ports_test, MapFilePortsTheTableCannotTake) {
    for (std::uint32_t k = 0; k < max_ports; ++k) define(0x060010 + k, port_in);
    type("  ");
    EXPECT_EQ(load_port(state, 0x060001, 'I', 'V'), st::ok);  // a new address: no room
    EXPECT_EQ(load_port(state, 0x060010, 'O', 'V'), st::ok);  // an existing one: redefined
    EXPECT_TRUE(was_shown("Can't create 060001 port."));
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(state.ports.find_port(0x060010)->type, port_out);
    EXPECT_EQ(state.ports.find_port(0x060010)->shown, port_shown);
}

TEST_F(ports_test, AFailedWriteOfThePortRecordsIsShown) {
    define(0x060001, port_in);
    define(0x060002, port_in);
    std::FILE* read_only = std::fopen("/dev/null", "rb");
    ASSERT_NE(read_only, nullptr);
    type(" ");
    EXPECT_EQ(save_ports(state, read_only), st::ok);
    std::fclose(read_only);
    EXPECT_TRUE(was_shown("Can't save the ports."));
    EXPECT_EQ(waits.size(), 1u);  // writing stopped at the first failure
}

}  // namespace
}  // namespace ui::testing

namespace ui::testing {
namespace {

// Each text has a fixed place: a translation that ran past it would overwrite
// the field after it, wrap in its window or break the listing's columns.
TEST(port_texts, FitTheirPlacesInEveryLanguage) {
    platform::headless_console console;
    voskar_state state{console};
    const auto cells_of = [&](port_text row) { return common::character_count(port_message(state, row)); };
    for (int l = 0; l < common::language_count; ++l) {
        state.context.language = static_cast<common::language>(l);
        EXPECT_LE(5 + cells_of(port_text::type_prompt) + 3, 41u) << l;  // the type field is at column 41
        EXPECT_LE(30 + cells_of(port_text::press_a_key) - 1, 49u) << l;  // inside the frame
        EXPECT_EQ(cells_of(port_text::listing_header), 47u) << l;       // over the columns
        EXPECT_LE(5 + cells_of(port_text::reading_prompt) - 2 + 6 + 2, 80u) << l;
        for (port_text question : {port_text::place_question, port_text::remove_question, port_text::switch_question,
                                   port_text::display_question, port_text::confirm_question})
            EXPECT_LE(5 + cells_of(question), 80u) << l;
        for (port_text prompt : {port_text::add_address_prompt, port_text::delete_prompt, port_text::window_prompt,
                                 port_text::value_prompt})
            EXPECT_LE(5 + cells_of(prompt) + 6, 80u) << l;
        EXPECT_NE(port_message(state, port_text::cannot_create).find("%s"), std::string_view::npos) << l;
        const std::string_view trace = port_message(state, port_text::read_trace);
        EXPECT_NE(trace.find("%s", trace.find("%s") + 2), std::string_view::npos) << l;
    }
}

}  // namespace
}  // namespace ui::testing
