/*
 * Checks the simulated memory: address arithmetic, the block list, the access rules, port hooks
 * and the tools that fill, grow, copy, move, erase and search. Blocks are kept in address order,
 * while their bytes lie in one shared store in the order the blocks were made, so many tests check
 * addresses and store indexes separately. Most tests build a small map from rows, set bytes
 * directly, run one operation and compare status, addresses and bytes. Accesses remember blocks
 * between calls, so several tests warm that cache first and then change the mode or the blocks. A
 * random test at the end runs the block operations against each other and checks the invariants
 * after every step.
 */
#include "simulator/machine/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace machine {
namespace {

namespace st = common::status;

// The size is in bytes, so the last address is first + size - 1.
struct block_row {
    const char* name;
    std::uint32_t first;
    std::uint32_t size;
    std::uint8_t type;
};

// A register file and a memory map made of the rows, in the order given.
struct machine_memory {
    // Must stay above memory, which is built from it and follows later changes of the S bit.
    register_file registers;
    memory_map memory{registers};

    // The type is set after the create by looking the name up, so names must differ within one
    // map. An empty list gives an empty map.
    explicit machine_memory(std::initializer_list<block_row> rows) {
        for (const block_row& row : rows) {
            EXPECT_EQ(memory.create_block(row.name, row.first, row.size), st::ok) << row.name;
            memory.find_block_by_name(row.name)->type = row.type;
        }
    }
    // Replaces the whole status register, so the other bits go to zero.
    void supervisor(bool on) { registers.slot[reg_sr] = on ? sr_s : 0; }
    // Reads around the access rules: S_RAM can be inspected in user mode and no port is asked. An
    // unmapped address fails the test and yields 0.
    std::uint8_t byte_at(std::uint32_t address) const {
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        EXPECT_EQ(memory.read_byte_direct(address, byte, index), st::ok) << std::hex << address;
        return byte;
    }
    // Writes past the access rules, ROM included, at rising addresses. A failed ASSERT ends only
    // this helper, not the test that called it.
    void poke(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) ASSERT_EQ(memory.write_byte_direct(address++, b), st::ok);
    }
    // Names in address order, each followed by a space, which is why the expected strings end in
    // one.
    std::string names() const {
        std::string all;
        for (const memory_block& b : memory.blocks()) all += std::string(b.name_view()) + " ";
        return all;
    }
};

constexpr std::uint8_t rom = block_rom;
constexpr std::uint8_t ram = block_ram;
constexpr std::uint8_t s_rom = block_supervisor | block_rom;
constexpr std::uint8_t s_ram = block_supervisor | block_ram;

// ------------------------------------------------------------------ address arithmetic

TEST(AddressArithmetic, StaysInsideTheSpace) {
    std::uint32_t a = 0xFFFFF0;
    // 0xFFFFF0 + 0x0F is exactly the last address; one more is refused below and leaves the value
    // as it was.
    EXPECT_EQ(add_within_space(a, 0x0F), st::ok);
    EXPECT_EQ(a, 0xFFFFFFu);
    EXPECT_EQ(add_within_space(a, 1), st::end_address_overflow);
    EXPECT_EQ(a, 0xFFFFFFu);
    subtract_floor_zero(a, 0xFFFFFE);
    EXPECT_EQ(a, 1u);
    // 1 - 5 would wrap, so the result stops at 0.
    subtract_floor_zero(a, 5);
    EXPECT_EQ(a, 0u);
    // 0xFFFF is the largest distance returned. A distance of 0x10000 gives -1, and so does a
    // second address above the first.
    EXPECT_EQ(distance(0x1FFFF, 0x10000), 0xFFFF);
    EXPECT_EQ(distance(0x20000, 0x10000), -1);
    EXPECT_EQ(distance(0x10, 0x20), -1);
    EXPECT_EQ(block_type_name(rom), "ROM");
    EXPECT_EQ(block_type_name(s_ram), "S_RAM");
    // ROM and RAM bits set together have no name, so the text is empty.
    EXPECT_EQ(block_type_name(0x83), "");
}

// ------------------------------------------------------------------ blocks

TEST(Blocks, CreateFollowsTheStoreAndAddressRules) {
    // Each row builds on the ones before it, so next_free is a running total. A create refused for
    // overlap has already taken its store bytes: TOUCH moves the index from 0x1400 to 0x1410 and
    // UNDER to 0x1421. Refusals for the end address or the store limit leave it alone. Size 0 is
    // reported as an address overflow. REST then fills the store to its last byte.
    struct create_case {
        const char* name;
        std::uint32_t first;
        std::uint32_t size;
        status_code status;
        std::uint16_t next_free;  // afterwards
    };
    // One map, built row after row.
    constexpr std::array<create_case, 8> cases{{
        {.name = "A",    .first = 0x010000, .size = 0x1000,  .status = st::ok,                   .next_free = 0x1000},
        {.name = "B",    .first = 0x000000, .size = 0x400,   .status = st::ok,                   .next_free = 0x1400},
        {.name = "TOUCH",.first = 0x010FFF, .size = 0x10,    .status = st::block_overlaps,       .next_free = 0x1410},
        {.name = "UNDER",.first = 0x00FFF0, .size = 0x11,    .status = st::block_overlaps,       .next_free = 0x1421},
        {.name = "HIGH", .first = 0xFFFFF0, .size = 0x11,    .status = st::end_address_overflow, .next_free = 0x1421},
        {.name = "EMPTY",.first = 0x050000, .size = 0,       .status = st::end_address_overflow, .next_free = 0x1421},
        {.name = "REST", .first = 0x020000, .size = 32500 - 0x1421, .status = st::ok,            .next_free = 32500},
        {.name = "MORE", .first = 0x040000, .size = 1,       .status = st::store_limit,          .next_free = 32500},
    }};
    machine_memory m{};
    for (const create_case& c : cases) {
        EXPECT_EQ(m.memory.create_block(c.name, c.first, c.size), c.status) << c.name;
        EXPECT_EQ(m.memory.next_free_index(), c.next_free) << c.name;
    }
    // Sorted by address, although A was created before B.
    EXPECT_EQ(m.names(), "B A REST ");
    // REST starts behind the bytes that the two refused blocks had taken, not right behind B.
    EXPECT_EQ(m.memory.find_block(0x20000)->first_index, 0x1421);
}

TEST(Blocks, TopOfTheSpaceAndNameLength) {
    machine_memory m{};
    // 0xFFFFF0 + 0x10 - 1 is 0xFFFFFF, so the block ends on the very last address and is still
    // accepted.
    EXPECT_EQ(m.memory.create_block("LASTBYTES_LONGNAME", 0xFFFFF0, 0x10), st::ok);
    EXPECT_EQ(m.memory.blocks()[0].name_view(), "LASTBYTES_");  // ten characters kept
    EXPECT_EQ(m.memory.blocks()[0].last_address, 0xFFFFFFu);
    memory_block& block = m.memory.blocks()[0];
    block.name.fill('X');  // a name without its NUL is still read inside the field
    // The field holds eleven characters, ten for the name and one for the NUL; with no NUL in it
    // the view stops at the end of the field.
    EXPECT_EQ(block.name_view(), "XXXXXXXXXXX");
    block.set_name("SHORT");
    EXPECT_EQ(block.name_view(), "SHORT");
    EXPECT_EQ(m.memory.find_block_by_name("SHORT"), &block);
}

