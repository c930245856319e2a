// The installed tree, as cmake --install leaves it in a scratch prefix (the ctest fixture
// install.into_scratch_prefix): the programs in bin answer --version, ordila -H finds the
// installed HELP.HLP from any folder, also when the prefix has moved, and every program has a
// manual page that man or groff reads without a warning.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

const fs::path prefix = M68K_INSTALL_PREFIX;

std::vector<std::string> installed_programs() {
    std::istringstream names(M68K_INSTALLED_PROGRAMS);
    std::vector<std::string> out;
    for (std::string name; names >> name;) out.push_back(name);
    return out;
}

// True when /bin/sh finds the command on the usual PATH.
bool have_tool(const std::string& name) {
    return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// A scratch folder of its own, with an empty folder "here" to run programs in.
class Installed : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(prefix / "bin")) << "install.into_scratch_prefix did not run";
        fs::create_directory(here());
    }

    fs::path here() const { return dir_ / "here"; }

    // Runs the command with /bin/sh in the folder "here", with PATH as given and standard
    // input empty; standard output and error land in out_ and err_.
    int run(const std::string& command, const std::string& path) {
        const std::string line = "export PATH='" + path + "'; cd '" + here().string() + "' && " + command +
                                 " < /dev/null > '" + (dir_ / "out").string() + "' 2> '" +
                                 (dir_ / "err").string() + "'";
        const int status = std::system(line.c_str());
        out_ = read_file(dir_ / "out");
        err_ = read_file(dir_ / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test_support::scratch_directory scratch_{"install-test-"};
    const fs::path dir_ = scratch_.path();
    std::string out_, err_;
};

TEST_F(Installed, BinHoldsTheProgramsAndTheirManualPages) {
    const std::vector<std::string> programs = installed_programs();
    ASSERT_FALSE(programs.empty());
    for (const char* name : {"voskar", "ordila", "basten", "simrun"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), name), programs.end()) << name;
    std::vector<std::string> in_bin;
    for (const fs::directory_entry& e : fs::directory_iterator(prefix / "bin")) in_bin.push_back(e.path().filename());
    std::sort(in_bin.begin(), in_bin.end());
    std::vector<std::string> expected = programs;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(in_bin, expected);
    for (const std::string& name : programs)
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1" / (name + ".1"))) << name << " has no manual page";
    EXPECT_EQ(read_file(prefix / "share" / M68K_DATA_FOLDER / "HELP.HLP"),
              read_file(fs::path(M68K_SOURCE_DIR) / "examples/HELP.HLP"));
}

TEST_F(Installed, EveryProgramAnswersVersion) {
    for (const std::string& name : installed_programs()) {
        EXPECT_EQ(run(name + " --version", (prefix / "bin").string()), 0) << name << "\n" << err_;
        EXPECT_EQ(out_, name + " " M68K_VERSION "\n") << name;
        EXPECT_EQ(err_, "") << name;
    }
}

TEST_F(Installed, OrdilaShowsTheInstalledHelpFromAnEmptyFolder) {
    EXPECT_EQ(run("IDIOMA=2 ordila -H", (prefix / "bin").string()), 0) << err_;
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 24) << out_;
    EXPECT_NE(out_.find("ORDILA - 68000 CROSS ASSEMBLER"), std::string::npos) << out_;
    EXPECT_NE(out_.find("ordila -H           shows this help page"), std::string::npos) << out_;
    EXPECT_TRUE(fs::is_empty(here()));

    EXPECT_EQ(run("IDIOMA=3 ordila -h", (prefix / "bin").string()), 0) << err_;
    EXPECT_NE(out_.find("ASSEMBLEUR CROISE"), std::string::npos) << out_;
}

// Four pages of 24 lines, each line naming its page.
std::string help_file_of(const std::string& whose) {
    std::string text;
    for (int page = 0; page < 4; ++page)
        for (int line = 0; line < 24; ++line) text += whose + " page " + std::to_string(page) + "\r\n";
    return text;
}

TEST_F(Installed, AMovedPrefixFindsItsOwnHelpAndTheCurrentFolderComesFirst) {
    const fs::path moved = dir_ / "elsewhere";
    fs::copy(prefix, moved, fs::copy_options::recursive);
    std::ofstream(moved / "share" / M68K_DATA_FOLDER / "HELP.HLP", std::ios::binary) << help_file_of("moved");
    EXPECT_EQ(run("IDIOMA=2 ordila -H", (moved / "bin").string()), 0) << err_;
    EXPECT_NE(out_.find("moved page 2\n"), std::string::npos) << out_;

    // A HELP.HLP in the current folder (any case of its name) wins over the installed one.
    std::ofstream(here() / "help.hlp", std::ios::binary) << help_file_of("own");
    EXPECT_EQ(run("IDIOMA=1 ordila -H", (moved / "bin").string()), 0) << err_;
    EXPECT_NE(out_.find("own page 1\n"), std::string::npos) << out_;
    EXPECT_EQ(out_.find("moved page"), std::string::npos) << out_;
}

TEST_F(Installed, EveryManualPageFormatsWithoutWarningsAndShows) {
    const bool have_man = have_tool("man");
    const bool have_groff = have_tool("groff");
    if (!have_man && !have_groff) GTEST_SKIP() << "neither man nor groff is installed (man-db, groff-base)";
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    for (const std::string& name : installed_programs()) {
        const fs::path page = prefix / "share/man/man1" / (name + ".1");
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        const std::string quoted = "'" + page.string() + "'";
        const std::string settings = "LC_ALL=C MANWIDTH=80 MANPAGER=cat PAGER=cat ";
        if (have_man) {
            EXPECT_EQ(run(settings + "man --warnings -l " + quoted, path), 0) << name << "\n" << err_;
        } else {
            EXPECT_EQ(run("groff -ww -man -z " + quoted, path), 0) << name << "\n" << err_;
        }
        EXPECT_EQ(err_, "") << name << ": warnings";
        if (!have_man) continue;
        EXPECT_EQ(run(settings + "man -l " + quoted, path), 0) << name << "\n" << err_;
        EXPECT_EQ(err_, "") << name;
        for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"})
            EXPECT_NE(out_.find("\n" + std::string(heading) + "\n"), std::string::npos) << name << " lacks " << heading;
        EXPECT_NE(out_.find(name + " - "), std::string::npos) << name << "\n" << out_;
        EXPECT_NE(out_.find("--version"), std::string::npos) << name;
    }
}

}  // namespace
