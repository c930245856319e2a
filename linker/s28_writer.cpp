#include "linker/s28_writer.h"

#include <algorithm>
#include <cstdio>

#include "linker/symbols.h"

namespace linker {

std::string s2_record(std::uint32_t address, std::span<const std::uint8_t> data) {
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

void flush_record(s28_output& out) {
    record_buffer& r = out.record;
    out.text += s2_record(r.address, std::span(r.data.data(), r.count));
    out.text += "\r\n";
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