TEST(Blocks, LookupsAndNeighbours) {
    // In the store LOW holds indexes 0 to FF, MID 100 to 1FF and HIGH 200 to 20F.
    machine_memory m{{"LOW", 0x1000, 0x100, ram}, {"MID", 0x1100, 0x100, ram}, {"HIGH", 0x8000, 0x10, rom}};
    EXPECT_EQ(m.memory.find_block(0x0FFF), nullptr);
    EXPECT_EQ(m.memory.find_block(0x10FF)->name_view(), "LOW");
    EXPECT_EQ(m.memory.find_block(0x1100)->name_view(), "MID");
    EXPECT_EQ(m.memory.find_block(0x0), nullptr);  // the list head is never found

    memory_block* before = nullptr;
    memory_block* after = nullptr;
    // An address inside a block has no neighbours to report, so the answer is a status of its own.
    EXPECT_EQ(m.memory.find_neighbours(0x1150, before, after), st::address_in_block);
    EXPECT_EQ(m.memory.find_neighbours(0x4000, before, after), st::ok);
    EXPECT_EQ(before->name_view(), "MID");
    EXPECT_EQ(after->name_view(), "HIGH");
    EXPECT_EQ(m.memory.find_neighbours(0x10, before, after), st::ok);
    // Below the first block there is none before, and above the last none after; the missing side
    // is set to null.
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after->name_view(), "LOW");
    EXPECT_EQ(m.memory.find_neighbours(0x9000, before, after), st::ok);
    EXPECT_EQ(after, nullptr);

    EXPECT_EQ(m.memory.find_block_by_name("mid"), nullptr);  // names are case-sensitive
    // LOW ends at 0x10FF and MID starts at 0x1100. MID is followed by a gap, and HIGH has no block
    // after it.
    EXPECT_TRUE(m.memory.block_follows_on(*m.memory.find_block_by_name("LOW")));
    EXPECT_FALSE(m.memory.block_follows_on(*m.memory.find_block_by_name("MID")));
    EXPECT_FALSE(m.memory.block_follows_on(*m.memory.find_block_by_name("HIGH")));
    // Returns 0 when every address is mapped, even across two adjoining blocks, and -1 as soon as
    // one end lies outside.
    EXPECT_EQ(m.memory.range_is_mapped(0x1000, 0x11FF), 0);
    EXPECT_EQ(m.memory.range_is_mapped(0x1000, 0x1200), -1);
    EXPECT_EQ(m.memory.range_is_mapped(0x0FFF, 0x1000), -1);

    std::uint32_t address = 0;
    // 0x150 lies 0x50 past MID's first index 0x100, which gives 0x1100 + 0x50.
    EXPECT_EQ(m.memory.address_of_index(0x150, address), st::ok);  // MID holds indexes 100..1FF
    EXPECT_EQ(address, 0x1150u);
    // 0x210 is the next free index, one past HIGH's last byte. No block owns it, and the status
    // for that is wrong_search_mode.
    EXPECT_EQ(m.memory.address_of_index(0x210, address), st::wrong_search_mode);
    EXPECT_EQ(m.memory.find_block_by_index(0x205)->name_view(), "HIGH");
}

TEST(Blocks, AFailedCreateLeavesTheCachedBlocksSound) {
    // A refused block may still have made room for its record: the blocks the
    // accesses remember must not be the ones that were moved away.
    struct refusal_case {
        const char* what;
        std::uint32_t first;
        std::uint32_t size;
        status_code status;
    };
    // The first row asks for the whole store while other blocks already use part of it; the second
    // starts inside B0, which covers 0x1000 to 0x100F.
    constexpr std::array<refusal_case, 2> cases{{
        {"store full", 0x8000, store_size, st::store_limit},
        {"overlap",    0x1008, 0x10,       st::block_overlaps},
    }};
    for (const refusal_case& c : cases) {
        for (std::uint32_t blocks = 1; blocks <= 8; ++blocks) {  // every vector capacity in turn
            machine_memory m{};
            for (std::uint32_t k = 0; k < blocks; ++k)
                ASSERT_EQ(m.memory.create_block("B" + std::to_string(k), 0x1000 + 0x100 * k, 0x10), st::ok);
            m.poke(0x1000, {0x12, 0x34});
            std::uint32_t address = 0x1000;
            std::uint16_t word = 0;
            // This read and the write below make the map remember B0 for both directions before
            // the create is refused.
            ASSERT_EQ(m.memory.read_word(address, word), st::ok);
            address = 0x1002;
            ASSERT_EQ(m.memory.write_word(address, 0x5678), st::ok);

            EXPECT_EQ(m.memory.create_block("NEW", c.first, c.size), c.status) << c.what;
            address = 0x1000;
            EXPECT_EQ(m.memory.read_word(address, word), st::ok) << c.what;
            EXPECT_EQ(word, 0x1234) << c.what;
            address = 0x1002;
            EXPECT_EQ(m.memory.write_word(address, 0x9ABC), st::ok) << c.what;
            // The low byte of 0x9ABC is found through a fresh lookup, which proves that the write
            // reached the store of the real record.
            EXPECT_EQ(m.byte_at(0x1003), 0xBC) << c.what;
        }
    }
}

// Unlinking drops only the record. Even with no block left the next free index stays at 0x20,
// unlike remove_bytes, which gives the bytes back.
TEST(Blocks, UnlinkKeepsTheStoreBytes) {
    machine_memory m{{"ONE", 0x1000, 0x10, ram}, {"TWO", 0x2000, 0x10, ram}};
    EXPECT_EQ(m.memory.unlink_block("NONE"), st::block_to_delete_missing);
    EXPECT_EQ(m.memory.unlink_block("ONE"), st::ok);
    EXPECT_EQ(m.memory.unlink_block("TWO"), st::ok);
    EXPECT_FALSE(m.memory.has_blocks());
    EXPECT_EQ(m.memory.next_free_index(), 0x20);
}

TEST(Blocks, RelocateKeepsBytesAndOrder) {
    machine_memory m{{"A", 0x1000, 0x10, ram}, {"B", 0x2000, 0x10, ram}};
    m.poke(0x1000, {0x11, 0x22});
    memory_block* a = m.memory.find_block_by_name("A");
    // The new last address would be 0x1FF1 + 0x0F = 0x2000, the first byte of B.
    EXPECT_EQ(m.memory.relocate_block(*a, 0x1FF1), st::block_overlaps);
    // 0xFFFFF8 + 0x0F passes the top of the space.
    EXPECT_EQ(m.memory.relocate_block(*a, 0xFFFFF8), st::end_address_overflow);
    EXPECT_EQ(m.memory.relocate_block(*a, 0x1008), st::ok);  // over its own old range
    // Records are kept in address order, so a relocation can shift them between places in the
    // list. The block is looked up again instead of relying on an earlier pointer.
    EXPECT_EQ(m.memory.relocate_block(*m.memory.find_block_by_name("A"), 0x3000), st::ok);
    EXPECT_EQ(m.names(), "B A ");
    // The bytes travel with the block: 0x22 was at offset 1 and is still there.
    EXPECT_EQ(m.byte_at(0x3001), 0x22);
}

// ------------------------------------------------------------------ access rules

enum class op { read, write };

struct access_case {
    const char* what;
    op kind;
    bool supervisor;
    bool monitor;
    std::uint32_t address;
    std::uint16_t count;
    status_code status;
    // On success this is the start plus the count; on failure it is the address of the byte that
    // was refused.
    std::uint32_t address_after;  // both the caller's address and the access address
};

