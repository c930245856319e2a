// The whole road on the bundled examples: ordila assembles them, basten links
// them, and the S28 files hold the code where the map says it is; simrun runs
// them and ends with the registers and output-port values each program makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "tests/support/case_names.h"

namespace {

namespace fs = std::filesystem;
using linker::testing::scratch_directory;

const fs::path bin_dir = M68K_BIN_DIR;
const fs::path examples_dir = fs::path(M68K_SOURCE_DIR) / "examples";

bool built(const char* program) { return fs::exists(bin_dir / program); }

// Runs a command line in the directory with the text as its input; the exit code.
int run_in(const scratch_directory& dir, const std::string& command, const std::string& input = "") {
    dir.write("input.txt", input);
    const std::string line = "cd '" + dir.path().string() + "' && IDIOMA=2 " + command +
                             " < input.txt > output.txt 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes of an S28 file by address; every record's checksum is checked.
std::map<std::uint32_t, std::uint8_t> load_s28(const std::string& text) {
    std::map<std::uint32_t, std::uint8_t> memory;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("S2", 0) != 0) continue;
        auto byte = [&](std::size_t i) { return static_cast<unsigned>(std::stoul(line.substr(2 + 2 * i, 2), nullptr, 16)); };
        const unsigned count = byte(0);
        unsigned sum = 0;
        for (unsigned i = 0; i < count; ++i) sum += byte(i);
        EXPECT_EQ(0xFFu - (sum & 0xFF), byte(count)) << line;
        const std::uint32_t address = byte(1) << 16 | byte(2) << 8 | byte(3);
        for (unsigned i = 4; i < count; ++i) memory[address + i - 4] = static_cast<std::uint8_t>(byte(i));
    }
    return memory;
}

std::uint32_t long_at(const std::map<std::uint32_t, std::uint8_t>& memory, std::uint32_t address) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i) value = value << 8 | memory.at(address + i);
    return value;
}

// The value of a label in a map file's label listing.
std::uint32_t label_value(const std::string& map, const std::string& name) {
    std::istringstream lines(map);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, module, label, value;
        if (words >> kind >> module >> label >> value && label == name) return std::stoul(value, nullptr, 16);
    }
    ADD_FAILURE() << name << " is not in the map";
    return 0;
}

// A scratch directory holding the examples assembled by ordila.
class road : public ::testing::Test {
protected:
    void SetUp() override {
        if (!built("ordila") || !built("basten")) GTEST_SKIP() << "ordila or basten is not built";
        for (const char* source : {"MAIN", "SUM", "BLOCKS", "PORTS"}) {
            fs::copy_file(examples_dir / (std::string(source) + ".ASM"), dir.path() / (std::string(source) + ".ASM"));
            ASSERT_EQ(run_in(dir, (bin_dir / "ordila").string() + " " + source), 0)
                << source << ":\n" << dir.read("output.txt");
        }
    }

    // Links with basten; srecord's srec_info, when installed, must accept the S28 file.
    void link(const std::string& answers, const std::string& s28) {
        ASSERT_EQ(run_in(dir, (bin_dir / "basten").string(), answers), 0) << dir.read("output.txt");
        if (std::system("command -v srec_info >/dev/null 2>&1") == 0) {
            EXPECT_EQ(run_in(dir, "srec_info " + s28), 0) << dir.read("output.txt");
        }
    }

    scratch_directory dir;
};

// What simrun prints at the end of a run.
struct final_state {
    std::map<std::string, std::uint32_t> registers;                      // D0..D7, A0..A7, USP, SSP, PC, SR
    std::vector<std::pair<std::uint32_t, std::uint32_t>> outputs;        // port, value, in order
    std::map<std::uint32_t, std::uint8_t> memory;                        // the ranges asked for
    std::string end;                                                     // why the run ended
    std::string text;                                                    // all of it, for messages
};

