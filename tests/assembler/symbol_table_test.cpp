// The symbol table: what each sequence of definitions and declarations leaves, the
// errors it gives, the order of the names and the characters a name may hold.
#include "assembler/symbol_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/case_names.h"

namespace assembler {
namespace {

namespace error = asmcore::error;

// One call to enter_label in a script, with the error number it must return. In the table below, 0
// stands for a step that is accepted. The steps of one sequence share a table, so a step is judged
// against what the earlier ones left there.
struct step {
    const char* name;
    label_request request;
    asmcore::error_number expected;
};

// A script of steps and the state of one label after the last of them. Where the last step is
// refused, kind and value are those from before it, so a case checks both the error and that the
// refusal changed nothing.
struct sequence_case {
    const char* what;
    std::vector<step> steps;
    const char* name;           // the label looked at afterwards
    label_kind kind;
    std::int32_t value;         // the value of the step that defined it
};

// Short names that keep each case of the table on a line or two. The later tests use them as well,
// so a change here reaches beyond Sequences.
constexpr auto abs_ = label_request::define_absolute;
constexpr auto rel_ = label_request::define_relative;
constexpr auto ext_ = label_request::declare_external;
constexpr auto glob_ = label_request::declare_global;

class Sequences : public testing::TestWithParam<sequence_case> {};

// Runs one script on a fresh table, numbering the steps from 1 and giving step n the value 2n. The
// final value therefore tells which step set it: 2 is the first step, 4 the second.
TEST_P(Sequences, LeaveTheKindAndGiveTheErrors) {
    const sequence_case& c = GetParam();
    symbol_table table;
    std::uint32_t line = 0;
    for (const step& s : c.steps) {
        ++line;
        // EXPECT and not ASSERT, so that a wrong error number does not stop the script and the
        // label is still looked at afterwards.
        EXPECT_EQ(table.enter_label(s.name, static_cast<std::int32_t>(line * 2), s.request, line), s.expected)
            << c.what << ", step " << line;
    }
    const label* l = table.find(c.name);
    // ASSERT because the next two lines dereference the pointer.
    ASSERT_NE(l, nullptr) << c.what;
    EXPECT_EQ(l->kind, c.kind) << c.what;
    EXPECT_EQ(l->value, c.value) << c.what;
}

// GLOBAL followed by a definition ends with 4, the value of the second step, because the
// definition replaces the one stored by the declaration. A refused second step leaves 2: "LOOP
// twice" keeps the first definition. The error depends on the order: a definition after EXTERN
// gives external_assigned, while GLOBAL after EXTERN gives label_declared.
INSTANTIATE_TEST_SUITE_P(
    Table, Sequences,
    testing::Values(
        sequence_case{"LOOP twice", {{"LOOP", abs_, 0}, {"LOOP", abs_, error::duplicated_label}},
                      "LOOP", label_kind::local_absolute, 2},
        sequence_case{"GLOBAL X then X in a relative module", {{"X", glob_, 0}, {"X", rel_, 0}},
                      "X", label_kind::global_relative, 4},
        sequence_case{"GLOBAL X then X in an absolute module", {{"X", glob_, 0}, {"X", abs_, 0}},
                      "X", label_kind::global_absolute, 4},
        sequence_case{"X then GLOBAL X", {{"X", abs_, 0}, {"X", glob_, error::duplicated_label}},
                      "X", label_kind::local_absolute, 2},
        sequence_case{"EXTERN Y then Y", {{"Y", ext_, 0}, {"Y", rel_, error::external_assigned}},
                      "Y", label_kind::external, 2},
        sequence_case{"EXTERN Y twice", {{"Y", ext_, 0}, {"Y", ext_, error::external_assigned}},
                      "Y", label_kind::external, 2},
        sequence_case{"EXTERN Y then GLOBAL Y", {{"Y", ext_, 0}, {"Y", glob_, error::label_declared}},
                      "Y", label_kind::external, 2},
        sequence_case{"GLOBAL Z twice", {{"Z", glob_, 0}, {"Z", glob_, error::label_declared}},
                      "Z", label_kind::global_not_initialized, 2},
        sequence_case{"GLOBAL Z then EXTERN Z", {{"Z", glob_, 0}, {"Z", ext_, error::label_declared}},
                      "Z", label_kind::global_not_initialized, 2},
        sequence_case{"GLOBAL, defined, defined again",
                      {{"G", glob_, 0}, {"G", abs_, 0}, {"G", abs_, error::duplicated_label}},
                      "G", label_kind::global_absolute, 4}),
    test_support::name_from_what());

// The names go in out of order and must come out sorted by byte value. Capitals (from 0x41) come
// before small letters (from 0x61), so LOOP precedes a, and LOOP and loop are two labels.
TEST(SymbolTable, CaseMattersAndNamesAreInByteOrder) {
    symbol_table table;
    for (const char* name : {"loop", "B", "a", "LOOP", "A"})
        ASSERT_EQ(table.enter_label(name, 0, abs_, 1), error::ok) << name;
    std::vector<std::string> order;
    for (const auto& [name, entry] : table.sorted_labels()) order.emplace_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "LOOP", "a", "loop"}));
}

