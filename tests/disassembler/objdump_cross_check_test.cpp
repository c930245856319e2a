// Cross-check of the pattern table and the disassembler against an independent
// decoder: GNU objdump for the 68000. Every one of the 65,536 operation words is
// placed, with fixed extension words, in one binary; objdump runs once over it;
// both texts are brought to one canonical form and compared word by word:
// whether the word is accepted at all (words without a row and model-99 words
// too), the instruction, its size, its operands and how many words it takes.
//
// The table differs from the 68000 by design in a few places (it accepts some
// words the processor refuses, and refuses a few it accepts); those words are
// listed in `by_design` with the reason. Any other difference fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/machine/decoder.h"
#include "simulator/machine/disassembler.h"
#include "simulator/machine/memory.h"
#include "simulator/machine/patterns.h"
#include "simulator/machine/registers.h"

extern char** environ;

namespace machine {
namespace {

namespace st = common::status;

constexpr const char* objdump_program = "m68k-linux-gnu-objdump";

// Each slot holds the operation word, four extension words and five NOPs, so that
// whatever objdump makes of unused extension words it is back in step at the next slot.
constexpr std::size_t extension_count = 4;
constexpr std::size_t nop_count = 5;
constexpr std::size_t slot_words = 1 + extension_count + nop_count;
constexpr std::uint32_t slot_bytes = 2 * slot_words;
constexpr std::uint16_t nop = 0x4E71;

// Two sets of extension words. Their bits 10-8 are 000, so that as brief index
// words they stay within what the 68000 knows (objdump would read scale factors).
//   A: small positive values, byte immediates without a high byte.
//   B: negative displacements, address-register indexes, long indexes, runs in masks.
//   C: a long data-register index, a mask whose run starts past D0, a zero displacement.
constexpr std::array<std::array<std::uint16_t, extension_count>, 3> extension_sets = {{
    {0x0012, 0x0034, 0x0056, 0x0078},
    {0x9870, 0xF8FE, 0x8001, 0x7080},
    {0x3804, 0x0001, 0x8000, 0x00FF},
}};

constexpr std::uint32_t our_address = 0x1000;  // where our side places each instruction

// Words where the table and the 68000 part by design, as mask and match. An
// entry that excuses the size only still has the instruction and its operands
// compared.
struct design_difference {
    std::uint16_t mask;
    std::uint16_t match;
    bool size_only;
    const char* reason;
};

//   mask    match  size only
constexpr design_difference by_design[] = {
    {0xFF00, 0x0E00, false, "the dynamic bit-operation rows take 0000 111X: read as BTST #..BSET # (MOVES on later processors)"},
    {0xF038, 0x1008, false, "MOVE.B refuses only destination modes: a byte move from An is accepted"},
    {0xF0F8, 0x5008, false, "ADDQ/SUBQ refuse modes 10 to 12 only: a byte operation on An is accepted"},
    {0xF8C0, 0xE8C0, false, "shift register rows with size 11 are read as the memory form (bit fields on later processors)"},
    {0xFFFF, 0x4AFD, false, "TAS with mode 7 register 5 is status 3; objdump reads a CPU32 instruction (swbeg)"},
    {0xFFFF, 0x4AFC, false, "ILLEGAL is a row of model 99, shown as its raw word like every illegal word; objdump names it"},
    {0xF000, 0xF000, false, "line 1111 words are illegal (status 70); objdump reads some as 68851 coprocessor instructions"},
    {0xF138, 0x0100, true,  "a bit operation takes the row's size, byte, also on a data register (32 bits on the 68000)"},
    {0xFF38, 0x0800, true,  "a bit operation takes the row's size, byte, also on a data register (32 bits on the 68000)"},
};

bool differs_by_design(std::uint16_t word, bool size_only) {
    for (const design_difference& d : by_design)
        if ((word & d.mask) == d.match && (!d.size_only || size_only)) return true;
    return false;
}

// ---- running objdump ----

bool program_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs objdump on the binary with its output into a file; the arguments go
// straight to the program, no shell in between.
bool run_objdump(const std::filesystem::path& binary, const std::filesystem::path& listing) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string input = binary.string();
    std::vector<char*> argv = {const_cast<char*>(objdump_program), const_cast<char*>("-D"),
                               const_cast<char*>("-b"), const_cast<char*>("binary"),
                               const_cast<char*>("-m"), const_cast<char*>("m68k:68000"),
                               input.data(), nullptr};
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, objdump_program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What objdump made of the words at a slot start: its text and how many words it took.
struct listed {
    std::string text;
    std::uint32_t words = 0;
};

// objdump's instruction at every slot start, by slot number. An instruction's
// length runs to the next line that holds a text.
std::vector<listed> read_listing(const std::filesystem::path& listing, std::size_t slots) {
    std::vector<listed> found(slots);
    std::ifstream in(listing);
    std::string line;
    listed* open = nullptr;  // the slot whose length waits for the next instruction
    std::uint32_t open_address = 0;
    while (std::getline(in, line)) {
        // "  address:\tbytes\ttext"; continuation lines of long instructions have no text.
        std::size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        std::size_t tab = line.find('\t', colon + 2);
        if (tab == std::string::npos) continue;
        char* end = nullptr;
        unsigned long address = std::strtoul(line.c_str(), &end, 16);
        if (end != line.c_str() + colon) continue;
        if (open != nullptr) open->words = static_cast<std::uint32_t>(address - open_address) / 2;
        open = nullptr;
        std::size_t slot = address / slot_bytes;
        if (address % slot_bytes != 0 || slot >= slots) continue;
        found[slot].text = line.substr(tab + 1);
        open = &found[slot];
        open_address = static_cast<std::uint32_t>(address);
    }
    return found;
}

// ---- the canonical form ----

// An instruction as both sides are compared: the mnemonic without its size,
// the size letter ('\0' when none) and the operands in one notation.
struct canonical {
    std::string root;
    char size = '\0';
    std::vector<std::string> operands;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits operands at the commas outside parentheses.
std::vector<std::string> split_operands(std::string_view s) {
    std::vector<std::string> parts;
    if (s.empty()) return parts;
    int depth = 0;
    std::string current;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string hex(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", value);
    return buffer;
}

// What one operand is, for the canonical form.
enum class operand_kind { plain, immediate, target, register_list };

// The context that tells the two notations' operands apart.
struct context {
    const pattern_row* row;
    std::uint16_t word;
    unsigned immediate_bits;  // 8, 16 or 32: the width immediates are compared in
};

operand_kind kind_of(const context& c, std::size_t index, std::size_t count) {
    const bool last = index + 1 == count;
    if ((c.row->model == model::X || c.row->model == model::IX) && last && ea_mode_field(c.word) == 1) return operand_kind::target;
    if (c.row->model == model::X) return operand_kind::target;
    if (c.row->model == model::VI && c.row->mnemonic.find('!') != std::string_view::npos) {
        const bool list_first = bits(c.word, 10, 10) == 0;
        if ((list_first && index == 0) || (!list_first && last)) return operand_kind::register_list;
    }
    return operand_kind::plain;
}

// Quick data, TRAP numbers and shift counts are decimal in our text.
bool decimal_immediates(const context& c) {
    return c.row->model == model::V || c.row->model == model::VIII || c.row->model == model::XV;
}

std::uint32_t mask_of(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// Register number in list order (d0..d7 = 0..7, a0..a7 = 8..15) of "d3", "a7"; -1 if none.
int list_register(std::string_view r) {
    if (r.size() != 2 || r[1] < '0' || r[1] > '7') return -1;
    if (r[0] == 'd') return r[1] - '0';
    if (r[0] == 'a') return 8 + (r[1] - '0');
    return -1;
}

// A register list ("d0-d3/a6", names already canonical) as a mask, bit 0 = d0.
std::string list_mask(std::string_view list) {
    std::uint32_t mask = 0;
    std::stringstream parts{std::string(list)};
    std::string part;
    while (std::getline(parts, part, '/')) {
        std::size_t dash = part.find('-');
        int first = list_register(part.substr(0, dash));
        int last = dash == std::string::npos ? first : list_register(part.substr(dash + 1));
        if (first < 0 || last < first) return "bad list " + std::string(list);
        for (int r = first; r <= last; ++r) mask |= 1u << r;
    }
    return "list " + hex(mask);
}

// ---- our notation ----

// "$1A" or "1A" as a number.
std::uint32_t our_number(std::string_view s) {
    if (!s.empty() && s[0] == '$') s.remove_prefix(1);
    return static_cast<std::uint32_t>(std::strtoul(std::string(s).c_str(), nullptr, 16));
}

std::string our_operand(std::string_view s, operand_kind kind) {
    std::string t = lower(s);
    if (kind == operand_kind::register_list) return t.empty() ? "list 0x0" : list_mask(t);
    if (kind == operand_kind::target) return "-> " + hex(our_number(t) - our_address);
    // Our numbers are compared as written: a digit too many must show. Only
    // objdump's signed numbers are brought to the operand's width.
    if (t.starts_with("#$")) return "#" + hex(our_number(t.substr(1)));
    if (t.starts_with("#")) return t;
    if (t.starts_with("$")) {
        std::size_t paren = t.find('(');
        std::uint32_t value = our_number(t.substr(0, paren));
        if (paren == std::string::npos) return hex(value);
        std::string inside = t.substr(paren + 1, t.size() - paren - 2);  // "a0", "pc", "a0,d1.w", "pc,d1.w"
        std::size_t comma = inside.find(',');
        std::string base = inside.substr(0, comma);
        if (comma == std::string::npos) return base == "pc" ? "pc+" + hex(value) : hex(value) + "(" + base + ")";
        std::string index = inside.substr(comma + 1);
        if (base == "pc") return "pc+" + hex(value) + "(" + index + ")";
        return hex(value) + "(" + base + "," + index + ")";
    }
    return t;  // registers, (an), (an)+, -(an), sr, ccr, usp
}

canonical our_canonical(const context& c, std::string_view text) {
    canonical out;
    std::size_t blank = text.find(' ');
    std::string_view mnemonic = text.substr(0, blank);
    std::size_t dot = mnemonic.find('.');
    out.root = lower(mnemonic.substr(0, dot));
    if (dot != std::string_view::npos) out.size = static_cast<char>(std::tolower(static_cast<unsigned char>(mnemonic[dot + 1])));
    std::vector<std::string> parts = split_operands(blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1));
    for (std::size_t i = 0; i < parts.size(); ++i) out.operands.push_back(our_operand(parts[i], kind_of(c, i, parts.size())));
    return out;
}

// ---- objdump's notation ----

std::string objdump_register(std::string_view r) {
    if (r.starts_with("%")) r.remove_prefix(1);
    if (r == "sp") return "a7";
    if (r == "fp") return "a6";
    return std::string(r);
}

// A decimal or 0x number, signed.
std::int64_t objdump_number(std::string_view s) {
    return std::strtoll(std::string(s).c_str(), nullptr, 0);
}

// "%d1:w" as "d1.w"; scale factors stay visible so that they never compare equal.
std::string objdump_index(std::string_view s) {
    std::size_t colon = s.find(':');
    std::string out = objdump_register(s.substr(0, colon));
    if (colon != std::string_view::npos) out += "." + std::string(s.substr(colon + 1));
    return out;
}

std::string objdump_operand(const context& c, std::string_view s, operand_kind kind, std::uint32_t slot_address) {
    if (kind == operand_kind::register_list) {
        if (s.starts_with("#")) return "list " + hex(static_cast<std::uint32_t>(objdump_number(s.substr(1))));
        std::string names;
        for (char ch : s) names += ch == '%' ? std::string{} : std::string(1, ch);
        std::string canonical_names;
        std::stringstream parts{names};
        std::string part;
        bool first = true;
        while (std::getline(parts, part, '/')) {
            std::size_t dash = part.find('-');
            std::string one = objdump_register(part.substr(0, dash));
            if (dash != std::string::npos) one += "-" + objdump_register(part.substr(dash + 1));
            canonical_names += (first ? "" : "/") + one;
            first = false;
        }
        return list_mask(canonical_names);
    }
    if (kind == operand_kind::target) return "-> " + hex(static_cast<std::uint32_t>(objdump_number(s)) - slot_address);
    if (s.starts_with("#")) {
        std::int64_t value = objdump_number(s.substr(1));
        if (decimal_immediates(c)) return "#" + std::to_string(value);
        return "#" + hex(static_cast<std::uint32_t>(value) & mask_of(c.immediate_bits));
    }
    if (s.starts_with("%pc@(")) {
        std::string_view inside = s.substr(5, s.size() - 6);
        std::size_t comma = inside.find(',');
        std::uint32_t target = static_cast<std::uint32_t>(objdump_number(inside.substr(0, comma)));
        std::string out = "pc+" + hex((target - slot_address) & 0xFFFF);
        if (comma != std::string_view::npos) out += "(" + objdump_index(inside.substr(comma + 1)) + ")";
        return out;
    }
    std::size_t at = s.find('@');
    if (at != std::string_view::npos) {
        std::string base = objdump_register(s.substr(0, at));
        std::string_view rest = s.substr(at + 1);
        if (rest.empty()) return "(" + base + ")";
        if (rest == "+") return "(" + base + ")+";
        if (rest == "-") return "-(" + base + ")";
        std::string_view inside = rest.substr(1, rest.size() - 2);
        std::size_t comma = inside.find(',');
        if (comma == std::string_view::npos) {
            std::uint32_t value = static_cast<std::uint32_t>(objdump_number(inside));
            return hex(value & 0xFFFF) + "(" + base + ")";
        }
        // objdump writes the displacement of an index form in hex without "0x".
        // A negative one comes as 64-bit two's complement.
        auto value = static_cast<std::uint32_t>(std::strtoull(std::string(inside.substr(0, comma)).c_str(), nullptr, 16));
        return hex(value & 0xFF) + "(" + base + "," + objdump_index(inside.substr(comma + 1)) + ")";
    }
    if (s.starts_with("0x") || (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0])))) {
        std::uint32_t value = static_cast<std::uint32_t>(objdump_number(s));
        if (value >= 0xFFFF8000u) value &= 0xFFFF;  // an absolute word, sign-extended by objdump
        return hex(value);
    }
    return objdump_register(s);
}

canonical objdump_canonical(const context& c, std::string_view text, std::string_view our_root,
                            std::uint32_t slot_address) {
    canonical out;
    std::size_t blank = text.find(' ');
    std::string mnemonic(text.substr(0, blank));
    out.root = mnemonic;
    // The size letter is what follows our root, when the rest is one size letter.
    if (mnemonic.size() == our_root.size() + 1 && mnemonic.starts_with(our_root) &&
        std::string_view("bwls").find(mnemonic.back()) != std::string_view::npos) {
        out.root = std::string(our_root);
        out.size = mnemonic.back();
    }
    std::vector<std::string> parts = split_operands(blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1));
    for (std::size_t i = 0; i < parts.size(); ++i)
        out.operands.push_back(objdump_operand(c, parts[i], kind_of(c, i, parts.size()), slot_address));
    return out;
}

