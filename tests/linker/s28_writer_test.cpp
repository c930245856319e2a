// S28 output: record layout and checksums, record boundaries, patched
// references, and the files checked by srecord's own tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "linker/placement.h"
#include "linker/s28_writer.h"
#include "linker/symbols.h"

namespace linker {
namespace {

using testing::object_text;
using testing::symbol_line;

// The lines of a text, line ends removed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

// Hex text of n bytes counting up from `first`.
std::string counting_bytes(int n, int first = 0) {
    std::string hex;
    char byte[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", (first + i) & 0xFF);
        hex += byte;
    }
    return hex;
}

// Links the modules (already entered) up to the S28 text.
std::string link_code(link_state& state) {
    EXPECT_EQ(place_segments(state), link_fault::none);
    EXPECT_EQ(load_symbols(state), link_fault::none);
    EXPECT_EQ(read_code(state), link_fault::none);
    s28_output out;
    write_code(state, out);
    return out.text;
}

// A record never holds more than 16 bytes, whatever mix of odd bytes and
// words it is given.
TEST(emit_word, a_record_is_flushed_at_sixteen_bytes_whatever_the_pieces) {
    s28_output out;
    out.record.address = 0x1000;
    const std::uint8_t odd[] = {0xAA};
    const std::uint8_t word[] = {0x11, 0x22};
    emit_word(out, odd);
    for (int i = 0; i < 8; ++i) emit_word(out, word);   // 17 bytes in all
    flush_record(out);
    const std::vector<std::string> lines = lines_of(out.text);
    ASSERT_EQ(lines.size(), 2u) << out.text;
    EXPECT_EQ(lines[0].substr(0, 10), "S214001000");
    EXPECT_EQ(lines[1].substr(0, 12), "S20500101022");
}

TEST(s2_record, counts_addresses_and_checksums) {
    const std::uint8_t data[] = {0x4E, 0x71, 0x4E, 0x75};
    EXPECT_EQ(s2_record(0x1000, data), "S2080010004E714E7565");
    EXPECT_EQ(s2_record(0x1020, {}), "S204001020CB");
    EXPECT_EQ(s2_record(0xFFFFFE, std::vector<std::uint8_t>{0xFF, 0xFF}), "S206FFFFFEFFFFFF");
}

// The record text as printf formats it, the way records were first written.
std::string printf_record(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    address &= 0xFFFFFF;
    const auto count = static_cast<unsigned>(data.size() + 4);
    unsigned sum = count + (address >> 16) + ((address >> 8) & 0xFF) + (address & 0xFF);
    char field[16];
    std::snprintf(field, sizeof field, "S2%02X%06X", count, static_cast<unsigned>(address));
    std::string line(field);
    for (const std::uint8_t byte : data) {
        std::snprintf(field, sizeof field, "%02X", byte);
        line += field;
        sum += byte;
    }
    std::snprintf(field, sizeof field, "%02X", 0xFFu - (sum & 0xFFu));
    return line + field;
}

// Every length from 0 to 16 bytes at addresses on the edges of their digits (and above 24
// bits, which are dropped), with bytes of all-zero, all-one and mixed digits: the same text
// as printf's, and flush_record's line is it with CR LF.
TEST(s2_record, the_same_text_as_printf_at_the_edges) {
    const std::uint32_t addresses[] = {0x000000, 0x000001, 0x0000FF, 0x000100, 0x00FFFF, 0x010000,
                                       0xABCDEF, 0xFFFFF0, 0xFFFFFF, 0x1000000, 0xFFFFFFFF};
    const std::uint8_t fillers[] = {0x00, 0xFF, 0x5A, 0xA5, 0x0F, 0xF0};
    for (const std::uint32_t address : addresses) {
        for (const std::uint8_t filler : fillers) {
            for (std::size_t n = 0; n <= record_bytes; ++n) {
                std::vector<std::uint8_t> data(n, filler);
                if (n > 0) data.back() = static_cast<std::uint8_t>(n * 17);
                const std::string expected = printf_record(address, data);
                EXPECT_EQ(s2_record(address, data), expected) << std::hex << address << " n=" << n;
                s28_output out;
                out.record.address = address;
                out.record.count = n;
                std::copy(data.begin(), data.end(), out.record.data.begin());
                flush_record(out);
                EXPECT_EQ(out.text, expected + "\r\n") << std::hex << address << " n=" << n;
            }
        }
    }
}

TEST(write_code, splits_segments_into_records_of_sixteen_bytes) {
    const struct {
        int length;
        std::vector<std::string> records;
    } cases[] = {
        {40, {"S214001000" + counting_bytes(16) + "63", "S214001010" + counting_bytes(16, 16) + "53",
              "S20C001020" + counting_bytes(8, 32) + "A7", std::string(end_record)}},
        {32, {"S214001000" + counting_bytes(16) + "63", "S214001010" + counting_bytes(16, 16) + "53",
              "S204001020CB", std::string(end_record)}},
        {2, {"S2060010000001E8", std::string(end_record)}},
        {0, {"S204001000EB", std::string(end_record)}},
    };
    for (const auto& c : cases) {
        link_state state;
        testing::enter(state, "P.OBJ", object_text(false, {{c.length, 0x1000}}, {}, counting_bytes(c.length) + "LLLL"));
        EXPECT_EQ(lines_of(link_code(state)), c.records) << c.length << " bytes";
    }
}

TEST(write_code, patches_references_in_operand_order_and_in_later_segments) {
    link_state state;
    state.language = common::language::english;
    // MAIN: MOVE.L OUT,IN with both external, then in a second segment MOVE.L TABLE+4,D0.
    testing::enter(state, "MAIN.OBJ",
                   object_text(true, {{10, 0}, {6, 0x5000}},
                               {symbol_line("IN", 0, 2), symbol_line("OUT", 0, 2), symbol_line("TABLE", 0, 2)},
                               "KKKK\r\nOUT\r\nKKKK\r\nIN\r\n23F900000000"
                               "00000000LLLL"
                               "KKKK\r\nTABLE+4\r\n203900000000LLLL"),
                   0x2000);
    testing::enter(state, "IO.OBJ",
                   object_text(false, {{2, 0x3000}},
                               {symbol_line("IN", 0xE00003, 4), symbol_line("OUT", 0xE00001, 4),
                                symbol_line("TABLE", 0x3000, 4)},
                               "4E75LLLL"));
    EXPECT_EQ(lines_of(link_code(state)),
              (std::vector<std::string>{"S20E00200023F900E0000100E00003F1", "S2060030004E7506",
                                        "S20A00500020390000300418", std::string(end_record)}));
    EXPECT_EQ(state.errors, 0);
}

TEST(write_code, writes_the_file_when_an_expression_fails) {
    link_state state;
    state.language = common::language::english;
    testing::enter(state, "P.OBJ",
                   object_text(false, {{6, 0x1000}}, {symbol_line("X", 0, 2)},
                               "KKKK\r\nX+UNKNOWN+2\r\n4EB900000000LLLL"));
    testing::enter(state, "Q.OBJ", object_text(false, {{2, 0x2000}}, {symbol_line("X", 0x2000, 4)}, "4E75LLLL"));
    const auto lines = lines_of(link_code(state));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 22), "S20A0010004EB900002002");  // 2000 + 0 + 2
    EXPECT_EQ(state.errors, 1);
    EXPECT_EQ(state.reports, std::vector<std::string>{"Cannot evaluate the expression 'X+UNKNOWN+2'"});
}

