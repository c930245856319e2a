// Cross-check of the encoder against the GNU assembler for the 68000: every instruction
// row with every operand mode is assembled by both. Forms accepted here must give GNU's
// bytes, forms refused here must be refused by GNU too; the forms where this assembler
// differs on purpose are listed with their reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "asmcore/encoder.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"
#include "tests/asmcore/symbol_fixture.h"
#include "tests/support/scratch_files.h"

namespace asmcore {
namespace {

namespace fs = std::filesystem;
using testing::symbols;

// One operand written both ways; "@" stands for the slot's own label number.
struct sample {
    // gnu_mnemonic looks at the mode to tell USP and CCR operands, whose size is written
    // differently for GNU.
    operand_mode mode;
    const char* ours;
    const char* gnu;
};

// Sources and destinations use different registers, so that swapped fields show.
constexpr sample sources[] = {
    {operand_mode::data_register, "D3", "%d3"},
    {operand_mode::indexed, "6(A2,D4.L)", "(6,%a2,%d4.l)"},
    {operand_mode::immediate, "#3", "#3"},
    {operand_mode::immediate, "#$123", "#0x123"},
    {operand_mode::indirect, "(A1)", "(%a1)"},
    {operand_mode::predecrement, "-(A5)", "-(%a5)"},
    {operand_mode::postincrement, "(A4)+", "(%a4)+"},
    {operand_mode::address_register, "A6", "%a6"},
    {operand_mode::pc_relative, "P@", "(P@,%pc)"},
    {operand_mode::pc_indexed, "P@(A2.L)", "(P@,%pc,%a2.l)"},
    {operand_mode::displacement, "-12(A3)", "(-12,%a3)"},
    {operand_mode::absolute, "$123456", "0x123456"},
    {operand_mode::absolute, "$1234", "0x1234"},
    {operand_mode::ccr, "CCR", "%ccr"},
    {operand_mode::sr, "SR", "%sr"},
    {operand_mode::usp, "USP", "%usp"},
};
constexpr sample destinations[] = {
    {operand_mode::data_register, "D5", "%d5"},
    {operand_mode::indexed, "-3(A0,A1.W)", "(-3,%a0,%a1.w)"},
    {operand_mode::immediate, "#7", "#7"},
    {operand_mode::indirect, "(A2)", "(%a2)"},
    {operand_mode::predecrement, "-(SP)", "-(%sp)"},
    {operand_mode::postincrement, "(A0)+", "(%a0)+"},
    {operand_mode::address_register, "A1", "%a1"},
    {operand_mode::pc_relative, "P@", "(P@,%pc)"},
    {operand_mode::pc_indexed, "P@(D6)", "(P@,%pc,%d6.w)"},
    {operand_mode::displacement, "$7F00(A4)", "(0x7F00,%a4)"},
    {operand_mode::absolute, "$FF8000", "0xFF8000"},
    {operand_mode::ccr, "CCR", "%ccr"},
    {operand_mode::sr, "SR", "%sr"},
    {operand_mode::usp, "USP", "%usp"},
};
// Branch targets: 32 bytes ahead, 16 bytes back.
constexpr sample targets[] = {
    {operand_mode::pc_relative, "F@", "F@"},
    {operand_mode::pc_relative, "B@", "B@"},
};
constexpr sample register_lists[] = {
    {operand_mode::none, "D0-D3/A6", "%d0-%d3/%a6"},
    {operand_mode::none, "D1/A2/A7", "%d1/%a2/%a7"},
};

// A form encoded differently from the GNU assembler on purpose: lines of one of the rows
// ("*" for any) whose operand text holds the fragment.
struct difference {
    const char* mnemonics;  // blank-separated row names, or "*"
    // Searched for in the line as written for this assembler, size suffix included, so that .L
    // #3,CCR matches only long forms.
    const char* fragment;
    const char* reason;
};

constexpr difference differences[] = {
    {"ADD SUB", "#3,",
     "an immediate source always gives ADDI/SUBI, or ADDA/SUBA to An; GNU picks ADDQ/SUBQ for "
     "1..8"},
    {"MOVE", "#3,D",
     "MOVE.L #n,Dn stays a MOVE with long immediate data; GNU picks MOVEQ for -128..127"},
    {"*", "$1234",
     "absolute addresses are always absolute long; GNU takes absolute short below $8000"},
};

// Forms refused here that the GNU assembler takes.
constexpr difference refusals[] = {
    {"AND ANDI OR ORI EOR EORI", ".L #3,CCR",
     "the condition code register is a byte: a long size is refused (18); GNU ignores the size"},
    {"CMP", "(A4)+,(A0)+",
     "CMP wants a data register destination (8); postincrement on both sides is CMPM"},
    {"MOVE", "USP", "moves of USP are long: a byte size is refused (18)"},
    {"ADD SUB ADDQ SUBQ", ".B #3,A", "byte operations on an address register are refused (18)"},
    {"TRAP", "#$123", "a vector above 15 is refused (28); GNU keeps its low four bits"},
};

// Returns the first row that names the mnemonic and whose fragment occurs in the line, or nullptr.
// The pointer goes into the table passed in, so the caller can subtract the table to get the row's
// index. Taking the array by reference keeps its length for the loop.
template <std::size_t rows>
const difference* listed(const difference (&table)[rows], const std::string& name,
                         const std::string& line) {
    for (const difference& d : table) {
        // Whole words are compared, so ADD in a row does not cover ADDI.
        std::istringstream names(d.mnemonics);
        std::string n;
        bool named = false;
        while (names >> n) named = named || n == "*" || n == name;
        if (named && line.find(d.fragment) != std::string::npos) return &d;
    }
    return nullptr;
}

// Both spellings of an operand are expanded with the same slot, so P@(A2.L) in slot 12 becomes
// P12(A2.L) here and (P12,%pc,%a2.l) for GNU.
std::string with_slot(const char* text, int slot) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '@') out += std::to_string(slot);
        else out += *p;
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Slot i starts at 0x100 + 32*i, so slot 3 is at 0x160. The generator, the .org lines and the
// comparison each compute this and must agree. Starting above zero leaves room for the first
// slot's B label, 16 bytes earlier at 0xF0.
constexpr std::uint32_t first_slot = 0x100;
constexpr std::uint32_t slot_size = 32;

// One generated line, assembled by us.
struct generated {
    std::string ours;
    // Operands only: the GNU mnemonic is chosen later, because its suffix can depend on the code
    // produced here.
    std::string gnu_operands;
    std::string name;
    size_code size;
    operand_mode source;
    operand_mode destination;
    machine_code code;    // empty when refused
    bool accepted;
    error_number status;
};

// Expands table rows into lines and assembles each at once: row picks the sizes, forms the
// operands, and add assembles and records. A case's index is also its slot number, which fixes its
// address and its label names, so cases may only be appended to, never sorted or filtered.
class generator {
public:
    std::vector<generated> cases;
    symbols labels;

