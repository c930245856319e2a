/*
 * Checks the reading and writing of S-record files against a small memory map. Loading is fed from
 * text in memory or from scratch files, and the bytes are then read back directly from the map;
 * saving is compared with the exact text of the file. A round trip joins the two, and the srecord
 * tools, where installed, give a second opinion on the files written.
 */
#include "simulator/machine/s28_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace machine {
namespace {

namespace st = common::status;
namespace fs = std::filesystem;
using test_support::read_file;

// The default memory map of the simulator and a code block at 001000, contents zero.
struct default_map {
    // Must stay before the map, which takes a reference to it: members are constructed in the
    // order of their declaration.
    register_file registers;
    memory_map memory{registers};
    default_map() {
        struct row { const char* name; std::uint32_t first, size; std::uint8_t type; };
        // Gaps are left between the blocks, for example from 0x029000 to 0x03FDFF. The tests on
        // refusals and on split records depend on them.
        for (const row& r : {row{"VECT_EXC", 0x000000, 0x400, block_rom}, row{"RAM", 0x025000, 0x4000, block_ram},
                             row{"STACK", 0x03FE00, 0x200, block_ram}, row{"PORTS", 0x060000, 0x60, block_ram},
                             row{"CODE", 0x001000, 0x100, block_ram}}) {
            EXPECT_EQ(memory.create_block(r.name, r.first, r.size), st::ok);
            memory.find_block(r.first)->type = r.type;
        }
    }
    // An unmapped address fails the test here, so a zero returned to a passing test is a real zero
    // in the store.
    std::uint8_t byte_at(std::uint32_t address) const {
        std::uint8_t byte = 0;
        std::uint16_t index = 0;
        EXPECT_EQ(memory.read_byte_direct(address, byte, index), st::ok);
        return byte;
    }
};

// Loads the text as if it were a file.
status_code load_text(memory_map& memory, const std::string& text) {
    // The stream is opened for reading only, so the cast does not lead to a write into the string.
    // Its size leaves out the closing NUL, so a last line without a line end runs straight into
    // the end of the file.
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const status_code status = load_s28(memory, file);
    // The loader given an open stream does not close it; that stays with the caller.
    std::fclose(file);
    return status;
}

TEST(S28Record, FormatAndChecksum) {
    const std::vector<std::uint8_t> code{0x4E, 0x71, 0x4E, 0x75};
    // The count 08 covers 3 address bytes, 4 data bytes and the checksum. The bytes from the count
    // on add up to 0x19A; the low byte 0x9A inverted is 0x65.
    EXPECT_EQ(s2_record(0x001000, code), "S2080010004E714E7565");
    EXPECT_EQ(s2_record(0x025000, {}), "S204025000A9");
    EXPECT_EQ(s8_record, "S804000000FB");
}

TEST(S28Load, RecordsAndRefusals) {
    struct load_case {
        const char* what;
        std::string text;
        status_code status;
        std::uint32_t address;                 // where the bytes below are expected
        // For a refused file these show what the load left behind: zeros where nothing was stored,
        // or the part stored before the failure.
        std::vector<std::uint8_t> bytes;
    };
    // 75 characters, one more than the longest line accepted below: S2, the count, 6 address
    // digits, 62 data digits and the checksum make 74.
    const std::string too_long = "S2" + std::string(73, '0');
    // A bad record ends the load, so the good record after a faulty S0 header is not stored. In
    // the count-below-4 case the checksum EC is right, so the format is what gets refused. An
    // address outside the map matters only when there is data to store. In the last case 0x11 and
    // 0x22 fill the end of RAM at 0x028FFE, and the third byte fails at 0x029000, leaving the
    // first two in place.
    const std::vector<load_case> cases{
        {"upper case", "S2080010004E714E7565\r\nS804000000FB\r\n", st::ok, 0x001000, {0x4E, 0x71, 0x4E, 0x75}},
        {"lower case, LF only", "s2080010004e714e7565\n", st::ok, 0x001000, {0x4E, 0x71, 0x4E, 0x75}},
        {"into ROM, no end record", "S2060000001234B3", st::ok, 0x000000, {0x12, 0x34}},
        {"S0 header", "S00600004844521B\nS2080010004E714E7565\n", st::ok, 0x001000, {0x4E, 0x71}},
        {"S0 header, bad checksum", "S00600004844521C\nS2080010004E714E7565\n", st::checksum_error, 0x001000, {0, 0}},
        {"S1 and S9 skipped", "S107100001020304DE\nS9030000FC\nS2080010004E714E7565\n", st::ok, 0x001000, {0x4E}},
        {"other lines skipped", "; notes\n\nS2080010004E714E7565\n", st::ok, 0x001000, {0x4E}},
        {"stops at S8", "S804000000FB\nS2080010004E714E7565\n", st::ok, 0x001000, {0}},
        {"bad checksum", "S2080010004E714E7566\n", st::checksum_error, 0x001000, {0}},
        {"bad digit", "S2080010004E714G7565\n", st::checksum_error, 0x001000, {0}},
        {"cut short", "S2080010004E714E\n", st::checksum_error, 0x001000, {0}},
        {"just S", "S\n", st::checksum_error, 0x001000, {0}},
        {"count zero", "S200\n", st::checksum_error, 0x001000, {0}},
        {"count below 4", "S2030010EC\n", st::not_s28_format, 0x001000, {0}},
        {"longest line", ("S223025000" + std::string(62, '1') + "7B\n"), st::ok, 0x02501E, {0x11}},
        {"over-long line", too_long + "\n", st::checksum_error, 0x025000, {0}},
        {"outside the map", "S2081000004E714E7565\n", st::cannot_add_block_from_disk, 0x001000, {0}},
        {"no data, inside the map", "S204001000EB\nS2080010004E714E7565\n", st::ok, 0x001000, {0x4E}},
        {"no data, outside the map", "S204100000EB\nS2080010004E714E7565\n", st::ok, 0x001000, {0x4E}},
        {"a block filled exactly", "S2080010FC1122334441\nS204001100EA\n", st::ok, 0x0010FC, {0x11, 0x22, 0x33, 0x44}},
        {"runs into a gap", "S208028FFE11223344BE\nS2080010004E714E7565\n", st::cannot_add_block_from_disk,
         0x028FFE, {0x11, 0x22}},
    };
    for (const load_case& c : cases) {
        // A new map for each case, so bytes loaded by one cannot satisfy the next.
        default_map m;
        EXPECT_EQ(load_text(m.memory, c.text), c.status) << c.what;
        for (std::size_t k = 0; k < c.bytes.size(); ++k)
            EXPECT_EQ(m.byte_at(c.address + static_cast<std::uint32_t>(k)), c.bytes[k]) << c.what << " " << k;
    }
}

TEST(S28Load, FileNamesAndEmptyMap) {
    const test_support::scratch_directory dir{"s28_test_"};
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded. Binary mode keeps the CR LF pairs as written.
    std::ofstream(dir.file("prog.s28"), std::ios::binary) << "S2080010004E714E7565\r\nS804000000FB\r\n";
    default_map m;
    EXPECT_EQ(load_s28(m.memory, dir.file("PROG.S28")), st::ok);  // found ignoring case
    EXPECT_EQ(m.byte_at(0x001003), 0x75);
    EXPECT_EQ(load_s28(m.memory, dir.file("none.s28")), st::file_cannot_be_opened);

    register_file registers;
    memory_map empty(registers);
    // A map without blocks has its own status, distinct from that of a record that falls outside
    // the blocks.
    EXPECT_EQ(load_s28(empty, dir.file("prog.s28")), st::no_memory_for_block);
}

TEST(S28Save, RangesAndLineFormat) {
    default_map m;
    // Each byte equals the low byte of its address, so the data in the expected records can be
    // read off directly.
    for (std::uint32_t a = 0x025000; a < 0x025100; ++a)
        ASSERT_EQ(m.memory.write_byte_direct(a, static_cast<std::uint8_t>(a)), st::ok);
    const test_support::scratch_directory dir{"s28_test_"};

    EXPECT_EQ(save_s28(m.memory, dir.file("a.s28"), 0x025000, 0x0250FF), st::ok);
    const std::string whole = read_file(dir.file("a.s28"));
    EXPECT_EQ(whole.substr(0, 46), "S214025000000102030405060708090A0B0C0D0E0F21\r\n");
    // 256 bytes make 16 records of 16, and the end record is the seventeenth line.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 17);
    EXPECT_TRUE(whole.ends_with("S2140250F0F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF31\r\nS804000000FB\r\n"));

    // The unmapped part before 0x025000 is passed over, and the first record starts at the block.
    EXPECT_EQ(save_s28(m.memory, dir.file("b.s28"), 0x024F00, 0x025003), st::ok);  // begins in a gap
    EXPECT_EQ(read_file(dir.file("b.s28")), "S208025000000102039F\r\nS804000000FB\r\n");

    // Across the end of RAM and the gap to STACK: no record spans the two.
    EXPECT_EQ(save_s28(m.memory, dir.file("c.s28"), 0x028FFE, 0x03FE01), st::ok);
    EXPECT_EQ(read_file(dir.file("c.s28")), "S206028FFE00006A\r\nS20603FE000000F8\r\nS804000000FB\r\n");

    // Not refused: the file gets one record with the first address and no data. Its count is 04,
    // for the address and the checksum.
    EXPECT_EQ(save_s28(m.memory, dir.file("d.s28"), 0x025010, 0x025000), st::ok);  // first beyond last
    EXPECT_EQ(read_file(dir.file("d.s28")), "S20402501099\r\nS804000000FB\r\n");

    EXPECT_EQ(save_s28(m.memory, dir.file("e.s28"), 0x030000, 0x030010), st::zone_not_initialized);
    EXPECT_EQ(save_s28(m.memory, dir.file("e.s28"), 0x070000, 0x080000), st::zone_not_initialized);
    // A range without any mapped byte is found out before the file is created, so no empty file is
    // left behind.
    EXPECT_FALSE(fs::exists(dir.file("e.s28")));
    EXPECT_EQ(save_s28(m.memory, (dir.path() / "no" / "f.s28").string(), 0x025000, 0x025001), st::file_cannot_be_opened);
}

TEST(S28Save, RoundTripsThroughTheLoader) {
    default_map m;
    for (std::uint32_t a = 0x028F00; a <= 0x028FFF; ++a)
        ASSERT_EQ(m.memory.write_byte_direct(a, static_cast<std::uint8_t>(a * 7)), st::ok);
    // The last byte of STACK and of the saved range, so an end taken as exclusive would lose it.
    ASSERT_EQ(m.memory.write_byte_direct(0x03FFFF, 0xEE), st::ok);
    const test_support::scratch_directory dir{"s28_test_"};
    ASSERT_EQ(save_s28(m.memory, dir.file("round.s28"), 0x028F00, 0x03FFFF), st::ok);
    // A second map with zero contents, so the pattern can only have come from the file.
    default_map again;
    ASSERT_EQ(load_s28(again.memory, dir.file("round.s28")), st::ok);
    for (std::uint32_t a = 0x028F00; a <= 0x028FFF; ++a) ASSERT_EQ(again.byte_at(a), m.byte_at(a)) << std::hex << a;
    EXPECT_EQ(again.byte_at(0x03FFFF), 0xEE);
}

// What an independent S-record tool makes of our files.
std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> chunk;
        while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), n);
        // A failing command is marked in the text itself, since callers get nothing but the output
        // and search it for "failed".
        if (pclose(pipe) != 0) out += "\n(failed)";
    }
    return out;
}

