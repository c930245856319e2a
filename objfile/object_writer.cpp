/*
 * Turns the assembler's results into the text that the object reader scans: header lines, symbol
 * lines up to ";", then each segment's code as hexadecimal digits closed by "LLLL". The header
 * must go out first, then the segments in header order. The code calls share a running digit
 * count, which end_segment uses for padding and then resets.
 */
#include "objfile/object_writer.h"

#include <charconv>

namespace objfile {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

bool zero_pair_at(const asmcore::machine_code& code, std::size_t w) {
    return w + 1 < code.word_count && code.words[w] == 0 && code.words[w + 1] == 0;
}

}  // namespace

std::array<std::uint8_t, 2> record_positions(const asmcore::machine_code& code) {
    std::array<std::uint8_t, 2> before_instruction{0, 0};
    std::array<std::uint8_t, 2> before_placeholder{0, 0};
    // The linker's rule with every record ahead of the instruction: each takes the next
    // zero pair after the one the previous record took.
    std::size_t w = 0;
    bool rule_holds = true;
    // With zero pairs at words 1 and 3 and one record for word 3, the scan stops at 1, so the
    // record must go before word 3.
    for (std::size_t r = 0; r < code.reference_count; ++r) {
        before_placeholder[r] = code.references[r].word;
        while (w < code.word_count && !zero_pair_at(code, w)) ++w;
        if (w != code.references[r].word) rule_holds = false;
        // Steps over both words, as the reader consumes the whole pair, so overlapping zeros are
        // not taken twice.
        w += 2;
    }
    return rule_holds ? before_instruction : before_placeholder;
}

void object_writer::open(std::FILE* file) { file_.open(file); }

bool object_writer::close() { return file_.close(); }

void object_writer::put(std::string_view s) { file_.put(s); }

void object_writer::write_header(bool relocatable, std::span<const segment_bounds> segments,
                                 std::span<const object_symbol> symbols) {
    char number[16];
    auto line = [&](std::int64_t value) {
        auto [end, ec] = std::to_chars(number, number + sizeof number, value);
        (void)ec;
        put(std::string_view(number, static_cast<std::size_t>(end - number)));
        put("\r\n");
    };
    line(relocatable ? 1 : 0);
    line(static_cast<std::int64_t>(segments.size()));
    for (const segment_bounds& s : segments) {
        // Signed, because the reader parses these as signed 32-bit decimals: origin 0xFFFF8000 is
        // written as -32768.
        line(static_cast<std::int32_t>(s.end - s.origin));
        line(static_cast<std::int32_t>(s.origin));
    }
    std::string row;
    for (const object_symbol& symbol : symbols) {
        row.assign(symbol.name);
        if (row.size() < 15) row.append(15 - row.size(), ' ');
        row += ' ';
        for (int shift = 28; shift >= 0; shift -= 4) row += hex_digits[(symbol.value >> shift) & 0xF];
        row += ' ';
        row += static_cast<char>('0' + static_cast<int>(symbol.kind));
        row += "\r\n";
        put(row);
    }
    put(";\r\n");
}

// Must start on a four-digit boundary, or the reader would split "KKKK" across two code words.
void object_writer::write_instruction(const asmcore::machine_code& code) {
    std::array<std::uint8_t, 2> at = record_positions(code);
    std::size_t next_record = 0;
    for (std::size_t w = 0; w < code.word_count; ++w) {
        while (next_record < code.reference_count && at[next_record] == w) {
            put("KKKK\r\n");
            put(code.references[next_record].expression);
            put("\r\n");
            ++next_record;
        }
        put(code.word_hex(w));
    }
    // Record text is left out, since it adds no bytes to the segment.
    segment_digits_ += 4u * code.word_count;
}

void object_writer::write_bytes(std::string_view hex) {
    put(hex);
    segment_digits_ += static_cast<std::uint32_t>(hex.size());
}

void object_writer::write_zeros(std::uint32_t count) {
    static constexpr std::string_view zeros =
        "0000000000000000000000000000000000000000000000000000000000000000";
    // 64 bits wide, so that doubling a large count cannot wrap.
    std::uint64_t digits = 2ull * count;
    while (digits > 0) {
        std::size_t n = digits < zeros.size() ? static_cast<std::size_t>(digits) : zeros.size();
        put(zeros.substr(0, n));
        digits -= n;
    }
    segment_digits_ += 2u * count;
}

void object_writer::end_segment() {
    // Six digits, or three bytes, become eight, so "LLLL" is read as a word of its own.
    if (segment_digits_ % 4 != 0) put("00");
    put("LLLL");
    segment_digits_ = 0;
}

}  // namespace objfile