// The size of the instructions whose objdump mnemonic has no size letter.
char implied_size(const context& c) {
    switch (c.row->routine) {
    case operation::bit_static:
    case operation::bit_dynamic: return ea_mode_field(c.word) == 0 ? 'l' : 'b';
    case operation::lea:
    case operation::pea:
    case operation::moveq:
    case operation::exg_data:
    case operation::exg_address:
    case operation::exg_data_address: return 'l';
    case operation::swap:
    case operation::dbcc: return 'w';
    case operation::nbcd:
    case operation::tas:
    case operation::scc:
    case operation::abcd_registers:
    case operation::abcd_memory:
    case operation::sbcd_registers:
    case operation::sbcd_memory: return 'b';
    default: return '\0';
    }
}

// Sizes agree when our text has none, or when both name the same width (our
// ".L" branch is objdump's word-displacement branch). Where objdump writes no
// size the instruction's own size counts.
bool sizes_agree(const context& c, char ours, char theirs) {
    if (ours == '\0') return true;
    if (theirs == '\0') theirs = implied_size(c);
    if (c.row->model == model::X && ours == 'l') return theirs == 'w';
    return ours == theirs;
}

std::string show(const canonical& x) {
    std::string s = x.root + (x.size != '\0' ? std::string(".") + x.size : "");
    for (std::size_t i = 0; i < x.operands.size(); ++i) s += (i == 0 ? " " : " , ") + x.operands[i];
    return s;
}