TEST(S28Save, SrecordAcceptsWhatWeWrite) {
    // Both tools must be on the path; otherwise the test is skipped, not failed.
    if (std::system("command -v srec_info >/dev/null 2>&1 && command -v srec_cat >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "srecord is not installed";
    default_map m;
    // 0x25 is 37 bytes: two full records of 16 and a short one of 5.
    for (std::uint32_t a = 0x025000; a < 0x025025; ++a)
        ASSERT_EQ(m.memory.write_byte_direct(a, static_cast<std::uint8_t>(0xA0 + a)), st::ok);
    const test_support::scratch_directory dir{"s28_test_"};
    struct range { std::uint32_t first, last; };
    // In turn: a range with a short last record, one across the gap between RAM and STACK, a whole
    // block of zeros, and a single byte.
    for (const range& r : {range{0x025000, 0x025024}, range{0x028FF0, 0x03FE20}, range{0x000000, 0x0003FF},
                           range{0x025003, 0x025003}}) {
        const std::string name = dir.file("check.s28");
        ASSERT_EQ(save_s28(m.memory, name, r.first, r.last), st::ok);
        // srec_info warns only of the missing header record: S28 files have none.
        const std::string info = run("srec_info " + name + " 2>&1");
        EXPECT_EQ(info.find("failed"), std::string::npos) << info;
        EXPECT_EQ(info.find("mismatch"), std::string::npos) << info;
        EXPECT_NE(info.find("Format: Motorola S-Record"), std::string::npos) << info;
        // srec_cat's image of the range, gaps as zeros, against the store.
        char command[256];
        // The end of the fill is exclusive, hence last + 1. The negative offset moves the range
        // down to 0; otherwise the binary file would begin with everything below the first
        // address.
        std::snprintf(command, sizeof command, "srec_cat %s -fill 0x00 0x%X 0x%X -offset -0x%X -o %s -binary 2>&1",
                      name.c_str(), r.first, r.last + 1, r.first, dir.file("check.bin").c_str());
        const std::string said = run(command);
        EXPECT_EQ(said.find("failed"), std::string::npos) << said;
        std::string expected;
        for (std::uint32_t a = r.first; a <= r.last; ++a) {
            // Set to 0 anew for every address, so a gap does not repeat the byte before it and
            // matches the tool's fill.
            std::uint8_t byte = 0;
            std::uint16_t index = 0;
            (void)m.memory.read_byte_direct(a, byte, index);  // gaps stay 0
            expected += static_cast<char>(byte);
        }
        const std::string seen = read_file(dir.file("check.bin"));
        EXPECT_EQ(seen, expected) << std::hex << r.first;
    }
}

}  // namespace
}  // namespace machine