// The rows also pin the order of the checks. A read tests for an odd address before it looks for a
// block, a write the other way round, hence the two statuses at 0x0FFF1. A write to S_ROM in user
// mode reports the ROM, not the privilege. A count of 0 skips the alignment check but still needs
// a mapped address. An address above the space is refused rather than wrapped to 0x2000.
TEST(Access, RulesAndStatuses) {
    // ROM 1000-10FF, RAM 2000-20FF, S_RAM 3000-30FF, S_ROM 4000-40FF.
    constexpr std::array<access_case, 22> cases{{
        {"word read, odd, unmapped",   op::read,  false, false, 0x0FFF1, 2, st::odd_address,       0x0FFF1},
        {"word write, odd, unmapped",  op::write, false, false, 0x0FFF1, 2, st::no_such_position,  0x0FFF1},
        {"word read, odd, mapped",     op::read,  false, false, 0x02001, 2, st::odd_address,       0x02001},
        {"word write, odd, mapped",    op::write, false, false, 0x02001, 2, st::odd_address,       0x02001},
        {"byte read, odd",             op::read,  false, false, 0x02001, 1, st::ok,                0x02002},
        {"byte write, odd",            op::write, false, false, 0x02001, 1, st::ok,                0x02002},
        {"zero count, mapped",         op::read,  false, false, 0x02001, 0, st::ok,                0x02001},
        {"zero count, unmapped",       op::write, false, false, 0x05000, 0, st::no_such_position,  0x05000},
        {"above the space",            op::read,  true,  false, 0x1002000, 2, st::no_such_position, 0x1002000},
        {"rom read",                   op::read,  false, false, 0x01000, 4, st::ok,                0x01004},
        {"rom write",                  op::write, false, false, 0x01000, 2, st::write_to_rom,      0x01000},
        {"rom write, supervisor",      op::write, true,  false, 0x01000, 2, st::write_to_rom,      0x01000},
        {"rom write, monitor",         op::write, false, true,  0x01000, 2, st::ok,                0x01002},
        {"s_ram read, user",           op::read,  false, false, 0x03000, 2, st::supervisor_memory, 0x03000},
        {"s_ram write, user",          op::write, false, false, 0x03000, 2, st::supervisor_memory, 0x03000},
        {"s_ram read, supervisor",     op::read,  true,  false, 0x03000, 2, st::ok,                0x03002},
        {"s_ram write, supervisor",    op::write, true,  false, 0x03000, 2, st::ok,                0x03002},
        {"s_ram read, user, monitor",  op::read,  false, true,  0x03000, 4, st::ok,                0x03004},
        {"s_rom write, supervisor",    op::write, true,  false, 0x04000, 1, st::write_to_rom,      0x04000},
        {"s_rom write, user",          op::write, false, false, 0x04000, 1, st::write_to_rom,      0x04000},
        {"read runs off the end",      op::read,  false, false, 0x020FE, 4, st::no_such_position,  0x02100},
        {"write runs off the end",     op::write, false, false, 0x020FE, 4, st::no_such_position,  0x02100},
    }};
    for (const access_case& c : cases) {
        // Built anew for each row, so bytes, cached blocks and flags from one row cannot influence
        // the next.
        machine_memory m{{"ROM", 0x1000, 0x100, rom}, {"RAM", 0x2000, 0x100, ram},
                         {"SRAM", 0x3000, 0x100, s_ram}, {"SROM", 0x4000, 0x100, s_rom}};
        m.supervisor(c.supervisor);
        m.memory.set_monitor_access(c.monitor);
        std::uint32_t address = c.address;
        status_code status = 0;
        if (c.kind == op::read) {
            hex_text text;
            status = m.memory.read_memory(address, text, c.count);
            // Also holds for failed reads: the one at 0x20FE gets two bytes, leaves four digits
            // and stops at 0x2100.
            EXPECT_EQ(text.length, 2 * (address - c.address)) << c.what;
            // The access state records the direction, nonzero for a read and 0 for a write,
            // whether or not the access succeeds.
            EXPECT_NE(m.memory.access().direction, 0) << c.what;
        } else {
            // Two digits per byte; a count of 0 gives an empty text.
            status = m.memory.write_memory(address, std::string(2u * c.count, 'A'), c.count);
            EXPECT_EQ(m.memory.access().direction, 0) << c.what;
        }
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(address, c.address_after) << c.what;
        EXPECT_EQ(m.memory.access().address, c.address_after) << c.what;
    }
}

TEST(Access, RefusedWritesStoreNothingButEarlierBytesStay) {
    machine_memory m{{"RAM", 0x1000, 0x10, ram}, {"ROM", 0x1010, 0x10, rom}};
    std::uint32_t address = 0x100E;
    // 0x100E and 0x100F are the last two RAM bytes; the third byte falls on the ROM at 0x1010. The
    // write goes byte by byte and is not undone when a later byte is refused.
    EXPECT_EQ(m.memory.write_memory(address, "11223344", 4), st::write_to_rom);
    EXPECT_EQ(address, 0x1010u);
    EXPECT_EQ(m.byte_at(0x100E), 0x11);
    EXPECT_EQ(m.byte_at(0x100F), 0x22);
    EXPECT_EQ(m.byte_at(0x1010), 0x00);
}

TEST(Access, LongReadAcrossBlocks) {
    machine_memory m{{"A", 0x1000, 0x10, ram}, {"B", 0x1010, 0x10, ram}, {"C", 0x1030, 0x10, ram}};
    m.poke(0x100E, {0x12, 0x34});
    m.poke(0x1010, {0x56, 0x78});
    m.poke(0x101E, {0x9A, 0xBC});
    hex_text text;
    std::uint32_t address = 0x100E;
    EXPECT_EQ(m.memory.read_memory(address, text, 4), st::ok);  // B follows on from A
    EXPECT_EQ(text.view(), "12345678");
    EXPECT_EQ(address, 0x1012u);

    address = 0x101E;  // B is followed by a gap
    // B ends at 0x101F and nothing is mapped at 0x1020, so two bytes are read and kept in the
    // text, and both addresses stop at the gap.
    EXPECT_EQ(m.memory.read_memory(address, text, 4), st::no_such_position);
    EXPECT_EQ(text.view(), "9ABC");
    EXPECT_EQ(address, 0x1020u);
    EXPECT_EQ(m.memory.access().address, 0x1020u);

    std::uint32_t value = 0;
    address = 0x100E;
    // The numeric road must join the bytes of A and B just as the text road did, high byte first.
    EXPECT_EQ(m.memory.read_long(address, value), st::ok);
    EXPECT_EQ(value, 0x12345678u);
}

