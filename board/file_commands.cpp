// Files: L sends a memory range as S28 text between STX and ETX; l loads S28
// records line by line.
#include "board/monitor.h"
#include "simulator/machine/s28_file.h"

namespace board {

namespace {

// The longest line l takes; a longer one is a reception error.
constexpr std::size_t longest_record = 600;

// The mapped bytes of first..last.
std::uint32_t mapped_bytes(const machine::machine_state& m, std::uint32_t first, std::uint32_t last) {
    std::uint32_t count = 0;
    for (const machine::memory_block& b : m.memory.blocks()) {
        const std::uint32_t from = std::max(first, b.first_address);
        const std::uint32_t to = std::min(last, b.last_address);
        if (from <= to) count += to - from + 1;
    }
    return count;
}

std::optional<std::uint8_t> hex_pair(std::string_view text, std::size_t at) {
    const auto value = parse_hex(text.substr(at, 2), 2);
    if (!value || text.substr(at, 2).size() != 2) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

}  // namespace

// start, end, then "N bytes, CR to send: "; the answer is followed by STX, the S2
// records of the mapped bytes (16 a record, never across a block), the S8 record, ETX.
// A range with nothing mapped sends the S8 record alone: telmor waits for the STX.
void monitor::send_s28() {
    ask_range([this](std::uint32_t first, std::uint32_t last) {
        const std::uint32_t count = mapped_bytes(*board_.machine, first, last);
        ask_line(std::to_string(count) + " bytes, CR to send: ", [this, first, last](std::string_view) {
            machine::machine_state& m = *board_.machine;
            put_byte(stx);
            for (const machine::memory_block& b : m.memory.blocks()) {
                std::uint32_t at = std::max(first, b.first_address);
                const std::uint32_t to = std::min(last, b.last_address);
                while (at <= to) {
                    const std::uint32_t n = std::min<std::uint32_t>(machine::s28_bytes_per_record, to - at + 1);
                    std::uint8_t bytes[machine::s28_bytes_per_record];
                    for (std::uint32_t k = 0; k < n; ++k) {
                        std::uint16_t index = 0;
                        m.memory.read_byte_direct(at + k, bytes[k], index);
                    }
                    put(machine::s2_record(at, {bytes, n}));
                    put("\r\n");
                    at += n;
                }
            }
            put(machine::s8_record);
            put("\r\n");
            end_mark();
            after_data_block();
        });
    });
}

// The records follow, one a line (CR, LF or CR LF); each is echoed; an S8 (S7, S9)
// record or an empty line ends the transfer with a summary and the prompt.
void monitor::receive_s28() {
    load_ = load_control{};
    line("send the S28 records; an empty line ends");
    end_mark();
    input_ = input_state::load;
}

void monitor::receive_load_byte(std::uint8_t byte) {
    if (byte == lf && load_.after_cr) {
        echo(byte);
        load_.after_cr = false;
        return;
    }
    load_.after_cr = byte == cr;
    echo(byte);
    if (byte != cr && byte != lf) {
        if (byte < 0x20) return;  // Ctrl-Z at the end of a DOS file, tabs, stray controls
        if (load_.line.size() < longest_record) load_.line.push_back(static_cast<char>(byte));
        else load_.overlong = true;
        return;
    }
    if (load_.line.empty() && !load_.overlong) {
        // The closing CR telmor sends after the file's last line.
        if (byte == cr) end_load(std::to_string(load_.records) + " records, " + std::to_string(load_.bytes) +
                                 " bytes loaded, no end record");
        return;
    }
    std::string text;
    text.swap(load_.line);
    ++load_.line_number;
    if (load_.overlong) {
        load_.overlong = false;
        return exception_reply(exception::reception_error, "line " + std::to_string(load_.line_number) + " too long");
    }
    load_line(text);
}

void monitor::load_line(std::string_view text) {
    text = trimmed(text);
    const auto refuse = [this] {
        exception_reply(exception::reception_error, "reception error in line " + std::to_string(load_.line_number));
    };
    if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] < '0' || text[1] > '9' || text.size() % 2 != 0)
        return refuse();
    const int type = text[1] - '0';
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 2; at < text.size(); at += 2) {
        const auto b = hex_pair(text, at);
        if (!b) return refuse();
        bytes.push_back(*b);
    }
    // The count covers the address, the data and the checksum; the checksum is the
    // complement of the low byte of the sum of the others.
    if (bytes[0] != bytes.size() - 1) return refuse();
    unsigned sum = 0;
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k) sum += bytes[k];
    if (static_cast<std::uint8_t>(~sum) != bytes.back()) return refuse();
    const std::size_t address_bytes = type == 1 || type == 9 ? 2 : type == 2 || type == 8 ? 3 : type == 3 || type == 7 ? 4 : 0;
    if (bytes.size() < 2 + address_bytes) return refuse();
    std::uint32_t address = 0;
    for (std::size_t k = 0; k < address_bytes; ++k) address = address << 8 | bytes[1 + k];
    if (type >= 7) {
        return end_load(std::to_string(load_.records) + " records, " + std::to_string(load_.bytes) + " bytes loaded");
    }
    if (type != 1 && type != 2 && type != 3) return;  // S0 header, S5 and S6 counts: nothing to load
    const std::size_t data = bytes.size() - 2 - address_bytes;
    if (data > 0 && (address > machine::highest_address || address + (data - 1) > machine::highest_address)) return refuse();
    machine::machine_state& m = *board_.machine;
    std::uint32_t missing = 0;
    if (data > 0 && !range_mapped(m, address, address + static_cast<std::uint32_t>(data - 1), missing))
        return access_error(true, true, missing, "----");
    for (std::size_t k = 0; k < data; ++k)
        m.memory.write_byte_direct(address + static_cast<std::uint32_t>(k), bytes[1 + address_bytes + k]);
    ++load_.records;
    load_.bytes += static_cast<std::uint32_t>(data);
}

void monitor::end_load(std::string_view why) {
    line(why);
    ready();
}

}  // namespace board
