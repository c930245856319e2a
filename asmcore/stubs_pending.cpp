// Placeholder bodies while the modules are written; replaced file by file.
#include "asmcore/encoder.h"
#include "asmcore/errors.h"
#include "asmcore/expression.h"
#include "asmcore/line_assembler.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"

namespace asmcore {

// Gives the asmcore functions defined here fixed answers that take nothing from their input,
// except store_code, which hands its address back. Tables and catalogs come back empty, and
// parse_operand and the encoders answer with an error status, so a caller that tests the status
// does not take the empty result for code. A body has to leave this file in the same change that
// defines its function elsewhere, since two definitions of one function break the link.
std::span<const common::catalog_row> assembler_error_catalog() { return {}; }
std::span<const common::catalog_row> line_assembler_error_catalog() { return {}; }
expression_result evaluate_expression(std::string_view, const assembly_context&) {
    return {.status = error::syntax};
}
expression_result evaluate_linker_expression(std::string_view, const label_lookup&) {
    return {.status = error::syntax};
}
// Every line counts as blank or comment, which scanned_line defines as no code and no error; the
// mnemonic stays empty.
scanned_line scan_line(std::string_view, variant) { return {.blank_or_comment = true}; }
operand_result parse_operand(std::string_view, std::size_t, const assembly_context&) {
    return {.status = error::syntax};
}
operand_text_result operand_text(std::string_view, std::size_t) { return {.status = error::syntax}; }
register_list_result parse_register_list(std::string_view, std::size_t) {
    return {.status = error::register_list};
}
register_name parse_register(std::string_view) { return {}; }
std::span<const mnemonic_row> mnemonic_table() { return {}; }
// A null row agrees with the empty mnemonic_table(): no name can be found in it.
const mnemonic_row* find_mnemonic(std::string_view, variant) { return nullptr; }
size_code default_size(const mnemonic_row&) { return size_code::none; }
size_result check_size(const mnemonic_row&, size_code) { return {}; }
void machine_code::push(std::uint16_t) {}
void machine_code::push_long(std::uint32_t) {}
error_number encode_ea(std::uint16_t, const operand&, size_code, const assembly_context&,
                       machine_code&) {
    return error::addressing_mode;
}
error_number encode_immediate_ea(std::uint16_t, const operand&, const operand&, size_code,
                                 const assembly_context&, machine_code&) {
    return error::addressing_mode;
}
error_number encode_instruction(const mnemonic_row&, size_code, const operand&, const operand&,
                                const assembly_context&, machine_code&) {
    return error::addressing_mode;
}
instruction_result assemble_instruction(const mnemonic_row&, size_code, std::string_view,
                                        std::size_t, const assembly_context&) {
    return {.status = error::invalid_mnemonic};
}
line_assembly assemble_line(std::string_view, std::uint32_t) {
    return {.status = error::invalid_mnemonic};
}
// next equals the address passed in, because no word is written and the location does not advance.
store_result store_code(const machine_code&, std::uint32_t address, code_writer&) {
    return {.next = address};
}

}  // namespace asmcore