// Text shorter than two digits per byte is filled with zeros on the left: "ab" for two bytes
// stores 00 AB, and an empty text stores zeros. Five digits for two bytes are refused before
// anything is stored.
TEST(Access, HexTextIsPaddedAndAnyCase) {
    struct text_case {
        const char* text;
        std::uint16_t count;
        status_code status;
        std::array<std::uint8_t, 4> stored;
    };
    constexpr std::array<text_case, 6> cases{{
        {.text = "ab",        .count = 2, .status = st::ok,              .stored = {0x00, 0xAB, 0xEE, 0xEE}},
        {.text = "1",         .count = 1, .status = st::ok,              .stored = {0x01, 0xEE, 0xEE, 0xEE}},
        {.text = "c0FfEe",    .count = 4, .status = st::ok,              .stored = {0x00, 0xC0, 0xFF, 0xEE}},
        {.text = "",          .count = 2, .status = st::ok,              .stored = {0x00, 0x00, 0xEE, 0xEE}},
        {.text = "12345",     .count = 2, .status = st::buffer_too_long, .stored = {0xEE, 0xEE, 0xEE, 0xEE}},
        {.text = "123456789", .count = 4, .status = st::buffer_too_long, .stored = {0xEE, 0xEE, 0xEE, 0xEE}},
    }};
    for (const text_case& c : cases) {
        machine_memory m{{"RAM", 0x1000, 0x10, ram}};
        // Filled with 0xEE so that a byte left alone can be told from one written as zero.
        m.poke(0x1000, {0xEE, 0xEE, 0xEE, 0xEE});
        std::uint32_t address = 0x1000;
        EXPECT_EQ(m.memory.write_memory(address, c.text, c.count), c.status) << c.text;
        for (std::uint32_t k = 0; k < 4; ++k) EXPECT_EQ(m.byte_at(0x1000 + k), c.stored[k]) << c.text << " " << k;
        hex_text text;
        address = 0x1000;
        EXPECT_EQ(m.memory.read_memory(address, text, 2), st::ok);
        EXPECT_EQ(text.view(), std::string(text.view()).c_str());  // upper case, NUL-terminated
    }
    // The block and alignment checks come before the length check.
    machine_memory m{{"RAM", 0x1000, 0x10, ram}};
    std::uint32_t address = 0x3000;
    // The text is too long here as well, so the status shows which check comes first.
    EXPECT_EQ(m.memory.write_memory(address, "123456", 2), st::no_such_position);
    address = 0x1001;
    EXPECT_EQ(m.memory.write_memory(address, "123456", 2), st::odd_address);
}

TEST(Access, NumericHelpersFollowTheSameRules) {
    // Each access twice: once cold, once after a read in another block has
    // filled the cache, so a cached block never lets a rule slip.
    struct numeric_case {
        const char* what;
        bool supervisor;
        std::uint32_t address;
        status_code word_status;
        status_code long_status;
    };
    constexpr std::array<numeric_case, 6> cases{{
        {"ram",                 false, 0x2000, st::ok,                st::ok},
        {"ram, odd",            false, 0x2001, st::odd_address,       st::odd_address},
        {"ram, last word",      false, 0x20FE, st::ok,                st::no_such_position},
        {"s_ram, user",         false, 0x3000, st::supervisor_memory, st::supervisor_memory},
        {"s_ram, supervisor",   true,  0x3000, st::ok,                st::ok},
        {"gap",                 true,  0x5000, st::no_such_position,  st::no_such_position},
    }};
    for (const numeric_case& c : cases) {
        // 0 means a cold cache. The other two are the start of a block that is read first, either
        // the one under test or another.
        for (std::uint32_t warm : {0u, 0x2000u, 0x3000u}) {
            machine_memory m{{"RAM", 0x2000, 0x100, ram}, {"SRAM", 0x3000, 0x100, s_ram}};
            m.poke(0x2000, {0xCA, 0xFE, 0xBA, 0xBE});
            m.poke(0x3000, {0xCA, 0xFE, 0xBA, 0xBE});
            m.poke(0x20FE, {0x44, 0x55});
            // Supervisor mode for the warming read, which would otherwise be refused in S_RAM. The
            // row's own mode is set only afterwards, so a block cached with the S bit on must
            // still be refused with it off.
            m.supervisor(true);
            std::uint32_t address = warm;
            std::uint8_t byte = 0;
            if (warm != 0) {
                ASSERT_EQ(m.memory.read_byte(address, byte), st::ok);
            }
            m.supervisor(c.supervisor);

            std::uint32_t word_at = c.address;
            std::uint16_t word = 0;
            // At 0x20FE a word just fits, but a long needs 0x2100 as well and fails there.
            EXPECT_EQ(m.memory.read_word(word_at, word), c.word_status) << c.what << warm;
            std::uint32_t long_at = c.address;
            std::uint32_t value = 0;
            EXPECT_EQ(m.memory.read_long(long_at, value), c.long_status) << c.what << warm;

            std::uint32_t text_at = c.address;
            hex_text text;
            EXPECT_EQ(m.memory.read_memory(text_at, text, 4), c.long_status) << c.what << warm;
            // Numeric and text reads must stop at the same address, also after a partial read:
            // both end at 0x2100 when started at 0x20FE.
            EXPECT_EQ(long_at, text_at) << c.what << warm;
            if (c.long_status == st::ok) {
                EXPECT_EQ(text.view(), "CAFEBABE");
                EXPECT_EQ(value, 0xCAFEBABEu);
                EXPECT_EQ(m.memory.access().address, c.address + 4);
            }
            if (c.word_status == st::ok) {
                EXPECT_EQ(word, c.address == 0x20FE ? 0x4455 : 0xCAFE);
            }

            // The write is expected to give the same status and end address as the read, which
            // holds for these rows because none of them is ROM or both odd and unmapped.
            std::uint32_t write_at = c.address;
            EXPECT_EQ(m.memory.write_long(write_at, 0x01020304), c.long_status) << c.what << warm;
            EXPECT_EQ(write_at, text_at) << c.what << warm;
        }
    }
}

TEST(Access, ACachedWriteBlockNeverSkipsARule) {
    machine_memory m{{"RAM", 0x2000, 0x100, ram}, {"SRAM", 0x3000, 0x100, s_ram}, {"ROM", 0x4000, 0x100, rom}};
    m.supervisor(true);
    std::uint32_t address = 0x3000;
    // Remembers S_RAM as the last written block and moves the address on to 0x3002, where the
    // refused write below must stay.
    ASSERT_EQ(m.memory.write_word(address, 0x1111), st::ok);
    m.supervisor(false);  // same block as the previous write, now in user mode
    EXPECT_EQ(m.memory.write_word(address, 0x2222), st::supervisor_memory);
    EXPECT_EQ(m.memory.access().address, 0x3002u);
    EXPECT_EQ(m.memory.access().direction, 0);
    address = 0x2000;
    ASSERT_EQ(m.memory.write_long(address, 0x01020304), st::ok);
    // Goes on from 0x2004, where the long ended, so it lands in the block that the long left in
    // the cache.
    EXPECT_EQ(m.memory.write_word(address, 0x0506), st::ok);
    EXPECT_EQ(address, 0x2006u);
    EXPECT_EQ(m.byte_at(0x2005), 0x06);
    address = 0x2007;
    EXPECT_EQ(m.memory.write_word(address, 0x0708), st::odd_address);
    address = 0x20FE;
    // Stores 07 and 08 at 0x20FE and 0x20FF, then fails at 0x2100. The range check has to work per
    // byte even when the block is cached.
    EXPECT_EQ(m.memory.write_long(address, 0x0708090A), st::no_such_position);
    EXPECT_EQ(m.byte_at(0x20FF), 0x08);  // the bytes inside the block are written
    address = 0x4000;
    // The last write went to RAM, so the ROM has to be recognised by a new lookup.
    EXPECT_EQ(m.memory.write_word(address, 0x0708), st::write_to_rom);
}

