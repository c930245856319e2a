// Every instruction group of the machine against a second 68000 core: the
// same cases run once under qemu-m68k (-cpu m68000) and one step each on our
// machine; registers, SR, the PC after the step (of an exception: the PC it
// saved) and the case's data bytes must agree. Operands are pseudo-random with a
// fixed seed, mixed with edge values. It runs once per processor mode: under the
// system's rules the deliberate differences from the 68000 are left out; a
// hardware-exact machine has none, and only the reference core's own faults stay.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/step.h"
#include "tests/machine_qemu/qemu_reference.h"
#include "tests/support/case_names.h"

namespace machine::qemu {
namespace {

constexpr std::uint8_t flag_x = 0x10, flag_n = 0x08, flag_z = 0x04, flag_v = 0x02, flag_c = 0x01;

// Flags the 68000 leaves undefined, masked out of the comparison:
//
//   instructions      undefined     why
//   ABCD SBCD NBCD    N V           the manual gives no rule for them
//   CHK (no trap)     N Z V C       N is defined only when the trap is taken
//   DIVU DIVS         N Z           on overflow only (the operands stay, the flags do not mean anything)
//
// Decimal operands are made of digits 0-9 only: the manual gives no result for
// digits above 9, and there the two cores do differ (ABCD 49 + BF + X: qemu
// 49, our machine AF; SBCD 44 - FF - X: qemu C = 0, our machine C = 1).
constexpr std::uint8_t bcd_flags = flag_x | flag_z | flag_c;
constexpr std::uint8_t chk_flags = flag_x;
constexpr std::uint8_t divide_overflow_flags = flag_x | flag_v | flag_c;

// The registers of a case: A0 and A1 point into the case's data, A2 is a small
// even index, A6 a frame pointer into the data, A7 the stack in the data.
constexpr std::uint32_t a0_offset = 64, a1_offset = 80, a6_offset = 48, a7_offset = 104;

// Effective-address forms used by the cases.
enum class ea : std::uint8_t { dn, an, ind, post, pre, d16, d8, absl, imm, absw, pcd16, pcd8, post7, pre7, d8d, pcself };

constexpr const char* ea_name[] = {"Dn", "An", "(A0)", "(A0)+", "-(A0)", "d16(A1)", "d8(A0,A2)", "abs.L", "#imm",
                                   "abs.W", "d16(PC)", "d8(PC,A2)", "(A7)+", "-(A7)", "d8(A0,Dn)", "d16(PC) in itself"};

// (A7)+ and -(A7) step by 2 for a byte, to keep the stack even. A d16(PC)
// source reads the instruction's own words (the only code our machine has).
const std::vector<ea> data_sources = {ea::dn,   ea::ind, ea::post,  ea::pre,  ea::d16,   ea::d8,
                                      ea::d8d,  ea::absl, ea::imm,  ea::post7, ea::pre7, ea::pcself};
const std::vector<ea> alterable_memory = {ea::ind, ea::post, ea::pre, ea::d16, ea::d8, ea::d8d, ea::absl, ea::post7, ea::pre7};
const std::vector<ea> data_alterable = {ea::dn,  ea::ind,  ea::post,  ea::pre, ea::d16,
                                        ea::d8,  ea::d8d,  ea::absl,  ea::post7, ea::pre7};
const std::vector<ea> control = {ea::ind, ea::d16, ea::d8, ea::d8d, ea::absl, ea::absw, ea::pcd16, ea::pcd8};

constexpr unsigned size_bytes[] = {1, 2, 4};
constexpr const char* size_suffix[] = {".B", ".W", ".L"};

constexpr std::uint32_t edge_values[] = {0,          1,          0x7F,       0x80,       0xFF,
                                         0x7FFF,     0x8000,     0xFFFF,     0x10000,    0xFFFF8000,
                                         0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFF80, 0x00FF00FF};

// Cases where the two cores are known to differ: what, which cases, the flags
// left out of the comparison (none: the whole case is left out), and why. The
// first row that applies counts. A row of the system's rules is a deliberate
// difference of this machine's default mode: a hardware-exact machine does as the
// 68000 does there, so the row does not apply to it.
enum class fault_of : std::uint8_t { system_rules, reference_core };

struct known_difference {
    const char* what;
    bool (*applies)(const reference_case& c);
    std::uint8_t flags_left_out;
    fault_of cause;
    const char* reason;
};

constexpr known_difference known_differences[] = {
    {"ADDX SUBX ABCD SBCD -(Ay),-(Ax) and CMPM (Ay)+,(Ax)+ with Ax = Ay",
     [](const reference_case& c) {
         const std::uint16_t word = c.words[0];
         const bool memory_pair = (word & 0xA138) == 0x8108 || (word & 0xF138) == 0xB108;
         return memory_pair && (word & 0xC0) != 0xC0 && (word >> 9 & 7) == (word & 7);
     },
     0, fault_of::system_rules,
     "our machine takes the destination operand first and the 68000 the source, so one register for both "
     "swaps the two addresses; this machine keeps its order"},
    {"MOVEM registers to -(An) with An in the list",
     [](const reference_case& c) {  // the mask runs from bit 15 = D0 to bit 0 = A7
         return (c.words[0] & 0xFFB8) == 0x48A0 && (c.words[1] >> (7 - (c.words[0] & 7)) & 1) != 0;
     },
     0, fault_of::system_rules,
     "the machine stores An as the pre-decrement left it (An - size), as a 68020 does; the 68000 stores the value "
     "An had before the instruction"},
    {"ASL ASR LSL LSR on a memory word whose effective-address bit 3 differs from bit 9",
     [](const reference_case& c) {
         const std::uint16_t word = c.words[0];
         return (word & 0xFCC0) == 0xE0C0 && (word >> 3 & 1) != (word >> 9 & 1);
     },
     0, fault_of::reference_core, "qemu takes arithmetic or logical from bit 3, a bit of the effective address, instead of bit 9"},
    {"ASL on a memory word: V", [](const reference_case& c) { return (c.words[0] & 0xFFC0) == 0xE1C0; }, flag_v, fault_of::reference_core,
     "qemu leaves V clear when the msb changes (9DEC shifted to 3BD8 gives V = 0)"},
    {"ILLEGAL and the A and F lines",
     [](const reference_case& c) { return c.words[0] == 0x4AFC || c.words[0] >> 12 == 0xA || c.words[0] >> 12 == 0xF; }, 0,
     fault_of::system_rules,
     "the machine saves the address after the operation word, the 68000 the address of the instruction; only a "
     "refused privileged instruction is put back on itself"},
    {"TAS (A7)+", [](const reference_case& c) { return c.words[0] == 0x4ADF; }, 0,
     fault_of::reference_core, "qemu steps A7 by 1; a byte through A7 steps it by 2, as every other byte instruction does in both cores"},
    {"UNLK A7", [](const reference_case& c) { return c.words[0] == 0x4E5F; }, 0,
     fault_of::reference_core, "qemu leaves A7 + 4; the 68000 loads A7 with the long popped from the stack, as our machine does"},
    {"MOVE to SR in user mode",
     [](const reference_case& c) { return (c.words[0] & 0xFFC0) == 0x46C0; }, 0,
     fault_of::reference_core, "qemu-m68k stops on an internal error (insn_opsize) for -cpu m68000 instead of the privilege violation"},
    {"ANDI ORI EORI to SR in user mode",
     [](const reference_case& c) { return c.words[0] == 0x027C || c.words[0] == 0x007C || c.words[0] == 0x0A7C; }, 0,
     fault_of::reference_core, "qemu-m68k gives the privilege violation (vector 8) no signal and ends the whole program"},
};

const known_difference* known(const reference_case& c, processor_mode mode) {
    for (const known_difference& k : known_differences)
        if (k.applies(c) && (k.cause == fault_of::reference_core || mode == processor_mode::system_rules)) return &k;
    return nullptr;
}

// Builds the table of cases; add() leaves out (and counts) the known differences
// of the mode. The same seed gives both modes the same cases.
class case_builder {
public:
    explicit case_builder(processor_mode mode) : mode_(mode) {}

