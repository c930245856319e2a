// Reading the object files that ordila writes: the header with the segments, the
// symbol table, and the code of each segment with its external references.
//
//   object_status          what went wrong while reading, ok = 0
//   object_kind            the label kinds an object file may hold (0, 1, 2, 4, 5)
//   object_header          relocation flag and the segments' lengths and origins
//   object_symbol          one line of the symbol table
//   external_reference     an expression to evaluate and the four bytes it fills
//   segment_code           the bytes of one segment and its references
//   object_module          all of the above, for readers that want the whole file
//   read_object_header()   the first scan: flag, segment count, lengths and origins
//   read_object_symbols()  the second scan: the symbol lines up to ";"
//   read_object_segment()  the third scan: the code of segment 1..n
//   read_object_file()     the three scans, and each segment's code against its length
//   object_status_name()   a short English name of a status, for diagnostics and tests
//
// Every reader takes the whole file as text and skips any run of blanks, tabs, carriage
// returns and line feeds between items, so files with LF or CR LF line ends read alike.
//
// The code stream is read four characters at a time. "LLLL" ends a segment; "KKKK"
// followed by an expression word is an external-reference record. Each record fills the
// first "0000" "0000" pair of code words that follows it and that no earlier record has
// taken: records written just before the instruction that uses them and records written
// just before the placeholder words they fill (the object writer places them there when
// the instruction has a zero long word of its own ahead of the placeholder) are read by
// the same rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace objfile {

// Why an object file could not be read; the linker shows every one of them as
// "Incorrect format of file '%s'".
enum class object_status : std::uint8_t {
    ok = 0,
    bad_number,              // a header number is missing or not a 32-bit decimal number
    bad_segment_count,       // the segment count is outside 1..20
    bad_symbol,              // a symbol line lacks its value or kind, or the value is not hex
    bad_kind,                // a symbol kind other than 0, 1, 2, 4, 5
    missing_table_end,       // the file ends before the ";" line
    bad_code,                // a code word that is not four hexadecimal digits
    missing_segment,         // the file ends before the segment's "LLLL" marker
    missing_expression,      // a "KKKK" record without its expression word
    unfilled_reference,      // a record with no "0000" "0000" pair left in its segment
    length_mismatch,         // a segment's code is not as long as its header says
};

// The largest number of segments a module may have.
inline constexpr int max_object_segments = 20;

// Label kinds as the object file writes them (3, declared global but never defined, is
// never written).
enum class object_kind : std::uint8_t {
    local_absolute  = 0,
    local_relative  = 1,
    external        = 2,
    global_absolute = 4,
    global_relative = 5,
};

// Length (bytes, even) and origin of one segment, as the header gives them.
struct object_segment {
    std::int32_t length = 0;
    std::int32_t origin = 0;
};

// The header: relocation flag (the module was assembled RELATIVE) and segments in order.
struct object_header {
    bool relocatable = false;
    std::vector<object_segment> segments;
};

// One symbol line: name (as written, up to 15 characters), value, kind.
struct object_symbol {
    std::string name;
    std::uint32_t value = 0;
    object_kind kind = object_kind::local_absolute;
};

// An external-reference record: the expression text and the byte offset, from the start
// of its segment, of the four placeholder bytes that receive its value (big-endian).
struct external_reference {
    std::string expression;
    std::uint32_t offset = 0;
};

// The code of one segment: its bytes in order and its references in stream order.
struct segment_code {
    std::vector<std::uint8_t> bytes;
    std::vector<external_reference> references;
};

// A whole object file.
struct object_module {
    object_header header;
    std::vector<object_symbol> symbols;
    std::vector<segment_code> code;  // one per segment, in header order
};

// Reads the header. On failure `header` holds what was read before the fault.
object_status read_object_header(std::string_view text, object_header& header);

// Skips the header and reads the symbol lines up to the ";" line, in file order.
object_status read_object_symbols(std::string_view text, std::vector<object_symbol>& symbols);

// Skips the header, the symbol table and the code of segments 1..segment-1, then reads the
// code of `segment` (1-based) up to its marker.
object_status read_object_segment(std::string_view text, int segment, segment_code& code);

// Reads everything; each segment's code must be as long as its header length.
object_status read_object_file(std::string_view text, object_module& module);

// "ok", "bad number", ... : the status in a few English words.
std::string_view object_status_name(object_status status);

}  // namespace objfile