// The width our text gives an immediate: MOVEQ's data byte, a CCR byte, else the size.
unsigned immediate_bits(const pattern_row& row, std::uint16_t word, char our_size) {
    if (row.model == model::XI || row.model == model::II) return 8;
    if (row.model == model::XVI) return bits(word, 6, 6) == 0 && row.mnemonic.find(',') != std::string_view::npos ? 8 : 16;
    if (our_size == 'b') return 8;
    if (our_size == 'l') return 32;
    return 16;
}

struct memory_fixture {
    register_file registers;
    memory_map memory{registers};
    memory_fixture() {
        memory.create_block("RAM", our_address, 0x100);
        memory.blocks()[0].type = block_ram;
    }
};

TEST(objdump_cross_check, every_word_reads_as_objdump_reads_it) {
    if (!program_on_path(objdump_program)) GTEST_SKIP() << objdump_program << " not installed";

    const std::size_t slots = extension_sets.size() * 65536;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("disassembler-cross-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct remove_at_end {
        std::filesystem::path dir;
        ~remove_at_end() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};
    std::filesystem::path binary = dir / "words.bin";
    std::filesystem::path listing = dir / "words.lst";
    {
        std::vector<char> bytes;
        bytes.reserve(slots * slot_bytes);
        auto put = [&](std::uint16_t w) {
            bytes.push_back(static_cast<char>(w >> 8));
            bytes.push_back(static_cast<char>(w & 0xFF));
        };
        for (const auto& set : extension_sets) {
            for (std::uint32_t word = 0; word < 65536; ++word) {
                put(static_cast<std::uint16_t>(word));
                for (std::uint16_t e : set) put(e);
                for (std::size_t i = 0; i < nop_count; ++i) put(nop);
            }
        }
        std::ofstream(binary, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(run_objdump(binary, listing)) << "objdump failed";
    std::vector<listed> theirs = read_listing(listing, slots);

    memory_fixture m;
    std::map<std::string, std::vector<std::string>> differences;  // by row, a few examples each
    std::size_t compared = 0;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const auto& set = extension_sets[slot / 65536];
        const auto word = static_cast<std::uint16_t>(slot % 65536);
        const std::string& their_text = theirs[slot].text;
        ASSERT_FALSE(their_text.empty()) << "objdump lost step at word " << hex(word);
        const pattern_row* row = decode(word);  // none or model 99: refused like any other word

        std::uint32_t at = our_address;
        m.memory.write_word(at, word);
        for (std::uint16_t e : set) m.memory.write_word(at, e);
        m.registers.working_pc = our_address + 2;
        disassembly_text text;
        status_code s = disassemble(m.registers, m.memory, word, text);
        const bool ours_accepts = s == st::ok || is_extension_warning(s);
        const bool theirs_accepts = !their_text.starts_with(".short");

        std::string problem;
        bool size_only = false;
        if (ours_accepts != theirs_accepts) {
            problem = ours_accepts ? "only ours: " + std::string(text.view()) : "only objdump (status " + std::to_string(s) + "): " + their_text;
        } else if (ours_accepts) {
            ++compared;
            std::string_view our_text = text.view();
            std::size_t dot = our_text.find_first_of(". ");
            context c{row, word, 0};
            std::string root = lower(our_text.substr(0, dot));
            char size = dot != std::string_view::npos && our_text[dot] == '.' ? static_cast<char>(std::tolower(static_cast<unsigned char>(our_text[dot + 1]))) : '\0';
            c.immediate_bits = immediate_bits(*row, word, size);
            canonical a = our_canonical(c, our_text);
            canonical b = objdump_canonical(c, their_text, root, static_cast<std::uint32_t>(slot * slot_bytes));
            const std::uint32_t our_words = (m.registers.working_pc - our_address) / 2;
            const bool same_text = a.root == b.root && a.operands == b.operands;
            if (!same_text || !sizes_agree(c, a.size, b.size) || our_words != theirs[slot].words) {
                problem = std::string(our_text) + "  |  " + their_text + "  |  " + show(a) + "  |  " + show(b);
                if (our_words != theirs[slot].words)
                    problem += "  |  words " + std::to_string(our_words) + " against " + std::to_string(theirs[slot].words);
                size_only = same_text && our_words == theirs[slot].words;
            }
        }
        if (problem.empty() || differs_by_design(word, size_only)) continue;
        std::string key = row == nullptr ? "no row" : std::string(operation_name(row->routine)) + " " + std::string(row->picture);
        auto& list = differences[key];
        if (list.size() < 4) list.push_back(hex(word) + " " + problem);
        else if (list.size() == 4) list.push_back("...");
    }
    EXPECT_GT(compared, 40000u);
    std::string report;
    for (const auto& [row, examples] : differences) {
        report += row + "\n";
        for (const std::string& e : examples) report += "    " + e + "\n";
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " rows differ from objdump:\n" << report;
}

}  // namespace
}  // namespace machine