    std::vector<reference_case> cases;
    std::map<std::string, int> left_out;  // by known difference

    std::uint32_t random() { return rng_(); }
    std::uint32_t below(std::uint32_t n) { return rng_() % n; }
    // A value for a register: an edge value a third of the time.
    std::uint32_t value() { return below(3) == 0 ? edge_values[below(std::size(edge_values))] : random(); }
    // An even offset in [low, high].
    std::int32_t even(std::int32_t low, std::int32_t high) {
        return low + 2 * static_cast<std::int32_t>(below(static_cast<std::uint32_t>((high - low) / 2 + 1)));
    }
    std::uint32_t data_address() const { return case_data_address(cases.size()); }

    // A new case with fresh registers, CCR and data; the caller adds words.
    reference_case start(const std::string& name) {
        reference_case c;
        c.name = name;
        index_brief_.reset();
        for (int k = 0; k < 8; ++k) c.regs[static_cast<std::size_t>(k)] = value();
        const std::uint32_t base = data_address();
        c.regs[8] = base + a0_offset;
        c.regs[9] = base + a1_offset;
        c.regs[10] = static_cast<std::uint32_t>(even(-16, 16));
        for (std::size_t k = 11; k < 14; ++k) c.regs[k] = value();
        c.regs[14] = base + a6_offset;
        c.regs[15] = base + a7_offset;
        c.ccr = static_cast<std::uint8_t>(below(32));
        const unsigned fill = below(4);
        for (std::uint8_t& b : c.data)
            b = fill == 0 ? static_cast<std::uint8_t>(edge_values[below(5)]) : static_cast<std::uint8_t>(random());
        return c;
    }

    // The 6-bit field of an effective address, its extension words appended to
    // words; a data register is chosen at random, an address register among A3-A5.
    std::uint16_t operand(ea form, unsigned size, reference_case& c) {
        std::vector<std::uint16_t>& words = c.words;
        c.name += ea_name[static_cast<int>(form)];
        switch (form) {
        case ea::dn: return static_cast<std::uint16_t>(below(8));
        case ea::an: return static_cast<std::uint16_t>(8 + 3 + below(3));
        case ea::ind: return 0x10;
        case ea::post: return 0x18;
        case ea::pre: return 0x20;
        case ea::d8d: {  // d8(A0,Dn.W) or d8(A0,Dn.L): a small index, and a .W index with any upper word
            if (!index_brief_) {  // a second such operand of the case takes the same index
                const unsigned dn = below(8);
                const bool whole = below(2) != 0;
                const auto index = static_cast<std::uint32_t>(even(-16, 16));
                c.regs[dn] = whole ? index : (random() & 0xFFFF0000) | (index & 0xFFFF);
                index_brief_ = static_cast<std::uint16_t>(dn << 12 | (whole ? 0x0800u : 0u));
            }
            words.push_back(static_cast<std::uint16_t>(*index_brief_ | (even(-16, 16) & 0xFF)));
            return 0x30;
        }
        case ea::pcself: {  // 0 reads the extension word itself, -2 the operation word
            const std::uint32_t d = size == 1 ? below(4) - 2 : size == 2 && below(2) != 0 ? 0 : 0xFFFFFFFE;
            words.push_back(static_cast<std::uint16_t>(d));
            return 0x3A;
        }
        case ea::post7: return 0x1F;
        case ea::pre7: return 0x27;
        case ea::d16: words.push_back(static_cast<std::uint16_t>(even(-64, 30))); return 0x29;
        case ea::d8:
            words.push_back(static_cast<std::uint16_t>((below(2) ? 0xA800 : 0xA000) | (even(-16, 16) & 0xFF)));
            return 0x30;
        case ea::absl: {
            const std::uint32_t a = data_address() + static_cast<std::uint32_t>(even(0, 120));
            words.push_back(static_cast<std::uint16_t>(a >> 16));
            words.push_back(static_cast<std::uint16_t>(a));
            return 0x39;
        }
        case ea::imm: {
            const std::uint32_t v = value();
            if (size == 4) words.push_back(static_cast<std::uint16_t>(v >> 16));
            words.push_back(static_cast<std::uint16_t>(v));
            return 0x3C;
        }
        case ea::absw: words.push_back(static_cast<std::uint16_t>(random())); return 0x38;
        case ea::pcd16: words.push_back(static_cast<std::uint16_t>(random())); return 0x3A;
        case ea::pcd8: words.push_back(static_cast<std::uint16_t>(0xA000 | (random() & 0xFF))); return 0x3B;
        }
        return 0;
    }

