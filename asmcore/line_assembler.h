// The simulator's line assembler: one instruction, numbers only, straight into memory.
//
//   line_assembly     status and code of one typed line
//   assemble_line()   scans, checks and encodes a line at an address
//   code_writer       how the code reaches memory (the simulator's write_memory)
//   store_result      how far the writing got
//   store_code()      writes the code word by word through the writer
#pragma once

#include <cstdint>
#include <string_view>

#include "asmcore/encoder.h"
#include "asmcore/errors.h"
#include "common/status.h"

namespace asmcore {

// The outcome of one line.
struct line_assembly {
    error_number status = error::ok;
    machine_code code;   // empty on failure
};

// Assembles one line typed at address (24-bit). No labels (a first field ending in ":"
// gives 34), no directives (1), no names (7); branches take an address or d(PC).
line_assembly assemble_line(std::string_view line, std::uint32_t address);

// What the line assembler needs of simulated memory: write one word given as four
// hexadecimal digits (monitor access), answering a simulator status.
class code_writer {
public:
    // Writes the word at address; 0 or the simulator status of the failure.
    virtual common::status_code write_word(std::uint32_t address, std::string_view hex4) = 0;

protected:
    ~code_writer() = default;
};

// How far store_code got.
struct store_result {
    common::status_code status = common::status::ok;
    std::uint32_t next = 0;   // the address after the last word written
};

// Writes the code word by word from address; stops at the first failing write.
store_result store_code(const machine_code& code, std::uint32_t address, code_writer& writer);

}  // namespace asmcore