TEST(Access, ByteHelpersFollowTheSameRules) {
    struct byte_case {
        const char* what;
        bool supervisor;
        std::uint32_t address;
        status_code read_status;
        status_code write_status;
    };
    constexpr std::array<byte_case, 6> cases{{
        {"ram, odd",           false, 0x2001, st::ok,                st::ok},
        {"ram, after the end", false, 0x2100, st::no_such_position,  st::no_such_position},
        {"rom",                false, 0x4001, st::ok,                st::write_to_rom},
        {"s_ram, user",        false, 0x3003, st::supervisor_memory, st::supervisor_memory},
        {"s_ram, supervisor",  true,  0x3003, st::ok,                st::ok},
        {"above the space",    true,  0x1002001, st::no_such_position, st::no_such_position},
    }};
    for (const byte_case& c : cases) {
        machine_memory m{{"RAM", 0x2000, 0x100, ram}, {"SRAM", 0x3000, 0x100, s_ram}, {"ROM", 0x4000, 0x100, rom}};
        m.supervisor(true);
        for (const std::uint32_t block : {0x2000u, 0x3000u, 0x4000u}) {  // every block in the caches
            std::uint32_t read_at = block;
            std::uint8_t byte = 0;
            ASSERT_EQ(m.memory.read_byte(read_at, byte), st::ok);
            // A write to the ROM would be refused and end the test, so S_RAM is written a second
            // time in its place.
            std::uint32_t write_at = block == 0x4000u ? 0x3000u : block;
            ASSERT_EQ(m.memory.write_byte(write_at, 0), st::ok);
        }
        m.supervisor(c.supervisor);
        std::uint32_t at = c.address;
        std::uint8_t byte = 0;
        EXPECT_EQ(m.memory.read_byte(at, byte), c.read_status) << c.what;
        // The address moves on by one only when the byte was read; a refusal leaves it where it
        // was.
        EXPECT_EQ(at, c.address + (c.read_status == st::ok ? 1 : 0)) << c.what;
        at = c.address;
        EXPECT_EQ(m.memory.write_byte(at, 0x5A), c.write_status) << c.what;
        EXPECT_EQ(m.memory.access().address, c.address + (c.write_status == st::ok ? 1 : 0)) << c.what;
        // The direction is 0 even for a refused write, although the access just before it was a
        // read.
        EXPECT_EQ(m.memory.access().direction, 0) << c.what;
    }
}

// Same address and type in both maps, but only the first is in supervisor mode. Mode, cache and
// store belong to each machine, so the second refuses the read and its byte is still 0.
TEST(Access, TwoMachinesAreIndependent) {
    machine_memory one{{"RAM", 0x1000, 0x10, s_ram}};
    machine_memory two{{"RAM", 0x1000, 0x10, s_ram}};
    one.supervisor(true);
    std::uint32_t address = 0x1000;
    EXPECT_EQ(one.memory.write_word(address, 0x1234), st::ok);
    address = 0x1000;
    std::uint16_t word = 0;
    EXPECT_EQ(two.memory.read_word(address, word), st::supervisor_memory);
    EXPECT_EQ(two.byte_at(0x1000), 0);
}

TEST(Access, MonitorGuardPutsBackTheFlag) {
    machine_memory m{{"ROM", 0x1000, 0x10, rom}};
    {
        monitor_access_guard outer(m.memory);
        {
            // The inner guard finds the flag already on and must put back that value. If it simply
            // cleared the flag, the write to ROM below would be refused.
            monitor_access_guard inner(m.memory);
        }
        EXPECT_TRUE(m.memory.monitor_access());
        std::uint32_t address = 0x1000;
        EXPECT_EQ(m.memory.write_word(address, 0x4E71), st::ok);
    }
    EXPECT_FALSE(m.memory.monitor_access());
    std::uint32_t address = 0x1000;
    // With the outer guard gone the ROM rule applies again, and 0x71 from the first write remains.
    EXPECT_EQ(m.memory.write_word(address, 0x4E75), st::write_to_rom);
    EXPECT_EQ(m.byte_at(0x1001), 0x71);
}

// ------------------------------------------------------------------ ports

// A port table of three ports: 2001 IN, 2003 OUT, 2005 I/O.
class test_ports : public port_hooks {
public:
    std::map<std::uint32_t, char> direction{{0x2001, 'I'}, {0x2003, 'O'}, {0x2005, 'A'}};
    std::map<std::uint32_t, std::uint8_t> value{{0x2001, 0x5A}, {0x2003, 0}, {0x2005, 0x77}};
    std::vector<std::uint32_t> written;
    // Counts the calls that hit a port, refused ones included, so a test can tell whether the hook
    // was asked at all.
    int reads = 0;

    // -1 tells the memory that the address is no port and the stored byte counts. The 74 for an
    // output port comes out of read_memory as read_output_port.
    int port_read_hook(std::uint32_t address, bool, std::uint8_t& out) override {
        if (!direction.contains(address)) return -1;
        ++reads;
        if (direction[address] == 'O') return 74;
        out = value[address];
        return 0;
    }
    // Monitor access skips the direction check, so even an input port takes the byte.
    int port_write_hook(std::uint32_t address, std::uint8_t byte, bool, bool monitor) override {
        if (!direction.contains(address)) return -1;
        if (!monitor && direction[address] == 'I') return 77;
        value[address] = byte;
        return 0;
    }
    // Keeps the addresses in order of arrival, standing in for the window refresh.
    void port_written(std::uint32_t address) override { written.push_back(address); }
};

TEST(Ports, ReadsAndWritesGoThroughTheHooks) {
    machine_memory m{{"PORTS", 0x2000, 0x10, ram}};
    test_ports ports;
    m.memory.attach_ports(&ports);
    hex_text text;
    std::uint32_t address = 0x2000;
    // 0x2000 is plain memory and gives 00 from the store; 0x2001 is a port and gives 5A.
    EXPECT_EQ(m.memory.read_memory(address, text, 2), st::ok);
    EXPECT_EQ(text.view(), "005A");
    EXPECT_EQ(m.byte_at(0x2001), 0x5A);  // the port's value reaches the store

    address = 0x2002;
    // 0x2002 is read as memory, then 0x2003 refuses, so both addresses stop at the port itself.
    EXPECT_EQ(m.memory.read_memory(address, text, 2), st::read_output_port);
    EXPECT_EQ(address, 0x2003u);
    EXPECT_EQ(m.memory.access().address, 0x2003u);

    address = 0x2001;
    // The refusal comes before the store is touched, so the 5A from the earlier read remains.
    EXPECT_EQ(m.memory.write_memory(address, "33", 1), st::write_input_port);
    EXPECT_EQ(m.byte_at(0x2001), 0x5A);
    address = 0x2004;
    // 44 goes to plain memory at 0x2004, 55 to the port at 0x2005 and also into the store. Only
    // the port's address is reported as written.
    EXPECT_EQ(m.memory.write_memory(address, "4455", 2), st::ok);
    EXPECT_EQ(ports.value[0x2005], 0x55);
    EXPECT_EQ(m.byte_at(0x2005), 0x55);
    EXPECT_EQ(ports.written, std::vector<std::uint32_t>{0x2005});

    // Under monitor access reads skip the ports, writes still reach them
    // without their checks and without a window refresh.
    monitor_access_guard monitor(m.memory);
    // The count is taken first so that the next read, which spans the output port at 0x2003, can
    // be shown not to have asked the hooks.
    const int reads = ports.reads;
    address = 0x2002;
    EXPECT_EQ(m.memory.read_memory(address, text, 2), st::ok);
    EXPECT_EQ(ports.reads, reads);
    address = 0x2001;
    EXPECT_EQ(m.memory.write_memory(address, "33", 1), st::ok);
    EXPECT_EQ(ports.value[0x2001], 0x33);
    EXPECT_EQ(ports.written.size(), 1u);
}

// ------------------------------------------------------------------ memory tools

std::vector<std::uint8_t> bytes_of(const machine_memory& m, std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint8_t> out;
    // Looks each address up by itself, so a range may run across adjoining blocks.
    for (std::uint32_t a = first; a < first + count; ++a) out.push_back(m.byte_at(a));
    return out;
}

