/*
 * Feeds memory map files to read_map_file and write_map_file through in-memory streams and
 * compares the resulting blocks, host calls and output text. A fixture owns the registers and the
 * map and turns both into strings, while a recording host logs ports and problems in the order
 * they arrive. The tests cover a round trip, the replacement of an earlier map, the handling of
 * bad records and the writing of types that have no name.
 */
#include "simulator/machine/memory_map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machine {
namespace {

namespace st = common::status;

// Records what the reader hands to the ports module and the dialog.
struct recording_host : map_file_host {
    std::vector<std::string> seen;
    void load_port(std::uint32_t address, char type_letter, char view_letter) override {
        char text[32];
        std::snprintf(text, sizeof text, "port %06X %c %c", address, type_letter, view_letter);
        seen.emplace_back(text);
    }
    // Writes one fixed port line whatever was loaded before; the round trip below loads that same
    // line so that the two texts can match.
    bool save_ports(std::FILE* file) override { return std::fputs("060001 000000     O V\r\n", file) >= 0; }
    void report(map_file_problem problem, std::string_view name, long line) override {
        // Indexed by the enum's numeric value, so the order of these texts must follow the order
        // of map_file_problem.
        static constexpr const char* kinds[] = {"too long", "not created", "unreadable"};
        seen.push_back(std::string(kinds[static_cast<int>(problem)]) + " '" + std::string(name) + "' line " +
                       std::to_string(line));
    }
};

// Repeated reads through one fixture go into the same map, which lets a test check what a second
// load leaves of the first.
struct map_fixture {
    register_file registers;
    memory_map memory{registers};

