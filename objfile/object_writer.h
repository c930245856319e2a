// Writing the object file: the header and symbol table at the end of pass 1, the code
// stream with its external-reference records and segment markers during pass 2.
//
//   segment_bounds      origin and end of one segment as pass 1 found them
//   object_writer       the object file of one run
//     open              writes to this file from now on (nullptr: kept in text())
//     write_header      relocation flag, segments, the symbol lines and ";"
//     write_instruction the code of one instruction, with its records placed so that the
//                       linker fills the right words
//     write_bytes       data, storage or padding as hexadecimal digits
//     write_zeros       n zero bytes ("00" each)
//     end_segment       pads the segment to an even length and writes "LLLL"
//     close             writes what is buffered and closes; false on a write error
//     text              what a writer without a file has written (tests)
//   record_positions    where the records of an instruction go (before which word)
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "asmcore/encoder.h"
#include "objfile/object_reader.h"
#include "platform/output_file.h"

namespace objfile {

struct segment_bounds {
    std::uint32_t origin = 0;
    std::uint32_t end = 0;  // even; the length is end - origin
};

// Before which word of the instruction each record is written (in operand order).
// Records stand before the whole instruction, as they always have, when the linker's
// rule (each record fills the next "0000" "0000" pair) then finds their placeholders;
// otherwise, as for MOVE.L #0,EXT where the immediate zero comes first, each record
// stands right before its own placeholder.
std::array<std::uint8_t, 2> record_positions(const asmcore::machine_code& code);

class object_writer {
  public:
    object_writer() = default;
    object_writer(const object_writer&) = delete;
    object_writer& operator=(const object_writer&) = delete;

    void open(std::FILE* file);
    // The symbol lines go out in the order given (ordila gives them in name order).
    void write_header(bool relocatable, std::span<const segment_bounds> segments,
                      std::span<const object_symbol> symbols);
    void write_instruction(const asmcore::machine_code& code);
    void write_bytes(std::string_view hex);
    void write_zeros(std::uint32_t count);
    void end_segment();
    bool close();

    const std::string& text() const { return file_.text(); }

  private:
    void put(std::string_view s);

    platform::output_file file_;
    std::uint32_t segment_digits_ = 0;  // hexadecimal digits of the current segment
};

}  // namespace objfile
