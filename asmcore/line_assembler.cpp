// The simulator's line assembler.
#include "asmcore/line_assembler.h"

#include <algorithm>

namespace asmcore {

line_assembly assemble_line(std::string_view line, std::uint32_t address) {
    line_assembly result;
    const scanned_line s = scan_line(line, variant::line_assembler);
    if (s.blank_or_comment) return result;
    if (s.status != error::ok) {
        result.status = s.status;
        return result;
    }
    const mnemonic_row* row = find_mnemonic(s.mnemonic, variant::line_assembler);
    if (row == nullptr) {
        result.status = error::invalid_mnemonic;
        return result;
    }
    // No labels are set, so labels stays null and names have nothing to resolve against. The mask
    // drops bits above 23: address 0x01000400 is assembled as 0x000400.
    const assembly_context context{.kind = variant::line_assembler,
                                   .pass = 2,
                                   .location = address & 0xFFFFFFu};
    // The scan worked on the same line, so its operand_position still fits the text passed here;
    // the cut at max_line_length removes only a tail.
    const instruction_result r =
        assemble_instruction(*row, s.size, line.substr(0, std::min(line.size(), max_line_length)),
                             s.operand_position, context);
    result.status = r.status;
    result.code = r.code;
    return result;
}

store_result store_code(const machine_code& code, std::uint32_t address, code_writer& writer) {
    store_result result{common::status::ok, address};
    for (std::size_t i = 0; i < code.word_count; ++i) {
        result.status = writer.write_word(result.next, code.word_hex(i));
        // Words written before the failure stay in memory. Three words from 0x1000 with the second
        // refused leave next at 0x1002, the address that failed.
        if (result.status != common::status::ok) return result;
        result.next += 2;
    }
    return result;
}

}  // namespace asmcore