// The 17-letter name is stored as its first 15, A to O. A lookup cuts its argument in the same
// way, so the 18-letter name ending in XYZ finds the same label, and defining one that ends in ZZ
// is a duplicate.
TEST(SymbolTable, NamesAreSignificantToFifteenCharacters) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("ABCDEFGHIJKLMNOPQ", 6, rel_, 1), error::ok);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.sorted_labels().front().first, "ABCDEFGHIJKLMNO");
    ASSERT_NE(table.find("ABCDEFGHIJKLMNOXYZ"), nullptr);
    EXPECT_EQ(table.find_label("ABCDEFGHIJKLMNO")->value, 6);
    EXPECT_EQ(table.enter_label("ABCDEFGHIJKLMNOZZ", 8, rel_, 2), error::duplicated_label);
}

// Checks each name twice, by valid_label_name and by enter_label, so that the two cannot come to
// disagree about what a label may hold.
TEST(SymbolTable, NameCharacters) {
    struct name_case {
        const char* name;
        bool valid;
    };
    const name_case cases[] = {
        {"LOOP", true},   {"a.b", true},   {"_x_1", true},  {"L#", true},
        {"1ABC", false},  {"$FF", false},  {"%01", false},  {"(X", false},
        {"A+B", false},   {"A-B", false},  {"A<B", false},  {"A~", false},
        {"A B", false},   {"A\tB", false}, {"", false},     {"~A", false},
        // ";" alone would end the object file's symbol table early; inside a name it is harmless.
        {";", false},     {"X;Y", true},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(valid_label_name(c.name), c.valid) << '"' << c.name << '"';
        // A new table for each name, so that the only possible refusal here is for its characters
        // and not for a duplicate.
        symbol_table table;
        EXPECT_EQ(table.enter_label(c.name, 0, abs_, 1), c.valid ? error::ok : error::invalid_label)
            << '"' << c.name << '"';
    }
}

TEST(SymbolTable, RemoveUndoesOnlyTheLinesOwnDefinition) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("KEEP", 1, abs_, 1), error::ok);
    ASSERT_EQ(table.enter_label("GONE", 2, abs_, 2), error::ok);
    table.remove_label("KEEP", 2);  // line 2 did not make KEEP
    table.remove_label("GONE", 2);
    EXPECT_NE(table.find("KEEP"), nullptr);
    EXPECT_EQ(table.find("GONE"), nullptr);
}