    void add(reference_case c) {
        const known_difference* k = known(c, mode_);
        if (k != nullptr) ++left_out[k->what];
        if (k != nullptr && k->flags_left_out == 0) return;
        if (k != nullptr) c.flags_compared &= static_cast<std::uint8_t>(~k->flags_left_out);
        cases.push_back(std::move(c));
    }

private:
    processor_mode mode_;
    std::mt19937 rng_{68000};
    std::optional<std::uint16_t> index_brief_;  // the index part of the case's d8(A0,Dn) operand
};

std::uint16_t w(unsigned v) { return static_cast<std::uint16_t>(v); }

// A mnemonic and the bits that make its operation word.
struct named_bits {
    const char* name;
    unsigned bits;
};

// <ea>,Dn and Dn,<ea> forms of ADD, SUB, CMP, AND, OR, EOR; ADDA, SUBA, CMPA.
void dyadic(case_builder& b, int rounds) {
    struct op {
        const char* name;
        unsigned family;
        bool to_register, to_memory, address_source;
    };
    constexpr op ops[] = {{"ADD", 0xD, true, true, true},  {"SUB", 0x9, true, true, true},
                          {"CMP", 0xB, true, false, true}, {"AND", 0xC, true, true, false},
                          {"OR", 0x8, true, true, false},  {"EOR", 0xB, false, true, false}};
    for (int round = 0; round < rounds; ++round)
        for (const op& o : ops)
            for (unsigned size = 0; size < 3; ++size) {
                std::vector<ea> sources = data_sources;
                if (o.address_source && size > 0) sources.push_back(ea::an);
                if (o.to_register)
                    for (ea form : sources) {
                        reference_case c = b.start(std::string(o.name) + size_suffix[size] + " ");
                        c.words.push_back(0);
                        const std::uint16_t field = b.operand(form, size_bytes[size], c);
                        const unsigned dn = b.below(8);
                        c.words[0] = w(o.family << 12 | dn << 9 | size << 6 | field);
                        c.name += ",D" + std::to_string(dn);
                        b.add(c);
                    }
                if (o.to_memory)
                    for (ea form : o.family == 0xB ? data_alterable : alterable_memory) {
                        const unsigned dn = b.below(8);
                        reference_case c = b.start(std::string(o.name) + size_suffix[size] + " D" + std::to_string(dn) + ",");
                        c.words.push_back(0);
                        const std::uint16_t field = b.operand(form, size_bytes[size], c);
                        c.words[0] = w(o.family << 12 | dn << 9 | (4 + size) << 6 | field);
                        b.add(c);
                    }
            }
    constexpr named_bits address_ops[] = {{"ADDA", 0xD}, {"SUBA", 0x9}, {"CMPA", 0xB}};
    for (int round = 0; round < rounds; ++round)
        for (const auto& o : address_ops)
            for (unsigned size = 1; size < 3; ++size) {
                std::vector<ea> sources = data_sources;
                sources.push_back(ea::an);
                for (ea form : sources) {
                    reference_case c = b.start(std::string(o.name) + size_suffix[size] + " ");
                    c.words.push_back(0);
                    const std::uint16_t field = b.operand(form, size_bytes[size], c);
                    const unsigned an = 3 + b.below(3);
                    c.words[0] = w(o.bits << 12 | an << 9 | (size == 1 ? 3u : 7u) << 6 | field);
                    b.add(c);
                }
            }
}

// ADDI, SUBI, CMPI, ANDI, ORI, EORI; ADDQ, SUBQ; MOVEQ; the CCR immediates.
void immediates(case_builder& b, int rounds) {
    constexpr named_bits ops[] = {{"ORI", 0x0}, {"ANDI", 0x2}, {"SUBI", 0x4}, {"ADDI", 0x6}, {"EORI", 0xA}, {"CMPI", 0xC}};
    for (int round = 0; round < rounds; ++round) {
        for (const auto& o : ops)
            for (unsigned size = 0; size < 3; ++size)
                for (ea form : data_alterable) {
                    reference_case c = b.start(std::string(o.name) + size_suffix[size] + " #,");
                    c.words.push_back(0);
                    b.operand(ea::imm, size_bytes[size], c);
                    const std::uint16_t field = b.operand(form, size_bytes[size], c);
                    c.words[0] = w(o.bits << 8 | size << 6 | field);
                    b.add(c);
                }
        for (unsigned sub = 0; sub < 2; ++sub)
            for (unsigned size = 0; size < 3; ++size) {
                std::vector<ea> forms = data_alterable;
                if (size > 0) forms.push_back(ea::an);
                for (ea form : forms) {
                    const unsigned data = b.below(8);
                    reference_case c = b.start(std::string(sub ? "SUBQ" : "ADDQ") + size_suffix[size] + " #" +
                                               std::to_string(data == 0 ? 8 : data) + ",");
                    c.words.push_back(0);
                    const std::uint16_t field = b.operand(form, size_bytes[size], c);
                    c.words[0] = w(0x5000 | data << 9 | sub << 8 | size << 6 | field);
                    b.add(c);
                }
            }
        reference_case c = b.start("MOVEQ");
        c.words.push_back(w(0x7000 | b.below(8) << 9 | (b.random() & 0xFF)));
        b.add(c);
        for (unsigned bits : {0x0u, 0x2u, 0xAu}) {
            reference_case t = b.start(bits == 0 ? "ORI to CCR" : bits == 2 ? "ANDI to CCR" : "EORI to CCR");
            t.words = {w(bits << 8 | 0x3C), w(b.random())};
            b.add(t);
        }
        reference_case to_ccr = b.start("MOVE to CCR ");
        to_ccr.words.push_back(0);
        to_ccr.words[0] = w(0x44C0 | b.operand(data_sources[b.below(static_cast<std::uint32_t>(data_sources.size()))], 2, to_ccr));
        b.add(to_ccr);
        reference_case from_sr = b.start("MOVE from SR ");
        from_sr.words.push_back(0);
        from_sr.words[0] = w(0x40C0 | b.operand(data_alterable[b.below(static_cast<std::uint32_t>(data_alterable.size()))], 2, from_sr));
        b.add(from_sr);
    }
}

// MOVE and MOVEA, every source with every data-alterable destination.
void moves(case_builder& b, int rounds) {
    constexpr unsigned move_size[] = {1, 3, 2};  // bits 13-12
    for (int round = 0; round < rounds; ++round)
        for (unsigned size = 0; size < 3; ++size) {
            std::vector<ea> sources = data_sources;
            if (size > 0) sources.push_back(ea::an);
            for (ea from : sources) {
                for (ea to : data_alterable) {
                    reference_case c = b.start(std::string("MOVE") + size_suffix[size] + " ");
                    c.words.push_back(0);
                    const std::uint16_t source = b.operand(from, size_bytes[size], c);
                    c.name += ",";
                    const std::uint16_t dest = b.operand(to, size_bytes[size], c);
                    const unsigned moved = (dest & 7u) << 3 | dest >> 3;  // register, then mode
                    c.words[0] = w(move_size[size] << 12 | moved << 6 | source);
                    b.add(c);
                }
                if (size == 0) continue;
                reference_case c = b.start(std::string("MOVEA") + size_suffix[size] + " ");
                c.words.push_back(0);
                const std::uint16_t source = b.operand(from, size_bytes[size], c);
                c.words[0] = w(move_size[size] << 12 | (3 + b.below(3)) << 9 | 1u << 6 | source);
                b.add(c);
            }
        }
}

// MOVE An,-(An) and MOVE An,(An)+: the source is An as it was before the
// destination moved it (MOVE.L A7,-(A7) pushes the old A7).
void same_register_moves(case_builder& b, int rounds) {
    constexpr unsigned move_size[] = {0, 3, 2};  // bits 13-12 of a word and a long
    for (int round = 0; round < rounds; ++round)
        for (unsigned size = 1; size < 3; ++size)
            for (unsigned an : {0u, 7u})
                for (unsigned mode : {3u, 4u}) {
                    const std::string a = "A" + std::to_string(an);
                    reference_case c = b.start(std::string("MOVE") + size_suffix[size] + " " + a + "," +
                                               (mode == 4 ? "-(" + a + ")" : "(" + a + ")+"));
                    c.words = {w(move_size[size] << 12 | (an << 3 | mode) << 6 | (8 + an))};
                    b.add(c);
                }
}

// ADDX, SUBX, CMPM, ABCD, SBCD with both register and memory forms.
void extended(case_builder& b, int rounds) {
    constexpr struct {
        const char* name;
        unsigned base;
        bool bcd;
    } ops[] = {{"ADDX", 0xD100, false}, {"SUBX", 0x9100, false}, {"ABCD", 0xC100, true}, {"SBCD", 0x8100, true}};
    // A packed decimal byte (two digits 0-9).
    auto decimal = [&b] { return b.below(10) << 4 | b.below(10); };
    for (int round = 0; round < rounds; ++round) {
        for (const auto& o : ops)
            for (unsigned size = 0; size < (o.bcd ? 1u : 3u); ++size)
                for (unsigned memory = 0; memory < 2; ++memory) {
                    const unsigned x = memory ? 1 : b.below(8), y = memory ? b.below(2) : b.below(8);
                    reference_case c = b.start(std::string(o.name) + size_suffix[size] + (memory ? " -(Ay),-(Ax)" : " Dy,Dx"));
                    c.words.push_back(w(o.base | x << 9 | size << 6 | memory << 3 | y));
                    if (o.bcd) {
                        c.flags_compared = bcd_flags;
                        for (std::uint32_t& r : std::span(c.regs).first(8)) r = (r & ~0xFFu) | decimal();
                        for (std::uint8_t& d : c.data) d = static_cast<std::uint8_t>(decimal());
                    }
                    b.add(c);
                }
        for (unsigned size = 0; size < 3; ++size) {
            reference_case c = b.start(std::string("CMPM") + size_suffix[size]);
            c.words.push_back(w(0xB108 | b.below(2) << 9 | size << 6 | b.below(2)));
            b.add(c);
        }
        for (ea form : data_alterable) {
            reference_case c = b.start("NBCD ");
            c.flags_compared = bcd_flags;
            for (std::uint32_t& r : std::span(c.regs).first(8)) r = (r & ~0xFFu) | decimal();
            for (std::uint8_t& d : c.data) d = static_cast<std::uint8_t>(decimal());
            c.words.push_back(0);
            c.words[0] = w(0x4800 | b.operand(form, 1, c));  // after the digits: a d8(A0,Dn) index stays small
            b.add(c);
        }
    }
}

// NEGX, CLR, NEG, NOT, TST, TAS, EXT, SWAP.
void single_operand(case_builder& b, int rounds) {
    constexpr named_bits ops[] = {{"NEGX", 0x4000}, {"CLR", 0x4200}, {"NEG", 0x4400}, {"NOT", 0x4600}, {"TST", 0x4A00}};
    for (int round = 0; round < rounds; ++round) {
        for (const auto& o : ops)
            for (unsigned size = 0; size < 3; ++size)
                for (ea form : data_alterable) {
                    reference_case c = b.start(std::string(o.name) + size_suffix[size] + " ");
                    c.words.push_back(0);
                    c.words[0] = w(o.bits | size << 6 | b.operand(form, size_bytes[size], c));
                    b.add(c);
                }
        for (ea form : data_alterable) {
            reference_case c = b.start("TAS ");
            c.words.push_back(0);
            c.words[0] = w(0x4AC0 | b.operand(form, 1, c));
            b.add(c);
        }
        for (unsigned base : {0x4880u, 0x48C0u, 0x4840u}) {
            reference_case c = b.start(base == 0x4880 ? "EXT.W" : base == 0x48C0 ? "EXT.L" : "SWAP");
            c.words.push_back(w(base | b.below(8)));
            b.add(c);
        }
    }
}

// The eight shifts and rotates: register counts (with high bits set now and
// then, to show the count is taken modulo 64), immediate counts, every size,
// and the memory forms.
void shifts(case_builder& b, int rounds) {
    constexpr const char* names[] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};
    constexpr std::uint32_t counts[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 0xFFFFFF41};
    for (int round = 0; round < rounds; ++round)
        for (unsigned type = 0; type < 4; ++type)
            for (unsigned left = 0; left < 2; ++left) {
                const std::string name = names[type * 2 + left];
                for (unsigned size = 0; size < 3; ++size) {
                    for (std::uint32_t count : counts) {
                        const unsigned dn = b.below(8), dc = count == 33 ? dn : (dn + 1 + b.below(7)) % 8;
                        reference_case c = b.start(name + size_suffix[size] + " D" + std::to_string(dc) + "=" +
                                                   std::to_string(count) + ",D" + std::to_string(dn));
                        c.regs[dc] = count;
                        c.words.push_back(w(0xE020 | dc << 9 | left << 8 | size << 6 | type << 3 | dn));
                        b.add(c);
                    }
                    const unsigned count = b.below(8), dn = b.below(8);
                    reference_case c = b.start(name + size_suffix[size] + " #" + std::to_string(count == 0 ? 8 : count));
                    c.words.push_back(w(0xE000 | count << 9 | left << 8 | size << 6 | type << 3 | dn));
                    b.add(c);
                }
                for (ea form : alterable_memory) {
                    reference_case c = b.start(name + " ");
                    c.words.push_back(0);
                    c.words[0] = w(0xE0C0 | type << 9 | left << 8 | b.operand(form, 2, c));
                    b.add(c);
                }
            }
}

// MULU, MULS, DIVU, DIVS (no zero divisor: that traps, which a Linux process
// sees as a signal); CHK without the trap.
void multiply_divide(case_builder& b, int rounds) {
    const std::vector<ea> sources = {ea::dn, ea::imm, ea::ind, ea::d16};
    for (int round = 0; round < rounds; ++round)
        for (unsigned op = 0; op < 4; ++op)
            for (ea form : sources) {
                const bool divide = op >= 2, is_signed = op % 2 == 1;
                reference_case c = b.start(std::string(divide ? (is_signed ? "DIVS " : "DIVU ") : (is_signed ? "MULS " : "MULU ")));
                c.words.push_back(0);
                const std::uint16_t field = b.operand(form, 2, c);
                const unsigned dn = b.below(8);
                c.words[0] = w((divide ? 0x80C0 : 0xC0C0) | dn << 9 | (is_signed ? 0x100u : 0u) | field);
                if (divide) {
                    // The divisor word, made non-zero wherever it lives.
                    std::uint16_t divisor = 0;
                    if (form == ea::dn) {
                        if ((c.regs[field] & 0xFFFF) == 0) c.regs[field] |= 1 + b.below(0xFFFF);
                        divisor = static_cast<std::uint16_t>(c.regs[field]);
                    } else if (form == ea::imm) {
                        if (c.words[1] == 0) c.words[1] = 7;
                        divisor = c.words[1];
                    } else {
                        const std::uint32_t at = (form == ea::ind ? a0_offset : a1_offset + static_cast<std::int16_t>(c.words[1]));
                        if (c.data[at] == 0 && c.data[at + 1] == 0) c.data[at + 1] = 3;
                        divisor = static_cast<std::uint16_t>(c.data[at] << 8 | c.data[at + 1]);
                    }
                    const std::uint32_t dividend = c.regs[dn];
                    const bool overflow =
                        is_signed ? [&] {
                            const std::int64_t q = std::int64_t{static_cast<std::int32_t>(dividend)} / static_cast<std::int16_t>(divisor);
                            return q < -32768 || q > 32767;
                        }()
                                  : dividend / divisor > 0xFFFF;
                    if (overflow) c.flags_compared = divide_overflow_flags;
                }
                b.add(c);
            }
    for (int round = 0; round < 4 * rounds; ++round) {
        const unsigned dn = b.below(8);
        reference_case c = b.start("CHK #,D" + std::to_string(dn));
        const std::uint16_t bound = static_cast<std::uint16_t>(b.below(0x8000));
        c.regs[dn] = (c.regs[dn] & 0xFFFF0000) | (bound == 0 ? 0 : b.below(bound + 1u));
        c.words = {w(0x41BC | dn << 9), bound};
        c.flags_compared = chk_flags;
        b.add(c);
    }
}

// BTST, BCHG, BCLR, BSET, static and dynamic, on registers and memory bytes.
void bit_operations(case_builder& b, int rounds) {
    constexpr const char* names[] = {"BTST", "BCHG", "BCLR", "BSET"};
    for (int round = 0; round < rounds; ++round)
        for (unsigned type = 0; type < 4; ++type)
            for (ea form : data_alterable) {
                const unsigned dn = b.below(8);
                reference_case dynamic = b.start(std::string(names[type]) + " D" + std::to_string(dn) + ",");
                dynamic.words.push_back(0);
                const std::uint16_t field = b.operand(form, 1, dynamic);
                if (form == ea::dn && field == dn) dynamic.regs[dn] = b.random();
                dynamic.words[0] = w(0x0100 | dn << 9 | type << 6 | field);
                b.add(dynamic);
                reference_case fixed = b.start(std::string(names[type]) + " #,");
                fixed.words = {0, w(b.below(256))};
                fixed.words[0] = w(0x0800 | type << 6 | b.operand(form, 1, fixed));
                b.add(fixed);
            }
}

// Scc, DBcc and Bcc for every condition over all 32 CCR values; BSR, JMP, JSR.
void conditions(case_builder& b) {
    for (unsigned cc = 0; cc < 16; ++cc)
        for (unsigned ccr = 0; ccr < 32; ++ccr) {
            const std::string suffix = " cc=" + std::to_string(cc) + " ccr=" + std::to_string(ccr);
            reference_case s = b.start("Scc" + suffix + " ");
            s.words.push_back(0);
            s.words[0] = w(0x50C0 | cc << 8 | b.operand(data_alterable[ccr % data_alterable.size()], 1, s));
            s.ccr = static_cast<std::uint8_t>(ccr);
            b.add(s);
            const unsigned dn = b.below(8);
            reference_case d = b.start("DBcc" + suffix);
            d.words = {w(0x50C8 | cc << 8 | dn)};
            d.target = target_form::disp16;
            d.ccr = static_cast<std::uint8_t>(ccr);
            if (ccr % 4 == 0) d.regs[dn] &= 0xFFFF0000;  // the count runs out
            if (ccr % 4 == 1) d.regs[dn] = (d.regs[dn] & 0xFFFF0000) | 1;
            b.add(d);
            if (cc == 1) continue;  // that row is BSR
            reference_case bcc = b.start("Bcc" + suffix);
            bcc.words = {w(0x6000 | cc << 8)};
            bcc.target = ccr % 2 ? target_form::disp8 : target_form::disp16;
            bcc.ccr = static_cast<std::uint8_t>(ccr);
            b.add(bcc);
        }
    for (auto [name, word, form] : {std::tuple{"BSR.S", 0x6100u, target_form::disp8}, std::tuple{"BSR.W", 0x6100u, target_form::disp16},
                                    std::tuple{"JSR abs.L", 0x4EB9u, target_form::abs32}, std::tuple{"JMP abs.L", 0x4EF9u, target_form::abs32},
                                    std::tuple{"JSR d16(PC)", 0x4EBAu, target_form::disp16}, std::tuple{"JMP d16(PC)", 0x4EFAu, target_form::disp16}}) {
        reference_case c = b.start(name);
        c.words = {w(word)};
        c.target = form;
        b.add(c);
    }
    // RTS and RTR return to the target address placed on the stack; TRAPV
    // without V goes on.
    for (unsigned ccr = 0; ccr < 32; ++ccr) {
        reference_case rts = b.start("RTS");
        rts.words = {0x4E75};
        rts.target = target_form::on_stack;
        rts.return_address_at = static_cast<int>(a7_offset);
        b.add(rts);
        reference_case rtr = b.start("RTR");
        rtr.words = {0x4E77};
        rtr.target = target_form::on_stack;
        rtr.return_address_at = static_cast<int>(a7_offset) + 2;
        rtr.data[a7_offset] = static_cast<std::uint8_t>(b.random());
        rtr.data[a7_offset + 1] = static_cast<std::uint8_t>(b.random());
        b.add(rtr);
        reference_case trapv = b.start("TRAPV");
        trapv.words = {0x4E76};
        trapv.ccr = static_cast<std::uint8_t>(ccr & ~flag_v);
        b.add(trapv);
    }
}

// Moves MOVEM's address so that sixteen longs fit in the case's data: at
// most 64 bytes from its start (A0 and -(A0) start there already).
void keep_movem_in_data(case_builder& b, ea form, std::vector<std::uint16_t>& words) {
    if (form == ea::d16) words[2] = w(static_cast<std::uint32_t>(b.even(-80, -16)));
    if (form == ea::absl) {
        const std::uint32_t a = b.data_address() + static_cast<std::uint32_t>(b.even(0, 64));
        words[2] = w(a >> 16);
        words[3] = w(a);
    }
}

// MOVEM both ways in every mode, MOVEP, LEA, PEA, LINK, UNLK, EXG.
void data_movement(case_builder& b, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (unsigned size = 0; size < 2; ++size) {
            for (ea form : {ea::ind, ea::pre, ea::d16, ea::absl}) {
                reference_case c = b.start(std::string("MOVEM") + (size ? ".L" : ".W") + " regs,");
                c.words = {0, w(b.random())};
                const std::uint16_t field = b.operand(form, 4, c);
                keep_movem_in_data(b, form, c.words);
                c.words[0] = w(0x4880 | size << 6 | field);
                b.add(c);
            }
            for (ea form : {ea::ind, ea::post, ea::d16, ea::absl}) {
                reference_case c = b.start(std::string("MOVEM") + (size ? ".L " : ".W "));
                c.words = {0, w(b.random())};
                const std::uint16_t field = b.operand(form, 4, c);
                keep_movem_in_data(b, form, c.words);
                c.words[0] = w(0x4C80 | size << 6 | field);
                c.name += ",regs";
                b.add(c);
            }
        }
        for (unsigned opmode = 4; opmode < 8; ++opmode) {
            reference_case c = b.start("MOVEP opmode " + std::to_string(opmode));
            c.words = {w(0x0108 | b.below(8) << 9 | opmode << 6 | b.below(2)), w(b.below(41) - 20)};
            b.add(c);
        }
        for (ea form : control) {
            reference_case lea = b.start("LEA ");
            lea.words.push_back(0);
            lea.words[0] = w(0x41C0 | (3 + b.below(3)) << 9 | b.operand(form, 4, lea));
            b.add(lea);
            reference_case pea = b.start("PEA ");
            pea.words.push_back(0);
            pea.words[0] = w(0x4840 | b.operand(form, 4, pea));
            b.add(pea);
        }
        reference_case link = b.start("LINK");
        link.words = {w(0x4E50 | (3 + b.below(5))), w(b.even(-40, 40))};
        b.add(link);
        reference_case unlk = b.start("UNLK A6");
        unlk.words = {0x4E5E};
        b.add(unlk);
        reference_case unlk7 = b.start("UNLK A7");
        unlk7.words = {0x4E5F};
        b.add(unlk7);
        for (unsigned mode : {0x08u, 0x09u, 0x11u}) {
            reference_case c = b.start("EXG");
            c.words = {w(0xC100 | b.below(8) << 9 | mode << 3 | b.below(8))};
            b.add(c);
        }
    }
}

