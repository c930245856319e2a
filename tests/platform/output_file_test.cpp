// A staged file: written under a temporary name beside its final one, which it takes only
// when complete; every other way out leaves the old file as it was and no temporary.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class staged : public ::testing::Test {
  protected:
    // The names in the folder, hidden ones too.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    // Writes "new" through a staged file and an output_file; the temporary's name.
    std::string write_new(staged_file& file, std::string_view name) const {
        std::FILE* stream = file.create(scratch.file(name));
        EXPECT_NE(stream, nullptr);
        output_file out;
        out.open(stream);
        out.put("new");
        EXPECT_TRUE(out.close());
        return file.temporary_name();
    }

    test_support::scratch_directory scratch{"staged_file_"};
    const fs::path dir = scratch.path();
};

TEST_F(staged, CommitGivesTheFinishedFileItsName) {
    scratch.write("PROG.OBJ", "old");
    staged_file file;
    const std::string temporary = write_new(file, "PROG.OBJ");
    EXPECT_EQ(fs::path(temporary).parent_path(), dir);
    EXPECT_EQ(scratch.read("PROG.OBJ"), "old");  // untouched until the commit
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(scratch.read("PROG.OBJ"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.OBJ"}));
    EXPECT_TRUE(file.temporary_name().empty());
}

TEST_F(staged, DiscardAndDestructorLeaveTheOldFile) {
    scratch.write("PROG.OBJ", "old");
    {
        staged_file file;
        write_new(file, "PROG.OBJ");
        file.discard();
        EXPECT_EQ(names(), (std::set<std::string>{"PROG.OBJ"}));
    }
    {
        staged_file file;
        write_new(file, "PROG.OBJ");
        EXPECT_EQ(names().size(), 2u);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.OBJ"}));
    EXPECT_EQ(scratch.read("PROG.OBJ"), "old");
}

TEST_F(staged, ANewFileIsMadeOnlyByTheCommit) {
    {
        staged_file file;
        write_new(file, "NEW.OBJ");
    }
    EXPECT_TRUE(names().empty());
    staged_file file;
    write_new(file, "NEW.OBJ");
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(names(), (std::set<std::string>{"NEW.OBJ"}));
}

// The same DOS file in another case is replaced, as a file removed and created anew is.
TEST_F(staged, AnOldFileInAnotherCaseIsReplaced) {
    scratch.write("prog.obj", "old");
    staged_file file;
    write_new(file, "PROG.OBJ");
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.OBJ"}));
    EXPECT_EQ(scratch.read("PROG.OBJ"), "new");
}

TEST_F(staged, NoFolderNoFile) {
    staged_file file;
    EXPECT_EQ(file.create(scratch.file("MISSING/PROG.OBJ")), nullptr);
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(names().empty());
}

TEST_F(staged, SeveralAtOnce) {
    staged_file a, b;
    write_new(a, "A.OBJ");
    write_new(b, "B.LST");
    EXPECT_NE(a.temporary_name(), b.temporary_name());
    EXPECT_TRUE(b.commit());
    a.discard();
    EXPECT_EQ(names(), (std::set<std::string>{"B.LST"}));
}

}  // namespace
}  // namespace platform
