// Source line scanner and operand parser.
#include "asmcore/scanner.h"

#include <algorithm>
#include <array>

namespace asmcore {
namespace {

// The blanks that separate fields, as a table: one load per character where six
// comparisons were, in the loops that cross every field of every line.
constexpr std::array<bool, 256> blanks = [] {
    std::array<bool, 256> table{};
    // Plain char may be signed, so a byte of 0x80 or above could index below zero; every lookup in
    // these tables casts to unsigned char first.
    for (const char c : std::string_view(" \t\r\n\v\f")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

constexpr bool is_blank(char c) { return blanks[static_cast<unsigned char>(c)]; }

// The characters that end or shape an operand's text: the blanks, the comma and the
// parentheses. Every other character is skipped by one load.
constexpr std::array<bool, 256> operand_stops = [] {
    std::array<bool, 256> table = blanks;
    for (const char c : std::string_view(",()")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// Folds only ASCII a to z and leaves other bytes alone, so the result does not depend on a locale.
constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, which keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::size_t skip_blanks(std::string_view line, std::size_t i) {
    while (i < line.size() && is_blank(line[i])) ++i;
    return i;
}

std::size_t field_end(std::string_view line, std::size_t i) {
    while (i < line.size() && !is_blank(line[i])) ++i;
    return i;
}

size_code suffix_code(char c) {
    switch (upper(c)) {
    case 'B': return size_code::byte_size;
    case 'W': return size_code::word_size;
    case 'L': return size_code::long_size;
    case 'S': return size_code::short_size;
    default:  return size_code::invalid;
    }
}

// A register with an optional size suffix: "D3", "A0.L", "SP.W".
struct sized_register {
    register_name reg;
    char suffix = 0;   // 0, 'B', 'W' or 'L'; any other letter makes no register
};

sized_register parse_sized_register(std::string_view text) {
    sized_register r;
    // Only a one-letter suffix after a two-character register gets here. With "A0.L" the dot is at
    // index 2 and the name is the first two characters; a letter such as S returns with reg still
    // not valid.
    if (text.size() == 4 && text[2] == '.') {
        const char s = upper(text[3]);
        if (s != 'B' && s != 'W' && s != 'L') return r;
        r.reg = parse_register(text.substr(0, 2));
        r.suffix = s;
        return r;
    }
    r.reg = parse_register(text);
    return r;
}

bool is_pc(std::string_view text) { return equals_ignoring_case(text, "PC"); }

// The position of the "(" that matches the ")" ending text, or npos.
std::size_t matching_open(std::string_view text) {
    // Walks backwards so that the last group is found, not the first: in "2*(X+1)(A0)" the result
    // is the "(" before A0. Both callers check that the text ends in ")", so depth is 1 after the
    // first step and the "(" test cannot fire early.
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ')') ++depth;
        else if (text[i] == '(' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

bool is_relative(const expression_result& e) { return e.type == value_type::relative; }

// d(Rb,Xi): the operand holds a "," inside its parentheses.
error_number parse_index_form(std::string_view text, const assembly_context& context,
                              operand& op) {
    // The text is never empty here, because scan_operand has seen a comma in it; back() relies on
    // that.
    if (text.back() != ')') return error::syntax;
    const std::size_t open = matching_open(text);
    if (open == std::string_view::npos) return error::unbalanced_parenthesis;
    // Drops both parentheses: "8(A0,D1.W)" has size 10 and open at 1, so 7 characters from index 2
    // give "A0,D1.W".
    const std::string_view inner = text.substr(open + 1, text.size() - open - 2);
    const std::size_t comma = inner.find(',');
    // The comma that led here may belong to an earlier group, as in "(1,2)(A0)", so the last group
    // still has to be checked for one.
    if (comma == std::string_view::npos) return error::syntax;
    const std::string_view base = inner.substr(0, comma);
    const sized_register xi = parse_sized_register(inner.substr(comma + 1));
    if (!xi.reg.valid) return error::register_expected;
    if (xi.suffix == 'B') return error::incorrect_size;
    // The last field is true only for .L; an index written without a suffix is treated as .W.
    op.index = {xi.reg.number, xi.reg.address, xi.suffix == 'L'};

    const sized_register rb = parse_sized_register(base);
    if (rb.reg.valid) {
        if (!rb.reg.address) return error::data_register_base;
        // The whole address register serves as base, so .L is accepted as redundant while .B and
        // .W are refused.
        if (rb.suffix == 'B' || rb.suffix == 'W') return error::incorrect_size;
        op.mode = operand_mode::indexed;
        op.base = rb.reg.number;
    } else if (is_pc(base)) {
        op.mode = operand_mode::pc_indexed;
    } else {
        return error::register_expected;
    }

    const std::string_view d = text.substr(0, open);
    // The displacement is mandatory: "(A0,D1)" is a syntax error and has to be written "0(A0,D1)".
    if (d.empty()) return error::syntax;
    const expression_result e = evaluate_expression(d, context);
    if (e.status != error::ok) return e.status;
    // The type of a forward reference is not settled yet, so a relative result is refused only
    // when the expression is not forward.
    if (is_relative(e) && !e.forward) return error::cannot_be_relative;
    if (e.external) return error::invalid_external;
    op.forward = e.forward;
    op.value = e.value;
    // With PC as base the value becomes the target address: a displacement of 8 at location 0x1000
    // gives 0x1008. The cast keeps the sum out of signed 32-bit arithmetic, where overflow would
    // be undefined.
    if (op.mode == operand_mode::pc_indexed)
        op.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.value) + context.location);
    return error::ok;
}

// The short register forms, told apart by their length. True when the text was one.
bool parse_register_form(std::string_view text, operand& op, error_number& status) {
    // Returns true for a data register too, with status set: "(D0)" is recognised as a register
    // form that is wrong, and must not fall through to be tried as an expression. False means only
    // that the inner text names no register.
    const auto address_form = [&](register_name r, operand_mode mode, error_number wrong) {
        if (!r.valid) return false;
        if (!r.address) {
            status = wrong;
            return true;
        }
        op.mode = mode;
        op.base = r.number;
        return true;
    };
    const auto direct = [&](register_name r) {
        if (!r.valid) return false;
        op.mode = r.address ? operand_mode::address_register : operand_mode::data_register;
        // A direct register leaves its number in op.value, whereas the indirect forms leave it in
        // op.base.
        op.value = r.number;
        return true;
    };
    const std::size_t n = text.size();
    if (n == 2) {
        if (equals_ignoring_case(text, "SR")) {
            op.mode = operand_mode::sr;
            return true;
        }
        return direct(parse_register(text));
    }
    if (n == 3) {
        if (equals_ignoring_case(text, "CCR")) {
            op.mode = operand_mode::ccr;
            return true;
        }
        if (equals_ignoring_case(text, "USP")) {
            // The mode is stored along with the error, so a caller that does accept USP can still
            // recognise it in the failed result.
            op.mode = operand_mode::usp;
            status = error::addressing_mode;  // only MOVE takes it
            return true;
        }
        return false;
    }
    // The suffix is checked for a legal letter and then dropped: "D3.L" yields the same operand as
    // "D3".
    if (n == 4 && text[2] == '.') return direct(parse_sized_register(text).reg);
    // (Rn), -(Rn), (Rn)+, each with or without a size suffix on the register.
    if (n < 4 || n > 7) return false;
    std::string_view inner;
    operand_mode mode = operand_mode::indirect;
    error_number wrong = error::register_indirect;
    if (text[0] == '(' && text[n - 1] == ')') {
        inner = text.substr(1, n - 2);
    } else if (text[0] == '-' && text[1] == '(' && text[n - 1] == ')') {
        inner = text.substr(2, n - 3);
        mode = operand_mode::predecrement;
        wrong = error::register_pre_post;
    } else if (text[0] == '(' && text[n - 2] == ')' && text[n - 1] == '+') {
        inner = text.substr(1, n - 3);
        mode = operand_mode::postincrement;
        wrong = error::register_pre_post;
    } else {
        return false;
    }
    // Length of the form without a suffix; ".W" and the like add two. So "(A0)" is 4 and "(A0.L)"
    // 6, while "-(A0)" and "(A0)+" are 5 and "-(A0.L)" 7. When the inner text is no register, as
    // in "(12)", the result is false and the text goes on to be read as an expression.
    const std::size_t plain = (mode == operand_mode::indirect) ? 4 : 5;
    if (n == plain) return address_form(parse_register(inner), mode, wrong);
    if (n == plain + 2) return address_form(parse_sized_register(inner).reg, mode, wrong);
    return false;
}

// d(Rn) and d(PC) with d before the parentheses. True when the text was one.
bool parse_displacement_form(std::string_view text, const assembly_context& context,
                             operand& op, error_number& status) {
    if (text.back() != ')') return false;
    const std::size_t open = matching_open(text);
    // An opening parenthesis at index 0 means nothing stands before the group, so there is no
    // displacement to evaluate.
    if (open == std::string_view::npos || open == 0) return false;
    const std::string_view inner = text.substr(open + 1, text.size() - open - 2);
    const sized_register r = parse_sized_register(inner);
    const bool pc = is_pc(inner);
    // The last parentheses may simply belong to an expression, as in "2*(X+1)"; false lets
    // parse_operand evaluate the whole text.
    if (!r.reg.valid && !pc) return false;

    const expression_result e = evaluate_expression(text.substr(0, open), context);
    if (e.status != error::ok) {
        status = e.status;
        return true;
    }
    if (e.external) {
        status = error::invalid_external;
        return true;
    }
    if (r.suffix == 'B') {
        status = error::incorrect_size;
        return true;
    }
    op.forward = e.forward;
    bool relative = is_relative(e);
    // Pass 1 does not know the type of a name defined further down: take the form that
    // pass 2 can accept, so that both passes size the line alike.
    if (e.forward) relative = pc ? false : (relative || !r.reg.address);
    // A relative displacement turns the register into an index: "TABLE(D1.W)" is PC indexed with
    // D1 as index and the value of TABLE as target. This must come before the checks below, since
    // a data register and a .W suffix are legal for an index but not for a base. A forward name
    // before a data register also lands here, because no other form allows one.
    if (relative) {
        if (pc) {
            status = error::cannot_be_relative;
            return true;
        }
        op.mode = operand_mode::pc_indexed;
        op.value = e.value;
        op.index = {r.reg.number, r.reg.address, r.suffix == 'L'};
        return true;
    }
    if (pc) {
        op.mode = operand_mode::pc_relative;
        // Stores the target address, as the PC case of parse_index_form does, by adding the
        // current location to the displacement.
        op.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.value) + context.location);
        return true;
    }
    if (!r.reg.address) {
        status = error::address_register_expected;
        return true;
    }
    if (r.suffix == 'W') {
        status = error::incorrect_size;
        return true;
    }
    op.mode = operand_mode::displacement;
    op.base = r.reg.number;
    op.value = e.value;
    return true;
}

}  // namespace

register_name parse_register(std::string_view text) {
    if (text.size() != 2) return {};
    const char k = upper(text[0]);
    const char n = text[1];
    // SP is another spelling of A7 and yields the same result.
    if (k == 'S' && upper(n) == 'P') return {true, true, 7};
    if ((k != 'D' && k != 'A') || n < '0' || n > '7') return {};
    return {true, k == 'A', static_cast<std::uint8_t>(n - '0')};
}

scanned_line scan_line(std::string_view line, variant kind) {
    scanned_line s;
    // Characters beyond max_line_length are ignored, and operand_position then refers to the
    // shortened line.
    if (line.size() > max_line_length) line = line.substr(0, max_line_length);
    std::size_t i = skip_blanks(line, 0);
    if (i >= line.size() || line[i] == '*' || line[i] == ';') {
        s.blank_or_comment = true;
        return s;
    }
    std::size_t end = field_end(line, i);
    std::string_view field = line.substr(i, end - i);
    // In the full assembler a field is a label if it starts in the first column or ends in a
    // colon. "LOOP NOP" has label LOOP, and so has an indented "LOOP: NOP", but an indented "NOP"
    // is a mnemonic. The line assembler has no labels, so there a field in the first column is the
    // mnemonic. The field is never empty, because i stands on a non-blank character.
    if (kind == variant::assembler && (i == 0 || field.back() == ':')) {
        if (field.back() == ':') field.remove_suffix(1);
        s.has_label = true;
        s.label = field.substr(0, std::min(field.size(), label_significant_length));
        i = skip_blanks(line, end);
        // A comment may follow a lone label.
        if (i >= line.size() || line[i] == ';' || line[i] == '*') {
            s.operand_position = i;
            return s;
        }
        end = field_end(line, i);
        field = line.substr(i, end - i);
    } else if (kind == variant::line_assembler && field.back() == ':') {
        s.status = error::cannot_assemble_directly;
        return s;
    }
    // Only a single character after a dot is split off: "MOVE.W" becomes MOVE with word size,
    // while a longer tail stays in the mnemonic.
    if (field.size() >= 2 && field[field.size() - 2] == '.') {
        s.size = suffix_code(field.back());
        field.remove_suffix(2);
    }
    s.mnemonic = field;
    s.operand_position = skip_blanks(line, end);
    // Judged by shape alone, without the mnemonic table: three letters starting with B, so "BEQ.S"
    // passes and "MOVE.S" is an invalid extension. The mnemonic and operand position are filled in
    // even then.
    const bool short_branch_name = field.size() == 3 && upper(field[0]) == 'B';
    if (s.size == size_code::invalid || (s.size == size_code::short_size && !short_branch_name))
        s.status = error::invalid_extension;
    return s;
}

namespace {

// operand_text, also telling whether a "," stood inside the parentheses: parse_operand
// then knows the index form without searching the text again.
operand_text_result scan_operand(std::string_view line, std::size_t position, bool& index_comma) {
    operand_text_result r;
    index_comma = false;
    // Also catches a trailing comma: after "D0," the second operand would start at the end of the
    // line.
    if (position >= line.size()) {
        r.status = error::operand_count;
        r.next = position;
        return r;
    }
    std::size_t i = position;
    int depth = 0;
    const std::size_t size = line.size();
    for (; i < size; ++i) {
        const char c = line[i];
        if (!operand_stops[static_cast<unsigned char>(c)]) continue;
        // A blank ends the operand even inside parentheses; the depth check after the loop then
        // reports "8(A0 ,D1)" as unbalanced.
        if (is_blank(c)) break;
        if (c == '(') {
            // After the index comma only the parenthesis of the index form may be open.
            if (++depth > 1 && index_comma) {
                r.status = error::unbalanced_parenthesis;
                break;
            }
        } else if (c == ')') {
            if (--depth < 0) {
                r.status = error::unbalanced_parenthesis;
                break;
            }
        } else if (c == ',') {
            // Only a comma outside parentheses separates operands. One at depth 1 marks the index
            // form, and a second one, as in "8(A0,D1,D2)", is a syntax error.
            if (depth == 0) break;
            if (depth >= 2) {
                r.status = error::unbalanced_parenthesis;
                break;
            }
            if (index_comma) {
                r.status = error::syntax;
                break;
            }
            index_comma = true;
        }
    }
    r.text = line.substr(position, i - position);
    if (r.status == error::ok && depth != 0) r.status = error::unbalanced_parenthesis;
    // The separating comma is consumed so that next can be passed straight back in. For "D0,D1"
    // from position 0 the text is "D0" and next is 3; from 3 the text is "D1", with no comma and
    // next 5.
    if (i < line.size() && line[i] == ',' && r.status == error::ok) {
        r.comma = true;
        ++i;
    }
    r.next = i;
    return r;
}

}  // namespace

operand_text_result operand_text(std::string_view line, std::size_t position) {
    bool index_comma = false;
    return scan_operand(line, position, index_comma);
}

operand_result parse_operand(std::string_view line, std::size_t position,
                             const assembly_context& context) {
    operand_result r;
    bool index_comma = false;
    const operand_text_result t = scan_operand(line, position, index_comma);
    // Copied before the operand is interpreted, so the caller knows where the scan stopped even
    // when the operand turns out to be wrong.
    r.next = t.next;
    r.comma = t.comma;
    r.status = t.status;
    operand& op = r.value;
    op.text = t.text;
    if (r.status != error::ok) return r;
    const std::string_view text = t.text;

    if (!text.empty() && text[0] == '#') {
        const expression_result e = evaluate_expression(text.substr(1), context);
        if (e.status != error::ok) {
            r.status = e.status;
            return r;
        }
        if (is_relative(e) && !e.forward) {
            r.status = error::cannot_be_relative;
            return r;
        }
        op.mode = operand_mode::immediate;
        op.value = e.value;
        op.external = e.external;
        op.forward = e.forward;
        op.text = text.substr(1);
        return r;
    }
    // A "," ends the operand outside parentheses, so one left in the text is the index form's.
    if (index_comma) {
        r.status = parse_index_form(text, context, op);
        return r;
    }
    // Registers are tried before expressions, otherwise "D0" would be evaluated as a name. A true
    // result ends the parse whether or not status was set to an error.
    if (parse_register_form(text, op, r.status)) return r;
    // The form reads text.back(), so an empty text, as from a leading comma, has to bypass it.
    if (!text.empty() && parse_displacement_form(text, context, op, r.status)) return r;

    const expression_result e = evaluate_expression(text, context);
    if (e.status != error::ok) {
        r.status = e.status;
        return r;
    }
    // The value is stored unchanged in both modes; unlike "d(PC)", a bare relative expression does
    // not have the location added.
    op.mode = is_relative(e) ? operand_mode::pc_relative : operand_mode::absolute;
    op.value = e.value;
    op.external = e.external;
    op.forward = e.forward;
    return r;
}

register_list_result parse_register_list(std::string_view line, std::size_t position) {
    register_list_result r;
    std::size_t i = position;
    const auto read_register = [&](register_name& reg) {
        // Needs two characters and moves i only on success. SP is not accepted here, although
        // parse_register takes it.
        if (i + 2 > line.size()) return false;
        const char k = upper(line[i]);
        const char n = line[i + 1];
        if ((k != 'D' && k != 'A') || n < '0' || n > '7') return false;
        reg = {true, k == 'A', static_cast<std::uint8_t>(n - '0')};
        i += 2;
        return true;
    };
    for (;;) {
        register_name first;
        if (!read_register(first)) {
            r.status = error::register_list;
            break;
        }
        register_name last = first;
        if (i < line.size() && line[i] == '-') {
            ++i;
            // A range must stay within one register kind and may not descend, so "D5-D2" and
            // "D0-A3" are errors, while "D3-D3" is just D3.
            if (!read_register(last) || last.address != first.address ||
                last.number < first.number) {
                r.status = error::register_list;
                break;
            }
        }
        // D0 to D7 take bits 0 to 7 and A0 to A7 bits 8 to 15: "D0-D2/A1" gives 0x0007 | 0x0200 =
        // 0x0207. Naming a register twice sets the same bit again and is no error.
        const unsigned offset = first.address ? 8 : 0;
        for (unsigned n = first.number; n <= last.number; ++n)
            r.mask = static_cast<std::uint16_t>(r.mask | (1u << (offset + n)));
        if (i < line.size() && line[i] == '/') {
            ++i;
            continue;
        }
        // The list must end at a blank, a comma or the end of the line, so "D0X" is refused.
        if (i < line.size() && !is_blank(line[i]) && line[i] != ',')
            r.status = error::register_list;
        break;
    }
    // Stands on the comma, not past it as after parse_operand; the caller has to step over it.
    r.next = i;
    // An error found late in the list also discards the registers already collected, so no partial
    // mask gets out.
    if (r.status != error::ok) r.mask = 0;
    return r;
}

}  // namespace asmcore