// Instructions that take an exception: CHK out of bounds, a zero divisor,
// TRAPV with V set, the privileged instructions in user mode, ILLEGAL and the
// A and F lines. The registers and flags as the exception found them, and the
// PC it saved, must agree.
void exceptions(case_builder& b, int rounds) {
    constexpr struct {
        const char* name;
        std::uint16_t words[2];
        unsigned count;
        common::status_code outcome;
    } fixed[] = {
        {"MOVE to SR", {0x46FC, 0x2700}, 2, common::status::privilege_violation},
        {"ANDI to SR", {0x027C, 0x2700}, 2, common::status::privilege_violation},
        {"ORI to SR", {0x007C, 0x2700}, 2, common::status::privilege_violation},
        {"EORI to SR", {0x0A7C, 0x2700}, 2, common::status::privilege_violation},
        {"MOVE A3,USP", {0x4E63, 0}, 1, common::status::privilege_violation},
        {"MOVE USP,A3", {0x4E6B, 0}, 1, common::status::privilege_violation},
        {"RTE", {0x4E73, 0}, 1, common::status::privilege_violation},
        {"STOP", {0x4E72, 0x2000}, 2, common::status::privilege_violation},
        {"RESET", {0x4E70, 0}, 1, common::status::privilege_violation},
        {"ILLEGAL", {0x4AFC, 0}, 1, common::status::illegal_instruction},
        {"line A", {0xA123, 0}, 1, common::status::line_1010},
        {"line F", {0xF123, 0}, 1, common::status::line_1111},
    };
    for (const auto& f : fixed) {
        reference_case c = b.start(f.name);
        c.words.assign(f.words, f.words + f.count);
        c.traps = true;
        c.outcome = f.outcome;
        b.add(c);
    }
    for (int round = 0; round < rounds; ++round) {
        const unsigned dn = b.below(8), dy = (dn + 1 + b.below(7)) % 8;
        reference_case chk = b.start("CHK D" + std::to_string(dy) + ",D" + std::to_string(dn) + " out of bounds");
        const std::uint16_t bound = static_cast<std::uint16_t>(b.below(0x8000));
        chk.regs[dy] = (chk.regs[dy] & 0xFFFF0000) | bound;
        const std::uint32_t low = round % 2 ? 0x8000 + b.below(0x8000) : bound + 1 + b.below(0x7FFFu - bound + 1);
        chk.regs[dn] = (chk.regs[dn] & 0xFFFF0000) | (low & 0xFFFF);
        if ((low & 0xFFFF) <= bound) chk.regs[dn] |= 0x8000;  // bound 7FFF leaves only negative values
        chk.words = {w(0x4180 | dn << 9 | dy)};
        chk.traps = true;
        chk.outcome = common::status::chk_trap;
        chk.flags_compared = flag_x | flag_n;
        b.add(chk);
        reference_case divide = b.start(std::string(round % 2 ? "DIVS" : "DIVU") + " by zero");
        divide.regs[dy] &= 0xFFFF0000;
        divide.words = {w((round % 2 ? 0x81C0 : 0x80C0) | dn << 9 | dy)};
        divide.traps = true;
        divide.outcome = common::status::zero_divide;
        divide.flags_compared = flag_x;
        b.add(divide);
        reference_case trapv = b.start("TRAPV with V");
        trapv.words = {0x4E76};
        trapv.ccr |= flag_v;
        trapv.traps = true;
        trapv.outcome = common::status::trapv_trap;
        b.add(trapv);
    }
}