TEST(Fill, MakesTheRangeExist) {
    // B ends at 0x101F, which leaves a gap of 0x20 bytes before C.
    machine_memory m{{"A", 0x1000, 0x10, ram}, {"B", 0x1010, 0x10, ram}, {"C", 0x1040, 0x10, rom}};
    m.poke(0x1040, {0xC1, 0xC2});
    // Across A, B (following on), the gap before C, and into C.
    EXPECT_EQ(m.memory.fill_memory(0x1008, 0x40, 0xAA), st::ok);
    // No block was added for the gap; B took it over.
    EXPECT_EQ(m.names(), "A B C ");
    EXPECT_EQ(m.memory.find_block_by_name("B")->last_address, 0x103Fu);  // grown up to C
    EXPECT_EQ(m.memory.find_block_by_name("C")->last_address, 0x104Fu);
    EXPECT_EQ(bytes_of(m, 0x1008, 0x40), std::vector<std::uint8_t>(0x40, 0xAA));
    // The bytes just outside the range, 0x1007 and 0x1048, keep their old zeros.
    EXPECT_EQ(m.byte_at(0x1007), 0);
    EXPECT_EQ(m.byte_at(0x1048), 0);
    // 0x30 bytes from the three blocks plus the 0x20 bytes inserted for the gap.
    EXPECT_EQ(m.memory.next_free_index(), 0x50);

    // Beyond the last block: the block grows to the end of the range.
    EXPECT_EQ(m.memory.fill_memory(0x104C, 0x10, 0x55), st::ok);
    EXPECT_EQ(m.memory.find_block_by_name("C")->last_address, 0x105Bu);
    EXPECT_EQ(bytes_of(m, 0x104C, 0x10), std::vector<std::uint8_t>(0x10, 0x55));

    // A range ending inside the next block: that block grows down and keeps its bytes.
    machine_memory n{{"D", 0x2000, 0x10, ram}};
    n.poke(0x2000, {0xD0, 0xD1});
    // The range runs from 0x1FF0 to 0x2000, so only D's first byte is overwritten. D gains 0x10
    // bytes in front, and D1 is still found at 0x2001.
    EXPECT_EQ(n.memory.fill_memory(0x1FF0, 0x11, 0x77), st::ok);
    const memory_block& d = *n.memory.find_block_by_name("D");
    EXPECT_EQ(d.first_address, 0x1FF0u);
    EXPECT_EQ(d.size(), 0x20u);
    EXPECT_EQ(n.byte_at(0x2000), 0x77);
    EXPECT_EQ(n.byte_at(0x2001), 0xD1);
}

TEST(Fill, OutsideAllBlocksCreatesTheUnderscoreBlock) {
    machine_memory m{{"A", 0x1000, 0x10, ram}};
    // The range touches no block, neither inside it nor directly after one, so a new one named
    // "__" with type 0 is made to hold it.
    EXPECT_EQ(m.memory.fill_memory(0x3000, 0x20, 0x99), st::ok);
    const memory_block* made = m.memory.find_block_by_name("__");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->first_address, 0x3000u);
    EXPECT_EQ(made->last_address, 0x301Fu);
    EXPECT_EQ(made->type, 0);
    EXPECT_EQ(bytes_of(m, 0x3000, 0x20), std::vector<std::uint8_t>(0x20, 0x99));
    EXPECT_EQ(m.memory.fill_memory(0xFFFFF0, 0x11, 0), st::end_address_overflow);
    // 0x30 bytes are already in use, so a block as large as the whole store cannot fit.
    EXPECT_EQ(m.memory.fill_memory(0x8000, store_size, 0), st::store_limit);
    // Growing with the store full.
    ASSERT_EQ(m.memory.create_block("REST", 0x9000, store_size - m.memory.next_free_index()), st::ok);
    // 0x100F still belongs to A, but 0x1010 would need one more byte in a full store.
    EXPECT_EQ(m.memory.fill_memory(0x100F, 2, 0x12), st::cannot_extend_block);
    EXPECT_EQ(m.byte_at(0x100F), 0x12);  // what fitted stays filled
    // Here the block at 0x3000 would have to grow down by one byte, which fails for the same
    // reason.
    EXPECT_EQ(m.memory.fill_memory(0x2FFF, 2, 0x12), st::cannot_extend_block);
}

TEST(GrowAndRemove, ShiftTheStore) {
    // Store order A, B, C; address order B, C, A.
    machine_memory m{{"A", 0x3000, 4, ram}, {"B", 0x1000, 4, ram}, {"C", 0x2000, 4, ram}};
    m.poke(0x3000, {0xA0, 0xA1, 0xA2, 0xA3});
    m.poke(0x1000, {0xB0, 0xB1, 0xB2, 0xB3});
    m.poke(0x2000, {0xC0, 0xC1, 0xC2, 0xC3});
    EXPECT_EQ(m.memory.grow_block(0x5000, 3), st::address_in_no_block);
    // The count includes the byte at the given address, so 3 inserts 3 - 1 = 2 bytes. Only the
    // store and the indexes change; setting the new last address is left to the caller, as in the
    // next line.
    EXPECT_EQ(m.memory.grow_block(0x3002, 3), st::ok);  // two bytes inserted at A2
    m.memory.find_block_by_name("A")->last_address += 2;
    EXPECT_EQ(m.memory.next_free_index(), 14);
    // B began at index 4, and the two bytes inserted before it push it to 6. Its addresses stay
    // the same.
    EXPECT_EQ(m.memory.find_block_by_name("B")->first_index, 6);
    EXPECT_EQ(bytes_of(m, 0x1000, 4), (std::vector<std::uint8_t>{0xB0, 0xB1, 0xB2, 0xB3}));
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{0xC0, 0xC1, 0xC2, 0xC3}));
    // A3 moved from offset 3 to offset 5.
    EXPECT_EQ(m.byte_at(0x3005), 0xA3);
    // Growths past the store, also ones whose sum with next free index wraps around 32 bits.
    for (const std::uint32_t n : {std::uint32_t{store_size}, 0xFFFFFFFFu, 0xFFFFFFFFu - 14, 0x80000000u}) {
        // With the next free index at 14, adding 0xFFFFFFFF wraps to 13 in 32 bits and would look
        // like plenty of room. A refusal must leave the index untouched.
        EXPECT_EQ(m.memory.grow_block(0x3000, n), st::block_cannot_be_added) << n;
        EXPECT_EQ(m.memory.next_free_index(), 14) << n;
    }

    // B ends at 0x1003, while four bytes from 0x1001 would reach 0x1004.
    EXPECT_EQ(m.memory.remove_bytes(0x1001, 4), st::removal_overflows_block);
    EXPECT_EQ(m.memory.remove_bytes(0x0FFF, 1), st::address_in_no_block);
    // Takes out B1 and B2; B shrinks to two bytes, and the blocks behind it in the store move down
    // without losing their contents.
    EXPECT_EQ(m.memory.remove_bytes(0x1001, 2), st::ok);
    EXPECT_EQ(m.memory.find_block_by_name("B")->last_address, 0x1001u);
    EXPECT_EQ(bytes_of(m, 0x1000, 2), (std::vector<std::uint8_t>{0xB0, 0xB3}));
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{0xC0, 0xC1, 0xC2, 0xC3}));
    EXPECT_EQ(m.memory.next_free_index(), 12);

    EXPECT_EQ(m.memory.remove_bytes(0x2000, 4), st::ok);  // C goes entirely
    EXPECT_EQ(m.names(), "B A ");
    EXPECT_EQ(m.memory.remove_bytes(0x1000, 2), st::ok);
    // Six bytes, because A grew by two above. Removing all the bytes of a block also removes its
    // record.
    EXPECT_EQ(m.memory.remove_bytes(0x3000, 6), st::ok);
    EXPECT_FALSE(m.memory.has_blocks());
    EXPECT_EQ(m.memory.next_free_index(), 0);
}