// The table against an ordered map of the same names: thousands of names (the index grows
// several times and its probe runs meet), names that begin one another, names alike in their
// first 8 or 14 bytes, bytes above 127; then every third name removed. Each name left must
// still be found with its value, each removed one gone, and the listing order be byte order.
TEST(SymbolTable, ManyNamesThroughGrowthAndRemovalsKeepByteOrder) {
    // Chosen for comparisons that go wrong easily. ABCDEFGHIJKLMNO and ABCDEFGHIJKLMNN differ only
    // in byte 15, ABCDEFGHAJKLMNO leaves them at byte 9, and A, AB and ABC are prefixes of one
    // another. None is longer than 15 bytes, so none is cut into a duplicate.
    std::vector<std::string> names = {"A", "AB", "ABC", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKLMNO",
                                      "ABCDEFGHIJKLMNN", "ABCDEFGHAJKLMNO", "Z", "a", "_", "\xC3\xA9t\xC3\xA9",
                                      "\xFF", "z", "B\x7F"};
    // 7919 shares no factor with 5000, so the remainders take each value from 0 to 4999 once, in
    // scattered order: N0, N2919, N838 and so on. A repeated number would make enter_label report
    // a duplicate below.
    for (int i = 0; i < 5000; ++i) names.push_back("N" + std::to_string((i * 7919) % 5000));
    symbol_table table;
    // std::string compares its characters as unsigned bytes, so this map holds the order expected
    // of the table, with "\xFF" after the ASCII names.
    std::map<std::string, std::int32_t> model;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name gets a line of its own, its index plus 1. The removal loop must pass the same
        // number, or remove_label would leave the name in place.
        const auto line = static_cast<std::uint32_t>(i + 1);
        ASSERT_EQ(table.enter_label(names[i], static_cast<std::int32_t>(i), abs_, line), error::ok) << names[i];
        model.emplace(names[i], static_cast<std::int32_t>(i));
    }
    // Takes out indices 0, 3, 6 and so on up to 5013: 1672 of the 5015 names, leaving 3343.
    for (std::size_t i = 0; i < names.size(); i += 3) {
        table.remove_label(names[i], static_cast<std::uint32_t>(i + 1));
        model.erase(names[i]);
    }
    // Goes over the removed names too: a removal must neither leave its own name reachable nor cut
    // off the search for a name that is still there.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const label* found = table.find(names[i]);
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << names[i];
        } else {
            ASSERT_NE(found, nullptr) << names[i];
            EXPECT_EQ(found->value, static_cast<std::int32_t>(i)) << names[i];
        }
    }
    std::vector<std::pair<std::string, std::int32_t>> listed;
    for (const auto& [name, entry] : table.sorted_labels()) listed.emplace_back(name, entry.value);
    // Compares names, values and order in one go, so a label listed twice or left out fails here
    // even if each lookup succeeded.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::int32_t>>(model.begin(), model.end())));
    EXPECT_EQ(table.size(), model.size());
}

// The last argument of set_value chooses relative (true) or absolute (false). Whether the label is
// local or global comes from the label itself, so G goes from global_relative to global_absolute
// and L from local_relative to local_absolute.
TEST(SymbolTable, SetValueKeepsLocalOrGlobal) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("G", 0, glob_, 1), error::ok);
    ASSERT_EQ(table.enter_label("G", 10, rel_, 2), error::ok);
    ASSERT_EQ(table.enter_label("L", 12, rel_, 3), error::ok);
    table.set_value("G", 5, false);
    table.set_value("L", 7, false);
    EXPECT_EQ(table.find("G")->kind, label_kind::global_absolute);
    EXPECT_EQ(table.find("G")->value, 5);
    EXPECT_EQ(table.find("L")->kind, label_kind::local_absolute);
    table.set_value("L", 9, true);
    EXPECT_EQ(table.find("L")->kind, label_kind::local_relative);
}

// The object file's symbol lines: name order, the object file's kind numbers, negative
// values as 32 bits, and no line for a global declared and never defined.
TEST(SymbolTable, ObjectSymbolsLeaveOutGlobalsNeverDefined) {
    symbol_table table;
    ASSERT_EQ(table.enter_label("START", 0, label_request::declare_global, 1), error::ok);
    ASSERT_EQ(table.enter_label("NEVER", 0, label_request::declare_global, 2), error::ok);
    ASSERT_EQ(table.enter_label("OUT", 0, label_request::declare_external, 3), error::ok);
    ASSERT_EQ(table.enter_label("START", 4, label_request::define_relative, 4), error::ok);
    ASSERT_EQ(table.enter_label("MINUS", -2, label_request::define_absolute, 5), error::ok);
    std::vector<objfile::object_symbol> symbols = object_symbols(table);
    // NEVER would sort between MINUS and OUT, so if it were written the count would be 4 and the
    // indices below would shift.
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].name, "MINUS");
    // -2 in 32-bit two's complement.
    EXPECT_EQ(symbols[0].value, 0xFFFFFFFEu);
    EXPECT_EQ(symbols[0].kind, objfile::object_kind::local_absolute);
    EXPECT_EQ(symbols[1].name, "OUT");
    EXPECT_EQ(symbols[1].kind, objfile::object_kind::external);
    EXPECT_EQ(symbols[2].name, "START");
    EXPECT_EQ(symbols[2].value, 4u);
    EXPECT_EQ(symbols[2].kind, objfile::object_kind::global_relative);
}

}  // namespace
}  // namespace assembler
