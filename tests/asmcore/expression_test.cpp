/*
 * Runs tables of expression texts through evaluate_expression and, in the last test,
 * evaluate_linker_expression, and compares the status, value, type and marks that come back. The
 * context decides how a text is read: the default serves the number tests, while labels, pass,
 * relative_module and kind are set where names or another variant matter. The context refers to
 * the symbols fixture by pointer, so the fixture has to outlive the evaluations made with it.
 */
#include <gtest/gtest.h>

#include "asmcore/expression.h"
#include "tests/asmcore/symbol_fixture.h"

namespace asmcore {
namespace {

using testing::symbols;

struct value_case {
    const char* text;
    std::int32_t value;
};

// Numbers only: precedence, associativity, arithmetic and number forms.
constexpr value_case values[] = {
    {"2+3*4", 14},       {"(2+3)*4", 20},     {"1<4+1", 17},         {"6&3|8", 10},
    {"-$10", -16},       {"!0", -1},          {"$-10", -16},         {"%-101", -5},
    {"10/-3", -3},       {"-7/2", -3},        {"1<32", 0},           {"-8>1", -4},
    {"-1>40", -1},       {"0", 0},            {"2147483647", 2147483647},
    {"10-4-3", 3},       {"100/10/5", 2},     {"5^3", 6},            {"$FFFFFFFF", -1},
    {"$123456789", 0x23456789},               {"$", 0},              {"%", 0},
    {"%1111", 15},       {" 1 + 2 ", 3},      {"+5", 5},             {"$7FFFFFFF+1", INT32_MIN},
    {"$80000000/-1", INT32_MIN},              {"65536*65536", 0},    {"1<$101", 2},
    {"5)", 5},           {"$ff", 255},        {"3 4", 3},
};

TEST(expression, numbers_precedence_and_arithmetic) {
    const assembly_context c;
    // Shifts bind tighter than sums, so 1<4+1 is 16+1 = 17, and 6&3|8 is worked as 2|8 = 10.
    // Results keep 32 bits: $7FFFFFFF+1 wraps to INT32_MIN. A count of 32 shifts everything out,
    // yet $101 (257) acts as 1, so the count is reduced, but not modulo 32. Reading stops without
    // an error at a stray closing parenthesis or at a second number after a blank.
    for (const value_case& v : values) {
        const expression_result r = evaluate_expression(v.text, c);
        EXPECT_EQ(r.status, error::ok) << v.text;
        EXPECT_EQ(r.value, v.value) << v.text;
        EXPECT_EQ(r.type, value_type::absolute) << v.text;
    }
}

struct error_case {
    const char* text;
    error_number status;
};

constexpr error_case errors[] = {
    {"007", 28},   {"12AB", 28},   {"2147483648", 28}, {"$12G4", 31}, {"%102", 31},
    {"(1+2", 4},   {"((1)", 4},    {"5+", 7},          {"", 7},       {"   ", 7},
    {"--1", 7},    {"-!1", 7},     {"*3", 7},          {")", 7},      {"4/0", 24},
    {"4/(2-2)", 24},
};

TEST(expression, errors_end_with_value_zero) {
    const assembly_context c;
    // An unclosed parenthesis is refused while a surplus closing one is not: (1+2 fails here, 5)
    // passes among the values. Decimal input ends at 2147483647, although hexadecimal digits may
    // fill all 32 bits. A divisor is judged by its computed value, so 4/(2-2) fails like 4/0.
    for (const error_case& e : errors) {
        const expression_result r = evaluate_expression(e.text, c);
        EXPECT_EQ(r.status, e.status) << e.text;
        EXPECT_EQ(r.value, 0) << e.text;
    }
}

TEST(expression, overlong_texts_are_refused) {
    const assembly_context c;
    EXPECT_EQ(evaluate_expression(std::string(256, '1'), c).status, error::syntax);
    // This text has only 82 characters, so it is the length of the single number that is refused
    // and not that of the whole expression.
    EXPECT_EQ(evaluate_expression("1+" + std::string(80, '1'), c).status, error::syntax);
    std::string deep(120, '(');
    deep += "1" + std::string(120, ')');
    // The 241 characters, 120 levels deep, are accepted. Comparing the value is enough to show
    // this, since a failed evaluation gives 0.
    EXPECT_EQ(evaluate_expression(deep, c).value, 1);
}

// Rows that fail expect absolute and 0, the type and value a refused expression comes back with.
struct typing_case {
    const char* text;
    error_number status;
    value_type type;
    std::int32_t value;
};

// START = $100 and END = $180 relative, K = 4 absolute.
constexpr typing_case typings[] = {
    {"START+K", 0, value_type::relative, 0x104},   {"K+START", 0, value_type::relative, 0x104},
    {"START-K", 0, value_type::relative, 0xFC},    {"K-START", 13, value_type::absolute, 0},
    {"END-START", 0, value_type::absolute, 0x80},  {"START+END", 14, value_type::absolute, 0},
    {"START*2", 15, value_type::absolute, 0},      {"2*START", 15, value_type::absolute, 0},
    {"START/K", 15, value_type::absolute, 0},      {"START/0", 24, value_type::absolute, 0},
    {"START&K", 14, value_type::absolute, 0},      {"START&END", 0, value_type::relative, 0x100},
    {"START<K", 14, value_type::absolute, 0},      {"-START", 0, value_type::relative, -0x100},
    {"(START)+K", 0, value_type::relative, 0x104}, {"K*K", 0, value_type::absolute, 16},
    {"start", 16, value_type::absolute, 0},        {"HALF", 16, value_type::absolute, 0},
    {"G+1", 0, value_type::absolute, 8},           {"GR+1", 0, value_type::relative, 0x21},
};

TEST(expression, absolute_and_relative_typing) {
    symbols s;
    s.add("START", 0x100, label_kind::local_relative)
        .add("END", 0x180, label_kind::local_relative)
        .add("K", 4, label_kind::local_absolute)
        .add("HALF", 0, label_kind::global_not_initialized)
        .add("G", 7, label_kind::global_absolute)
        .add("GR", 0x20, label_kind::global_relative);
    const assembly_context c{.labels = &s, .pass = 2, .relative_module = true};
    // A difference of two relative values is absolute, $180-$100 = $80. START/0 gives 24 and not
    // 15, so a zero divisor is reported ahead of the type fault. Names are case-sensitive: start
    // is undefined although START exists. HALF was only declared global and counts as undefined in
    // pass 2.
    for (const typing_case& t : typings) {
        const expression_result r = evaluate_expression(t.text, c);
        EXPECT_EQ(r.status, t.status) << t.text;
        EXPECT_EQ(r.type, t.type) << t.text;
        EXPECT_EQ(r.value, t.value) << t.text;
    }
}

TEST(expression, forward_references_and_externals) {
    symbols s;
    s.add("OUT", 0, label_kind::external).add("LATER", 0, label_kind::global_not_initialized);
    assembly_context c{.labels = &s, .pass = 1, .relative_module = true};

    // Pass 1: an unknown name is 0 of the module's type, marked forward.
    expression_result r = evaluate_expression("AHEAD+2", c);
    EXPECT_EQ(r.status, error::ok);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.type, value_type::relative);
    EXPECT_TRUE(r.forward);
    // A name declared GLOBAL and defined further down is a forward reference too.
    EXPECT_EQ(evaluate_expression("LATER", c).status, error::ok);
    c.relative_module = false;
    EXPECT_EQ(evaluate_expression("AHEAD", c).type, value_type::absolute);

