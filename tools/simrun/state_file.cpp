/*
 * Turns the text of a state file into a machine_setup, which it only fills: nothing here touches a
 * machine. parse_state_file cuts the text into lines, strips comments and line ends, and splits
 * the rest into words; parse_statement picks a form by the first word, checks the operands and
 * appends one entry to the matching list. Problems travel back as text, an empty string meaning
 * success, and the first one stops the reading with its line number put in front. Entries keep the
 * order of the file.
 */
#include "tools/simrun/state_file.h"

#include <array>
#include <cctype>

#include "simulator/machine/memory.h"
#include "simulator/machine/registers.h"

namespace tools {
namespace {

// The register window's names and their slots.
struct register_name {
    std::string_view name;
    int slot;
};

// Names must be in capitals, because register_by_name raises the wanted name to upper case and
// then compares exactly.
constexpr std::array<register_name, 19> register_names{{
    {"D0", 0}, {"D1", 1}, {"D2", 2}, {"D3", 3}, {"D4", 4}, {"D5", 5}, {"D6", 6}, {"D7", 7},
    {"A0", 8}, {"A1", 9}, {"A2", 10}, {"A3", 11}, {"A4", 12}, {"A5", 13}, {"A6", 14},
    {"USP", machine::reg_usp}, {"SSP", machine::reg_ssp}, {"PC", machine::reg_pc}, {"SR", machine::reg_sr},
}};

// The four block types by name.
struct type_name {
    std::string_view name;
    std::uint8_t type;
};

constexpr std::array<type_name, 4> type_names{{
    {"ROM", machine::block_rom},
    {"RAM", machine::block_ram},
    {"S_ROM", machine::block_rom | machine::block_supervisor},
    {"S_RAM", machine::block_ram | machine::block_supervisor},
}};

std::string upper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values other than EOF, so a char above 7F has to pass
    // through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The words of a line; '=' counts as a blank so that "D0=5" reads as "D0 5".
std::vector<std::string_view> words_of(std::string_view line) {
    // The words are views into the caller's text and copy nothing, so they must not outlive it.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '=' || c == ','; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // Blanks at the end of a line leave start equal to i, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Appends to out, so several words can build one list: "0003E8" adds 00, 03, E8. An odd number of
// digits is refused. On failure the bytes already appended stay in out, and the caller drops the
// whole statement.
bool parse_bytes(std::string_view digits, std::vector<std::uint8_t>& out) {
    if (digits.empty() || digits.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const auto byte = parse_hex(digits.substr(i, 2));
        if (!byte) return false;
        out.push_back(static_cast<std::uint8_t>(*byte));
    }
    return true;
}

// One statement; an empty text when it is good, else what is wrong.
std::string parse_statement(const std::vector<std::string_view>& w, machine_setup& setup) {
    // w must hold at least one word; parse_state_file skips empty lines before calling. An entry
    // joins setup only after all its checks, so a refused statement adds nothing.
    const std::string keyword = upper(w[0]);
    if (keyword == "BLOCK") {
        if (w.size() != 5) return "block wants NAME FIRST SIZE TYPE";
        block_declaration b;
        b.name = std::string(w[1]);
        if (b.name.size() > 10) return "a block name has at most 10 characters";
        const auto first = parse_hex(w[2]);
        const auto size = parse_hex(w[3]);
        if (!first || !size || *size == 0) return "block wants a hexadecimal first address and size";
        b.first = *first;
        b.size = *size;
        const std::string type = upper(w[4]);
        // 0 marks "no such type" after the search, which works only while no entry of type_names
        // has the value 0.
        b.type = 0;
        for (const type_name& t : type_names)
            if (t.name == type) b.type = t.type;
        if (b.type == 0) return "the block type is ROM, RAM, S_ROM or S_RAM";
        setup.blocks.push_back(b);
        return {};
    }
    if (keyword == "SET") {
        if (w.size() < 3) return "set wants ADDRESS BYTES";
        byte_setting s;
        const auto address = parse_hex(w[1]);
        if (!address) return "set wants a hexadecimal address";
        s.address = *address;
        // Bytes may be split over words as long as each has whole pairs: "set 1000 01 0203" gives
        // 01, 02, 03 from address 1000.
        for (std::size_t i = 2; i < w.size(); ++i)
            if (!parse_bytes(w[i], s.bytes)) return "set wants bytes as pairs of hexadecimal digits";
        setup.bytes.push_back(std::move(s));
        return {};
    }
    if (keyword == "PORT") {
        if (w.size() < 3) return "port wants ADDRESS IN|OUT|IO";
        port_declaration p;
        const auto address = parse_hex(w[1]);
        if (!address || *address == 0) return "port wants a hexadecimal address other than 0";
        p.address = *address;
        const std::string direction = upper(w[2]);
        if (direction == "IN") {
            p.direction = port_direction::in;
        } else if (direction == "OUT") {
            p.direction = port_direction::out;
        } else if (direction == "IO" || direction == "I/O") {
            p.direction = port_direction::in_out;
        } else {
            return "the port direction is IN, OUT or IO";
        }
        // With no values given the loop does not run and the queue stays empty, which is accepted
        // for every direction.
        for (std::size_t i = 3; i < w.size(); ++i) {
            const auto value = parse_hex(w[i]);
            if (!value || *value > 0xFF) return "port values are bytes in hexadecimal";
            p.values.push_back(static_cast<std::uint8_t>(*value));
        }
        if (p.direction == port_direction::out && !p.values.empty()) return "an output port takes no values";
        setup.ports.push_back(std::move(p));
        return {};
    }
    // Register names are tried after the keywords, so a keyword added above with a register's name
    // would hide that register.
    const int slot = register_by_name(w[0]);
    if (slot >= 0) {
        if (w.size() != 2) return "a register wants one value";
        const auto value = parse_hex(w[1]);
        if (!value) return "a register wants a hexadecimal value of up to 8 digits";
        // SR is 16 bits and the PC a 24-bit address (as -p takes it): a longer
        // value is refused rather than cut, so that no bit lands where it was not meant.
        if (slot == machine::reg_sr && *value > 0xFFFF)
            return "SR " + printable(w[1]) + ": SR holds 16 bits, a value up to FFFF is wanted";
        if (slot == machine::reg_pc && *value > 0xFFFFFF)
            return "PC " + printable(w[1]) + ": the PC holds a 24-bit address, a value up to FFFFFF is wanted";
        setup.registers.push_back({slot, *value});
        return {};
    }
    return "unknown statement '" + printable(w[0]) + "'";
}

}  // namespace

// The '$' goes before the length check, so "$FFFFFFFF" still counts as 8 digits. That limit keeps
// value within 32 bits: each digit shifts in 4 bits, as "1F" gives 1, then 1 * 16 + 15 = 31. A
// lone "$" is refused as empty.
std::optional<std::uint32_t> parse_hex(std::string_view text) {
    if (!text.empty() && text[0] == '$') text.remove_prefix(1);
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string printable(std::string_view word) {
    std::string out;
    for (const char c : word) {
        // Unsigned, so that bytes from 80 up fail the range test as large values and give valid
        // indexes into digits: 1B becomes \x1B from its halves 1 and 11.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            constexpr std::string_view digits = "0123456789ABCDEF";
            out.append("\\x").push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0xF]);
        }
    }
    return out;
}

int register_by_name(std::string_view name) {
    const std::string wanted = upper(name);
    for (const register_name& r : register_names)
        if (r.name == wanted) return r.slot;
    return -1;
}

// Entries are added to what setup already holds, and those from lines before a bad one remain
// there when false is returned.
bool parse_state_file(std::string_view text, machine_setup& setup, std::string& error) {
    long number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all the remaining text, and the empty view then ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        if (const std::size_t comment = line.find_first_of("*#"); comment != std::string_view::npos)
            line = line.substr(0, comment);
        // words_of does not treat '\r' as a blank; left in place, the one of a CRLF line would
        // stick to the last word and make "D0 5" fail as a number.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) continue;
        const std::string problem = parse_statement(words, setup);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace tools
