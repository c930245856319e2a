// The label tables: final values, duplicated globals, unresolved externals,
// unknown kinds, and the expressions of external-reference records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"
#include "linker/placement.h"
#include "linker/symbols.h"

namespace linker {
namespace {

using testing::object_text;
using testing::symbol_line;

// Looks up one exact key, 'L' for locals and 'G' for globals, with no fallback to another scope or
// module. An absent label gives nullopt, which keeps it distinct from a label whose value is 0.
std::optional<std::uint32_t> label(const link_state& state, char scope, int module, const std::string& name) {
    const auto at = state.labels.labels.find(label_key{scope, module, name});
    if (at == state.labels.labels.end()) return std::nullopt;
    return at->second;
}

// MAIN relocatable at 2000 uses OUT; IO absolute at 1000 defines it.
link_state two_modules() {
    link_state state;
    state.language = common::language::english;
    // The kinds as these tests use them: 0 is an absolute local, 1 a relocatable local, 2 an
    // external reference, 4 an absolute global and 5 a relocatable global. Kinds 1 and 5 have the
    // module's position added.
    testing::enter(state, "MAIN.OBJ",
                   object_text(true, {{12, 0}},
                               {symbol_line("COUNT", 0x10, 0), symbol_line("LOOP", 6, 1),
                                symbol_line("OUT", 0, 2), symbol_line("START", 0, 5)},
                               "LLLL"),
                   0x2000);
    // TABLE lies outside the module's only segment, 1000 to 1003; an absolute value is taken as
    // written and not checked against the segments.
    testing::enter(state, "IO.OBJ",
                   object_text(false, {{4, 0x1000}},
                               {symbol_line("OUT", 0x1000, 4), symbol_line("PORT", 0xE00001, 0),
                                symbol_line("TABLE", 0x3000, 4)},
                               "LLLL"));
    return state;
}

TEST(load_symbols, enters_final_values_under_their_module) {
    link_state state = two_modules();
    // Must come before load_symbols: it settles both the position added to relocatable values and
    // the module number that is part of each label's key.
    ASSERT_EQ(place_segments(state), link_fault::none);
    ASSERT_EQ(load_symbols(state), link_fault::none);
    resolve_externals(state);
    EXPECT_EQ(state.errors, 0);
    // IO at 1000 is module 1, MAIN at 2000 module 2.
    EXPECT_EQ(label(state, 'L', 2, "LOOP"), 0x2006u);    // relocatable: position + value
    EXPECT_EQ(label(state, 'L', 2, "COUNT"), 0x10u);     // absolute: as written
    EXPECT_EQ(label(state, 'G', 2, "START"), 0x2000u);
    EXPECT_EQ(label(state, 'G', 1, "OUT"), 0x1000u);
    EXPECT_EQ(label(state, 'L', 1, "PORT"), 0xE00001u);
    // The reference is kept in a table of its own, under a blank scope and the number of the
    // module that uses it, and is still there after being resolved.
    EXPECT_TRUE(state.labels.externals.contains(label_key{' ', 2, "OUT"}));
    EXPECT_EQ(find_global(state.labels, "TABLE"), 0x3000u);
    EXPECT_EQ(find_global(state.labels, "LOOP"), std::nullopt);  // a local is no global
}

TEST(load_symbols, keeps_the_first_of_two_globals_and_counts_the_second) {
    link_state state;
    state.language = common::language::english;
    testing::enter(state, "A.OBJ", object_text(false, {{2, 0x1000}}, {symbol_line("START", 0x1000, 4)}, "LLLL"));
    testing::enter(state, "B.OBJ", object_text(true, {{2, 0}}, {symbol_line("START", 0, 5)}, "LLLL"), 0x4000);
    ASSERT_EQ(place_segments(state), link_fault::none);
    // A duplicate is not a fault: loading completes and the clash shows up only in the error count
    // and the reports.
    ASSERT_EQ(load_symbols(state), link_fault::none);
    EXPECT_EQ(state.errors, 1);
    EXPECT_EQ(state.reports, std::vector<std::string>{"Global label 'START' is declared in two files"});
    EXPECT_EQ(find_global(state.labels, "START"), 0x1000u);
    // The second START is dropped rather than kept under its own module, where it would have had
    // the value 4000.
    EXPECT_FALSE(label(state, 'G', 2, "START"));
}

TEST(resolve_externals, reports_each_unresolved_reference_by_name) {
    link_state state;
    state.language = common::language::english;
    // X is defined here and used by nobody, which is no error; only the two externals of kind 2
    // are counted.
    testing::enter(state, "A.OBJ",
                   object_text(false, {{2, 0x1000}},
                               {symbol_line("IN", 0, 2), symbol_line("OUT", 0, 2), symbol_line("X", 0, 4)},
                               "LLLL"));
    ASSERT_EQ(place_segments(state), link_fault::none);
    ASSERT_EQ(load_symbols(state), link_fault::none);
    resolve_externals(state);
    EXPECT_EQ(state.errors, 2);
    EXPECT_EQ(state.reports, (std::vector<std::string>{"IN              : Unresolved external label",
                                                       "OUT             : Unresolved external label"}));
}

TEST(load_symbols, refuses_a_table_it_cannot_read) {
    const struct {
        const char* what;
        std::string symbols_and_code;
    } bad[] = {
        {"kind 3", "START           00000000 3\r\n;\r\nLLLL"},
        {"kind 9", "START           00000000 9\r\n;\r\nLLLL"},
        {"value not hexadecimal", "START           0000G000 4\r\n;\r\nLLLL"},
        {"no end of table", "START           00000000 4\r\n"},
        {"a line cut short", "START           00000000"},
    };
    for (const auto& b : bad) {
        link_state state;
        // Written out by hand because object_text always adds the ";" line, which two of the cases
        // must lack. The header is a good one, absolute with 2 bytes at 4096 (hex 1000), so
        // placing succeeds and the fault can only come from the symbol table.
        testing::enter(state, "BAD.OBJ", "0\r\n1\r\n2\r\n4096\r\n" + b.symbols_and_code);
        ASSERT_EQ(place_segments(state), link_fault::none);
        EXPECT_EQ(load_symbols(state), link_fault::bad_format) << b.what;
        EXPECT_EQ(state.fault_file, "BAD.OBJ") << b.what;
    }
}

// The tables are all read before any is entered; the modules placed before an unreadable
// one still count their duplicated globals, which are shown before the fault.
TEST(load_symbols, reports_what_the_modules_before_an_unreadable_one_found) {
    link_state state;
    state.language = common::language::english;
    testing::enter(state, "A.OBJ", object_text(false, {{2, 0x1000}}, {symbol_line("START", 0x1000, 4)}, "LLLL"));
    testing::enter(state, "B.OBJ", object_text(false, {{2, 0x4000}}, {symbol_line("START", 0x4000, 4)}, "LLLL"));
    // Origin 32768 is hex 8000, which places C after A and B. Its header is sound and its kind 3
    // is what makes the table unreadable.
    testing::enter(state, "C.OBJ", "0\r\n1\r\n2\r\n32768\r\nSTART           00000000 3\r\n;\r\nLLLL");
    ASSERT_EQ(place_segments(state), link_fault::none);
    EXPECT_EQ(load_symbols(state), link_fault::bad_format);
    EXPECT_EQ(state.fault_file, "C.OBJ");
    // The one error is B's START clashing with A's, so both were entered although the call ended
    // in a fault.
    EXPECT_EQ(state.errors, 1);
    EXPECT_EQ(state.reports, std::vector<std::string>{"Global label 'START' is declared in two files"});
}

TEST(evaluate_reference, takes_locals_of_the_module_first_then_globals) {
    link_state state = two_modules();
    ASSERT_EQ(place_segments(state), link_fault::none);
    ASSERT_EQ(load_symbols(state), link_fault::none);
    // Values follow from the placement: LOOP-START is 2006 - 2000 = 6, so the position cancels
    // out. OUT is only an external in module 2 and yields the global's 1000, not the 0 of its
    // symbol line. "$" marks hexadecimal, so $10*(2+1) is 16 * 3 = 48, or hex 30. Results are 32
    // bits wide and -1 wraps to FFFFFFFF.
    const struct {
        const char* expression;
        int module;
        std::uint32_t value;
    } good[] = {
        {"TABLE+4", 2, 0x3004},     // a global of another module
        {"OUT", 2, 0x1000},
        {"LOOP-START", 2, 6},       // a local and a global of the same module
        {"PORT", 1, 0xE00001},      // a local of module 1 ...
        {"$10*(2+1)", 2, 0x30},
        {"-1", 2, 0xFFFFFFFF},
    };
    for (const auto& g : good)
        EXPECT_EQ(evaluate_reference(state, g.expression, g.module), g.value) << g.expression;
    // Checked once after the loop, as errors and reports add up over all the calls.
    EXPECT_EQ(state.errors, 0);
    EXPECT_TRUE(state.reports.empty());
}

TEST(evaluate_reference, reports_failures_and_keeps_the_value_computed) {
    link_state state = two_modules();
    ASSERT_EQ(place_segments(state), link_fault::none);
    ASSERT_EQ(load_symbols(state), link_fault::none);
    // PORT is a local of module 1, so the same name that succeeds there is an unknown one here.
    EXPECT_EQ(evaluate_reference(state, "PORT", 2), 0u);          // ... unknown in module 2
    EXPECT_EQ(evaluate_reference(state, "NOWHERE+8", 2), 8u);     // unknown names count as 0
    EXPECT_EQ(evaluate_reference(state, "%101", 2), 0u);          // no binary numbers here
    EXPECT_EQ(evaluate_reference(state, "TABLE/0", 2), 0x3000u);  // a zero divisor keeps the left
    EXPECT_EQ(state.errors, 4);
    // Each failed call adds one error and one report, in order of the calls, so index 1 below
    // belongs to NOWHERE+8. The assertion also stops the test before a missing element is read.
    ASSERT_EQ(state.reports.size(), 4u);
    EXPECT_EQ(state.reports[1], "Cannot evaluate the expression 'NOWHERE+8'");
}

// More than 99 entries: module numbers take three digits and must still keep
// the modules' labels apart.
TEST(load_symbols, keeps_modules_apart_beyond_ninety_nine) {
    link_state state;
    for (int n = 0; n < 105; ++n) {
        // Origins rise with n and each module has one segment, so module n + 1 is the file M<n>.
        // Module 10 is n = 9 at 1090, and module 101 is n = 100 at 1000 + 640 = 1640.
        const auto origin = static_cast<std::int32_t>(0x1000 + 0x10 * n);
        // HERE is of kind 0, a local, so the same name in 105 modules is no duplicate.
        testing::enter(state, "M" + std::to_string(n) + ".OBJ",
                       object_text(false, {{2, origin}}, {symbol_line("HERE", static_cast<std::uint32_t>(origin), 0)},
                                   "4E75LLLL"));
    }
    ASSERT_EQ(place_segments(state), link_fault::none);
    ASSERT_EQ(load_symbols(state), link_fault::none);
    EXPECT_EQ(evaluate_reference(state, "HERE", 10), 0x1090u);
    EXPECT_EQ(evaluate_reference(state, "HERE", 101), 0x1640u);
    EXPECT_EQ(state.errors, 0);
    // The listing keeps module order: 99, then 100.
    auto at = state.labels.labels.find(label_key{'L', 99, "HERE"});
    // Stops the test before the iterator is advanced, which would be undefined at the end of the
    // table.
    ASSERT_NE(at, state.labels.labels.end());
    // Module numbers have to compare as numbers: as text, "100" would sort before "99". With one
    // label in each module, the next entry is the next module.
    EXPECT_EQ((++at)->first.module, 100);
}

}  // namespace
}  // namespace linker
