// DOS-style names, text files and directory listings on a scratch directory.
#include "platform/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs the file functions on real files and checks that names are taken the DOS way: letter case
// ignored, backslashes accepted as separators, a final point meaning no extension. The fixture
// gives each test its own scratch directory; make fills it, creating parent directories first, and
// the functions are then often called with the name spelled differently. Results are compared with
// the stored name, the bytes on disk or what std::filesystem sees. Handles used for writing close
// at the end of a block, so that the checks after it see finished files. Masks need no files and
// are tested without the fixture.
class dos_files : public ::testing::Test {
protected:
    void make(std::string_view name, std::string_view bytes = "") const {
        fs::create_directories((dir / name).parent_path());
        scratch.write(name, bytes);
    }

    test_support::scratch_directory scratch{"dos_files_"};
    // Has to be declared after scratch: members are initialised in that order, and this one reads
    // scratch.path().
    const fs::path dir = scratch.path();
};

TEST_F(dos_files, existing_names_resolve_ignoring_case_directories_included) {
    make("prog.s28", "S0");
    make("Sub/Deep/Vect.S28", "S8");
    EXPECT_EQ(resolve_existing(scratch.file("PROG.S28")), scratch.file("prog.s28"));
    EXPECT_EQ(resolve_existing(scratch.file("prog.s28")), scratch.file("prog.s28"));
    // Directories on the way are matched without regard to case too, and the result carries the
    // names as stored. Slashes and backslashes may be mixed in one path.
    EXPECT_EQ(resolve_existing(dir.string() + "\\SUB\\deep\\VECT.s28"), scratch.file("Sub/Deep/Vect.S28"));
    EXPECT_FALSE(resolve_existing(scratch.file("prog.s2")));
    EXPECT_FALSE(resolve_existing(scratch.file("SUB"))) << "a directory is not a file";
    EXPECT_TRUE(file_exists(scratch.file("Prog.S28")));
}

TEST_F(dos_files, the_exact_name_wins_over_other_cases) {
    // Names that differ in case alone can stand side by side only on a case-sensitive file system,
    // which this test needs.
    make("PROG.S28", "upper");
    make("prog.s28", "lower");
    EXPECT_EQ(resolve_existing(scratch.file("prog.s28")), scratch.file("prog.s28"));
    EXPECT_EQ(resolve_existing(scratch.file("PROG.S28")), scratch.file("PROG.S28"));
}