    // The stream reads straight from the string's own buffer, so the text must outlive the call;
    // mode "r" keeps the const_cast from leading to a write.
    int read(const std::string& text, map_file_host* host) {
        std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        const int result = read_map_file(memory, file, host);
        std::fclose(file);
        return result;
    }
    std::string write(map_file_host* host) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* file = open_memstream(&buffer, &size);
        EXPECT_EQ(write_map_file(memory, file, host), st::ok);
        // Buffer and size are only dependable once the stream is flushed or closed, so the close
        // must come before the string is built. The buffer then belongs to the caller and is freed
        // here.
        std::fclose(file);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
    // One row per block in address order: first and last address, type in hex, name, then a bar.
    std::string blocks() const {
        std::string all;
        for (const memory_block& b : memory.blocks()) {
            char row[64];
            std::snprintf(row, sizeof row, "%06X-%06X %02X %s|", b.first_address, b.last_address, b.type,
                          b.name.data());
            all += row;
        }
        return all;
    }
};

constexpr const char* default_map_file =
    "000000 0003FF   ROM VECT_EXC\r\n"
    "025000 028FFF   RAM RAM\r\n"
    "03FE00 03FFFF   RAM STACK\r\n"
    "060000 06005F   RAM PORTS\r\n";

TEST(MapFile, DefaultMapRoundTrips) {
    map_fixture loaded;
    recording_host host;
    // The last line has 000000 as its second address, which marks a port: it reaches the host and
    // makes no block.
    EXPECT_EQ(loaded.read(std::string(default_map_file) + "060001 000000     O V\r\n", &host), 0);
    EXPECT_EQ(loaded.blocks(), "000000-0003FF 01 VECT_EXC|025000-028FFF 02 RAM|03FE00-03FFFF 02 STACK|"
                               "060000-06005F 02 PORTS|");
    EXPECT_EQ(host.seen, std::vector<std::string>{"port 060001 O V"});
    EXPECT_EQ(loaded.write(&host), std::string(default_map_file) + "060001 000000     O V\r\n");
}

TEST(MapFile, LoadingStartsFromAnEmptyStore) {
    map_fixture m;
    ASSERT_EQ(m.memory.create_block("OLD", 0x025000, 0x100), st::ok);
    // Marks a byte that the new map covers again, so that a leftover from the old store would show
    // as 0x77.
    ASSERT_EQ(m.memory.write_byte_direct(0x025000, 0x77), st::ok);
    EXPECT_EQ(m.read(default_map_file, nullptr), 0);
    std::uint8_t byte = 0xFF;
    std::uint16_t index = 0;
    ASSERT_EQ(m.memory.read_byte_direct(0x025000, byte, index), st::ok);
    EXPECT_EQ(byte, 0);
    // The sum of the four block sizes, 0x4660. The 0x100 bytes of OLD are not in it, so loading
    // started again from index 0.
    EXPECT_EQ(m.memory.next_free_index(), 0x400 + 0x4000 + 0x200 + 0x60);
    // A file without a block returns -1, yet the map loaded before it is gone as well.
    EXPECT_EQ(m.read("\n\n", nullptr), -1);  // no block at all
    EXPECT_FALSE(m.memory.has_blocks());
}

// Each record tests one way to fail or to pass. JUST spans 65536 bytes and counts as too long;
// STORE, one byte shorter, passes that check but is then refused by the store.
TEST(MapFile, BrokenRecordsAreReportedAndSkipped) {
    map_fixture m;
    recording_host host;
    const std::string file =
        "001000 000FFF   RAM BACKWARDS\n"     // 1: last before first
        "010000 020000   RAM HUGE\n"          // 2: 65537 bytes
        "030000 03FFFF   RAM JUST\n"          // 3: last - first = 65535
        "040000 04FFFE   RAM STORE\n"         // 4: 65535 bytes do not fit the store
        "001000 0010FF S_ROM MONITOR\n"       // 5
        "001080 0011FF   RAM OVERLAP\n"       // 6
        "this is not a record\n"              // 7
        "002000 0020FF RAM\n"                 // 8: three words
        "002000 0020FF RAM A B\n"             // 9: five words
        "00200G 0020FF RAM BADHEX\n"          // 10
        "002000 0020FF WHAT ABCDEFGHIJKLMN\n" // 11: unknown type word, long name
        "\t  \n"                              // 12: blank
        "003000 0030FF S_RAM SUPER\r\n"       // 13
        "060001 000000 i VIEW\n"              // 14
        "060002 000000 A no\n"                // 15
        "000000 000000   ROM ZERO\n";          // 16: no port at 0: the block of one byte
    // Bad records do not fail the load: the result is 0 because some blocks were made.
    EXPECT_EQ(m.read(file, &host), 0);
    // The rows come in address order, not file order. The unknown type word WHAT became type 02,
    // and its name was cut to ten characters.
    EXPECT_EQ(m.blocks(), "000000-000000 01 ZERO|001000-0010FF 81 MONITOR|002000-0020FF 02 ABCDEFGHIJ|003000-0030FF 82 SUPER|");
    // Line numbers count the good records and the blank line too. Ports pass on only the first
    // letter of the view word, so "no" arrives as n.
    EXPECT_EQ(host.seen, (std::vector<std::string>{
                             "not created 'BACKWARDS' line 1",
                             "too long 'HUGE' line 2",
                             "too long 'JUST' line 3",
                             "not created 'STORE' line 4",
                             "not created 'OVERLAP' line 6",
                             "unreadable 'this is not a record' line 7",
                             "unreadable '002000 0020FF RAM' line 8",
                             "unreadable '002000 0020FF RAM A B' line 9",
                             "unreadable '00200G 0020FF RAM BADHEX' line 10",
                             "port 060001 i V",
                             "port 060002 A n",
                         }));
}

// Type 0 has no name and comes out as five stars, which fill the same width as S_RAM and keep the
// columns aligned.
TEST(MapFile, TypesWithoutANameAreWrittenAsStars) {
    map_fixture m;
    ASSERT_EQ(m.memory.create_block("__", 0x001000, 0x10), st::ok);  // a fill block has no type
    ASSERT_EQ(m.memory.create_block("SR", 0x002000, 0x10), st::ok);
    m.memory.find_block(0x002000)->type = block_supervisor | block_ram;
    EXPECT_EQ(m.write(nullptr), "001000 00100F ***** __\r\n002000 00200F S_RAM SR\r\n");
}

}  // namespace
}  // namespace machine