// n bytes of the memory simulate shows, from `first` ('?' for a byte it did not show).
std::string bytes_at(const final_state& s, std::uint32_t first, std::uint32_t n) {
    std::string bytes;
    for (std::uint32_t a = first; a < first + n; ++a) {
        const auto at = s.memory.find(a);
        bytes += at == s.memory.end() ? '?' : static_cast<char>(at->second);
    }
    return bytes;
}

// Runs an S28 file on simrun with the options; the state it prints.
final_state simulate(const scratch_directory& dir, const std::string& s28, const std::string& options) {
    final_state state;
    EXPECT_EQ(run_in(dir, (bin_dir / "simrun").string() + " " + options + " " + s28), 0);
    state.text = dir.read("output.txt");
    std::istringstream lines(state.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "out") {
            std::string port, value;
            words >> port >> value;
            state.outputs.emplace_back(std::stoul(port, nullptr, 16), std::stoul(value, nullptr, 16));
        } else if (first == "end") {
            std::getline(words >> std::ws, state.end);
        } else if (first == "memory") {
            std::string address, byte;
            words >> address;
            for (std::uint32_t a = std::stoul(address, nullptr, 16); words >> byte; ++a)
                if (byte != "--") state.memory[a] = static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16));
        } else if (first.find('=') != std::string::npos) {
            for (std::string word = first; !word.empty(); word.clear(), words >> word) {
                const std::size_t eq = word.find('=');
                if (eq != std::string::npos)
                    state.registers[word.substr(0, eq)] = std::stoul(word.substr(eq + 1), nullptr, 16);
            }
        }
    }
    return state;
}

// The examples run on the simulator's machine, as the demo runs them.
class road_run : public road {
protected:
    void SetUp() override {
        if (!built("simrun")) GTEST_SKIP() << "simrun is not built";
        road::SetUp();
    }
};

TEST_F(road_run, main_and_sum_add_the_table) {
    link("MAIN\n25000\nSUM\n\n\n\n\n", "MAIN.S28");
    const final_state s = simulate(dir, "MAIN.S28", "-p 25000 -n 1000 -d 25028:2502B");
    EXPECT_EQ(s.end, "stopped") << s.text;
    EXPECT_EQ(s.registers.at("D0"), 150u) << s.text;   // 10+20+30+40+50
    EXPECT_EQ(s.registers.at("D1"), 0u);
    EXPECT_EQ(s.registers.at("A0"), 0x25028u);         // past the table
    EXPECT_EQ(s.registers.at("A7"), 0x40000u);         // the call came back
    EXPECT_EQ(bytes_at(s, 0x25028, 4), std::string("\0\0\0\x96", 4));  // RESULT
}

TEST_F(road_run, blocks_copy_the_text) {
    link("BLOCKS\n\n\n\n", "BLOCKS.S28");
    const final_state s = simulate(dir, "BLOCKS.S28", "-p 25000 -n 1000 -d 27000:2700B");
    EXPECT_EQ(s.end, "stopped") << s.text;
    EXPECT_EQ(s.registers.at("D0"), 0u);
    EXPECT_EQ(s.registers.at("D2"), 12u);
    EXPECT_EQ(bytes_at(s, 0x27000, 12), "HELLO, 68000") << s.text;
}

TEST_F(road_run, ports_double_what_comes_in) {
    link("PORTS\n\n\n\n", "PORTS.S28");
    const final_state s = simulate(dir, "PORTS.S28", "-p 25000 -n 1000 -o 60001 -q 60003:3,14,7,0");
    EXPECT_EQ(s.end, "stopped") << s.text;
    EXPECT_EQ(s.outputs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                             {0x60001, 0x06}, {0x60001, 0x28}, {0x60001, 0x0E}}))
        << s.text;
    EXPECT_EQ(s.registers.at("D3") & 0xFFFF, 3u);
}