    void row(const mnemonic_row& r) {
        // The form without a suffix is tried for each row, also where the row allows no size; the
        // others follow the bits set in r.sizes.
        std::vector<size_code> sizes{size_code::none};
        for (size_code s : {size_code::byte_size, size_code::word_size, size_code::long_size,
                            size_code::short_size})
            if (r.sizes & static_cast<std::uint8_t>(s)) sizes.push_back(s);
        for (size_code s : sizes) forms(r, s);
    }

private:
    void forms(const mnemonic_row& r, size_code size) {
        switch (r.routine) {
        case family::branch:
            for (const sample& t : targets) add(r, size, &t, nullptr);
            return;
        case family::decrement_branch:
            // sources[0] has to stay the data register D3, which this family takes as its counter.
            for (const sample& t : targets) add(r, size, &sources[0], &t);
            return;
        case family::move_multiple:
            // Lists go on either side, since MOVEM both stores and loads registers. Modes that
            // MOVEM cannot take are generated as well, to compare the refusals.
            for (const sample& l : register_lists) {
                for (const sample& d : destinations) add(r, size, &l, &d);
                for (const sample& s : sources) add(r, size, &s, &l);
            }
            return;
        default:
            break;
        }
        if (r.shape == operand_shape::none) {
            add(r, size, nullptr, nullptr);
            return;
        }
        for (const sample& s : sources) {
            // Shifts and rotates also have a form with a single memory operand, beside the
            // two-operand one.
            if (r.shape == operand_shape::one || r.routine == family::shift_rotate)
                add(r, size, &s, nullptr);
            // Every source meets every destination, legal or not: 16 * 14 = 224 lines for each
            // size.
            if (r.shape == operand_shape::two)
                for (const sample& d : destinations) add(r, size, &s, &d);
        }
    }

