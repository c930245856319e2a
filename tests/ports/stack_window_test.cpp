// The stack window: its page rule, its rows, and the dialogs that switch
// window 9 between a stack and the ports.
#include "simulator/ui/stack_window.h"

#include <gtest/gtest.h>

#include <string>

#include "ports_fixture.h"

namespace ui::testing {
namespace {

// Window 9 lies at columns 42-79 of rows 16-20; its frame's top is row 15.
constexpr int window_row(int r) { return 15 + r; }

TEST_F(ports_test, StackPageStart) {
    const struct {
        std::uint32_t sp;
        std::uint32_t page_before;
        int force;
        std::uint32_t page;
    } cases[] = {
        {0x03FFFE, 0x000000, -1, 0x03FFF0},
        {0x000004, 0x000500, -1, 0x000000},  // below 0: the page starts at 0
        {0x03FFF0, 0x03FFD0, 0, 0x03FFD0},   // still on the page: kept
        {0x03FFF0, 0x03FFD0, -1, 0x03FFE8},  // forced
        {0x03FFF8, 0x03FFD0, 0, 0x03FFF0},   // 40 bytes on: a new page
        {0x03FFCF, 0x03FFD0, 0, 0x03FFC0},   // below the page
        {0x80000000, 0x000000, -1, 0x000000},  // negative as a signed number
        {0x01000010, 0x000000, -1, 0x000008},  // taken to 24 bits
    };
    for (const auto& c : cases) {
        state.machine.registers.slot[machine::reg_ssp] = c.sp;
        state.stack_page_start = c.page_before;
        draw_stack_window(state, c.force);
        EXPECT_EQ(state.stack_page_start, c.page) << std::hex << c.sp;
    }
}

TEST_F(ports_test, StackRowsShowUnmappedBytesAndTheStackPointer) {
    state.machine.registers.slot[machine::reg_ssp] = 0x03FFFE;
    ASSERT_EQ(memory().write_byte_direct(0x03FFFE, 0x12), common::status::ok);
    ASSERT_EQ(memory().write_byte_direct(0x03FFF0, 0xAB), common::status::ok);
    draw_stack_window(state, -1);
    EXPECT_EQ(cells(row(window_row(1)), 44, 32), "(03FFF0) AB 00 00 00 00 00 00 00");
    EXPECT_EQ(cells(row(window_row(2)), 44, 32), "(03FFF8) 00 00 00 00 00 00 12 00");
    EXPECT_EQ(cells(row(window_row(3)), 44, 32), "(040000) -- -- -- -- -- -- -- --");
    EXPECT_EQ(cells(row(window_row(5)), 44, 32), "(040010) -- -- -- -- -- -- -- --");
    // The seventh byte of row 2 (" 12" at columns 70-72) is the SP's, in high intensity.
    for (int x = 44; x <= 75; ++x)
        EXPECT_EQ(attribute_at(x, window_row(2)), x >= 70 && x <= 72 ? 0x0A : 0x02) << x;
}

TEST_F(ports_test, SelectStackRegister) {
    state.machine.registers.slot[machine::reg_a0 + 3] = 0x025010;
    const std::string dialog_before = row(22);
    type("xx\r\ra3\r");
    select_stack_register(state);
    EXPECT_EQ(error_beeps(), 2);  // the unknown name and the empty one
    EXPECT_TRUE(was_shown("Stack Pointer register (A0,..,A6,SSP,USP)? "));
    EXPECT_TRUE(was_shown("PORTS - STACK"));
    EXPECT_EQ(state.lower_window, 11);
    EXPECT_EQ(state.stack_page_start, 0x025008u);
    EXPECT_NE(row(15).find(" STACK (A3) "), std::string::npos) << row(15);
    EXPECT_EQ(cells(row(window_row(1)), 44, 8), "(025008)");
    EXPECT_EQ(row(22), dialog_before);  // the dialog area is put back

    // ESC changes nothing.
    const std::string screen = platform::screen_dump(console.display());
    press(platform::key::esc);
    select_stack_register(state);
    EXPECT_EQ(state.lower_window, 11);
    EXPECT_EQ(platform::screen_dump(console.display()), screen);
}

TEST_F(ports_test, OfferPortsWindow) {
    define(0x060001, port_out, true);
    type("N");
    EXPECT_EQ(offer_ports_window(state), 0);
    EXPECT_EQ(state.lower_window, machine::reg_ssp);
    EXPECT_TRUE(was_shown("Do you want to switch to port window (Y/N)?"));
    type("Y");
    EXPECT_EQ(offer_ports_window(state), -1);
    EXPECT_EQ(state.lower_window, lower_window_ports);
    EXPECT_NE(row(15).find(" I/O PORTS "), std::string::npos) << row(15);
    EXPECT_EQ(cells(row(window_row(2)), 45, 10), "(060001): ");
}

TEST_F(ports_test, ExecutionWindowChoosesWhatWindow9Shows) {
    // The ports window is shown: a stack register is asked for.
    state.lower_window = lower_window_ports;
    type("usp\r");
    EXPECT_EQ(execution_window_dialog(state), common::status::ok);
    EXPECT_EQ(state.lower_window, machine::reg_usp);
    EXPECT_NE(row(15).find(" STACK (USP) "), std::string::npos) << row(15);
    // A stack is shown: declining the ports window asks for another register.
    type("Na0\r");
    EXPECT_EQ(execution_window_dialog(state), common::status::ok);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(state.lower_window, machine::reg_a0);
    EXPECT_EQ(row(22), std::string(80, ' '));  // window 2 is cleared at the end
}

TEST_F(ports_test, FrameLowerWindowTitles) {
    EXPECT_EQ(stack_window_title(state, machine::reg_ssp), "STACK (SSP)");
    frame_lower_window(state);
    EXPECT_NE(row(15).find("═ STACK (SSP) ═"), std::string::npos) << row(15);
    state.lower_window = lower_window_ports;
    frame_lower_window(state);
    EXPECT_NE(row(15).find("═ I/O PORTS ═"), std::string::npos) << row(15);
    state.context.language = common::language::french;
    EXPECT_EQ(stack_window_title(state, 12), "PILE (A4)");
}

}  // namespace
}  // namespace ui::testing
