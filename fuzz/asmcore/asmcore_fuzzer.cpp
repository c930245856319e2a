// Random source lines through the scanner, the operand parser, the encoder and the line
// assembler: nothing may crash or hang, and every line either assembles into well-formed
// code or gets an assembler error number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "asmcore/encoder.h"
#include "asmcore/line_assembler.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"

namespace {

using namespace asmcore;

// A few labels of every kind; the first letter picks the kind.
class fuzz_symbols final : public label_lookup {
public:
    std::optional<label_info> find_label(std::string_view name) const override {
        // Only three-character names ending in "BL" are known, such as "ABL" or "XBL"; all others
        // are undefined, so random lines reach that path too.
        if (name.size() != 3 || name[1] != 'B' || name[2] != 'L') return std::nullopt;
        switch (name[0]) {
        case 'A': return label_info{0x1234, label_kind::local_absolute, 3};
        case 'R': return label_info{0x0FF0, label_kind::local_relative, 1};
        case 'F': return label_info{0x2000, label_kind::global_relative, 99};
        case 'X': return label_info{0, label_kind::external, 0};
        case 'G': return label_info{0, label_kind::global_not_initialized, 0};
        default:  return std::nullopt;
        }
    }
};

void check(bool condition) {
    if (!condition) std::abort();
}

// Holds for success and failure alike: the status is a known error number, the code fits the
// longest instruction, and the hex text has four digits per word. A failed line must leave no
// words behind.
void check_code(error_number status, const machine_code& code) {
    check(status <= error::too_many_segments);
    check(code.word_count <= max_instruction_words);
    check(code.hex().size() == 4u * code.word_count);
    if (status != error::ok) {
        check(code.word_count == 0);
        return;
    }
    for (std::size_t r = 0; r < code.reference_count; ++r) {
        const external_reference& x = code.references[r];
        check(!x.expression.empty());
        // Comes before the next check because that one indexes both words. A reference covers two
        // words, so with word_count 3 it may start at word 0 or 1; both must hold zero.
        check(x.word + 1u < code.word_count);
        check(code.words[x.word] == 0 && code.words[x.word + 1] == 0);
    }
}

void assemble_source_line(std::string_view line, const fuzz_symbols& labels) {
    const scanned_line s = scan_line(line);
    if (s.blank_or_comment || s.mnemonic.empty()) return;
    const mnemonic_row* row = find_mnemonic(s.mnemonic);
    // Directives are left out here and reach the assembler only through assemble_line.
    if (row == nullptr || row->routine == family::directive) return;
    // The passes are independent trials, not one assembly: pass 1 runs as a relative module and
    // pass 2 as an absolute one, so each line meets both settings.
    for (int pass = 1; pass <= 2; ++pass) {
        const assembly_context c{.labels = &labels, .pass = pass, .relative_module = pass == 1,
                                 .location = 0x1000, .line = 2};
        const instruction_result r = assemble_instruction(*row, s.size, line, s.operand_position, c);
        check_code(r.status, r.code);
        if (r.status == error::ok) {
            check(r.code.word_count > 0);
            check(r.advance == r.code.length());
            // A fixed_length of 0 marks a row whose length depends on its operands, so there is
            // nothing to compare.
            if (row->fixed_length != 0) check(r.code.length() == row->fixed_length);
        } else {
            // A failed instruction may still advance the location although its code is empty, but
            // by no more bytes than the longest instruction has.
            check(r.advance <= 2 * max_instruction_words);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fuzz_symbols labels;
    const assembly_context c{.labels = &labels, .pass = 2, .location = 0x1000};
    std::size_t start = 0;
    // With <= an empty input still gives one empty line, and "A\n" gives "A" and then an empty
    // one. start moves past end each time, so the loop finishes.
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        assemble_source_line(line, labels);
        const line_assembly a = assemble_line(line, 0x1000);
        check_code(a.status, a.code);
        // The whole line is tried as an expression, whatever the assembler made of it; a failure
        // is fine as long as its number is a known one.
        const expression_result e = evaluate_expression(line, c);
        check(e.status <= error::too_many_segments);
        (void)evaluate_linker_expression(line, labels);
        (void)parse_operand(line, 0, c);
        (void)parse_register_list(line, 0);
        start = end + 1;
    }
    return 0;
}
