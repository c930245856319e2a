// The port table: order, redefinition in place, the limit of 50, deletion,
// positions, the end mark; no screen.
#include "simulator/ui/port_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "simulator/machine/machine_state.h"

namespace ui {
namespace {

// Drives the port table directly against a machine's memory map, without hooks or a console. Each
// fixture test starts with an empty table and two blocks, ROM at 0 and RAM at 060000, so a new
// port can either take its starting value from a mapped byte or find none. The tests add and
// delete ports, check the position each call returns, then read the records back by index or by
// address. Those positions hold only until the next insertion or deletion, which shifts the
// records behind it.
class port_table_test : public ::testing::Test {
protected:
    machine::machine_state machine;
    port_table table;

    void SetUp() override {
        // A failed assertion leaves the setup here, before the result of find_block is
        // dereferenced.
        ASSERT_EQ(machine.memory.create_block("ROM", 0x0000, 0x400), common::status::ok);
        machine.memory.find_block(0)->type = machine::block_rom;
        ASSERT_EQ(machine.memory.create_block("IO", 0x060000, 0x100), common::status::ok);
        machine.memory.find_block(0x060000)->type = machine::block_ram;
    }
    // Walks the table by position, so one comparison checks both the order and the count.
    std::vector<std::uint32_t> addresses() const {
        std::vector<std::uint32_t> out;
        for (int k = 0; k < table.count(); ++k) out.push_back(table.at(k).address);
        return out;
    }
};

// The supervisor flag doesn't change the text: with a direction it reads as that direction, alone
// it gives dashes like 0 and 7.
TEST(port_type_text, DirectionOfTheLowSevenBits) {
    const struct {
        std::uint8_t type;
        std::string_view text;
    } cases[] = {
        {port_in, "IN"},   {port_out, "OUT"},  {port_io, "I/O"},  {port_supervisor | port_in, "IN"},
        {port_supervisor | port_io, "I/O"}, {0, "---"}, {7, "---"}, {port_supervisor, "---"},
    };
    // The cast to int makes a failure print the type as a number, not as a character.
    for (const auto& c : cases) EXPECT_EQ(port_type_text(c.type), c.text) << int{c.type};
}

TEST_F(port_table_test, KeepsAddressOrderAndRedefinesInPlace) {
    // Each result is the position at that moment: 060002 goes in at 0 and pushes 060010 to 1, and
    // 060020 takes 2 from 060030, which moves to 3.
    EXPECT_EQ(table.add_port(machine.memory, 0x060010, port_in), 0);
    EXPECT_EQ(table.add_port(machine.memory, 0x060002, port_out), 0);
    EXPECT_EQ(table.add_port(machine.memory, 0x060030, port_io), 2);
    EXPECT_EQ(table.add_port(machine.memory, 0x060020, port_in), 2);
    EXPECT_EQ(addresses(), (std::vector<std::uint32_t>{0x060002, 0x060010, 0x060020, 0x060030}));

    // Redefining: same place, new type, the value again from the store, hidden.
    table.at(1).shown = port_shown;
    // Differs from the byte stored next, so A5 afterwards can only have come from memory.
    table.at(1).value = 0x11;
    ASSERT_EQ(machine.memory.write_byte_direct(0x060010, 0xA5), common::status::ok);
    EXPECT_EQ(table.add_port(machine.memory, 0x060010, port_io), 1);
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(table.at(1).type, port_io);
    EXPECT_EQ(table.at(1).value, 0xA5);
    EXPECT_EQ(table.at(1).shown, 0);
    EXPECT_EQ(table.at(4).address, 0u);  // the end mark
}

TEST_F(port_table_test, AddressZeroAndUnmappedAddresses) {
    EXPECT_EQ(table.add_port(machine.memory, 0, port_in), -1);  // 0 ends the table
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find_port(0), nullptr);
    // An unmapped port starts at 0 (there is no byte to take).
    EXPECT_EQ(table.add_port(machine.memory, 0x500000, port_in), 0);
    EXPECT_EQ(table.at(0).value, 0);
}

TEST_F(port_table_test, FullTableRefusesANewAddressButRedefinesAnExistingOne) {
    // Fills the even addresses 060002 to 060064, leaving room below and above for the refused
    // ones.
    for (std::uint32_t k = 0; k < max_ports; ++k)
        ASSERT_EQ(table.add_port(machine.memory, 0x060000 + 2 * (k + 1), port_in), static_cast<int>(k));
    EXPECT_EQ(table.add_port(machine.memory, 0x060001, port_out), -1);  // would go in front
    EXPECT_EQ(table.add_port(machine.memory, 0x0600FF, port_out), -1);  // would go last
    EXPECT_EQ(table.count(), max_ports);
    EXPECT_EQ(table.at(0).address, 0x060002u);
    // 060040 is 060000 + 2 * 32, so it was added with k = 31.
    EXPECT_EQ(table.add_port(machine.memory, 0x060040, port_out), 31);
    EXPECT_EQ(table.at(31).type, port_out);
    EXPECT_EQ(table.count(), max_ports);
    // Past every port of a full table the position would be 50.
    EXPECT_EQ(table.port_position(0x0600FF), -1);
    EXPECT_EQ(table.port_position(0x060064), 49);
}

TEST_F(port_table_test, DeleteClosesUpAndLeavesAnEndMark) {
    for (std::uint32_t a : {0x060001u, 0x060002u, 0x060003u, 0x060004u}) table.add_port(machine.memory, a, port_io);
    table.at(3).shown = port_shown;
    EXPECT_EQ(table.delete_port(machine.memory, 0x060002), 1);
    EXPECT_EQ(addresses(), (std::vector<std::uint32_t>{0x060001, 0x060003, 0x060004}));
    EXPECT_EQ(table.at(2).shown, port_shown);  // the record moved down whole
    EXPECT_EQ(table.at(3).address, 0u);
    // This slot held the shown port before the move, so its flag must be cleared too.
    EXPECT_EQ(table.at(3).shown, 0);
    EXPECT_EQ(table.delete_port(machine.memory, 0x060002), -1);
    EXPECT_EQ(table.delete_port(machine.memory, 0x060004), 2);
    EXPECT_EQ(table.count(), 2);
    table.clear_ports(machine.memory);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find_port(0x060001), nullptr);
}

TEST_F(port_table_test, PositionsAndShownPorts) {
    for (std::uint32_t a : {0x060010u, 0x060020u, 0x060030u}) table.add_port(machine.memory, a, port_in);
    const struct {
        std::uint32_t address;
        // The position counts the ports at lower addresses: 060011 gives 1, and 060031, past them
        // all, gives 3, the count.
        int position;
    } cases[] = {{0x000001, 0}, {0x060010, 0}, {0x060011, 1}, {0x060030, 2}, {0x060031, 3}, {0xFFFFFF, 3}};
    for (const auto& c : cases) EXPECT_EQ(table.port_position(c.address), c.position) << std::hex << c.address;
    EXPECT_EQ(table.count_shown_ports(), 0);
    // find_port points at the table's own record, so the flag set here is seen by the count.
    table.find_port(0x060020)->shown = port_shown;
    table.find_port(0x060030)->shown = port_shown;
    EXPECT_EQ(table.count_shown_ports(), 2);
}

}  // namespace
}  // namespace ui