    // Builds one line in both spellings, defines the slot's labels and assembles the line. Pass
    // nullptr for an operand that is not there; a destination without a source would make the
    // operands start with a comma.
    void add(const mnemonic_row& r, size_code size, const sample* s, const sample* d) {
        const int slot = static_cast<int>(cases.size());
        const std::uint32_t at = first_slot + slot_size * static_cast<std::uint32_t>(slot);
        // The leading blank keeps the mnemonic out of the label column.
        std::string line = " " + std::string(r.name) + suffix(size);
        std::string gnu;
        if (s) {
            line += " " + with_slot(s->ours, slot);
            gnu += with_slot(s->gnu, slot);
        }
        if (d) {
            line += "," + with_slot(d->ours, slot);
            gnu += "," + with_slot(d->gnu, slot);
        }
        const std::string n = std::to_string(slot);
        // The offsets have to match the P, F and B lines written to the GNU source. F at +32, for
        // example, is a branch displacement of 30, counted from the word after the opcode.
        labels.add("P" + n, static_cast<std::int32_t>(at + 0x30), label_kind::local_relative)
            .add("F" + n, static_cast<std::int32_t>(at + 0x20), label_kind::local_relative)
            .add("B" + n, static_cast<std::int32_t>(at - 0x10), label_kind::local_relative);
        // Pass 2 turns an undefined name into an error, and location is the base of the
        // PC-relative displacements.
        const assembly_context c{.labels = &labels, .pass = 2, .location = at};
        const scanned_line scanned = scan_line(line);
        const instruction_result result =
            assemble_instruction(r, scanned.size, line, scanned.operand_position, c);
        cases.push_back({line, gnu, std::string(r.name), size,
                         s ? s->mode : operand_mode::none, d ? d->mode : operand_mode::none,
                         result.code, result.status == error::ok, result.status});
    }

    static std::string suffix(size_code s) {
        switch (s) {
        case size_code::byte_size:  return ".B";
        case size_code::word_size:  return ".W";
        case size_code::long_size:  return ".L";
        case size_code::short_size: return ".S";
        default:                    return "";
        }
    }
};

// Condition names GNU spells only one way.
constexpr std::pair<const char*, const char*> gnu_synonyms[] = {
    {"bhs", "bcc"},   {"blo", "bcs"},   {"shs", "scc"},
    {"slo", "scs"},   {"dbhs", "dbcc"}, {"dblo", "dbcs"},
};

// The GNU spelling of a case's mnemonic and size.
std::string gnu_mnemonic(const generated& g) {
    std::string m = lower(g.name);
    for (const auto& [ours, theirs] : gnu_synonyms)
        if (m == ours) m = theirs;
    // The name was copied from a table row, so the lookup finds it and the result can be
    // dereferenced.
    const mnemonic_row& row = *find_mnemonic(g.name);
    const bool touches_usp = g.source == operand_mode::usp || g.destination == operand_mode::usp;
    // Rows whose encoding has no size: GNU wants them without a suffix.
    switch (row.routine) {
    case family::bcd:
    case family::bit:
    case family::exchange:
    case family::jump:
    case family::load_address:
    case family::unlink:
        return m;
    default:
        break;
    }
    if (row.sizes == sizes_none || touches_usp) return m;
    // The length is dictated to GNU by the code produced here: one word becomes .s, anything else,
    // a refused line included, .w. Otherwise GNU could choose another length for the same target.
    if (row.routine == family::branch) return m + (g.code.word_count == 1 ? ".s" : ".w");
    // A refused line without a suffix is passed on bare, so GNU judges it with its own default
    // size.
    if (!g.accepted && g.size == size_code::none) return m;
    if (g.destination == operand_mode::ccr && row.routine != family::move) return m + ".b";
    // Resolves the default, so that a line with no suffix still names its size to GNU: plain MOVE
    // becomes move.w.
    switch (check_size(row, g.size).size) {
    case size_code::byte_size: return m + ".b";
    case size_code::long_size: return m + ".l";
    default:                   return m + ".w";
    }
}

// Returns what the command prints to standard output, or an empty string when no pipe can be
// opened. The exit status is dropped, so callers have to judge by the output.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(gnu_as, every_form_is_encoded_or_refused_as_the_gnu_assembler_does) {
    if (!have("m68k-linux-gnu-as") || !have("m68k-linux-gnu-objcopy") || !have("m68k-linux-gnu-nm"))
        GTEST_SKIP() << "binutils-m68k-linux-gnu is not installed";

    generator g;
    for (const mnemonic_row& r : mnemonic_table())
        if (r.routine != family::directive) g.row(r);
    ASSERT_GT(g.cases.size(), 10000u);