TEST(GrowAndRemove, OnlyBlockRemovedAfterAFailedCreate) {
    machine_memory m{{"ONLY", 0x1000, 0x10, ram}};
    EXPECT_EQ(m.memory.create_block("OVER", 0x1008, 0x10), st::block_overlaps);
    EXPECT_EQ(m.memory.next_free_index(), 0x20);  // the overlap kept its bytes reserved
    // Removing the last block sets the index to 0, not to 0x10: the bytes kept by the refused
    // create are released too. Only then does a block as large as the whole store fit.
    EXPECT_EQ(m.memory.remove_bytes(0x1000, 0x10), st::ok);
    EXPECT_FALSE(m.memory.has_blocks());
    EXPECT_EQ(m.memory.next_free_index(), 0);
    EXPECT_EQ(m.memory.create_block("NEW", 0x1000, store_size), st::ok);
}

TEST(Erase, ClosesUpInsideTheBlock) {
    machine_memory m{{"A", 0x1000, 8, ram}, {"B", 0x1008, 4, ram}};
    m.poke(0x1000, {1, 2, 3, 4, 5, 6, 7, 8});
    m.poke(0x1008, {9, 9, 9, 9});
    EXPECT_EQ(m.memory.erase_memory(0x2000, 1), st::address_in_no_block);
    // 0x1006 + 3 - 1 is 0x1008, the first byte of B. The erase stays within one block, even though
    // B adjoins.
    EXPECT_EQ(m.memory.erase_memory(0x1006, 3), st::removal_overflows_block);
    // Takes out 3, 4 and 5, pulls 6, 7 and 8 down and puts zeros in the last three places. A keeps
    // its size, so B does not move.
    EXPECT_EQ(m.memory.erase_memory(0x1002, 3), st::ok);
    EXPECT_EQ(bytes_of(m, 0x1000, 12), (std::vector<std::uint8_t>{1, 2, 6, 7, 8, 0, 0, 0, 9, 9, 9, 9}));
    EXPECT_EQ(m.memory.find_block_by_name("A")->size(), 8u);
}

TEST(CopyAndMove, Copies) {
    machine_memory m{{"A", 0x1000, 8, ram}, {"B", 0x1008, 8, ram}, {"C", 0x2000, 4, ram}};
    m.poke(0x1000, {1, 2, 3, 4, 5, 6, 7, 8});
    m.poke(0x1008, {9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(m.memory.copy_memory(0x5000, 2, 0x2000), st::source_in_no_block);
    EXPECT_EQ(m.memory.copy_memory(0x1000, 2, 0x5000), st::destination_in_no_block);
    // The end of the range is checked before the blocks: 0xFFFFFE is in no block either, yet the
    // overflow is reported.
    EXPECT_EQ(m.memory.copy_memory(0xFFFFFE, 4, 0x1000), st::end_address_overflow);
    // Cut at the end of the source block, then at the end of the destination block.
    EXPECT_EQ(m.memory.copy_memory(0x1005, 6, 0x2000), st::copy_incomplete);
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{6, 7, 8, 0}));
    // C has room for two bytes from 0x2002, so 1 and 2 arrive and the rest is dropped.
    EXPECT_EQ(m.memory.copy_memory(0x1000, 4, 0x2002), st::copy_incomplete);
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{6, 7, 1, 2}));

    // Across A and B, which follow on, onto themselves shifted up: the original bytes arrive.
    EXPECT_EQ(m.memory.copy_across(0x1004, 8, 0x1006), st::ok);
    EXPECT_EQ(bytes_of(m, 0x1004, 10), (std::vector<std::uint8_t>{5, 6, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Two of the eight bytes fit. C already held 1 and 2 there, so its contents read the same as
    // before.
    EXPECT_EQ(m.memory.copy_across(0x1000, 8, 0x2002), st::copy_incomplete);
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{6, 7, 1, 2}));
}

TEST(CopyAndMove, Moves) {
    machine_memory m{{"A", 0x1000, 8, ram}, {"C", 0x2000, 4, ram}};
    m.poke(0x1000, {1, 2, 3, 4, 5, 6, 7, 8});
    // Within a block the destination is where the moved bytes start afterwards: 1 and 2 end at
    // 0x1004, and 3 to 6 close up in front of them. No byte is lost or zeroed.
    EXPECT_EQ(m.memory.move_memory(0x1000, 2, 0x1004), st::ok);  // a rotation inside A
    EXPECT_EQ(bytes_of(m, 0x1000, 8), (std::vector<std::uint8_t>{3, 4, 5, 6, 1, 2, 7, 8}));
    // The same towards lower addresses: 7 and 8 go to 0x1001, and 4, 5, 6, 1 and 2 move up by two.
    EXPECT_EQ(m.memory.move_memory(0x1006, 2, 0x1001), st::ok);
    EXPECT_EQ(bytes_of(m, 0x1000, 8), (std::vector<std::uint8_t>{3, 7, 8, 4, 5, 6, 1, 2}));
    // 0x1006 + 4 passes the end of A, so the rotation is refused as a whole.
    EXPECT_EQ(m.memory.move_memory(0x1000, 4, 0x1006), st::removal_overflows_block);

    // To another block: copied, then erased at the source (which closes up).
    EXPECT_EQ(m.memory.move_memory(0x1000, 2, 0x2001), st::ok);
    EXPECT_EQ(bytes_of(m, 0x2000, 4), (std::vector<std::uint8_t>{0, 3, 7, 0}));
    EXPECT_EQ(bytes_of(m, 0x1000, 8), (std::vector<std::uint8_t>{8, 4, 5, 6, 1, 2, 0, 0}));
    // A move whose copy fails leaves the source alone.
    EXPECT_EQ(m.memory.move_memory(0x1000, 4, 0x2002), st::copy_incomplete);
    EXPECT_EQ(bytes_of(m, 0x1000, 4), (std::vector<std::uint8_t>{8, 4, 5, 6}));
}

// The record and store invariants every primitive must keep: blocks in address
// order without overlap, as many store bytes as addresses, store ranges that
// never share a byte and lie below next free index.
::testing::AssertionResult sound(const memory_map& memory) {
    const auto blocks = memory.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const memory_block& b = blocks[i];
        if (b.last_address < b.first_address || b.last_address > highest_address)
            return ::testing::AssertionFailure() << b.name_view() << " has addresses out of order";
        // Compares the two spans, since index and address start at unrelated values.
        if (b.last_index - b.first_index != b.last_address - b.first_address)
            return ::testing::AssertionFailure() << b.name_view() << " has indexes that do not match its size";
        // Only the upper bound is checked. Unused bytes below the next free index are allowed, as
        // a create refused for overlap leaves some.
        if (b.last_index >= memory.next_free_index())
            return ::testing::AssertionFailure() << b.name_view() << " lies past next free index";
        // Blocks come sorted by address, so comparing each with the one before is enough to rule
        // out any overlap.
        if (i > 0 && blocks[i - 1].last_address >= b.first_address)
            return ::testing::AssertionFailure() << b.name_view() << " overlaps the block before it";
        // Store order can differ from address order, so each pair has to be compared here.
        for (std::size_t j = 0; j < i; ++j)
            if (blocks[j].first_index <= b.last_index && b.first_index <= blocks[j].last_index)
                return ::testing::AssertionFailure() << b.name_view() << " shares store bytes with " << blocks[j].name_view();
    }
    // The index may equal store_size, which means a full store.
    if (memory.next_free_index() > store_size) return ::testing::AssertionFailure() << "next free index past the store";
    return ::testing::AssertionSuccess();
}

