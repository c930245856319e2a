// The editors' error lines: their form, and the source file's line of each line of the
// passes (which cut lines longer than 254 characters).
#include "assembler/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assembler/passes.h"

namespace assembler {
namespace {

std::string read_stream(std::FILE* f) {
    std::rewind(f);
    std::string out;
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
    return out;
}

struct file_line_case {
    const char* what;
    std::string text;
    std::vector<std::uint32_t> file_lines;  // by line of the passes, from 1
};

TEST(Diagnostics, FileLinesOfThePassesLines) {
    const std::string long_line(600, 'A');  // three lines for the passes
    const file_line_case cases[] = {
        {"LF", "A\nB\nC\n", {1, 2, 3}},
        {"CR LF", "A\r\nB\r\nC", {1, 2, 3}},
        {"lone CR", "A\rB\rC", {1, 2, 3}},
        {"empty lines", "\n\nC\n", {1, 2, 3}},
        {"a long line", "A\n" + long_line + "\nB\n", {1, 2, 2, 2, 3}},
        {"a long last line", long_line, {1, 1, 1}},
    };
    for (const file_line_case& c : cases) {
        std::vector<std::string_view> lines = source_lines(c.text);
        ASSERT_EQ(lines.size(), c.file_lines.size()) << c.what;
        diagnostics d(nullptr, "X.ASM", c.text, lines, common::language::english);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(d.file_line(static_cast<std::uint32_t>(i + 1)), c.file_lines[i]) << c.what << " " << i;
    }
}

TEST(Diagnostics, LinesInTheFormOfTheGnuTools) {
    const std::string text = "\tNOP\n" + std::string(300, 'X') + "\n\tFROB\n";
    std::vector<std::string_view> lines = source_lines(text);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    diagnostics english(out, "lab/prog.asm", text, lines, common::language::english);
    english.error(4, 1);  // FROB, the fourth line of the passes, the third of the file
    english.error_at_end(9);
    diagnostics french(out, "lab/prog.asm", text, lines, common::language::french);
    french.error(4, 1);
    EXPECT_EQ(read_stream(out),
              "lab/prog.asm:3: error 1: Invalid nemotecnic\n"
              "lab/prog.asm:3: error 9: END directive not found\n"
              "lab/prog.asm:3: error 1: Nemotecnique incorrect\n");
    std::fclose(out);
}

TEST(Diagnostics, AnEmptySourceHasLineOne) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    diagnostics d(out, "E.ASM", "", {}, common::language::english);
    d.error_at_end(9);
    EXPECT_EQ(read_stream(out), "E.ASM:1: error 9: END directive not found\n");
    std::fclose(out);
}

}  // namespace
}  // namespace assembler