    const test_support::scratch_directory scratch("asmcore-gnu-");
    const fs::path dir = scratch.path();
    {
        // The enclosing block ends the stream's life, which flushes and closes all.s before GNU
        // reads it.
        std::ofstream source(dir / "all.s");
        source << "\t.text\n";
        for (std::size_t i = 0; i < g.cases.size(); ++i) {
            const std::uint32_t at = first_slot + slot_size * static_cast<std::uint32_t>(i);
            // A line GNU refuses emits nothing, so its end label falls on its start label; .org
            // places the next slot whatever the length.
            source << "\t.org " << at << "\ns" << i << ":\n";
            source << "\t" << gnu_mnemonic(g.cases[i]) << " " << g.cases[i].gnu_operands << "\n";
            source << "e" << i << ":\n";
            source << "P" << i << " = s" << i << " + 0x30\n";
            source << "F" << i << " = s" << i << " + 0x20\n";
            source << "B" << i << " = s" << i << " - 0x10\n";
        }
    }
    const std::string d = dir.string();
    // -Z writes the object file despite errors; the refused lines would otherwise leave nothing to
    // compare. Their messages are dropped.
    run("m68k-linux-gnu-as -m68000 -Z " + d + "/all.s -o " + d + "/all.o 2>/dev/null");
    // The flat image of .text starts at section address 0, so an address from nm is also an offset
    // into bytes.
    run("m68k-linux-gnu-objcopy -O binary -j .text " + d + "/all.o " + d + "/all.bin");
    const std::string names = run("m68k-linux-gnu-nm " + d + "/all.o");
    const std::string bytes = scratch.read("all.bin");
    ASSERT_FALSE(bytes.empty()) << "the GNU assembler wrote nothing";

    // Slot lengths from the end labels.
    std::map<std::size_t, std::uint32_t> ends;
    std::istringstream lines(names);
    std::string address, kind, name;
    // The other labels begin with s, P, F or B, so the text after an e is a slot number.
    while (lines >> address >> kind >> name)
        if (name.size() > 1 && name[0] == 'e') ends[std::stoul(name.substr(1))] = std::stoul(address, nullptr, 16);

    int compared = 0;
    bool used[std::size(differences)] = {};
    bool used_refusals[std::size(refusals)] = {};
    for (std::size_t i = 0; i < g.cases.size(); ++i) {
        const generated& c = g.cases[i];
        const std::uint32_t at = first_slot + slot_size * static_cast<std::uint32_t>(i);
        std::string theirs;
        // theirs stays empty when GNU refused the line, just as ours is empty for a refused case.
        if (ends.count(i) && ends[i] > at && ends[i] <= bytes.size()) {
            char hex[3];
            for (std::uint32_t a = at; a < ends[i]; ++a) {
                // Without the cast a byte such as $80 could be sign-extended to FFFFFF80 and cut
                // to FF by the three-character buffer.
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[a]));
                theirs += hex;
            }
        }
        const std::string ours(c.code.hex());
        // Two empty strings are equal too, so a line refused by both counts as compared.
        if (ours == theirs) {
            ++compared;
            continue;
        }
        if (!c.accepted) {
            if (theirs.empty()) continue;
            if (const difference* why = listed(refusals, c.name, c.ours)) {
                used_refusals[why - refusals] = true;
                continue;
            }
            ADD_FAILURE() << c.ours << "  ->  refused here with " << int(c.status)
                          << ", GNU (" << gnu_mnemonic(c) << " " << c.gnu_operands << ") " << theirs;
            continue;
        }
        if (const difference* why = listed(differences, c.name, c.ours)) {
            used[why - differences] = true;
            continue;
        }
        ADD_FAILURE() << c.ours << "  ->  ours " << ours << ", GNU (" << gnu_mnemonic(c) << " "
                      << c.gnu_operands << ") " << (theirs.empty() ? "refuses it" : theirs);
    }
    EXPECT_GT(compared, 1000);
    // Every listed exception has to be met by at least one line, so a row that no longer applies
    // fails the test. As listed returns the first match, a row hidden behind an earlier one counts
    // as unmet.
    for (std::size_t i = 0; i < std::size(differences); ++i)
        EXPECT_TRUE(used[i]) << "no line shows the difference: " << differences[i].reason;
    for (std::size_t i = 0; i < std::size(refusals); ++i)
        EXPECT_TRUE(used_refusals[i]) << "no line shows the refusal: " << refusals[i].reason;
}

}  // namespace
}  // namespace asmcore