    c.pass = 2;
    EXPECT_EQ(evaluate_expression("AHEAD", c).status, error::undefined_label);
    EXPECT_EQ(evaluate_expression("LATER", c).status, error::undefined_label);

    // The settings left by the lines above apply: pass 2 of an absolute module. An external name
    // is accepted there and the mark tells the caller so; the last check shows that the mark does
    // not carry over to the next evaluation.
    r = evaluate_expression("OUT+4", c);
    EXPECT_EQ(r.status, error::ok);
    EXPECT_TRUE(r.external);
    EXPECT_EQ(r.type, value_type::absolute);
    EXPECT_FALSE(evaluate_expression("4", c).external);
}

// Pass 1 of a relative module cannot know the type of a name defined further down (a
// constant at the end of the source): it takes the type that lets the operation through,
// as pass 2 may, so that the line is sized and not refused.
TEST(expression, pass_one_takes_the_type_a_name_not_yet_defined_needs) {
    symbols s;
    s.add("START", 0x10, label_kind::local_relative).add("K", 3, label_kind::local_absolute);
    const assembly_context c{.labels = &s, .pass = 1, .relative_module = true};
    struct {
        const char* text;
        error_number status;
        value_type type;
    } cases[] = {
        {"AHEAD*4", 0, value_type::absolute},
        {"(AHEAD+1)*2", 0, value_type::absolute},
        {"1-AHEAD", 0, value_type::absolute},
        {"K-AHEAD", 0, value_type::absolute},
        {"AHEAD&$F", 0, value_type::absolute},
        {"AHEAD<2", 0, value_type::absolute},
        {"AHEAD+START", 0, value_type::relative},
        {"START&AHEAD", 0, value_type::relative},
        {"AHEAD-START", 0, value_type::absolute},
        // Known operands keep their rules, and a zero divisor is still one.
        {"START*2", 15, value_type::absolute},
        {"K-START", 13, value_type::absolute},
        {"AHEAD/0", 24, value_type::absolute},
    };
    // AHEAD-START is absolute because AHEAD passes as relative, while in AHEAD+START it passes as
    // absolute, as two relative operands cannot be added. The open type survives parentheses and a
    // sum, which lets (AHEAD+1)*2 through. Values are left out of the comparison.
    for (const auto& k : cases) {
        const expression_result r = evaluate_expression(k.text, c);
        EXPECT_EQ(r.status, k.status) << k.text;
        EXPECT_EQ(r.type, k.type) << k.text;
    }
}

TEST(expression, line_assembler_variant_keeps_going_and_returns_the_last_error) {
    const assembly_context c{.kind = variant::line_assembler};
    struct {
        const char* text;
        error_number status;
        std::int32_t value;
    } cases[] = {
        {"$10+1", 0, 17},
        {"LOOP", 7, 0},
        {"8/0+1", 24, 9},       // the zero divisor leaves the left operand
        {"LOOP+007", 28, 0},    // the last error counts
        {"(1+2", 4, 3},
        {"$1G+LOOP", 7, 0},
    };
    for (const auto& k : cases) {
        const expression_result r = evaluate_expression(k.text, c);
        EXPECT_EQ(r.status, k.status) << k.text;
        // Compared for failing rows too, since this variant goes on after an error: (1+2 still
        // gives 3, where the default variant gives 0.
        EXPECT_EQ(r.value, k.value) << k.text;
    }
}

TEST(expression, linker_variant_takes_names_from_the_lookup_and_has_no_binary_numbers) {
    symbols s;
    s.add("TABLE", 0x3000, label_kind::global_absolute).add("%1", 5, label_kind::local_absolute);
    struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"TABLE+4", true, 0x3004},
        {"TABLE-$1000*2", true, 0x1000},
        {"%1", true, 5},              // a name here, not a binary number
        {"MISSING+4", false, 4},      // unknown names count 0 and fail
        {"TABLE/0", false, 0x3000},
        {"", false, 0},
    };
    for (const auto& k : cases) {
        const expression_result r = evaluate_linker_expression(k.text, s);
        // Rows tell only success from failure. Multiplication goes first, $3000-$1000*2 = $1000,
        // and TABLE/0 fails but keeps the left operand $3000.
        EXPECT_EQ(r.status == error::ok, k.ok) << k.text;
        EXPECT_EQ(r.value, k.value) << k.text;
    }
}

}  // namespace
}  // namespace asmcore
