// voskar's port hooks under the memory's accesses: the direction and
// supervisor rules, the read dialog that insists on a value, the trace lines,
// and the ports window they keep up to date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ports_fixture.h"

namespace ui::testing {
namespace {

namespace st = common::status;

constexpr std::uint32_t port_address = 0x060001;

TEST_F(ports_test, DirectionsAndSupervisorPortsThroughTheMemory) {
    const struct {
        const char* what;
        std::uint32_t address;
        std::uint8_t type;
        bool supervisor_mode;
        common::status_code read, write;
    } cases[] = {
        {"IN", 0x060001, port_in, true, st::ok, st::write_input_port},
        {"OUT", 0x060003, port_out, true, st::read_output_port, st::ok},
        {"I/O", 0x060005, port_io, true, st::ok, st::ok},
        {"IN in user mode", 0x060007, port_in, false, st::ok, st::write_input_port},
        // A supervisor port lies in a supervisor block, which refuses user mode first.
        {"S_ I/O in user mode", super_block + 1, port_supervisor | port_io, false, st::supervisor_memory,
         st::supervisor_memory},
        {"S_ I/O in supervisor mode", super_block + 3, port_supervisor | port_io, true, st::ok, st::ok},
    };
    for (const auto& c : cases) {
        define(c.address, c.type);
        set_supervisor(c.supervisor_mode);
        type("42\r");  // the value a read asks for
        std::uint32_t at = c.address;
        std::uint8_t byte = 0;
        EXPECT_EQ(memory().read_byte(at, byte), c.read) << c.what;
        if (c.read == st::ok) {
            EXPECT_EQ(byte, 0x42) << c.what;
        }
        console.clear_script();
        at = c.address;
        EXPECT_EQ(memory().write_byte(at, 0x17), c.write) << c.what;
        EXPECT_EQ(state.ports.find_port(c.address)->value, c.write == st::ok ? 0x17 : (c.read == st::ok ? 0x42 : 0))
            << c.what;
    }
}

TEST_F(ports_test, HooksAnswerTheirOwnCodes) {
    define(port_address, port_out);
    define(super_block + 1, port_supervisor | port_io);
    define(0x060003, port_in);
    std::uint8_t value = 0;
    EXPECT_EQ(hooks.port_read_hook(0x060009, true, value), -1);
    EXPECT_EQ(hooks.port_read_hook(port_address, true, value), 74);
    EXPECT_EQ(hooks.port_read_hook(super_block + 1, false, value), 75);
    EXPECT_EQ(hooks.port_write_hook(0x060009, 1, true, false), -1);
    EXPECT_EQ(hooks.port_write_hook(0x060003, 1, true, false), 77);
    EXPECT_EQ(hooks.port_write_hook(super_block + 1, 1, false, false), 75);
    // Under monitor access only the value is taken.
    EXPECT_EQ(hooks.port_write_hook(0x060003, 0x66, false, true), 0);
    EXPECT_EQ(state.ports.find_port(0x060003)->value, 0x66);
    EXPECT_TRUE(waits.empty());  // no refused access asked anything
}

TEST_F(ports_test, AProgramReadAsksForTheValueAndCannotBeCancelled) {
    define(port_address, port_io);
    const std::string before = platform::screen_dump(console.display());
    press(platform::key::esc);
    type("\r5a\r");
    std::uint32_t at = port_address - 1;
    std::uint16_t word = 0;
    set_supervisor(false);
    ASSERT_EQ(memory().read_word(at, word), st::ok);
    EXPECT_EQ(word, 0x005A);  // 060000 is plain memory, 060001 the port
    EXPECT_EQ(error_beeps(), 2);  // ESC and the empty answer
    EXPECT_EQ(console.keys_left(), 0u);
    const std::string& asking = waits.dumps().front();
    EXPECT_NE(dump_row(asking, 22).find("I/O PORT READING"), std::string::npos) << asking;
    EXPECT_EQ(dump_row(asking, 24), "    Reading port address 060001. Enter value: $");
    EXPECT_EQ(state.ports.find_port(port_address)->value, 0x5A);
    std::uint8_t stored = 0;
    std::uint16_t index = 0;
    memory().read_byte_direct(port_address, stored, index);
    EXPECT_EQ(stored, 0x5A);
    // The dialog area is put back; window 9 shows a stack, so the ports window stays away.
    EXPECT_EQ(platform::screen_dump(console.display()), before);
    // Under monitor access a read is plain memory and asks nothing.
    const std::size_t asked = waits.size();
    machine::monitor_access_guard monitor(memory());
    at = port_address;
    std::uint8_t byte = 0;
    EXPECT_EQ(memory().read_byte(at, byte), st::ok);
    EXPECT_EQ(waits.size(), asked);
}

TEST_F(ports_test, TraceLinesOfReadsAndWrites) {
    define(port_address, port_io);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    state.trace.file = file;
    std::uint32_t at = port_address;
    // Trace switch off: no line, though the file is open.
    EXPECT_EQ(memory().write_byte(at, 0x01), st::ok);
    state.options.trace = switch_on;
    at = port_address;
    EXPECT_EQ(memory().write_byte(at, 0x9A), st::ok);
    type("07\r");
    at = port_address;
    std::uint8_t byte = 0;
    EXPECT_EQ(memory().read_byte(at, byte), st::ok);
    state.trace.file = nullptr;
    std::rewind(file);
    std::string written(256, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written,
              "*** The value $9A has been written into port $60001"
              "*** The value $7 has been read from port $60001");
}

TEST_F(ports_test, PortsWindowShowsBitsValueAndType) {
    define(port_address, port_out, true);
    define(super_block + 2, port_supervisor | port_io, true);
    define(0x060002, port_in);  // hidden
    state.lower_window = lower_window_ports;
    std::uint32_t at = port_address;
    ASSERT_EQ(memory().write_byte(at, 0x14), st::ok);  // a program write redraws the window
    // Window 9 is columns 42-79 of rows 16-20; a row starts at its column 4.
    EXPECT_EQ(row(17).substr(41, 38), "   (060001): ---*-*-- (14)      OUT   ");
    EXPECT_EQ(row(18).substr(41, 38), "   (070002): -------- (00)    S-I/O   ");
    EXPECT_EQ(row(19).substr(41, 38), std::string(38, ' '));
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(attribute_at(45 + 10 + bit, 17), (0x14 >> (7 - bit)) & 1 ? 0x0A : 0x02) << bit;
    // A write under monitor access, or to a hidden port, leaves the window alone.
    machine::monitor_access_guard monitor(memory());
    at = port_address;
    ASSERT_EQ(memory().write_byte(at, 0xFF), st::ok);
    EXPECT_EQ(row(17).substr(41, 38), "   (060001): ---*-*-- (14)      OUT   ");
}

TEST_F(ports_test, PortsWindowShowsTheFirstFourShownPortsOnly) {
    for (std::uint32_t k = 1; k <= 6; ++k) define(0x060000 + k, port_io, true);
    state.lower_window = lower_window_ports;
    draw_ports_window(state);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(row(17 + r).substr(44, 9), "(06000" + std::to_string(r + 1) + "):");
    // With the stack window in window 9 nothing is drawn.
    state.lower_window = machine::reg_ssp;
    platform::fill_rect(console.display(), {42, 16, 79, 20}, {'x', 0x02});
    draw_ports_window(state);
    EXPECT_EQ(row(17).substr(41, 38), std::string(38, 'x'));
}

}  // namespace
}  // namespace ui::testing
