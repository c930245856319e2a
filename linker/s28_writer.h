// The code phase: the code of every placed segment, external references
// patched in, written as S2 records of up to 16 bytes and the S8 end record.
//
//   record_buffer    the data bytes of the record being built, and its address
//   s28_output       the file's text so far and the record buffer
//   emit_word()      one word (or a last odd byte) into the buffer
//   flush_record()   the buffered record as an S2 line, even with no data byte
//   s2_record()      the text of one S2 record
//   end_record       the S8 line that ends every file
//   read_code()      the code of every placed segment, checked against its length
//   write_code()     all segments in address order, then the S8 line
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "linker/link_state.h"

namespace linker {

// The most data bytes one record holds.
inline constexpr std::size_t record_bytes = 16;

// The S8 end record, the last line of every S28 file.
inline constexpr std::string_view end_record = "S804000000FB";

// The record being built.
struct record_buffer {
    std::uint32_t address = 0;                 // of the first byte (24 bits used)
    std::size_t count = 0;                     // data bytes held
    std::array<std::uint8_t, record_bytes> data{};
};

// An S28 file being written.
struct s28_output {
    std::string text;       // the lines so far, each ended by CR LF
    record_buffer record;   // the record being built
};

// Adds one or two bytes to the record; a full record is flushed.
void emit_word(s28_output& out, std::span<const std::uint8_t> word);

// Writes the buffered record (also with no data byte: count 04) and starts the
// next one at the address after it.
void flush_record(s28_output& out);

// "S2", count, six address digits, the data, the checksum; no line end.
std::string s2_record(std::uint32_t address, std::span<const std::uint8_t> data);

// Reads the code of each placed entry into state.code. Ends with
// link_fault::bad_format when a segment cannot be read or its code is not as
// long as its header says.
link_fault read_code(link_state& state);

// Writes every placed segment with its references evaluated in its module and
// patched in, then the S8 line. Failed expressions are reported and counted.
void write_code(link_state& state, s28_output& out);

}  // namespace linker
