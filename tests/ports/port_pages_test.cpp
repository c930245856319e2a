// The memory hands only the pages that hold ports to the port hooks: every
// other access keeps the processor's fast path and must answer exactly as
// the full loop does, and as a memory without ports.
#include "simulator/machine/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "simulator/machine/machine_state.h"

namespace machine {
namespace {

namespace st = common::status;

// Hooks with one I/O port; every call is counted.
class one_port final : public port_hooks {
public:
    explicit one_port(std::uint32_t address) : address_(address) {}
    int calls = 0;
    int port_read_hook(std::uint32_t address, bool, std::uint8_t& value) override {
        ++calls;
        if (address != address_) return -1;
        value = 0xC3;
        return 0;
    }
    int port_write_hook(std::uint32_t address, std::uint8_t, bool, bool) override {
        ++calls;
        return address == address_ ? 0 : -1;
    }
    void port_written(std::uint32_t) override {}

private:
    std::uint32_t address_;
};

// ROM, two pages of RAM, a page of S_RAM and a RAM block whose end meets the store's used end.
void make_blocks(memory_map& memory) {
    const struct {
        std::uint32_t first, size;
        std::uint8_t type;
    } blocks[] = {
        {0x000000, 0x400, block_rom},
        {0x001000, 0x2000, block_ram},
        {0x004000, 0x100, block_supervisor | block_ram},
        {0x005000, 0x10, block_supervisor | block_rom},
        {0x03FF00, 0x100, block_ram},
    };
    for (const auto& b : blocks) {
        ASSERT_EQ(memory.create_block("B", b.first, b.size), st::ok);
        memory.find_block(b.first)->type = b.type;
    }
}

TEST(port_pages, AccessesAwayFromPortsAnswerAsWithoutPorts) {
    // plain: no hooks; narrowed: hooks told their one port lies at 060000; near:
    // told of 002000 too, where they have none, so that accesses around it take
    // the full loop and the rest the fast path; everywhere: untold, every access
    // takes the full loop.
    std::array<machine_state, 4> machines;
    one_port narrowed_hooks(0x060000);
    one_port near_hooks(0x060000);
    one_port everywhere_hooks(0x060000);
    for (machine_state& m : machines) make_blocks(m.memory);
    const std::array<std::uint32_t, 1> port{0x060000};
    const std::array<std::uint32_t, 2> ports_near{0x002000, 0x060000};
    machines[1].memory.set_port_addresses(port);
    machines[1].memory.attach_ports(&narrowed_hooks);
    machines[2].memory.set_port_addresses(ports_near);
    machines[2].memory.attach_ports(&near_hooks);
    machines[3].memory.attach_ports(&everywhere_hooks);

    // Block edges on both sides, odd addresses, unmapped ones, the top of the space.
    const std::vector<std::uint32_t> places{0x000000, 0x000001, 0x0003FE, 0x0003FF, 0x000400, 0x000FFE, 0x000FFF,
                                            0x001000, 0x001FFE, 0x002000, 0x002FFC, 0x002FFE, 0x002FFF, 0x003000,
                                            0x003FFE, 0x004000, 0x0040FE, 0x004100, 0x005000, 0x00500E, 0x03FEFE,
                                            0x03FF00, 0x03FFFC, 0x03FFFE, 0x03FFFF, 0x040000, 0xFFFFFE, 0xFFFFFF};
    std::mt19937 random(1234);
    const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    for (int k = 0; k < 20000; ++k) {
        const std::uint32_t start = places[pick(static_cast<unsigned>(places.size()))] + (pick(4) == 0 ? pick(3) : 0);
        const unsigned operation = pick(6);
        const bool supervisor = pick(2) == 0;
        const bool monitor = pick(8) == 0;
        const std::uint32_t value = static_cast<std::uint32_t>(random());
        std::array<common::status_code, 4> status{};
        std::array<std::uint32_t, 4> address{}, read{};
        for (std::size_t i = 0; i < machines.size(); ++i) {
            machine_state& m = machines[i];
            m.registers.slot[reg_sr] = supervisor ? 0x2700 : 0x0700;
            m.memory.set_monitor_access(monitor);
            address[i] = start;
            std::uint8_t b = 0;
            std::uint16_t w = 0;
            std::uint32_t l = 0;
            switch (operation) {
                case 0: status[i] = m.memory.read_byte(address[i], b); read[i] = b; break;
                case 1: status[i] = m.memory.read_word(address[i], w); read[i] = w; break;
                case 2: status[i] = m.memory.read_long(address[i], l); read[i] = l; break;
                case 3: status[i] = m.memory.write_byte(address[i], static_cast<std::uint8_t>(value)); break;
                case 4: status[i] = m.memory.write_word(address[i], static_cast<std::uint16_t>(value)); break;
                default: status[i] = m.memory.write_long(address[i], value); break;
            }
        }
        for (std::size_t i = 1; i < machines.size(); ++i) {
            ASSERT_EQ(status[i], status[0]) << k << " op " << operation << " at " << std::hex << start;
            ASSERT_EQ(address[i], address[0]) << k;
            ASSERT_EQ(read[i], read[0]) << k;
            ASSERT_EQ(machines[i].memory.access().address, machines[0].memory.access().address) << k;
            ASSERT_EQ(machines[i].memory.access().direction, machines[0].memory.access().direction) << k;
        }
    }
    for (std::size_t i = 1; i < machines.size(); ++i)
        EXPECT_TRUE(std::equal(machines[i].memory.store().begin(), machines[i].memory.store().end(),
                               machines[0].memory.store().begin()));
    EXPECT_EQ(narrowed_hooks.calls, 0);  // no access came near the port
    EXPECT_GT(near_hooks.calls, 0);
    EXPECT_LT(near_hooks.calls, everywhere_hooks.calls);
}

TEST(port_pages, AccessesNearAPortStillReachIt) {
    machine_state m;
    make_blocks(m.memory);
    m.registers.slot[reg_sr] = 0x2700;
    one_port hooks(0x002000);
    const std::array<std::uint32_t, 1> port{0x002000};
    m.memory.set_port_addresses(port);
    m.memory.attach_ports(&hooks);

    std::uint32_t at = 0x001FFE;  // a long from the page below runs into the port's page
    std::uint32_t l = 0;
    EXPECT_EQ(m.memory.read_long(at, l), st::ok);
    EXPECT_EQ(l, 0x0000C300u);
    const int calls = hooks.calls;
    EXPECT_GT(calls, 0);
    at = 0x004000;
    std::uint16_t w = 0;
    EXPECT_EQ(m.memory.read_word(at, w), st::ok);  // another page: the hooks are not asked
    EXPECT_EQ(hooks.calls, calls);

    // The table emptied: nothing reaches the hooks any more.
    m.memory.set_port_addresses({});
    at = 0x002000;
    std::uint8_t b = 0;
    EXPECT_EQ(m.memory.write_byte(at, 0x11), st::ok);
    at = 0x002000;
    EXPECT_EQ(m.memory.read_byte(at, b), st::ok);
    EXPECT_EQ(b, 0x11);
    EXPECT_EQ(hooks.calls, calls);
}

}  // namespace
}  // namespace machine
