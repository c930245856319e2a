// The map file: segments by ascending origin, globals before locals.
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "linker/map_file.h"
#include "linker/placement.h"
#include "linker/symbols.h"

namespace linker {
namespace {

using testing::object_text;
using testing::symbol_line;

// MAIN.OBJ is entered first but placed at 2000, after IO.OBJ at 1000, so a listing in order of
// entry would differ from one in order of address. Placing comes before loading because label
// values and module numbers depend on it: LOOP, 6 in the file, becomes 2006.
link_state linked_pair(common::language lang) {
    link_state state;
    state.language = lang;
    // Only the first segment moves to 2000; the second keeps its origin 8000. The code holds
    // segment markers and no bytes, which is enough because read_code, where code is matched
    // against the header's lengths, is not called here.
    testing::enter(state, "MAIN.OBJ",
                   object_text(true, {{12, 0}, {4, 0x8000}},
                               {symbol_line("LOOP", 6, 1), symbol_line("OUT", 0, 2), symbol_line("START", 0, 5)},
                               "LLLLLLLL"),
                   0x2000);
    testing::enter(state, "IO.OBJ",
                   object_text(false, {{4, 0x1000}}, {symbol_line("OUT", 0x1000, 4), symbol_line("PORT", 0xE00001, 0)},
                               "LLLL"));
    EXPECT_EQ(place_segments(state), link_fault::none);
    EXPECT_EQ(load_symbols(state), link_fault::none);
    return state;
}

TEST(write_map, lists_segments_then_globals_before_locals) {
    // End is the last address used, so 12 bytes at 2000 end at 200B. MAIN.OBJ owns entries 02 and
    // 03, but its labels carry 02, the number of its first segment. Its external use of OUT adds
    // no line.
    const std::string expected =
        "\r\n"
        "  Number    Name                            Segment   Begin      End\r\n"
        "========================================================================\r\n"
        "   01    IO.OBJ                                 1    00001000  00001003\r\n"
        "   02    MAIN.OBJ                               1    00002000  0000200B\r\n"
        "   03    MAIN.OBJ                               2    00008000  00008003\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "         LABEL LISTING \r\n"
        "Tipe     File    Label                     Value\r\n"
        "==================================================\r\n"
        "GLOBAL     01    OUT                      00001000\r\n"
        "GLOBAL     02    START                    00002000\r\n"
        "LOCAL      01    PORT                     00E00001\r\n"
        "LOCAL      02    LOOP                     00002006\r\n";
    EXPECT_EQ(write_map(linked_pair(common::language::english)), expected);
}

TEST(write_map, speaks_the_language_of_the_run) {
    const std::string map = write_map(linked_pair(common::language::french));
    EXPECT_NE(map.find("LISTE DES ETIQUETTES"), std::string::npos);
    EXPECT_NE(map.find("\r\nGLOBAL     01    OUT "), std::string::npos);
}

// Columns are widths, not limits: a long name widens its line, and a module number past 99
// shows all of its digits.
TEST(write_map, long_names_and_large_numbers_widen_their_columns) {
    // The state is filled by hand, without placing or loading, so that a label can belong to
    // module 123 while a single segment is placed.
    link_state state;
    state.language = common::language::english;
    state.files.push_back(object_file{.name = "A_FILE_NAME_LONGER_THAN_ITS_COLUMN.OBJ", .text = ""});
    state.placed.push_back(placement_entry{.file = 0, .segment = 12, .origin = 0x123, .last = 0x7FFFFFFF});
    state.labels.labels.try_emplace(label_key{'G', 123, "A_LABEL_OF_TWENTY_ONE"}, 0xFEDCBA98u);
    const std::string map = write_map(state);
    EXPECT_NE(map.find("   01    A_FILE_NAME_LONGER_THAN_ITS_COLUMN.OBJ    12    00000123  7FFFFFFF\r\n"),
              std::string::npos);
    // The third digit pushes the rest of the line to the right; the gaps before and after the
    // label keep their width.
    EXPECT_NE(map.find("     123    A_LABEL_OF_TWENTY_ONE     FEDCBA98\r\n"), std::string::npos);
}

}  // namespace
}  // namespace linker