TEST_F(dos_files, a_name_ending_in_a_point_is_the_name_without_an_extension) {
    // The point is how a user keeps the default extension off: PROG. opens PROG.
    make("prog", "bare");
    make("Sub/readme", "");
    make("both.", "with the point");
    make("both", "without");
    struct row { std::string name; std::optional<std::string> found; };
    // BOTH. finds "both." and not "both", so the name with its point is looked for in any letter
    // case before the point is dropped.
    const row rows[] = {
        {scratch.file("PROG."), scratch.file("prog")},
        {scratch.file("prog."), scratch.file("prog")},
        {dir.string() + "\\SUB\\README.", scratch.file("Sub/readme")},
        {scratch.file("both."), scratch.file("both.")},         // the exact name still wins
        {scratch.file("BOTH."), scratch.file("both.")},
        {scratch.file("missing."), std::nullopt},
        {scratch.file("."), std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(resolve_existing(r.name), r.found) << r.name;
    file_handle f = open_file(scratch.file("PROG."), file_mode::read);
    ASSERT_TRUE(f);
    // The first letter of "bare" shows that the handle leads to the file stored as prog.
    EXPECT_EQ(std::fgetc(f.get()), 'b');
}

TEST_F(dos_files, a_new_file_named_with_a_final_point_has_no_extension) {
    // Writing takes the name as reading does: "OUT." written is OUT read back.
    for (file_mode mode : {file_mode::write, file_mode::append}) {
        {
            file_handle f = open_file(scratch.file("OUT."), mode);
            ASSERT_TRUE(f);
            ASSERT_TRUE(write_line(f.get(), "code"));
        }
        EXPECT_TRUE(fs::exists(dir / "OUT"));
        EXPECT_FALSE(fs::exists(dir / "OUT."));
        EXPECT_EQ(resolve_existing(scratch.file("out.")), scratch.file("OUT"));
        // Removed so that the append round also starts without a file and has to create one.
        fs::remove(dir / "OUT");
    }
}

TEST_F(dos_files, writing_reuses_an_existing_file_and_creates_new_ones_as_named) {
    make("Map.mem", "old contents");
    {
        // Writing through MAP.MEM empties Map.mem and leaves its stored name as it was.
        file_handle f = open_file(scratch.file("MAP.MEM"), file_mode::write);
        ASSERT_TRUE(f);
        ASSERT_TRUE(write_line(f.get(), "new"));
    }
    EXPECT_EQ(scratch.read("Map.mem"), "new\r\n");
    // Holds when MAP.MEM does not exist, and also where the file system ignores case and the name
    // leads to Map.mem itself. It fails only if a second file was made.
    EXPECT_FALSE(fs::exists(dir / "MAP.MEM") && fs::equivalent(dir / "MAP.MEM", dir / "Map.mem") == false);

    // Needed just to create the directory Sub. The new file opened below SUB must go into it and
    // keep the letter case it was given.
    make("Sub/x", "");
    {
        file_handle f = open_file(dir.string() + "/SUB/Trace.TRC", file_mode::append);
        ASSERT_TRUE(f);
        // The lone LF becomes CR LF, the existing CR LF is not doubled, and the last line gets no
        // line end.
        ASSERT_TRUE(write_text(f.get(), "a\nb\r\nc"));
    }
    EXPECT_EQ(scratch.read("Sub/Trace.TRC"), "a\r\nb\r\nc");
    EXPECT_FALSE(open_file(scratch.file("missing.s28"), file_mode::read));
    EXPECT_TRUE(remove_file(scratch.file("sub/TRACE.trc")));
    EXPECT_FALSE(fs::exists(dir / "Sub/Trace.TRC"));
}

TEST_F(dos_files, line_reader_takes_lf_and_crlf_and_reports_long_lines) {
    make("src.asm", "one\r\ntwo\nthree is long\r\n\r\nlast\r\r\n12345\r\nend");
    file_handle f = open_file(scratch.file("SRC.ASM"), file_mode::read);
    ASSERT_TRUE(f);
    // The limit counts the text without its line end, so 12345 still fits in 5.
    line_reader reader(f.get(), 5);
    struct row { line_status status; std::string_view text; };
    // An overlong line gives its first 5 characters and the rest is dropped, so the next call
    // starts at the following line. Just one CR belongs to the line end, which leaves "last" with
    // the other. Text without a final line end still counts as a line, and past the end the reader
    // keeps answering end_of_file and empties the string.
    const row expected[] = {
        {line_status::line, "one"},    {line_status::line, "two"},
        {line_status::too_long, "three"}, {line_status::line, ""},
        {line_status::line, "last\r"}, {line_status::line, "12345"},
        {line_status::line, "end"},    {line_status::end_of_file, ""},
        {line_status::end_of_file, ""},
    };
    std::string line;
    for (const row& r : expected) {
        EXPECT_EQ(reader.next(line), r.status) << "after line " << reader.line_number();
        EXPECT_EQ(line, r.text);
    }
    // The overlong and the empty line are counted; the two calls at the end of the file add
    // nothing.
    EXPECT_EQ(reader.line_number(), 7);
}

TEST_F(dos_files, a_ctrl_z_ends_a_text_file) {
    // The Ctrl-Z opens the second line, and nothing of that line is delivered, not even an empty
    // one.
    make("dos.txt", "kept\r\n\x1Agarbage\r\n");
    file_handle f = open_file(scratch.file("dos.txt"), file_mode::read);
    line_reader reader(f.get(), 80);
    std::string line;
    EXPECT_EQ(reader.next(line), line_status::line);
    EXPECT_EQ(reader.next(line), line_status::end_of_file);
}

TEST_F(dos_files, read_whole_file_refuses_what_is_too_big) {
    make("small.bin", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass with 100 and are refused with 99.
    EXPECT_EQ(read_whole_file(scratch.file("SMALL.BIN"), 100)->size(), 100u);
    EXPECT_FALSE(read_whole_file(scratch.file("small.bin"), 99));
    EXPECT_FALSE(read_whole_file(scratch.file("none.bin"), 100));
}

TEST(dos_masks, wildcards_match_like_dos) {
    struct row { std::string_view mask, name; bool match; };
    const row rows[] = {
        {"*.*", "prog.s28", true},   {"*.*", "makefile", true},   {"*", "a.b", true},
        {"*.s28", "PROG.S28", true}, {"*.S28", "prog.s2", false}, {"P?OG.*", "prog.asm", true},
        {"p?og.*", "pg.asm", false}, {"PROG.*", "prog", true},    {"*.ASM", "asm", false},
        {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},  {"", "x", false},
        {"*X", "abX", true},         {"???", "ab", false},        {"t*.obj", "T1.OBJ", true},
        // a mask ending in a point asks for names without an extension
        {"*.", "makefile", true},    {"*.", "prog.s28", false},   {"PROG.", "prog", true},
    };
    for (const row& r : rows) EXPECT_EQ(mask_matches(r.mask, r.name), r.match) << r.mask << " " << r.name;
}

TEST_F(dos_files, listing_shows_regular_visible_files_sorted_ignoring_case) {
    make("b.asm");
    make("A.ASM");
    make("c.obj");
    make(".hidden.asm");
    // The name fits *.asm, so only its being a directory can keep it off the list.
    fs::create_directory(dir / "dir.asm");
    EXPECT_EQ(list_directory(scratch.file("*.asm")), (std::vector<std::string>{"A.ASM", "b.asm"}));
    // A directory given without a mask lists all its visible files.
    EXPECT_EQ(list_directory(dir.string()), (std::vector<std::string>{"A.ASM", "b.asm", "c.obj"}));
    EXPECT_EQ(list_directory(dir.string() + "\\*.OBJ"), (std::vector<std::string>{"c.obj"}));
    // A missing directory gives no value, which a caller can tell from an empty list.
    EXPECT_FALSE(list_directory(scratch.file("nowhere/*.*")));
}

TEST_F(dos_files, changing_directory_ignores_case) {
    fs::create_directories(dir / "Work");
    // The working directory belongs to the whole process, so it is kept here and restored at the
    // end; otherwise later tests would start inside this scratch directory.
    const std::string here = current_directory();
    ASSERT_TRUE(change_directory(dir.string() + "\\work"));
    // canonical resolves symbolic links, as the system may report a different path from the one
    // given when the scratch directory is reached through a link.
    EXPECT_EQ(fs::path(current_directory()), fs::canonical(dir / "Work"));
    EXPECT_FALSE(change_directory(scratch.file("none")));
    ASSERT_TRUE(change_directory(here));
}

// Why read_whole_file found nothing to read: what stands under the name, if anything.
TEST_F(dos_files, WhyAFileCannotBeRead) {
    make("SMALL.ASM", "0123456789");
    fs::create_directory(dir / "FOLDER.ASM");
    // Opening a pipe for reading waits for a writer, so the reason must be found without a plain
    // open, or the test would hang.
    ASSERT_EQ(::mkfifo(scratch.file("PIPE.ASM").c_str(), 0600), 0);
    struct problem_case {
        const char* name;
        std::size_t limit;
        read_problem problem;
    };
    // SMALL.ASM holds 10 bytes, one more than its limit of 9.
    const problem_case cases[] = {
        {"NONE.ASM", 100, read_problem::missing},
        {"FOLDER.ASM", 100, read_problem::directory},
        {"folder.asm", 100, read_problem::directory},   // found ignoring case, as files are
        {"PIPE.ASM", 100, read_problem::not_regular},
        {"SMALL.ASM", 9, read_problem::too_large},
        {"small.asm", 9, read_problem::too_large},
    };
    for (const problem_case& c : cases) EXPECT_EQ(why_unreadable(scratch.file(c.name), c.limit), c.problem) << c.name;
    EXPECT_FALSE(read_whole_file(scratch.file("FOLDER.ASM"), 100).has_value());
    EXPECT_FALSE(read_whole_file(scratch.file("SMALL.ASM"), 9).has_value());
}

TEST_F(dos_files, WhyAFileCannotBeReadWithoutPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    make("LOCKED.ASM", "NOP");
    ASSERT_EQ(::chmod(scratch.file("LOCKED.ASM").c_str(), 0), 0);
    EXPECT_FALSE(read_whole_file(scratch.file("LOCKED.ASM"), 100).has_value());
    // The file exists, is regular and is well under the limit, which leaves permission as the
    // reason.
    EXPECT_EQ(why_unreadable(scratch.file("LOCKED.ASM"), 100), read_problem::no_permission);
}

TEST_F(dos_files, CreationPathKeepsTheNameAsGivenInTheExistingDirectory) {
    fs::create_directory(dir / "Lab");
    make("Lab/prog.obj", "old");
    // prog.obj exists, yet its letter case is not taken over; only the directory is matched to
    // what is there. open_file differs in this, as it writes to the existing Map.mem when asked
    // for MAP.MEM.
    EXPECT_EQ(creation_path(scratch.file("lab/PROG.OBJ")), scratch.file("Lab/PROG.OBJ"));
    EXPECT_EQ(creation_path(scratch.file("lab\\OUT.")), scratch.file("Lab/OUT"));
}

}  // namespace
}  // namespace platform