void all_cases(case_builder& b) {
    dyadic(b, 9);
    immediates(b, 9);
    moves(b, 3);
    same_register_moves(b, 3);
    extended(b, 36);
    single_operand(b, 9);
    shifts(b, 6);
    multiply_divide(b, 36);
    bit_operations(b, 9);
    conditions(b);
    data_movement(b, 24);
    exceptions(b, 48);
}

std::string hex(std::uint32_t v) {
    std::ostringstream s;
    s << std::hex << std::uppercase << v;
    return s.str();
}

// The words as our machine sees them: the target words filled in from the
// addresses the reference program was linked at.
std::vector<std::uint16_t> machine_words(const reference_case& c, const reference_result& r) {
    std::vector<std::uint16_t> words = c.words;
    const std::uint32_t displacement = r.target - r.address - 2;
    switch (c.target) {
    case target_form::none:
    case target_form::on_stack: break;
    case target_form::disp8: words[0] = w(words[0] | (displacement & 0xFF)); break;
    case target_form::disp16: words.insert(words.begin() + 1, w(displacement)); break;
    case target_form::abs32: words.insert(words.begin() + 1, {w(r.target >> 16), w(r.target)}); break;
    }
    return words;
}

// Runs case i on a fresh machine in user mode, or in supervisor mode with
// SSP as A7 (the reference ran it in user mode: SR differs by S alone); the
// differences, or "". The stack pointer not in use must stay as it was.
std::string compare_case(const reference_case& c, const reference_result& r, std::size_t i, bool supervisor,
                         processor_mode mode) {
    machine_state m(machine_settings{.mode = mode});
    null_host host;
    const std::vector<std::uint16_t> words = machine_words(c, r);
    const std::uint32_t code_size = 2 * static_cast<std::uint32_t>(words.size());
    if (m.memory.create_block("CODE", r.address, code_size) != common::status::ok ||
        m.memory.create_block("DATA", case_data_address(i), data_size) != common::status::ok)
        return "no room for the case's blocks";
    m.memory.find_block(r.address)->type = block_ram;
    m.memory.find_block(case_data_address(i))->type = block_ram;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::uint32_t at = r.address + 2 * static_cast<std::uint32_t>(k);
        (void)m.memory.write_byte_direct(at, static_cast<std::uint8_t>(words[k] >> 8));
        (void)m.memory.write_byte_direct(at + 1, static_cast<std::uint8_t>(words[k]));
    }
    std::array<std::uint8_t, data_size> data = c.data;
    if (c.target == target_form::on_stack)
        for (int k = 0; k < 4; ++k)
            data[static_cast<std::size_t>(c.return_address_at + k)] = static_cast<std::uint8_t>(r.target >> (24 - 8 * k));
    for (std::uint32_t k = 0; k < data_size; ++k) (void)m.memory.write_byte_direct(case_data_address(i) + k, data[k]);
    m.flags.exception_processing = 1;  // a refused privileged instruction puts the PC back on itself
    for (int k = 0; k < 15; ++k) m.registers.slot[static_cast<std::size_t>(k)] = c.regs[static_cast<std::size_t>(k)];
    // The supervisor stack takes the frame of an exception, which holds the PC it saved.
    constexpr std::uint32_t other_stack = 0x7000;
    if (m.memory.create_block("FRAMES", other_stack - 0x100, 0x100) != common::status::ok)
        return "no room for the frame block";
    m.memory.find_block(other_stack - 0x100)->type = block_ram;
    const int stack = supervisor ? reg_ssp : reg_usp;
    m.registers.slot[reg_usp] = supervisor ? other_stack : c.regs[15];
    m.registers.slot[reg_ssp] = supervisor ? c.regs[15] : other_stack;
    m.registers.slot[reg_sr] = (supervisor ? sr_s : 0) | c.ccr;
    m.registers.slot[reg_pc] = r.address;
    m.registers.working_pc = r.address;

    std::ostringstream diff;
    const common::status_code outcome = step(m, host);
    if (outcome != c.outcome) diff << " outcome " << outcome << " want " << c.outcome;
    if (c.traps && r.signal != (c.outcome == common::status::zero_divide || c.outcome == common::status::chk_trap ||
                                        c.outcome == common::status::trapv_trap
                                    ? 8u
                                    : 4u))
        diff << " the reference took signal " << r.signal;
    for (int k = 0; k < 16; ++k) {
        const std::uint32_t got = m.registers.slot[static_cast<std::size_t>(k == 15 ? stack : k)];
        if (got != r.regs[static_cast<std::size_t>(k)])
            diff << " " << (k < 8 ? "D" : "A") << k % 8 << "=" << hex(got) << " want " << hex(r.regs[static_cast<std::size_t>(k)]);
    }
    if (m.registers.slot[supervisor ? reg_usp : reg_ssp] != other_stack) diff << " the other stack pointer moved";
    const std::uint32_t after_step_pc = m.registers.working_pc;
    const std::uint32_t sr_mask = 0xFFE0u | c.flags_compared;
    const std::uint32_t want_sr = r.sr | (supervisor ? sr_s : 0);
    if ((m.registers.slot[reg_sr] & sr_mask) != (want_sr & sr_mask))
        diff << " SR=" << hex(m.registers.slot[reg_sr]) << " want " << hex(want_sr) << " (compared " << hex(sr_mask) << ")";
    for (std::uint32_t k = 0; k < data_size; ++k) {
        std::uint8_t got = 0;
        std::uint16_t index = 0;
        (void)m.memory.read_byte_direct(case_data_address(i) + k, got, index);
        if (got != r.data[k]) diff << " data+" << k << "=" << hex(got) << " want " << hex(r.data[k]);
    }
    const std::uint32_t pc = c.traps ? r.trap_pc : r.taken ? r.target : r.address + code_size;
    std::uint32_t got_pc = after_step_pc;
    if (c.traps) {  // the exception's frame: SR at SSP, the saved PC above it
        (void)complete_step(m, host, outcome);
        got_pc = 0;
        for (std::uint32_t k = 0; k < 4; ++k) {
            std::uint8_t byte = 0;
            std::uint16_t index = 0;
            if (m.memory.read_byte_direct(other_stack - 4 + k, byte, index) != common::status::ok) diff << " no frame";
            got_pc = got_pc << 8 | byte;
        }
        if (m.registers.slot[reg_ssp] != other_stack - 6) diff << " SSP=" << hex(m.registers.slot[reg_ssp]) << " after the frame";
    }
    if (got_pc != pc) diff << " PC=" << hex(got_pc) << " want " << hex(pc);
    if (diff.str().empty()) return {};
    std::ostringstream text;
    text << c.name << " [";
    for (std::uint16_t word : words) text << " " << hex(word);
    text << " ] ccr=" << hex(c.ccr) << " regs";
    for (std::uint32_t v : c.regs) text << " " << hex(v);
    text << "\n   " << diff.str();
    return text.str();
}

