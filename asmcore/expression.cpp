// Expression evaluator: tokenizer, grammar and arithmetic shared by the three variants.
#include "asmcore/expression.h"

#include <array>
#include <string_view>

namespace asmcore {
namespace {

constexpr std::size_t max_expression_length = 255;
constexpr std::size_t max_token_length = 79;

constexpr std::string_view operator_characters = "+-*/()<>&|^!";

// What each byte is to the tokenizer, looked up once per character instead of searching
// the operator characters.
enum char_class : std::uint8_t {
    other_class    = 0,
    space_class    = 1,  // skipped between tokens
    operator_class = 2,  // a token of its own
    delimiter_class = 4, // ends a number or a name
};

constexpr std::array<std::uint8_t, 256> char_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (const char c : std::string_view(" \t\n\v\f\r")) classes[static_cast<unsigned char>(c)] |= space_class;
    for (const char c : std::string_view(" \t\r")) classes[static_cast<unsigned char>(c)] |= delimiter_class;
    for (const char c : operator_characters)
        classes[static_cast<unsigned char>(c)] |= operator_class | delimiter_class;
    return classes;
}();

constexpr bool has_class(char c, char_class k) { return (char_classes[static_cast<unsigned char>(c)] & k) != 0; }
constexpr bool is_operator(char c) { return has_class(c, operator_class); }
constexpr bool is_space(char c) { return has_class(c, space_class); }
constexpr bool is_delimiter(char c) { return has_class(c, delimiter_class); }

enum class token_kind : std::uint8_t { operator_sign, number, name, end };

struct token {
    token_kind kind = token_kind::end;
    std::string_view text;
};

// Where names come from and how errors end the evaluation.
enum class flavour : std::uint8_t { assembler, line_assembler, linker };

struct typed_value {
    std::int32_t value = 0;
    value_type type = value_type::absolute;
    bool forward = false;  // pass 1: stands in for a name not yet defined, type not known
};

// The type of a binary operation on operands of these types, or the error they make.
struct operation_type {
    value_type type = value_type::absolute;
    error_number error = error::ok;
};

constexpr operation_type type_of(char op, bool relative_left, bool relative_right) {
    constexpr value_type absolute = value_type::absolute;
    constexpr value_type relative = value_type::relative;
    switch (op) {
    case '+':
        if (relative_left && relative_right) return {absolute, error::relative_plus_relative};
        return {relative_left || relative_right ? relative : absolute};
    case '-':
        if (!relative_left && relative_right) return {absolute, error::absolute_minus_relative};
        return {relative_left && !relative_right ? relative : absolute};
    case '*':
    case '/':
        if (relative_left || relative_right) return {absolute, error::relative_product};
        return {absolute};
    default:  // bitwise and shift operators: both of one type, which the result keeps
        if (relative_left != relative_right) return {absolute, error::relative_plus_relative};
        return {relative_left ? relative : absolute};
    }
}

constexpr std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t bits_of(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// One evaluation: the text, the position of the next token, the first-or-last error.
class evaluator {
public:
    evaluator(std::string_view text, flavour how, const assembly_context* context,
              const label_lookup* names)
        : text_(text), how_(how), context_(context), names_(names) {}

    expression_result run() {
        expression_result result;
        if (text_.size() > max_expression_length) {
            result.status = error::syntax;
            return result;
        }
        advance();
        if (current_.kind == token_kind::end) {
            result.status = error::syntax;
            return result;
        }
        const typed_value v = lone_operand() ? single() : expression();
        result.status = status_;
        result.external = external_;
        result.forward = forward_;
        if (status_ != error::ok && how_ == flavour::assembler) {
            result.external = false;
            return result;  // value 0, absolute
        }
        result.value = v.value;
        result.type = v.type;
        return result;
    }

private:
    // The first error stops the assembler variant; the others note the last one and go on.
    void fail(error_number code) {
        if (how_ == flavour::assembler) {
            if (status_ == error::ok) status_ = code;
        } else {
            status_ = code;
        }
    }
    bool stopped() const { return how_ == flavour::assembler && status_ != error::ok; }

    void advance() {
        while (position_ < text_.size() && is_space(text_[position_])) ++position_;
        if (position_ >= text_.size()) {
            current_ = {token_kind::end, {}};
            return;
        }
        const std::size_t start = position_;
        const char c = text_[position_];
        if (is_operator(c)) {
            ++position_;
            current_ = {token_kind::operator_sign, text_.substr(start, 1)};
            return;
        }
        token_kind kind = token_kind::name;
        const bool number_start = (c >= '0' && c <= '9') || c == '$' ||
                                  (c == '%' && how_ != flavour::linker);
        if (number_start) {
            kind = token_kind::number;
            if ((c == '$' || c == '%') && position_ + 1 < text_.size() &&
                text_[position_ + 1] == '-')
                position_ += 2;
        }
        while (position_ < text_.size() && !is_delimiter(text_[position_])) ++position_;
        current_ = {kind, text_.substr(start, position_ - start)};
    }

    // A number or a name alone, as most operands are: true with the token still current.
    // (Nothing but blanks after it: the next token would be the end.)
    bool lone_operand() const {
        if (current_.kind != token_kind::number && current_.kind != token_kind::name) return false;
        for (std::size_t i = position_; i < text_.size(); ++i)
            if (!is_space(text_[i])) return false;
        return true;
    }

    // The value of the lone token: what primary() gives, without the grammar's levels above.
    typed_value single() {
        const std::string_view t = current_.text;
        const bool is_number = current_.kind == token_kind::number;
        current_ = {token_kind::end, {}};
        return is_number ? typed_value{number(t), value_type::absolute} : name(t);
    }

    bool at_operator(char c) const {
        return current_.kind == token_kind::operator_sign && current_.text[0] == c;
    }

    // expression = and-term { ("|" | "^") and-term }
    typed_value expression() {
        typed_value left = and_term();
        while (!stopped() && (at_operator('|') || at_operator('^'))) {
            const char op = current_.text[0];
            advance();
            const typed_value right = and_term();
            left = combine(op, left, right);
        }
        return left;
    }

    // and-term = sum { "&" sum }
    typed_value and_term() {
        typed_value left = sum();
        while (!stopped() && at_operator('&')) {
            advance();
            const typed_value right = sum();
            left = combine('&', left, right);
        }
        return left;
    }

    // sum = product { ("+" | "-") product }
    typed_value sum() {
        typed_value left = product();
        while (!stopped() && (at_operator('+') || at_operator('-'))) {
            const char op = current_.text[0];
            advance();
            const typed_value right = product();
            left = combine(op, left, right);
        }
        return left;
    }

    // product = unary { ("*" | "/" | "<" | ">") unary }
    typed_value product() {
        typed_value left = unary();
        while (!stopped() &&
               (at_operator('*') || at_operator('/') || at_operator('<') || at_operator('>'))) {
            const char op = current_.text[0];
            advance();
            const typed_value right = unary();
            left = combine(op, left, right);
        }
        return left;
    }

    // unary = [ "+" | "-" | "!" ] primary
    typed_value unary() {
        if (at_operator('+') || at_operator('-') || at_operator('!')) {
            const char op = current_.text[0];
            advance();
            typed_value v = primary();
            if (op == '-') v.value = wrap(0u - bits_of(v.value));
            if (op == '!') v.value = wrap(~bits_of(v.value));
            return v;
        }
        return primary();
    }

    // primary = "(" expression ")" | number | name
    typed_value primary() {
        if (stopped()) return {};
        switch (current_.kind) {
        case token_kind::number: {
            const std::string_view t = current_.text;
            advance();
            return {number(t), value_type::absolute};
        }
        case token_kind::name: {
            const std::string_view t = current_.text;
            advance();
            return name(t);
        }
        case token_kind::operator_sign:
            if (at_operator('(')) {
                advance();
                const typed_value inner = expression();
                if (stopped()) return {};
                if (at_operator(')')) advance();
                else fail(error::unbalanced_parenthesis);
                return inner;
            }
            fail(error::syntax);
            return {};
        case token_kind::end:
            break;
        }
        fail(error::syntax);
        return {};
    }

    std::int32_t number(std::string_view t) {
        if (t.size() > max_token_length) {
            fail(error::syntax);
            return 0;
        }
        if (t[0] == '$' || t[0] == '%') return radix_number(t);
        // Decimal: must read back as the same text, so no leading zeros, no letters,
        // nothing outside the 32-bit signed range.
        if (t.size() > 10 || (t.size() > 1 && t[0] == '0')) {
            fail(error::incorrect_value);
            return 0;
        }
        std::int64_t v = 0;
        for (const char c : t) {
            if (c < '0' || c > '9') {
                fail(error::incorrect_value);
                return 0;
            }
            v = v * 10 + (c - '0');
        }
        if (v > 2147483647) {
            fail(error::incorrect_value);
            return 0;
        }
        return static_cast<std::int32_t>(v);
    }

    // "$" hexadecimal or "%" binary, read from the right; digits beyond 32 bits add nothing.
    std::int32_t radix_number(std::string_view t) {
        const bool hexadecimal = t[0] == '$';
        const unsigned width = hexadecimal ? 4 : 1;
        std::string_view digits = t.substr(1);
        bool negative = false;
        if (!digits.empty() && digits[0] == '-') {
            negative = true;
            digits.remove_prefix(1);
        }
        std::uint32_t v = 0;
        unsigned shift = 0;
        for (std::size_t i = digits.size(); i-- > 0;) {
            const int d = digit_value(digits[i], hexadecimal);
            if (d < 0) {
                fail(error::incorrect_hexadecimal);
                return 0;
            }
            if (shift < 32) v |= static_cast<std::uint32_t>(d) << shift;
            shift += width;
        }
        return negative ? wrap(0u - v) : wrap(v);
    }

    static int digit_value(char c, bool hexadecimal) {
        if (!hexadecimal) return (c == '0' || c == '1') ? c - '0' : -1;
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }

    typed_value name(std::string_view t) {
        if (t.size() > max_token_length) {
            fail(error::syntax);
            return {};
        }
        switch (how_) {
        case flavour::line_assembler:
            fail(error::syntax);
            return {};
        case flavour::linker: {
            const auto found = names_->find_label(t);
            if (!found) {
                fail(error::undefined_label);
                return {};
            }
            return {found->value, value_type::absolute};
        }
        case flavour::assembler:
            break;
        }
        const auto found = context_->labels ? context_->labels->find_label(t) : std::nullopt;
        // Declared GLOBAL but not yet defined is, in pass 1, a forward reference like any
        // other: the line must be sized as it will be in pass 2.
        const bool pending = !found || (found->kind == label_kind::global_not_initialized);
        if (pending) {
            if (context_->pass == 1) {
                forward_ = true;
                return {0, context_->relative_module ? value_type::relative : value_type::absolute,
                        true};
            }
            fail(error::undefined_label);
            return {};
        }
        switch (found->kind) {
        case label_kind::local_relative:
        case label_kind::global_relative:
            return {found->value, value_type::relative};
        case label_kind::external:
            external_ = true;
            return {found->value, value_type::absolute};
        default:
            return {found->value, value_type::absolute};
        }
    }

    // A binary operator on two typed operands.
    typed_value combine(char op, typed_value a, typed_value b) {
        if (stopped()) return {};
        if (op == '/' && b.value == 0) return failed(error::zero_division, a);
        const bool ra = a.type == value_type::relative;
        const bool rb = b.type == value_type::relative;
        operation_type t = type_of(op, ra, rb);
        // Pass 1: a name not yet defined may turn out of either type; take the one that
        // lets the operation through, as pass 2 may, so that the line is sized alike.
        if (t.error != error::ok && a.forward) t = type_of(op, !ra, rb);
        if (t.error != error::ok && b.forward) t = type_of(op, ra, !rb);
        if (t.error != error::ok && a.forward && b.forward) t = type_of(op, !ra, !rb);
        if (t.error != error::ok) return failed(t.error, a);
        return {arithmetic(op, a.value, b.value), t.type, a.forward || b.forward};
    }

    // The value of a binary operator, wrapping modulo 2^32 (the divisor is not 0).
    static std::int32_t arithmetic(char op, std::int32_t a, std::int32_t b) {
        const std::uint32_t x = bits_of(a);
        const std::uint32_t y = bits_of(b);
        const unsigned count = y & 0xFFu;
        switch (op) {
        case '+': return wrap(x + y);
        case '-': return wrap(x - y);
        case '*': return wrap(x * y);
        case '/': return b == -1 ? wrap(0u - x) : a / b;
        case '&': return wrap(x & y);
        case '|': return wrap(x | y);
        case '^': return wrap(x ^ y);
        case '<': return count >= 32 ? 0 : wrap(x << count);
        case '>':
            if (count >= 32) return a < 0 ? -1 : 0;
            return a >> count;  // arithmetic shift of a signed value
        default:  return 0;
        }
    }

    // The error of an operator: the assembler stops, the others keep the left operand.
    typed_value failed(error_number code, typed_value left) {
        fail(code);
        return left;
    }

    std::string_view text_;
    flavour how_;
    const assembly_context* context_;
    const label_lookup* names_;
    std::size_t position_ = 0;
    token current_;
    error_number status_ = error::ok;
    bool external_ = false;
    bool forward_ = false;
};

}  // namespace

expression_result evaluate_expression(std::string_view text, const assembly_context& context) {
    const flavour how =
        context.kind == variant::line_assembler ? flavour::line_assembler : flavour::assembler;
    return evaluator(text, how, &context, nullptr).run();
}

expression_result evaluate_linker_expression(std::string_view text, const label_lookup& names) {
    return evaluator(text, flavour::linker, nullptr, &names).run();
}

}  // namespace asmcore