TEST_F(road, main_calls_sum_where_basten_placed_it) {
    link("MAIN\n25000\nSUM\n\n\n\n\n", "MAIN.S28");
    const auto memory = load_s28(dir.read("MAIN.S28"));
    const std::string map = dir.read("MAIN.MAP");
    const std::uint32_t sum = label_value(map, "SUM");
    EXPECT_EQ(label_value(map, "START"), 0x25000u);
    EXPECT_GT(sum, 0x25000u);  // SUM went into the first gap after MAIN
    // The JSR's placeholder now holds SUM's address.
    bool called = false;
    for (std::uint32_t a = 0x25000; a + 6 <= sum; a += 2)
        called = called || (memory.count(a) && memory.at(a) == 0x4E && memory.at(a + 1) == 0xB9 && long_at(memory, a + 2) == sum);
    EXPECT_TRUE(called) << "no JSR to " << std::hex << sum;
    EXPECT_EQ(memory.at(sum), 0x42);  // CLR.L D0, SUM's first instruction
}

TEST_F(road, blocks_keep_their_origins_and_vectors) {
    link("BLOCKS\n\n\n\n", "BLOCKS.S28");
    const auto memory = load_s28(dir.read("BLOCKS.S28"));
    EXPECT_EQ(long_at(memory, 0), 0x40000u);   // initial stack pointer
    EXPECT_EQ(long_at(memory, 4), 0x25000u);   // initial program counter: START
    EXPECT_EQ(memory.at(0x26000), 'H');
    EXPECT_EQ(memory.at(0x2700B), 0);          // COPY reserved as zero bytes
    const std::string map = dir.read("BLOCKS.MAP");
    for (const char* origin : {"00000000", "00025000", "00026000", "00027000"})
        EXPECT_NE(map.find(origin), std::string::npos) << origin;
}

}  // namespace

namespace {

// examples/demo.sh on a bin folder holding some of the programs: what it says,
// and what it leaves in the demo folder beside the bin folder.
struct demo_case {
    const char* name;
    std::vector<const char*> programs;    // linked into the bin folder
    std::vector<const char*> said;        // lines or parts of lines the demo prints
    std::vector<const char*> made;        // files in the demo folder afterwards
    std::vector<const char*> not_made;    // files that must not be there
};

void PrintTo(const demo_case& c, std::ostream* os) { *os << c.name; }

const demo_case demo_cases[] = {
    {"the whole road",
     {"ordila", "basten", "simrun"},
     {"Number of errors = 0", "D0=00000096", "memory 027000 48 45 4C 4C 4F 2C 20 36 38 30 30 30",
      "out 060001 0E"},
     {"MAIN.S28", "MAIN.MAP", "BLOCKS.S28", "PORTS.S28"},
     {}},
    {"no simrun: linked, not run",
     {"ordila", "basten"},
     {"demo: simrun is not built", "demo: some steps were skipped"},
     {"MAIN.S28", "BLOCKS.S28", "PORTS.S28"},
     {}},
    {"no basten: a stale S28 file is not run",
     {"ordila", "simrun"},
     {"demo: basten is not built", "demo: MAIN.S28 is missing, not run"},
     {"MAIN.OBJ", "SUM.OBJ"},
     {"MAIN.S28", "MAIN.MAP"}},
    {"nothing built",
     {},
     {"demo: ordila is not built", "demo: basten is not built", "demo: simrun is not built"},
     {"MAIN.ASM"},
     {"MAIN.OBJ"}},
};

class demo_script : public ::testing::TestWithParam<demo_case> {};

TEST_P(demo_script, runs_what_is_built_and_keeps_other_files) {
    const demo_case& c = GetParam();
    for (const char* program : c.programs)
        if (!built(program)) GTEST_SKIP() << program << " is not built";
    const scratch_directory dir;
    fs::create_directories(dir.path() / "bin");
    for (const char* program : c.programs) fs::create_symlink(bin_dir / program, dir.path() / "bin" / program);
    // What the folder held before: a file of the user's, and a result of an earlier run.
    fs::create_directories(dir.path() / "demo");
    dir.write("demo/NOTES.TXT", "mine\n");
    dir.write("demo/MAIN.S28", "S804000000FB\r\n");

    const std::string demo = (examples_dir / "demo.sh").string();
    EXPECT_EQ(run_in(dir, "bash '" + demo + "' '" + (dir.path() / "bin").string() + "'"), 0);
    const std::string said = dir.read("output.txt");
    for (const char* part : c.said) EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    for (const char* file : c.made) EXPECT_TRUE(dir.exists(std::string("demo/") + file)) << file;
    for (const char* file : c.not_made) EXPECT_FALSE(dir.exists(std::string("demo/") + file)) << file;
    EXPECT_EQ(dir.read("demo/NOTES.TXT"), "mine\n");
}

INSTANTIATE_TEST_SUITE_P(cases, demo_script, ::testing::ValuesIn(demo_cases),
                         [](const auto& p) { return test_support::case_name(p.param.name); });

}  // namespace

