// The batch form's names and options, and the names the prompts make of their answers.
#include "assembler/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace assembler {
namespace {

// Holds parse_arguments, parse_options and the prompted name functions to tables of input and
// expected result. Batch arguments are parsed into a whole run_request, with form, names and
// options, while prompted answers are turned into names one at a time. The two routes differ in
// their extensions: a batch name is completed in capitals, a prompted source or object in small
// letters. Each call stands alone, so the cases share nothing but the language constant.
constexpr auto english = common::language::english;

struct batch_case {
    const char* argument;
    const char* source;
    const char* object;
    const char* listing;
    run_options options;
};

TEST(CommandLine, BatchNamesAndOptions) {
    // The fields are source, object, option letters and listing, in that order. An empty name
    // field takes the source's name with its last extension replaced, so "PROG.ASM,,," gives
    // PROG.OBJ and PROG.LST. Letters count in either case and unknown ones, as in XYZ, are
    // ignored. E turns on disk as well as errors_only. The dot in "lab.v2/prog" belongs to the
    // directory, so .ASM is still added.
    const batch_case cases[] = {
        {"PROG", "PROG.ASM", "PROG.OBJ", "PROG.LST", {}},
        {"PROG,,S", "PROG.ASM", "PROG.OBJ", "PROG.LST", {.screen = true}},
        {"PROG,OUT,E,LST", "PROG.ASM", "OUT.OBJ", "LST.LST", {.disk = true, .errors_only = true}},
        {"prog.s,out.o,sdpe,l.txt", "prog.s", "out.o", "l.txt",
         {.screen = true, .disk = true, .printer = true, .errors_only = true}},
        {"PROG,,XYZ", "PROG.ASM", "PROG.OBJ", "PROG.LST", {}},
        {"lab.v2/prog,,p", "lab.v2/prog.ASM", "lab.v2/prog.OBJ", "lab.v2/prog.LST", {.printer = true}},
        {"PROG.ASM,,,", "PROG.ASM", "PROG.OBJ", "PROG.LST", {}},
        // Names made from the source's always get their extension, whatever dots it has.
        {"lab1.part2.asm,,D", "lab1.part2.asm", "lab1.part2.OBJ", "lab1.part2.LST", {.disk = true}},
    };
    for (const batch_case& c : cases) {
        // The whole batch form is one argument; its commas are split by the parser, not by the
        // shell.
        std::vector<std::string_view> args = {c.argument};
        run_request r = parse_arguments(args, english);
        EXPECT_EQ(r.form, run_form::batch) << c.argument;
        EXPECT_EQ(r.source, c.source) << c.argument;
        EXPECT_EQ(r.object, c.object) << c.argument;
        EXPECT_EQ(r.listing, c.listing) << c.argument;
        EXPECT_EQ(r.options, c.options) << c.argument;
    }
}

TEST(CommandLine, FormsOfTheCommandLine) {
    using args = std::vector<std::string_view>;
    EXPECT_EQ(parse_arguments(args{}, english).form, run_form::prompts);
    EXPECT_EQ(parse_arguments(args{"-H"}, english).form, run_form::help);
    EXPECT_EQ(parse_arguments(args{"-h"}, english).form, run_form::help);
    EXPECT_EQ(parse_arguments(args{"A", "B"}, english).form, run_form::refused);
    // Four fields are the limit: a fifth refuses the run instead of being dropped.
    EXPECT_EQ(parse_arguments(args{"A,B,C,D,E"}, english).form, run_form::refused);
}

// "--diagnostics" before any of the system's forms leaves that form as it was.
TEST(CommandLine, DiagnosticsOptionLeadsAnyForm) {
    using args = std::vector<std::string_view>;
    struct form_case {
        args arguments;
        run_form form;
        bool diagnostics;
    };
    const form_case cases[] = {
        {{"--diagnostics", "PROG,,E"}, run_form::batch, true},
        {{"--diagnostics"}, run_form::prompts, true},
        {{"--diagnostics", "-H"}, run_form::help, true},
        {{"--diagnostics", "A", "B"}, run_form::refused, true},
        {{"--diagnostics", "A,B,C,D,E"}, run_form::refused, true},
        {{"PROG,,E"}, run_form::batch, false},
        {{}, run_form::prompts, false},
        // Anywhere but first it is no option: two arguments, as before.
        {{"PROG,,E", "--diagnostics"}, run_form::refused, false},
    };
    for (const form_case& c : cases) {
        run_request r = parse_arguments(c.arguments, english);
        EXPECT_EQ(r.form, c.form) << c.arguments.size();
        EXPECT_EQ(r.diagnostics, c.diagnostics) << c.arguments.size();
    }
    // The names must come from the second argument once the option is taken off the front.
    std::vector<std::string_view> batch = {"--diagnostics", "PROG,OUT,E,LST"};
    run_request r = parse_arguments(batch, english);
    EXPECT_EQ(r.source, "PROG.ASM");
    EXPECT_EQ(r.object, "OUT.OBJ");
    EXPECT_EQ(r.listing, "LST.LST");
    EXPECT_EQ(r.options, (run_options{.disk = true, .errors_only = true}));
}

// The same letter can mean something in one language and nothing in another: S sets the screen in
// English but leaves Spanish options empty, and French uses c for it.
TEST(CommandLine, OptionLettersAreTheLanguages) {
    EXPECT_EQ(parse_options("pdie", common::language::catalan),
              (run_options{.screen = true, .disk = true, .printer = true, .errors_only = true}));
    EXPECT_EQ(parse_options("S", common::language::spanish), run_options{});
    EXPECT_EQ(parse_options("c", common::language::french), run_options{.screen = true});
    EXPECT_EQ(parse_options("P", english), run_options{.printer = true});
}

TEST(CommandLine, PromptedNames) {
    EXPECT_EQ(prompted_source("prog"), "prog.asm");
    EXPECT_EQ(prompted_source("prog.s"), "prog.s");
    EXPECT_EQ(prompted_object("", "prog.asm"), "prog.obj");
    EXPECT_EQ(prompted_object("out", "prog.asm"), "out.obj");
    // An empty answer falls back on the source's name. The listing is .LST when disk is set, even
    // with printer, and .TMP for the printer alone.
    EXPECT_EQ(prompted_listing("", "prog.asm", {.disk = true}), "prog.LST");
    EXPECT_EQ(prompted_listing("", "prog.asm", {.printer = true}), "prog.TMP");
    EXPECT_EQ(prompted_listing("l", "prog.asm", {.disk = true, .printer = true}), "l.LST");
    // Only the last extension is cut, so lab1.part2 survives whole.
    EXPECT_EQ(prompted_object("", "lab1.part2.asm"), "lab1.part2.obj");
    EXPECT_EQ(prompted_listing("", "lab1.part2.asm", {.disk = true}), "lab1.part2.LST");
}

}  // namespace
}  // namespace assembler
