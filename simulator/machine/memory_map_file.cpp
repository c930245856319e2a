// The memory map file: reader and writer of the block records.
#include "simulator/machine/memory_map_file.h"

#include <array>
#include <cinttypes>
#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "simulator/machine/hex_digits.h"

namespace machine {

namespace st = common::status;

// The defaults let a caller override just the calls it needs. save_ports() answers true because
// adding no port records counts as success; false here would make write_map_file() fail for such a
// host.
void map_file_host::load_port(std::uint32_t, char, char) {}
bool map_file_host::save_ports(std::FILE*) { return true; }
void map_file_host::report(map_file_problem, std::string_view, long) {}

namespace {

constexpr std::size_t longest_record = 255;
// The test on the span is strict, so 000000 00FFFE (span 65534, size 65535) is the longest record
// that goes on to create_block().
constexpr std::uint32_t longest_block_span = 65535;  // last - first of this or more is refused

// Type words of the block records; any other word reads as RAM.
struct type_word_row {
    std::string_view word;
    std::uint8_t type;
};
constexpr std::array<type_word_row, 4> type_words{{
    {.word = "RAM",   .type = block_ram},
    {.word = "ROM",   .type = block_rom},
    {.word = "S_RAM", .type = block_supervisor | block_ram},
    {.word = "S_ROM", .type = block_supervisor | block_rom},
}};

// The comparison is exact, so "rom" in small letters comes out as RAM, as does the "*****" that
// write_map_file() puts for a type without a name.
std::uint8_t type_of_word(std::string_view word) {
    for (const type_word_row& row : type_words)
        if (row.word == word) return row.type;
    return block_ram;
}

// The blank-separated words of a line; false unless there are exactly four.
bool four_words(std::string_view line, std::array<std::string_view, 4>& words) {
    // The words are views into the line and are valid only while its text stays unchanged.
    std::size_t found = 0;
    std::size_t at = 0;
    for (;;) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        // The last word may have no blank after it; min turns the resulting npos into the line's
        // length.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        // A fifth word ends the search before anything is stored past the array.
        if (found == words.size()) return false;
        words[found++] = line.substr(at, end - at);
        at = end;
    }
    return found == words.size();
}

}  // namespace

int read_map_file(memory_map& memory, std::FILE* file, map_file_host* host) {
    // The old blocks go before the first record is read, so a file with no usable record leaves
    // the map empty.
    memory.clear();
    platform::line_reader reader(file, longest_record);
    std::string line;
    for (platform::line_status got; (got = reader.next(line)) == platform::line_status::line ||
                                    got == platform::line_status::too_long;) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::array<std::string_view, 4> words;
        // A line over the length limit is never split, even if the part received would make four
        // words.
        const bool readable = got == platform::line_status::line && four_words(line, words);
        const auto first = readable ? hex_number(words[0], 8) : std::nullopt;
        const auto last = readable ? hex_number(words[1], 8) : std::nullopt;
        // The name ends at an embedded NUL; if nothing stands before it, the record counts as
        // unreadable.
        const std::string_view name = readable ? words[3].substr(0, words[3].find('\0')) : std::string_view{};
        if (!first || !last || name.empty()) {
            if (host != nullptr) host->report(map_file_problem::unreadable_record, line, reader.line_number());
            continue;
        }
        // A second number of 0 marks a port record; a port never lies at address 0,
        // so 000000 000000 is the one-byte block at address 0 and stays a block.
        if (*last == 0 && *first != 0) {
            // four_words() yields no empty word, so both first letters exist.
            if (host != nullptr) host->load_port(*first, words[2][0], words[3][0]);
            continue;
        }
        // The 64-bit signed difference keeps a reversed pair negative: 002000 001000 gives -4096,
        // which becomes size 0 below and is left to create_block() to judge.
        const std::int64_t span = std::int64_t{*last} - std::int64_t{*first};
        map_file_problem problem = map_file_problem::block_too_long;
        if (span < longest_block_span) {
            const std::uint32_t size = span < 0 ? 0 : static_cast<std::uint32_t>(span + 1);
            problem = map_file_problem::block_not_created;
            if (memory.create_block(name, *first, size) == st::ok) {
                // create_block() is given no type, so it is set on the block afterwards.
                memory.find_block(*first)->type = type_of_word(words[2]);
                continue;
            }
        }
        if (host != nullptr) host->report(problem, name, reader.line_number());
    }
    return memory.has_blocks() ? 0 : -1;
}

status_code write_map_file(const memory_map& memory, std::FILE* file, map_file_host* host) {
    for (const memory_block& block : memory.blocks()) {
        const std::string_view type = block_type_name(block.type);
        std::array<char, 64> record{};
        const std::string_view name = block.name_view();
        // The name is printed by its length because a view need not end in NUL. snprintf stops at
        // the buffer's end, and a short type word is padded on the left, so RAM gets two extra
        // blanks that four_words() skips.
        std::snprintf(record.data(), record.size(), "%06" PRIX32 " %06" PRIX32 " %5s %.*s", block.first_address,
                      block.last_address, type.empty() ? "*****" : type.data(), static_cast<int>(name.size()),
                      name.data());
        // The first failed write ends the job; records written before it stay in the file.
        if (!platform::write_line(file, record.data())) return st::file_cannot_be_opened;
    }
    if (host != nullptr && !host->save_ports(file)) return st::file_cannot_be_opened;
    return st::ok;
}

}  // namespace machine
