// Expression evaluator: one tokenizer, grammar and arithmetic in three variants.
//
//   label_kind, label_info       what the symbol table knows of a name
//   label_lookup                 the interface through which names reach a symbol table
//   variant                      assembler (names, typing) or line assembler (numbers only)
//   assembly_context             the pass, module mode and location a line is assembled in
//   expression_result            value, status, type and flags of one evaluation
//   evaluate_expression()        the assembler and line-assembler variants
//   evaluate_linker_expression() the linker variant: names from the global table, no "%"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "asmcore/errors.h"

namespace asmcore {

// Kinds of the symbol table, numbered as in the object file.
enum class label_kind : std::uint8_t {
    local_absolute         = 0,
    local_relative         = 1,
    external               = 2,
    global_not_initialized = 3,
    global_absolute        = 4,
    global_relative        = 5,
};

// A label as the evaluator sees it.
struct label_info {
    std::int32_t value = 0;
    label_kind kind = label_kind::local_absolute;
    // Source line that defined the label, 0 when the table does not keep it. A branch
    // without suffix goes short only to a label defined on an earlier line; with 0 the
    // encoder takes "target below the instruction" instead.
    std::uint32_t line = 0;
};

// How the evaluator reaches a symbol table (the assembler's, or the linker's global one).
// Names are compared case-sensitively; the view is valid only during the call.
class label_lookup {
public:
    // The label of that name, or none.
    virtual std::optional<label_info> find_label(std::string_view name) const = 0;

protected:
    ~label_lookup() = default;
};

// Which evaluator and scanner rules apply.
enum class variant : std::uint8_t {
    assembler,       // ordila: names, absolute/relative typing, external flag, first error ends
    line_assembler,  // the simulator: numbers only, a name is 7, the last error is returned
};

// Everything a line is assembled in besides its text.
struct assembly_context {
    variant kind = variant::assembler;
    const label_lookup* labels = nullptr;  // the symbol table (assembler variant only)
    int pass = 2;                          // 1 or 2; the line assembler counts as pass 2
    bool relative_module = false;          // RELATIVE mode: forward names are relative
    std::uint32_t location = 0;            // location counter at the start of the line
    std::uint32_t line = 0;                // source line number (see label_info::line)
    // Pass 2: the bytes pass 1 moved the location counter by on this line, -1 when the
    // driver does not keep them. With it, a line that fails in pass 2 moves by the same
    // amount, and one whose length changed (a name defined further down turned out to be of
    // another type) is refused with 30 instead of shifting every later label.
    std::int32_t sized = -1;
};

// Value types of the assembler variant.
enum class value_type : std::uint8_t { absolute, relative };

// The result of one evaluation.
struct expression_result {
    std::int32_t value = 0;
    error_number status = error::ok;
    value_type type = value_type::absolute;
    bool external = false;  // an EXTERNAL label took part
    bool forward = false;   // pass 1 met a name not yet defined: the value is a stand-in 0
};

// Evaluates a whole field. Assembler variant: the first error ends the evaluation with
// value 0; in pass 1 a name not yet defined stands for 0 of the module's type, or of the
// other type where an operator would refuse that one. Line-assembler variant: errors are recorded, evaluation goes on, the last one
// is returned with the value computed despite them.
expression_result evaluate_expression(std::string_view text, const assembly_context& context);

// The linker variant: decimal and "$" numbers, names from the lookup (their kind is not
// looked at: every value is absolute). Any failure gives a non-zero status (an unknown
// name counts as 0 and gives 16) and evaluation continues to the end.
expression_result evaluate_linker_expression(std::string_view text, const label_lookup& names);

}  // namespace asmcore
