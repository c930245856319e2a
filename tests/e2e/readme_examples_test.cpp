// The README's examples run as written. A block of the README that follows a
// line "<!-- readme-example: NAME -->" is an example: NAME "commands" is a shell
// script run from the top of the checkout (with the build's programs as $bin and a
// scratch folder as TMPDIR), and the block marked "output" after it holds the last
// lines it prints; any other NAME is a file of the checkout that must hold the block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path bin_dir = M68K_BIN_DIR;
const fs::path source_dir = M68K_SOURCE_DIR;

// A file's text with every CR LF read as LF.
std::string read_file_lf(const fs::path& path) {
    const std::string all = test_support::read_file(path);
    std::string lf;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!(all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')) lf.push_back(all[i]);
    return lf;
}

struct example {
    std::string name;
    std::string text;  // the block's lines, each ending in '\n'
};

// The marked blocks of the README, in order.
std::vector<example> marked_blocks() {
    const std::string text = read_file_lf(source_dir / "README.md");
    const std::string marker = "<!-- readme-example: ";
    std::vector<example> found;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t name_end = text.find(" -->\n", at);
        const std::size_t open = text.find("```\n", at);
        if (name_end == std::string::npos || open == std::string::npos) break;
        const std::size_t close = text.find("\n```", open + 3);
        if (close == std::string::npos) break;
        found.push_back({text.substr(at + marker.size(), name_end - at - marker.size()),
                         text.substr(open + 4, close + 1 - open - 4)});
    }
    return found;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class readme_examples : public ::testing::Test {
protected:
    test_support::scratch_directory scratch_{"readme_examples_"};
    const fs::path scratch = scratch_.path();
};

TEST_F(readme_examples, files_hold_what_the_readme_shows) {
    std::size_t files = 0;
    for (const example& e : marked_blocks()) {
        if (e.name == "commands" || e.name == "output") continue;
        ++files;
        ASSERT_TRUE(fs::exists(source_dir / e.name)) << e.name;
        EXPECT_EQ(read_file_lf(source_dir / e.name), e.text) << e.name;
    }
    EXPECT_GE(files, 1u);  // examples/example.state at least
}

TEST_F(readme_examples, commands_print_their_documented_lines) {
    for (const char* program : {"ordila", "basten", "simrun"})
        if (!fs::exists(bin_dir / program)) GTEST_SKIP() << program << " is not built";
    const std::vector<example> examples = marked_blocks();
    std::size_t runs = 0;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        if (examples[i].name != "commands") continue;
        ASSERT_LT(i + 1, examples.size()) << "commands without an output block";
        ASSERT_EQ(examples[i + 1].name, "output") << "commands without an output block";
        ++runs;
        const fs::path script = scratch / ("commands" + std::to_string(runs) + ".sh");
        const fs::path output = scratch / ("output" + std::to_string(runs) + ".txt");
        std::ofstream(script, std::ios::binary) << examples[i].text;
        const std::string command = "cd '" + source_dir.string() + "' && bin='" + bin_dir.string() + "' TMPDIR='" +
                                    scratch.string() + "' bash '" + script.string() + "' < /dev/null > '" +
                                    output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << examples[i].text;
        const std::vector<std::string> got = lines_of(read_file_lf(output));
        const std::vector<std::string> wanted = lines_of(examples[i + 1].text);
        ASSERT_GE(got.size(), wanted.size()) << read_file_lf(output);
        const std::vector<std::string> last(got.end() - static_cast<std::ptrdiff_t>(wanted.size()), got.end());
        EXPECT_EQ(last, wanted) << read_file_lf(output);
    }
    EXPECT_GE(runs, 1u);
}

}  // namespace
