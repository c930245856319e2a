// The page table of the processor's fast path: at the edges of blocks and pages,
// next to ports, and after the blocks change, every access must answer exactly
// as the full byte loop (read_bytes, write_bytes) answers it. And the store's
// size is a setting of the map.
#include "simulator/machine/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "simulator/machine/machine_state.h"

namespace machine {
namespace {

namespace st = common::status;

// Blocks are created without a type, so planned_machine sets the type afterwards through
// find_block.
struct block_plan {
    std::uint32_t first, size;
    std::uint8_t type;
};

// The ports may stay empty. planned_machine then attaches no hooks, and the accesses meet blocks
// only.
struct layout {
    const char* name;
    std::vector<block_plan> blocks;
    std::vector<std::uint32_t> ports;  // told to the map; the hooks answer only for these
};

// Hooks with a few I/O ports that take and give any value.
class some_ports final : public port_hooks {
public:
    // Searched in order on every access, so it may change after the hooks are attached.
    std::vector<std::uint32_t> at;
    // Answers -1 and leaves value alone for an address not in the list. For a port, the byte is
    // made from its address, so two neighbouring ports never give the same one: 0x3101 gives 0x01
    // ^ 0x5A = 0x5B.
    int port_read_hook(std::uint32_t address, bool, std::uint8_t& value) override {
        if (!has(address)) return -1;
        value = static_cast<std::uint8_t>(address ^ 0x5A);
        return 0;
    }
    // A write to a port is accepted and dropped. Later reads still give the byte made from the
    // address, which keeps two machines with the same ports in step.
    int port_write_hook(std::uint32_t address, std::uint8_t, bool, bool) override { return has(address) ? 0 : -1; }
    void port_written(std::uint32_t) override {}

private:
    bool has(std::uint32_t address) const {
        for (std::uint32_t a : at)
            if (a == address) return true;
        return false;
    }
};

// A machine made after a plan, its store filled with a pattern.
struct planned_machine {
    machine_state m;
    some_ports hooks;
    // Builds the blocks first, then the contents, then the ports. Two machines made from one plan
    // start out identical, which the comparison of their stores at the end relies on.
    explicit planned_machine(const layout& plan) {
        for (const block_plan& b : plan.blocks) {
            EXPECT_EQ(m.memory.create_block("B", b.first, b.size), st::ok);
            m.memory.find_block(b.first)->type = b.type;
        }
        // 7 is odd, so i * 7 takes 256 different low bytes before it repeats. A read from a wrong
        // index less than 256 away therefore gives a different byte.
        for (std::size_t i = 0; i < m.memory.store().size(); ++i) m.memory.store()[i] = static_cast<std::uint8_t>(i * 7);
        // The map needs both calls: one names the port addresses, the other supplies the hooks
        // that answer for them.
        if (!plan.ports.empty()) {
            hooks.at = plan.ports;
            m.memory.set_port_addresses(plan.ports);
            m.memory.attach_ports(&hooks);
        }
    }
};

// The addresses around every block's ends and every page edge the blocks touch.
std::vector<std::uint32_t> edges(const layout& plan) {
    std::vector<std::uint32_t> out;
    for (const block_plan& b : plan.blocks) {
        // For the block at 0x1000 of size 0x180 the centres are 0x1000, 0x1180, 0x1100 and 0x1100.
        // Each gives twelve starts, from 6 below to 5 above, enough for a long to lie before,
        // across and after the edge. Duplicates do no harm, because both machines repeat the same
        // accesses. Around the end of the block at 0xFFFF00 the starts run past 0xFFFFFF.
        for (std::uint32_t centre : {b.first, b.first + b.size, (b.first | 0xFF) + 1, (b.first + b.size) & ~0xFFU})
            for (std::uint32_t a = centre - 6; a != centre + 6; ++a) out.push_back(a);
    }
    return out;
}

// Each layout breaks a whole-page answer in its own way. The first block ends at 0x117F, inside a
// page. In the second, RAM gives way to ROM at 0x2040 within one page. In the third, port 0x3101
// lies in the second page of a RAM block, near enough to the page edge at 0x3100 to be among the
// starts.
const layout layouts[] = {
    {"block ending mid-page", {{0x001000, 0x180, block_ram}}, {}},
    {"two blocks in one page", {{0x002000, 0x40, block_ram}, {0x002040, 0xC0, block_rom}, {0x002100, 0x100, block_ram}}, {}},
    {"port page beside a RAM page", {{0x003000, 0x200, block_ram}}, {0x003101}},
    {"supervisor pages", {{0x004000, 0x100, block_supervisor | block_ram}, {0x004100, 0x100, block_supervisor | block_rom}}, {}},
    {"last page of the space", {{0xFFFF00, 0x100, block_ram}}, {}},
};

// Two equal machines get the same accesses in the same order, one through the sized calls and the
// other through the byte loop. Status, moved address and access record are compared after each
// access, the contents once per layout. An access made on one machine only would let them drift
// apart, so an added step must be made on both.
TEST(page_table, EveryAccessAtTheEdgesAnswersAsTheFullLoop) {
    for (const layout& plan : layouts) {
        planned_machine fast(plan), full(plan);
        for (std::uint32_t sr : {0U, sr_s}) {
            for (bool monitor : {false, true}) {
                // The supervisor pages answer by the S bit and the monitor setting, so both
                // machines must change these together.
                fast.m.registers.slot[reg_sr] = full.m.registers.slot[reg_sr] = sr;
                fast.m.memory.set_monitor_access(monitor);
                full.m.memory.set_monitor_access(monitor);
                // The store is not refilled between passes, so later reads also see what the
                // earlier writes left.
                for (std::uint32_t start : edges(plan)) {
                    for (unsigned size : {1U, 2U, 4U}) {
                        SCOPED_TRACE(::testing::Message() << plan.name << " at " << std::hex << start << " size " << size
                                                          << " S " << (sr != 0) << " monitor " << monitor);
                        std::array<std::uint8_t, 4> bytes{};
                        // The calls take the address by reference and may move it, so each machine
                        // has its own copy and start stays untouched.
                        std::uint32_t a = start, b = start, value = 0;
                        status_code got = st::ok;
                        if (size == 1) {
                            std::uint8_t v = 0;
                            got = fast.m.memory.read_byte(a, v);
                            value = v;
                        } else if (size == 2) {
                            std::uint16_t v = 0;
                            got = fast.m.memory.read_word(a, v);
                            value = v;
                        } else {
                            got = fast.m.memory.read_long(a, value);
                        }
                        const status_code want = full.m.memory.read_bytes(b, bytes.data(), static_cast<std::uint16_t>(size));
                        ASSERT_EQ(got, want);
                        // Compared after refusals too: how far the address has moved when an
                        // access stops midway is part of the answer.
                        ASSERT_EQ(a, b);
                        ASSERT_EQ(fast.m.memory.access().address, full.m.memory.access().address);
                        ASSERT_EQ(fast.m.memory.access().direction, full.m.memory.access().direction);
                        std::uint32_t expected = 0;
                        // The first byte is the highest: 0x12 followed by 0x34 gives 0x1234.
                        for (unsigned k = 0; k < size; ++k) expected = expected << 8 | bytes[k];
                        // After a refusal only the status, address and access record have to
                        // agree, not the value.
                        if (want == st::ok) {
                            ASSERT_EQ(value, expected);
                        }

                        // The processor's fetches through the code window answer as the loop too.
                        if (size != 1) {
                            // Both addresses go back to the start, since the data reads may have
                            // moved them.
                            a = b = start;
                            value = 0;
                            if (size == 2) {
                                std::uint16_t v = 0;
                                got = fast.m.memory.read_program_word(a, v);
                                value = v;
                            } else {
                                got = fast.m.memory.read_program_long(a, value);
                            }
                            // The loop reads again on the other machine, so that both access
                            // records come from the same access. Nothing was written in between,
                            // so the value expected from the first read still holds.
                            ASSERT_EQ(got, full.m.memory.read_bytes(b, bytes.data(), static_cast<std::uint16_t>(size)));
                            ASSERT_EQ(a, b);
                            ASSERT_EQ(fast.m.memory.access().address, full.m.memory.access().address);
                            ASSERT_EQ(fast.m.memory.access().direction, full.m.memory.access().direction);
                            if (got == st::ok) {
                                ASSERT_EQ(value, expected);
                            }
                        }

                        // Mixing in the address makes neighbouring starts write different values,
                        // so a write that lands in the wrong place shows. At start 0x1000 the
                        // value is 0xA1B2D3D4.
                        const std::uint32_t written = 0xA1B2C3D4U ^ start;
                        // Splits off the low size bytes, highest first, to match the narrowing
                        // casts below. For 0xA1B2D3D4 and size 2 that is 0xD3, then 0xD4.
                        for (unsigned k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(written >> (8 * (size - 1 - k)));
                        a = b = start;
                        got = size == 1   ? fast.m.memory.write_byte(a, static_cast<std::uint8_t>(written))
                              : size == 2 ? fast.m.memory.write_word(a, static_cast<std::uint16_t>(written))
                                          : fast.m.memory.write_long(a, written);
                        // A write that fails partway may already have stored some bytes. The
                        // status does not tell how many, but the comparison of the stores does.
                        ASSERT_EQ(got, full.m.memory.write_bytes(b, bytes.data(), static_cast<std::uint16_t>(size)));
                        ASSERT_EQ(a, b);
                        ASSERT_EQ(fast.m.memory.access().address, full.m.memory.access().address);
                        ASSERT_EQ(fast.m.memory.access().direction, full.m.memory.access().direction);
                    }
                }
            }
        }
        // Catches what the statuses cannot: a write that answered correctly but put its bytes
        // elsewhere, or left a different part behind.
        ASSERT_TRUE(std::equal(fast.m.memory.store().begin(), fast.m.memory.store().end(), full.m.memory.store().begin()))
            << plan.name;
    }
}

// The table is built from the blocks as they are at the first access after a
// change: a type set through find_block or blocks(), a block grown, moved or removed.
TEST(page_table, FollowsChangesOfTheBlocks) {
    machine_state m;
    // User mode, so that giving the block a supervisor type is enough to have an access refused.
    m.registers.slot[reg_sr] = 0;
    ASSERT_EQ(m.memory.create_block("CODE", 0x1000, 0x400), st::ok);
    m.memory.find_block(0x1000)->type = block_rom;
    std::uint32_t a = 0x1100;
    // This first access meets the block as ROM. The same write has to succeed once the type
    // changes, so an answer kept from here would fail the next check.
    EXPECT_EQ(m.memory.write_word(a, 0x1234), st::write_to_rom);
    m.memory.find_block(0x1000)->type = block_ram;
    a = 0x1100;
    EXPECT_EQ(m.memory.write_word(a, 0x1234), st::ok);
    // CODE is the only block, so it is entry 0. The type is changed here without a call that names
    // the block.
    m.memory.blocks()[0].type = block_supervisor | block_ram;
    a = 0x1100;
    std::uint16_t word = 0;
    EXPECT_EQ(m.memory.read_word(a, word), st::supervisor_memory);
    m.memory.find_block_by_name("CODE")->type = block_ram;
    a = 0x1100;
    EXPECT_EQ(m.memory.read_word(a, word), st::ok);
    // Changing the type leaves the contents alone, so the word written while the block was RAM is
    // still there.
    EXPECT_EQ(word, 0x1234);
    // The block loses its first 0x100 bytes: 001100 now holds what 001200 held.
    ASSERT_EQ(m.memory.remove_bytes(0x1000, 0x100), st::ok);
    // The block now covers 0x1000 to 0x12FF, so 0x1200 is still inside it.
    a = 0x1200;
    EXPECT_EQ(m.memory.read_word(a, word), st::ok);
    a = 0x1100;
    std::uint16_t moved = 0;
    // Marks offset 0x100 of the block. After the move to 0x8000 the same word must appear at
    // 0x8100, and 0x1100 must be unmapped.
    ASSERT_EQ(m.memory.write_word(a, 0xBEEF), st::ok);
    ASSERT_EQ(m.memory.relocate_block(*m.memory.find_block(0x1000), 0x8000), st::ok);
    a = 0x1100;
    EXPECT_EQ(m.memory.read_word(a, moved), st::no_such_position);
    a = 0x8100;
    EXPECT_EQ(m.memory.read_word(a, moved), st::ok);
    EXPECT_EQ(moved, 0xBEEF);
    // Ports attached after the table was built reach their hooks.
    some_ports hooks;
    // The port is the low byte of the word at 0x8100. The high byte 0xBE still comes from RAM and
    // the port gives 0x5B, so the word reads 0xBE5B.
    hooks.at = {0x8101};
    m.memory.set_port_addresses(hooks.at);
    m.memory.attach_ports(&hooks);
    a = 0x8100;
    EXPECT_EQ(m.memory.read_word(a, moved), st::ok);
    EXPECT_EQ(moved, 0xBE00 | ((0x8101 ^ 0x5A) & 0xFF));
}

// The code window of the processor's fetches follows the blocks as the table does:
// it opens on a fetch, and a change of the blocks or the ports closes it.
TEST(page_table, ProgramFetchesFollowChangesOfTheBlocks) {
    machine_state m;
    m.registers.slot[reg_sr] = 0;
    ASSERT_EQ(m.memory.create_block("CODE", 0x1000, 0x400), st::ok);
    m.memory.find_block(0x1000)->type = block_ram;
    std::uint32_t a = 0x1100;
    ASSERT_EQ(m.memory.write_word(a, 0x1234), st::ok);
    std::uint16_t word = 0;
    a = 0x1100;
    // The first fetch comes after the write, and the checks below reuse the same address, so a
    // window left open over a change would answer wrongly.
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    EXPECT_EQ(word, 0x1234);
    // A write by the program is what the next fetch sees.
    a = 0x1100;
    ASSERT_EQ(m.memory.write_word(a, 0x4E71), st::ok);
    a = 0x1100;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    EXPECT_EQ(word, 0x4E71);
    m.memory.blocks()[0].type = block_supervisor | block_ram;
    a = 0x1100;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::supervisor_memory);
    EXPECT_EQ(m.memory.access().address, 0x1100u);
    // Only the mode changes here, not the blocks: the same supervisor block that refused the fetch
    // must now allow it.
    m.registers.slot[reg_sr] = sr_s;
    a = 0x1100;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    m.memory.find_block_by_name("CODE")->type = block_ram;
    m.registers.slot[reg_sr] = 0;
    a = 0x1100;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    ASSERT_EQ(m.memory.remove_bytes(0x1000, 0x100), st::ok);
    a = 0x1100;
    std::uint32_t value = 0;
    EXPECT_EQ(m.memory.read_program_long(a, value), st::ok);
    // The 0x4E71 at 0x1100 moved down to 0x1000 with the removal. A stale window would still show
    // it here, while the right answer is the zeros that were at 0x1200.
    EXPECT_EQ(value, 0x00000000u);
    // The block ends at 0x12FF, so the first two bytes of this long exist and the third does not.
    // The access record must name 0x1300, the byte that failed, and not the start of the long.
    a = 0x12FE;
    EXPECT_EQ(m.memory.read_program_long(a, value), st::no_such_position);
    EXPECT_EQ(m.memory.access().address, 0x1300u);
    a = 0x1000;
    ASSERT_EQ(m.memory.write_word(a, 0x4E71), st::ok);
    ASSERT_EQ(m.memory.relocate_block(*m.memory.find_block(0x1000), 0x8000), st::ok);
    a = 0x1000;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::no_such_position);
    a = 0x8000;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    EXPECT_EQ(word, 0x4E71);
    // A port in the window's page reaches its hook.
    some_ports hooks;
    // Only the low byte of the instruction word is a port: 0x4E from RAM and 0x5B from the hook
    // give 0x4E5B.
    hooks.at = {0x8001};
    m.memory.set_port_addresses(hooks.at);
    m.memory.attach_ports(&hooks);
    a = 0x8000;
    EXPECT_EQ(m.memory.read_program_word(a, word), st::ok);
    EXPECT_EQ(word, 0x4E00 | ((0x8001 ^ 0x5A) & 0xFF));
}

TEST(page_table, StoreSizeIsASettingOfTheMachine) {
    struct store_case {
        std::uint32_t store_size;
    };
    // The larger stores pass 64 KB, so indexes into them need more than 16 bits.
    for (const store_case c : {store_case{default_store_size}, store_case{0x100000}, store_case{0x180000}}) {
        machine_state m(machine_settings{.store_size = c.store_size});
        EXPECT_EQ(m.memory.store_size(), c.store_size);
        EXPECT_EQ(m.memory.store().size(), c.store_size);
        // Leaves exactly 0x100 bytes free. A block of 0x101 is then one byte too many, while 0x100
        // still fits, which also shows that the refused block took no space.
        ASSERT_EQ(m.memory.create_block("LOW", 0x000000, c.store_size - 0x100), st::ok);
        EXPECT_EQ(m.memory.create_block("FULL", 0xF00000, 0x101), st::store_limit);
        ASSERT_EQ(m.memory.create_block("LAST", 0xF00000, 0x100), st::ok);
        EXPECT_EQ(m.memory.next_free_index(), c.store_size);
        m.memory.blocks()[0].type = block_ram;
        m.memory.blocks()[1].type = block_ram;
        // The last long of the store, reached by the fast path and the full loop alike.
        std::uint32_t a = 0xF000FC;
        EXPECT_EQ(m.memory.write_long(a, 0x01020304), st::ok);
        // The long covers 0xF000FC to 0xF000FF, highest byte first, so its lowest byte 0x04 is the
        // last byte of the store.
        EXPECT_EQ(m.memory.store()[c.store_size - 1], 0x04);
        std::uint32_t index = 0;
        std::uint8_t byte = 0;
        EXPECT_EQ(m.memory.read_byte_direct(0xF000FF, byte, index), st::ok);
        EXPECT_EQ(index, c.store_size - 1);
        std::uint32_t found = 0;
        EXPECT_EQ(m.memory.search_memory("01020304", search_hex, 0, found), st::ok);
        // The search answers with an index into the store, not an address: the bytes lie at
        // 0xF000FC but are found 4 before the store's end.
        EXPECT_EQ(found, c.store_size - 4);
    }
    // Two machines with different stores in one process.
    machine_state small, board(machine_settings{.store_size = 0x100000});
    // The same block is too big for the default store and fits in the other, so the limit belongs
    // to each machine and is not shared.
    EXPECT_EQ(small.memory.create_block("BIG", 0, 0x10000), st::store_limit);
    EXPECT_EQ(board.memory.create_block("BIG", 0, 0x10000), st::ok);
}

}  // namespace
}  // namespace machine