class MachineAgainstQemu : public ::testing::TestWithParam<processor_mode> {};

TEST_P(MachineAgainstQemu, EveryGroupAgreesWithTheReferenceCore) {
    if (const std::string missing = reference_tools(); !missing.empty()) GTEST_SKIP() << missing;
    const processor_mode mode = GetParam();
    case_builder b(mode);
    all_cases(b);
    const std::vector<reference_case>& cases = b.cases;
    std::vector<reference_result> results;
    std::string error;
    ASSERT_TRUE(run_reference(cases, results, error)) << error;

    std::map<std::string, int> failures;  // by mnemonic and mode
    int shown = 0;
    for (const bool supervisor : {false, true})
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // In supervisor mode the exceptions are other ones and MOVE from SR stores S.
            if (supervisor && (cases[i].traps || (cases[i].words[0] & 0xFFC0) == 0x40C0)) continue;
            const std::string diff = compare_case(cases[i], results[i], i, supervisor, mode);
            if (diff.empty()) continue;
            ++failures[cases[i].name.substr(0, cases[i].name.find_first_of(" .")) + (supervisor ? " (supervisor)" : "")];
            if (++shown <= 60) ADD_FAILURE() << (supervisor ? "supervisor: " : "") << diff;
        }
    for (const auto& [mnemonic, count] : failures) ADD_FAILURE() << mnemonic << ": " << count << " cases differ";
    std::cout << cases.size() << " cases run on both cores\n";
    for (const auto& [what, count] : b.left_out) std::cout << count << " cases, known difference: " << what << "\n";
}

INSTANTIATE_TEST_SUITE_P(BothModes, MachineAgainstQemu,
                         ::testing::Values(processor_mode::system_rules, processor_mode::hardware_exact),
                         [](const ::testing::TestParamInfo<processor_mode>& mode_info) {
                             return test_support::case_name(mode_info.param == processor_mode::hardware_exact
                                                                ? "hardware exact"
                                                                : "system rules");
                         });

}  // namespace
}  // namespace machine::qemu
