// Memory: Dump, Compare, Find, Checksum, Fill, Bytes, Insert, Copy, Move,
// Assemble and Disassem.
#include <cstdio>
#include <vector>

#include "asmcore/line_assembler.h"
#include "board/monitor.h"

namespace board {

namespace {

namespace st = common::status;

// Lines of a Dump or Disassem. when the count is left empty.
constexpr std::uint32_t default_lines = 16;
// The longest Dump or Disassem. listing, in lines.
constexpr std::uint32_t longest_listing = 0x100;
// Compare and Find list at most this many lines.
constexpr std::size_t longest_match_list = 100;
// The longest byte list of Find.
constexpr std::size_t longest_pattern = 32;

constexpr std::string_view no_opcode = "----";

std::uint8_t byte_at(machine::machine_state& m, std::uint32_t address) {
    std::uint8_t value = 0;
    std::uint16_t index = 0;
    m.memory.read_byte_direct(address, value, index);
    return value;
}

bool mapped(const machine::machine_state& m, std::uint32_t address) { return m.memory.find_block(address) != nullptr; }

}  // namespace

void monitor::ask_range(std::function<void(std::uint32_t, std::uint32_t)> next) {
    ask_line("start: ", [this, next](std::string_view a) {
        const auto first = parse_address(a);
        if (!first) return function_result(result::invalid_command, "not an address");
        ask_line("end: ", [this, next, first](std::string_view b) {
            const auto last = parse_address(b);
            if (!last || *last < *first) return function_result(result::invalid_command, "not an end address");
            next(*first, *last);
        });
    });
}

// ---------------------------------------------------------------- Dump

// After the address and the line count: two header lines, then 16 bytes a line.
void monitor::dump() {
    ask_line("address: ", [this](std::string_view a) {
        const auto first = parse_address(a);
        if (!first) return function_result(result::invalid_command, "not an address");
        ask_line("lines (CR = 10): ", [this, first](std::string_view n) {
            const auto count = parse_hex_or(n, default_lines, 4);
            if (!count || *count == 0) return function_result(result::invalid_command, "not a line count");
            const std::uint32_t lines = std::min(*count, longest_listing);
            machine::machine_state& m = *board_.machine;
            if (!mapped(m, *first)) return access_error(true, false, *first, no_opcode);
            line("memory from " + hex(*first, 6));
            line("address  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ascii");
            std::uint32_t at = *first;
            for (std::uint32_t k = 0; k < lines && at <= machine::highest_address; ++k) {
                std::string text = hex(at, 6) + "  ";
                std::string ascii;
                for (std::uint32_t b = 0; b < 16; ++b) {
                    const std::uint32_t address = at + b;
                    if (address > machine::highest_address || !mapped(m, address)) {
                        text += "-- ";
                        ascii.push_back(' ');
                        continue;
                    }
                    const std::uint8_t value = byte_at(m, address);
                    text += hex(value, 2) + " ";
                    ascii.push_back(value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.');
                }
                line(text + " " + ascii);
                at += 16;
            }
            ready();
        });
    });
}

// ---------------------------------------------------------------- Compare

// One "#M06#" line per differing byte (at most 100), or one "#M07#" line.
void monitor::compare() {
    ask_range([this](std::uint32_t first, std::uint32_t last) {
        ask_line("second block: ", [this, first, last](std::string_view a) {
            const auto second = parse_address(a);
            if (!second || *second + (last - first) > machine::highest_address)
                return function_result(result::invalid_command, "not an address");
            machine::machine_state& m = *board_.machine;
            std::uint32_t missing = 0;
            if (!range_mapped(m, first, last, missing) || !range_mapped(m, *second, *second + (last - first), missing))
                return access_error(true, false, missing, no_opcode);
            std::size_t listed = 0;
            for (std::uint32_t k = 0; k <= last - first; ++k) {
                const std::uint8_t x = byte_at(m, first + k);
                const std::uint8_t y = byte_at(m, *second + k);
                if (x == y) continue;
                if (listed == longest_match_list) {
                    line("more differences follow");
                    break;
                }
                line("#M06# " + hex(first + k, 6) + " " + hex(x, 2) + "  " + hex(*second + k, 6) + " " + hex(y, 2));
                ++listed;
            }
            if (listed == 0) line("#M07# blocks are equal");
            ready();
        });
    });
}

// ---------------------------------------------------------------- Find

// The byte list is typed one byte a line; each answer redraws the list on its line.
// An empty line searches: one "#M08#" line per match (at most 100), or "#M09#".
void monitor::find() {
    ask_range([this](std::uint32_t first, std::uint32_t last) {
        ask_line("bytes: ", find_answer(first, last, std::string()));
    });
}

monitor::line_handler monitor::find_answer(std::uint32_t first, std::uint32_t last, std::string pattern) {
    return [this, first, last, pattern](std::string_view answer) {
        if (!trimmed(answer).empty()) {
            const auto byte = parse_hex(answer, 2);
            if (!byte) return function_result(result::invalid_command, "not a byte");
            std::string longer = pattern;
            if (longer.size() < longest_pattern) longer.push_back(static_cast<char>(*byte));
            std::string shown = "bytes:";
            for (char c : longer) shown += " " + hex(static_cast<std::uint8_t>(c), 2);
            // The CR's echo took the cursor back: the list is drawn again on its line.
            return ask_line_here(shown + " ", find_answer(first, last, longer));
        }
        // The range is checked when the search starts: the PC reads the reply to the
        // empty line, and not the one to the end address.
        machine::machine_state& m = *board_.machine;
        std::uint32_t missing = 0;
        if (!range_mapped(m, first, last, missing)) return access_error(true, false, missing, no_opcode);
        std::size_t listed = 0;
        if (!pattern.empty() && last - first + 1 >= pattern.size()) {
            for (std::uint32_t at = first; at + pattern.size() - 1 <= last; ++at) {
                bool same = true;
                for (std::size_t k = 0; k < pattern.size() && same; ++k)
                    same = byte_at(m, at + static_cast<std::uint32_t>(k)) == static_cast<std::uint8_t>(pattern[k]);
                if (!same) continue;
                if (listed == longest_match_list) {
                    line("more matches follow");
                    break;
                }
                line("#M08# " + hex(at, 6));
                ++listed;
            }
        }
        if (listed == 0) line("#M09# not found");
        ready();
    };
}

// ---------------------------------------------------------------- Checksum

// The 16-bit sum of the bytes, four digits on the first line.
void monitor::checksum() {
    ask_range([this](std::uint32_t first, std::uint32_t last) {
        machine::machine_state& m = *board_.machine;
        std::uint32_t missing = 0;
        if (!range_mapped(m, first, last, missing)) return access_error(true, false, missing, no_opcode);
        std::uint32_t sum = 0;
        for (std::uint32_t at = first; at <= last; ++at) sum += byte_at(m, at);
        line(hex(sum & 0xFFFF, 4));
        ready();
    });
}

// ---------------------------------------------------------------- Fill

void monitor::fill() {
    ask_range([this](std::uint32_t first, std::uint32_t last) {
        ask_line("data: ", [this, first, last](std::string_view d) {
            const auto value = parse_hex(d, 2);
            if (!value) return function_result(result::invalid_command, "not a byte");
            machine::machine_state& m = *board_.machine;
            std::uint32_t missing = 0;
            if (!range_mapped(m, first, last, missing)) return access_error(true, true, missing, no_opcode);
            for (std::uint32_t at = first; at <= last; ++at)
                m.memory.write_byte_direct(at, static_cast<std::uint8_t>(*value));
            ready();
        });
    });
}

// ---------------------------------------------------------------- Bytes and Insert

// One line per byte: "000400  3F  "; a value replaces (or, Insert, is put before) it,
// an empty answer goes on (Insert: ends), '.' ends (Bytes).
void monitor::modify_bytes(bool insert) {
    ask_line("address: ", [this, insert](std::string_view a) {
        const auto address = parse_address(a);
        if (!address) return function_result(result::invalid_command, "not an address");
        modify_byte_at(*address, insert);
    });
}

void monitor::modify_byte_at(std::uint32_t address, bool insert) {
    machine::machine_state& m = *board_.machine;
    if (address > machine::highest_address || !mapped(m, address))
        return access_error(true, false, address & 0xFFFFFF, no_opcode);
    const std::string prompt = hex(address, 6) + "  " + hex(byte_at(m, address), 2) + "  ";
    ask_line(prompt, [this, address, insert](std::string_view answer) {
        machine::machine_state& mm = *board_.machine;
        if (trimmed(answer).empty()) {
            if (insert) return ready();
            return modify_byte_at(address + 1, insert);
        }
        const auto value = parse_hex(answer, 2);
        if (!value) return function_result(result::invalid_command, "not a byte");
        if (insert) {
            // The bytes up to the end of the block move up one; its last byte is lost.
            const machine::memory_block* block = mm.memory.find_block(address);
            for (std::uint32_t at = block->last_address; at > address; --at)
                mm.memory.write_byte_direct(at, byte_at(mm, at - 1));
        }
        mm.memory.write_byte_direct(address, static_cast<std::uint8_t>(*value));
        modify_byte_at(address + 1, insert);
    }, !insert);
}

// ---------------------------------------------------------------- Copy and Move

// Copy: the destination takes the source's bytes (overlapping ranges included).
// Move: the same, then the source bytes outside the destination become 00.
void monitor::copy(bool move) {
    ask_range([this, move](std::uint32_t first, std::uint32_t last) {
        ask_line("destination: ", [this, move, first, last](std::string_view a) {
            const auto to = parse_address(a);
            const std::uint32_t count = last - first + 1;
            if (!to || *to + (count - 1) > machine::highest_address)
                return function_result(result::invalid_command, "not an address");
            machine::machine_state& m = *board_.machine;
            std::uint32_t missing = 0;
            if (!range_mapped(m, first, last, missing)) return access_error(true, false, missing, no_opcode);
            if (!range_mapped(m, *to, *to + count - 1, missing)) return access_error(true, true, missing, no_opcode);
            std::vector<std::uint8_t> bytes(count);
            for (std::uint32_t k = 0; k < count; ++k) bytes[k] = byte_at(m, first + k);
            if (move) {
                for (std::uint32_t k = 0; k < count; ++k) m.memory.write_byte_direct(first + k, 0);
            }
            for (std::uint32_t k = 0; k < count; ++k) m.memory.write_byte_direct(*to + k, bytes[k]);
            ready();
        });
    });
}

// ---------------------------------------------------------------- Assemble

namespace {

// The line assembler writes its words straight into the board's RAM.
class board_code_writer final : public asmcore::code_writer {
public:
    explicit board_code_writer(machine::memory_map& memory) : memory_(memory) {}
    common::status_code write_word(std::uint32_t address, std::string_view hex4) override {
        std::uint32_t at = address;
        return memory_.write_memory(at, hex4, 2);
    }

private:
    machine::memory_map& memory_;
};

}  // namespace

void monitor::assemble() {
    ask_line("address: ", [this](std::string_view a) {
        const auto address = parse_address(a);
        if (!address) return function_result(result::invalid_command, "not an address");
        assemble_at(*address);
    });
}

// The prompt is the address; a line assembles there, an empty line (or '.') ends.
// An error answers "#Ann#" and asks again at the same address.
void monitor::assemble_at(std::uint32_t address) {
    machine::machine_state& m = *board_.machine;
    if ((address & 1) != 0) return access_error(false, true, address, no_opcode);
    if (!mapped(m, address)) return access_error(true, true, address, no_opcode);
    ask_line(hex(address, 6) + "  ", assemble_answer(address));
}

monitor::line_handler monitor::assemble_answer(std::uint32_t address) {
    return [this, address](std::string_view source) {
        const std::string_view text = trimmed(source);
        if (text.empty() || text == ".") return ready();
        const asmcore::line_assembly assembled = asmcore::assemble_line(text, address);
        if (assembled.status != asmcore::error::ok) {
            char marker[16];
            std::snprintf(marker, sizeof marker, "#A%02u#", static_cast<unsigned>(assembled.status));
            line(marker);
            // The same address is offered again.
            return ask_line(hex(address, 6) + "  ", assemble_answer(address));
        }
        machine::machine_state& m = *board_.machine;
        machine::monitor_access_guard open_access(m.memory);
        board_code_writer writer(m.memory);
        const asmcore::store_result stored = asmcore::store_code(assembled.code, address, writer);
        if (stored.status != st::ok) return access_error(true, true, m.memory.access().address, no_opcode);
        std::string words;
        for (std::size_t k = 0; k < assembled.code.word_count; ++k) {
            if (!words.empty()) words.push_back(' ');
            words += assembled.code.word_hex(k);
        }
        line("        " + words);
        assemble_at(stored.next);
    };
}

// ---------------------------------------------------------------- Disassem.

// After the address and the line count: one instruction line each.
void monitor::disassemble() {
    ask_line("address: ", [this](std::string_view a) {
        const auto first = parse_address(a);
        if (!first) return function_result(result::invalid_command, "not an address");
        machine::machine_state& m = *board_.machine;
        if ((*first & 1) != 0) return access_error(false, false, *first, no_opcode);
        if (!mapped(m, *first)) return access_error(true, false, *first, no_opcode);
        ask_line("lines (CR = 10): ", [this, first](std::string_view n) {
            const auto count = parse_hex_or(n, default_lines, 4);
            if (!count || *count == 0) return function_result(result::invalid_command, "not a line count");
            const std::uint32_t lines = std::min(*count, longest_listing);
            std::uint32_t at = *first;
            for (std::uint32_t k = 0; k < lines && at <= machine::highest_address; ++k) {
                const decoded_instruction d = decode_at(*board_.machine, at);
                if (!d.readable) break;
                line(instruction_line(d, at));
                at += d.length;
            }
            ready();
        });
    });
}

}  // namespace board
