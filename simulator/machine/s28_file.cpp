// S28 files: the loader and the writer.
#include "simulator/machine/s28_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/dos_files.h"
#include "simulator/machine/hex_digits.h"

namespace machine {

namespace st = common::status;

namespace {

// A record line: byte 0 is the count at characters 3-4, byte i at 3+2i and 4+2i.
struct record_line {
    std::string_view text;

    std::optional<std::uint8_t> byte(std::size_t i) const {
        const std::size_t at = 2 + 2 * i;
        if (at + 1 >= text.size()) return std::nullopt;
        const int high = hex_digit_value(text[at]);
        const int low = hex_digit_value(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        return static_cast<std::uint8_t>(high << 4 | low);
    }

    // The bytes after the count, the checksum checked: count - 1 of them
    // (address, data); nothing when a digit is missing or the sum is wrong.
    std::optional<std::array<std::uint8_t, 256>> checked_bytes(std::size_t& count) const {
        const auto first = byte(0);
        if (!first || *first == 0) return std::nullopt;
        count = *first;
        std::array<std::uint8_t, 256> bytes{};
        unsigned sum = count;
        for (std::size_t i = 1; i < count; ++i) {
            const auto b = byte(i);
            if (!b) return std::nullopt;
            bytes[i - 1] = *b;
            sum += *b;
        }
        const auto checksum = byte(count);
        if (!checksum || *checksum != static_cast<std::uint8_t>(0xFF - (sum & 0xFF))) return std::nullopt;
        return bytes;
    }
};

// The block after this one in address order, when it starts right after it.
memory_block* following_on(memory_map& memory, const memory_block& block) {
    if (!memory.block_follows_on(block)) return nullptr;
    return memory.find_block(block.last_address + 1);
}

// Stores one S2 record's data straight into the blocks; 41 past the map.
status_code store_record(memory_map& memory, memory_block*& current, std::uint32_t address,
                         std::span<const std::uint8_t> data) {
    // A record without data bytes stores nothing, so its address is not looked
    // up: the linker ends every segment with such a record at the byte after
    // the segment, which lies past the block when the code fills it exactly.
    if (data.empty()) return st::ok;
    if (current == nullptr || !current->contains(address)) {
        current = memory.find_block(address);
        if (current == nullptr) return st::cannot_add_block_from_disk;
    }
    for (std::uint8_t byte : data) {
        if (address > current->last_address) {
            current = following_on(memory, *current);
            if (current == nullptr) return st::cannot_add_block_from_disk;
        }
        memory.store()[current->index_of(address)] = byte;
        ++address;
    }
    return st::ok;
}

// The first block that save_s28 writes from: the one holding first or the first
// one after it; nullptr when none starts at or before last.
const memory_block* first_block_to_save(const memory_map& memory, std::uint32_t first, std::uint32_t last) {
    const std::span<const memory_block> blocks = memory.blocks();
    const auto block = std::find_if(blocks.begin(), blocks.end(),
                                    [first](const memory_block& b) { return b.last_address >= first; });
    if (block == blocks.end() || block->first_address > last) return nullptr;
    return &*block;
}

}  // namespace

std::string s2_record(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    std::string line = "S2";
    const auto count = static_cast<std::uint8_t>(bytes.size() + 4);
    unsigned sum = 0;
    const auto put = [&line, &sum](std::uint8_t b) {
        line += hex_digits[b >> 4];
        line += hex_digits[b & 0xF];
        sum += b;
    };
    put(count);
    put(static_cast<std::uint8_t>(address >> 16));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address));
    for (std::uint8_t b : bytes) put(b);
    put(static_cast<std::uint8_t>(0xFF - (sum & 0xFF)));
    return line;
}

status_code load_s28(memory_map& memory, std::FILE* file) {
    if (!memory.has_blocks()) return st::no_memory_for_block;
    memory_block* current = &memory.blocks().front();
    platform::line_reader reader(file, s28_longest_line);
    std::string text;
    for (;;) {
        const platform::line_status got = reader.next(text);
        if (got == platform::line_status::end_of_file) return st::ok;
        if (got == platform::line_status::error) return st::file_cannot_be_opened;
        if (text.empty() || (text[0] != 'S' && text[0] != 's')) continue;
        if (got == platform::line_status::too_long) return st::checksum_error;
        const record_line line{text};
        std::size_t count = 0;
        const auto bytes = line.checked_bytes(count);
        if (!bytes) return st::checksum_error;
        const char type = text.size() > 1 ? text[1] : '\0';
        if (type == '8') return st::ok;
        if (type != '2') continue;
        // Fewer than three address bytes: no address to store at.
        if (count < 4) return st::not_s28_format;
        const std::uint32_t address = std::uint32_t{(*bytes)[0]} << 16 | std::uint32_t{(*bytes)[1]} << 8 | (*bytes)[2];
        const status_code status = store_record(memory, current, address, std::span(*bytes).subspan(3, count - 4));
        if (status != st::ok) return status;
    }
}

status_code load_s28(memory_map& memory, std::string_view file_name) {
    if (!memory.has_blocks()) return st::no_memory_for_block;
    const platform::file_handle file = platform::open_file(file_name, platform::file_mode::read);
    if (!file) return st::file_cannot_be_opened;
    return load_s28(memory, file.get());
}

status_code save_s28(const memory_map& memory, std::FILE* file, std::uint32_t first, std::uint32_t last) {
    const std::span<const memory_block> blocks = memory.blocks();
    const memory_block* block = first_block_to_save(memory, first, last);
    if (block == nullptr) return st::zone_not_initialized;
    first = std::max(first, block->first_address);
    // The last block that starts at or before last bounds the range.
    const auto bound = std::find_if(blocks.rbegin(), blocks.rend(),
                                    [last](const memory_block& b) { return b.first_address <= last; });
    last = std::min(last, bound->last_address);

    std::array<std::uint8_t, s28_bytes_per_record> bytes{};
    do {
        std::size_t n = 0;
        while (n < bytes.size() && first + n <= block->last_address && first + n <= last) {
            bytes[n] = memory.store()[block->index_of(static_cast<std::uint32_t>(first + n))];
            ++n;
        }
        if (!platform::write_line(file, s2_record(first, std::span(bytes).first(n)))) return st::file_cannot_be_opened;
        first += static_cast<std::uint32_t>(n);
        if (first > block->last_address) {
            if (++block == blocks.data() + blocks.size()) break;
            first = block->first_address;
        }
    } while (first <= last);
    if (!platform::write_line(file, s8_record)) return st::file_cannot_be_opened;
    return st::ok;
}

status_code save_s28(const memory_map& memory, std::string_view file_name, std::uint32_t first, std::uint32_t last) {
    // The range is looked at before the file is made, so a refused save leaves no file.
    if (first_block_to_save(memory, first, last) == nullptr) return st::zone_not_initialized;
    const platform::file_handle file = platform::open_file(file_name, platform::file_mode::write);
    if (!file) return st::file_cannot_be_opened;
    const status_code status = save_s28(memory, file.get(), first, last);
    if (status == st::ok && std::fflush(file.get()) != 0) return st::file_cannot_be_opened;
    return status;
}

}  // namespace machine
