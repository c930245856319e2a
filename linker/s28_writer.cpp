#include "linker/s28_writer.h"

#include <algorithm>
#include <array>

#include "linker/symbols.h"

namespace linker {

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// The longest record line: "S2", count, address, the data digits, checksum, CR LF.
constexpr std::size_t longest_line = 2 + 2 + 6 + 2 * record_bytes + 2 + 2;

// Writes the low `digits` hexadecimal digits of a value, upper case; gives the end.
char* put_hex(char* at, std::uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = hex_digits[value & 0xF];
        value >>= 4;
    }
    return at + digits;
}

// Writes the record text (no line end) from `at`; gives the end. The count has two digits:
// an S2 record holds at most 251 data bytes.
char* put_s2(char* at, std::uint32_t address, std::span<const std::uint8_t> data) {
    address &= 0xFFFFFF;
    const auto count = static_cast<std::uint32_t>(data.size() + 4);
    std::uint32_t sum = count + (address >> 16) + ((address >> 8) & 0xFF) + (address & 0xFF);
    *at++ = 'S';
    *at++ = '2';
    at = put_hex(at, count, 2);
    at = put_hex(at, address, 6);
    for (const std::uint8_t byte : data) {
        at = put_hex(at, byte, 2);
        sum += byte;
    }
    return put_hex(at, 0xFFu - (sum & 0xFFu), 2);
}

}  // namespace

std::string s2_record(std::uint32_t address, std::span<const std::uint8_t> data) {
    std::string line(2 + 2 + 6 + 2 * data.size() + 2, '0');
    put_s2(line.data(), address, data);
    return line;
}

void flush_record(s28_output& out) {
    record_buffer& r = out.record;
    std::array<char, longest_line> line;
    char* end = put_s2(line.data(), r.address, std::span(r.data.data(), r.count));
    *end++ = '\r';
    *end++ = '\n';
    out.text.append(line.data(), end);
    r.address += static_cast<std::uint32_t>(r.count);
    r.count = 0;
}

void emit_word(s28_output& out, std::span<const std::uint8_t> word) {
    // Byte by byte, so that no caller can run the record past its 16 bytes.
    for (const std::uint8_t byte : word) {
        out.record.data[out.record.count++] = byte;
        if (out.record.count == record_bytes) flush_record(out);
    }
}

link_fault read_code(link_state& state) {
    state.code.assign(state.placed.size(), {});
    for (std::size_t n = 0; n < state.placed.size(); ++n) {
        const placement_entry& e = state.placed[n];
        const object_file& file = state.files[static_cast<std::size_t>(e.file)];
        objfile::segment_code& code = state.code[n];
        const bool readable =
            objfile::read_object_segment(file.text, e.segment, code) == objfile::object_status::ok;
        if (!readable || code.bytes.size() != static_cast<std::size_t>(e.length))
            return stop_link(state, link_fault::bad_format, file.name);
    }
    return link_fault::none;
}

void write_code(link_state& state, s28_output& out) {
    for (std::size_t n = 0; n < state.placed.size(); ++n) {
        const placement_entry& e = state.placed[n];
        objfile::segment_code& code = state.code[n];
        // Records of a later segment belong to the module of its first one.
        const int module = state.files[static_cast<std::size_t>(e.file)].module;
        for (const objfile::external_reference& ref : code.references) {
            const std::uint32_t value = evaluate_reference(state, ref.expression, module);
            if (ref.offset + 4 > code.bytes.size()) continue;  // the reader never gives one
            for (int b = 0; b < 4; ++b)
                code.bytes[ref.offset + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
        }
        out.record.address = static_cast<std::uint32_t>(code_address(e));
        out.record.count = 0;
        const std::span<const std::uint8_t> bytes(code.bytes);
        for (std::size_t at = 0; at < bytes.size(); at += 2)
            emit_word(out, bytes.subspan(at, std::min<std::size_t>(2, bytes.size() - at)));
        flush_record(out);
    }
    out.text += end_record;
    out.text += "\r\n";
}

}  // namespace linker