namespace {

// External references as ordila writes them and basten patches them: two in one
// instruction, an immediate zero ahead of the placeholder (a long and a word),
// offsets and differences of externals. The program writes into the data of
// the absolute module DATA and leaves the addresses it computed in registers.
constexpr std::string_view uses_source =
    "        RELATIVE\r\n"
    "        EXTERN  OUT,IN,TAB\r\n"
    "GO      MOVE.L  OUT,IN\r\n"       // IN := OUT's first value
    "        MOVE.L  #0,OUT\r\n"
    "        MOVE.W  #0,TAB+2\r\n"
    "        MOVE.L  #OUT,D0\r\n"
    "        LEA     TAB+4,A0\r\n"
    "        MOVE.L  #0,TAB+8\r\n"
    "        MOVE.L  #OUT-IN,D1\r\n"
    "        STOP    #$2700\r\n"
    "        END\r\n";
constexpr std::string_view data_source =
    "        ABSOLUTE\r\n"
    "        GLOBAL  OUT,IN,TAB\r\n"
    "        ORG     $26000\r\n"
    "OUT     DC.L    $11111111\r\n"
    "IN      DC.L    $22222222\r\n"
    "TAB     DC.L    $33333333,$44444444,$55555555,$66666666\r\n"
    "        END\r\n";

TEST(road_references, land_where_the_instructions_use_them) {
    if (!built("ordila") || !built("basten") || !built("simrun")) GTEST_SKIP() << "ordila, basten or simrun missing";
    const scratch_directory dir;
    dir.write("USES.ASM", uses_source);
    dir.write("DATA.ASM", data_source);
    for (const char* source : {"USES", "DATA"})
        ASSERT_EQ(run_in(dir, (bin_dir / "ordila").string() + " " + source), 0) << source << dir.read("output.txt");
    ASSERT_EQ(run_in(dir, (bin_dir / "basten").string(), "USES\n25000\nDATA\n\n\n\n"), 0) << dir.read("output.txt");

    const final_state s = simulate(dir, "USES.S28", "-p 25000 -n 100 -d 26000:26017");
    EXPECT_EQ(s.end, "stopped") << s.text;
    EXPECT_EQ(s.registers.at("D0"), 0x26000u) << s.text;       // #OUT
    EXPECT_EQ(s.registers.at("A0"), 0x2600Cu);                 // TAB+4
    EXPECT_EQ(s.registers.at("D1"), 0xFFFFFFFCu);              // OUT-IN
    EXPECT_EQ(bytes_at(s, 0x26000, 24), std::string("\0\0\0\0"           // OUT cleared
                                                    "\x11\x11\x11\x11"   // IN took OUT's value
                                                    "\x33\x33\0\0"       // TAB+2 cleared as a word
                                                    "\x44\x44\x44\x44"
                                                    "\0\0\0\0"           // TAB+8 cleared
                                                    "\x66\x66\x66\x66",
                                                    24))
        << s.text;
}

}  // namespace