TEST(read_code, refuses_code_that_does_not_match_its_header) {
    const struct {
        const char* what;
        std::string code;
    } bad[] = {
        {"shorter than its length", "4E71LLLL"},
        {"longer than its length", "4E714E714E71LLLL"},
        {"no segment marker", "4E714E71"},
        {"not hexadecimal", "4E7X4E71LLLL"},
        {"a record without expression", "KKKK"},
        {"a record with no placeholder", "KKKK\r\nX\r\n4E714E71LLLL"},
    };
    for (const auto& b : bad) {
        link_state state;
        testing::enter(state, "BAD.OBJ", object_text(false, {{4, 0x1000}}, {}, b.code));
        ASSERT_EQ(place_segments(state), link_fault::none);
        ASSERT_EQ(load_symbols(state), link_fault::none);
        EXPECT_EQ(read_code(state), link_fault::bad_format) << b.what;
        EXPECT_EQ(state.fault_file, "BAD.OBJ");
    }
}

// srec_info accepts the file and srec_cat reads back exactly the bytes placed.
TEST(write_code, output_is_read_back_by_srecord) {
    if (std::system("command -v srec_cat >/dev/null 2>&1 && command -v srec_info >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "srecord is not installed";
    link_state state;
    testing::enter(state, "A.OBJ", object_text(false, {{40, 0x1000}, {32, 0x20000}}, {},
                                               counting_bytes(40) + "LLLL" + counting_bytes(32, 100) + "LLLL"));
    testing::enter(state, "B.OBJ", object_text(true, {{6, 0}}, {}, "4E714E714E75LLLL"));
    const std::string s28 = link_code(state);

    const testing::scratch_directory dir;
    dir.write("OUT.S28", s28);
    const std::string file = (dir.path() / "OUT.S28").string();
    const std::string binary = (dir.path() / "OUT.BIN").string();
    ASSERT_EQ(std::system(("srec_info " + file + " >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system(("srec_cat " + file + " -o " + binary + " -binary 2>/dev/null").c_str()), 0);

    // The binary image starts at address 0 and ends with the last byte placed: B's, which
    // had no position and went after the last origin known when it was entered.
    const std::string bytes = dir.read("OUT.BIN");
    ASSERT_EQ(bytes.size(), 0x20020u + 6u);
    EXPECT_EQ(bytes.substr(0x20020), std::string("\x4E\x71\x4E\x71\x4E\x75", 6));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<std::uint8_t>(bytes[0x1000 + i]), i) << i;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<std::uint8_t>(bytes[0x20000 + i]), 100 + i) << i;
}

}  // namespace
}  // namespace linker