TEST(BlockPrimitives, RandomSequencesKeepTheInvariants) {
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
        register_file registers;
        memory_map memory(registers);
        // Addresses crowd a small window so that the operations meet each other's blocks.
        const auto address = [&] { return pick(8) == 0 ? highest_address - pick(0x40) : 0x1000 + pick(0x300); };
        // One count in sixteen lies within one byte of the store size, to hit the limit from both
        // sides; the others are 1 to 0x60 bytes.
        const auto count = [&] { return pick(16) == 0 ? std::uint32_t{store_size} + pick(3) - 1 : 1 + pick(0x60); };
        for (int k = 0; k < 300; ++k) {
            // The three values are drawn in separate statements, which fixes their order, so that
            // a seed always gives the same sequence.
            const std::uint32_t a = address();
            const std::uint32_t n = count();
            const std::uint32_t b = address();
            std::uint32_t found = 0;
            switch (pick(10)) {
                // The statuses are dropped on purpose: most random requests may well be refused,
                // and a refusal must keep the invariants just as a success does.
                case 0: (void)memory.create_block("B" + std::to_string(k), a, n); break;
                case 1: (void)memory.fill_memory(a, n, static_cast<std::uint8_t>(k)); break;
                case 2: (void)memory.copy_memory(a, n, b); break;
                case 3: (void)memory.copy_across(a, n, b); break;
                case 4: (void)memory.move_memory(a, n, b); break;
                case 5: (void)memory.erase_memory(a, n); break;
                case 6: (void)memory.remove_bytes(a, n); break;
                case 7: {
                    // Grown upward where the space has room; the caller sets the new last address.
                    memory_block* grown = memory.find_block(a);
                    if (grown == nullptr) {
                        EXPECT_EQ(memory.grow_block(a, n), st::address_in_no_block);
                        break;
                    }
                    // grow_block inserts n - 1 bytes, so a block ending at 0x100F grown with n = 3
                    // ends at 0x1011.
                    const std::uint32_t last = grown->last_address + n - 1;
                    memory_block* before = nullptr;
                    memory_block* after = nullptr;
                    // There is room if the new end stays inside the space and before the next
                    // block. When another block follows on directly, only n = 1 is possible, which
                    // inserts nothing.
                    const bool room = last <= highest_address &&
                                      (memory.find_neighbours(grown->last_address + 1, before, after) == st::ok ||
                                       n == 1) &&
                                      (after == nullptr || after->first_address > last);
                    // The last address changes only after a successful growth; otherwise the
                    // address span would no longer match the index span and the check below would
                    // fail.
                    if (room && memory.grow_block(a, n) == st::ok) grown->last_address = last;
                    break;
                }
                // "ab" is valid both as text and as hex digits, so it serves either mode. The
                // start index may lie beyond the used part of the store.
                case 8: (void)memory.search_memory("ab", static_cast<int>(1 + pick(2)), static_cast<std::uint16_t>(pick(store_size)), found); break;
                default: {
                    memory_block* block = memory.find_block(a);
                    if (block != nullptr) (void)memory.relocate_block(*block, b);
                }
            }
            // Checked after every operation, so the message names the step that broke an invariant
            // and not a later one.
            ASSERT_TRUE(sound(memory)) << "seed " << seed << ", operation " << k;
        }
    }
}

TEST(Search, TextAndHex) {
    // Store order: HIGH first, then LOW and NEXT, which follow on in address.
    machine_memory m{{"HIGH", 0x5000, 4, ram}, {"LOW", 0x1000, 4, ram}, {"NEXT", 0x1004, 4, ram}, {"FAR", 0x2000, 4, ram}};
    // Store indexes: HIGH 0 to 3, LOW 4 to 7, NEXT 8 to 11, FAR 12 to 15. So 'A' in LOW is index 6
    // and '[' in NEXT is index 9.
    m.poke(0x1000, {'x', 'y', 'A', 'b'});
    m.poke(0x1004, {'C', '[', 0x00, 'a'});
    m.poke(0x2000, {'b', 'c', 'q', 'q'});
    m.poke(0x5000, {'a', 'b', 'x', '{'});
    struct search_case {
        const char* pattern;
        int mode;
        std::uint16_t start;
        status_code status;
        // A store index, not an address.
        std::uint16_t found;
    };
    // 16 bytes are in use, so 17 cannot be mistaken for a position in the store.
    constexpr std::uint16_t none = 17;  // next free index + 1
    // The walk goes from the start index's block on, in address order.
    constexpr std::array<search_case, 11> cases{{
        {.pattern = "abc",   .mode = search_text, .start = 4,  .status = st::ok, .found = 6},    // runs from LOW into NEXT
        {.pattern = "ABC",   .mode = search_text, .start = 0,  .status = st::ok, .found = none}, // HIGH is last in address
        {.pattern = "abc[",  .mode = search_text, .start = 4,  .status = st::ok, .found = 6},
        {.pattern = "ABX{",  .mode = search_text, .start = 4,  .status = st::ok, .found = 0},
        {.pattern = "abx[",  .mode = search_text, .start = 0,  .status = st::ok, .found = none}, // '{' is no letter
        {.pattern = "abc",   .mode = search_text, .start = 7,  .status = st::ok, .found = none}, // FAR does not follow on
        {.pattern = "5B00",  .mode = search_hex,  .start = 4,  .status = st::ok, .found = 9},
        {.pattern = "5b0",   .mode = search_hex,  .start = 4,  .status = st::ok, .found = 9},
        {.pattern = "6162",  .mode = search_hex,  .start = 4,  .status = st::ok, .found = 0},    // exact bytes: not "Ab"
        {.pattern = "7171",  .mode = search_hex,  .start = 4,  .status = st::ok, .found = 14},
        {.pattern = "abc",   .mode = 3,           .start = 0,  .status = st::wrong_search_mode, .found = none},
    }};
    // Text matches ignore the case of letters only: '[' and '{' differ by the same bit as 'A' and
    // 'a' but must stay distinct. From index 7, "abc" would match the neighbouring store bytes 11
    // to 13, but they belong to NEXT and FAR, whose addresses do not adjoin. The odd hex text
    // "5b0" finds 5B 00. An unknown mode also sets the result to none.
    for (const search_case& c : cases) {
        std::uint32_t found = 0;
        EXPECT_EQ(m.memory.search_memory(c.pattern, c.mode, c.start, found), c.status) << c.pattern;
        EXPECT_EQ(found, c.found) << c.pattern << " from " << c.start;
    }
}

TEST(Clear, EmptiesEverything) {
    machine_memory m{{"A", 0x1000, 8, ram}};
    m.poke(0x1000, {1, 2});
    m.memory.clear();
    EXPECT_FALSE(m.memory.has_blocks());
    EXPECT_EQ(m.memory.next_free_index(), 0);
    EXPECT_EQ(m.memory.create_block("A", 0x1000, 8), st::ok);
    // The new block gets the same address and store index as the old one, so the 1 written before
    // the clear would show if the byte had survived.
    EXPECT_EQ(m.byte_at(0x1000), 0);
}

}  // namespace
}  // namespace machine
