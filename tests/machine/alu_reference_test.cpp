// Every byte operand of the arithmetic, decimal and shift instructions against
// a second formulation of their results and flags: signed and unsigned sums in
// wide integers, decimal numbers, and shifts written as whole-value operations.
#include <cstdint>
#include <string>

#include "simulator/machine/effective_address.h"
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// A byte result and the flags the reference gives; flags it leaves unchanged
// are not in `checked`.
struct expected_byte {
    std::uint32_t result;
    std::uint32_t flags;    // X N Z V C as in SR
    // A flag outside this set is not ignored: check() requires it to keep the value it had before
    // the step.
    std::uint32_t checked;  // the flags the instruction sets
};

constexpr std::uint32_t all_flags = sr_x | sr_n | sr_z | sr_v | sr_c;

// Runs one register-to-register instruction per call and compares it with a result from the
// reference functions below, which share no state with the machine.
class alu_test : public machine_test {
protected:
    // D0 = d, D1 = s, SR = 2700 | flags_before; one step of the word; D0 and SR after.
    // D0's bits above the size must stay as they were.
    void check(std::uint16_t word, std::uint32_t d, std::uint32_t s, std::uint32_t flags_before,
               const expected_byte& e, const std::string& what, unsigned size = 1) {
        const std::uint32_t mask = size_mask(size);
        // For a byte the filler is ABCDEF00, for a word ABCD0000, and for a long nothing is left
        // of it.
        const std::uint32_t upper = 0xABCDEF00 & ~mask;
        poke_words(code_address, {word});
        // The previous step moved the program counter on, so it is set back before each
        // instruction.
        m.registers.working_pc = code_address;
        reg(D0) = upper | (d & mask);
        reg(D1) = s;
        reg(SR) = 0x2700 | flags_before;
        // A failed ASSERT returns from check() alone; the loops of the calling test go on with
        // their next operands.
        ASSERT_EQ(step(m, host), st::ok) << what;
        // Checked flags come from the reference, the others from before. CMP.B of 0 and 1 with X
        // set beforehand gives 2700 + 10 + 09 = 2719: N and C are new, X is the old one.
        const std::uint32_t want_sr = 0x2700 | (flags_before & ~e.checked) | (e.flags & e.checked);
        ASSERT_EQ(reg(D0), upper | (e.result & mask)) << what << std::hex << " d=" << d << " s=" << s;
        ASSERT_EQ(reg(SR), want_sr) << what << std::hex << " d=" << d << " s=" << s << " before=" << flags_before;
    }
};

// Moves the operand's sign bit to bit 63 and shifts back arithmetically, which also drops bits
// above the size. Byte 80 is shifted by 56 both ways and becomes -128.
std::int64_t signed_value(std::uint32_t v, unsigned size) {
    const unsigned shift = 64 - 8 * size;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << shift) >> shift;
}
// N is the top bit of the given size and Z looks at the bits inside that size, so higher bits of r
// have no influence.
std::uint32_t nz(std::uint32_t r, unsigned size) {
    return ((r & msb(size)) != 0 ? sr_n : 0) | ((r & size_mask(size)) == 0 ? sr_z : 0);
}

// ADD, SUB, CMP, ADDX, SUBX: the carry from the unsigned sum in 64 bits, the
// overflow from the signed sum.
expected_byte add_reference(std::uint32_t d, std::uint32_t s, std::uint32_t x, bool extended, std::uint32_t z_before,
                            unsigned size = 1) {
    const std::uint64_t mask = size_mask(size);
    // 64 bits leave room for the carry even with longs. Bytes 80 + 80 give 100, more than the mask
    // FF, so C and X are set and the result is 0.
    const std::uint64_t wide = (d & mask) + (s & mask) + x;
    // The same operands read as signed: 7F + 1 is 128, which reaches the limit of 128 and sets V
    // although there is no carry. 80 + 80 is -256, below -128, and sets V as well.
    const std::int64_t sum = signed_value(d, size) + signed_value(s, size) + x;
    const std::int64_t limit = std::int64_t{1} << (8 * size - 1);
    const auto r = static_cast<std::uint32_t>(wide & mask);
    std::uint32_t f = ((r & msb(size)) != 0 ? sr_n : 0) | (sum < -limit || sum >= limit ? sr_v : 0) |
                      (wide > mask ? sr_c | sr_x : 0);
    // The extended forms can clear Z but not set it: a zero result keeps z_before. This lets a
    // chain of them report zero for a number of several parts. z_before is the flag bit itself or
    // 0.
    if (extended) f |= r == 0 ? z_before : 0; else f |= r == 0 ? sr_z : 0;
    return {r, f, all_flags};
}

// The mirror of add_reference, where a negative unsigned difference is the borrow. 0 - 1 gives FF
// with N, C and X but no V; 80 - 1 gives 7F with V and no borrow, since -129 lies below -128.
expected_byte sub_reference(std::uint32_t d, std::uint32_t s, std::uint32_t x, bool extended, std::uint32_t z_before,
                            unsigned size = 1) {
    const std::uint64_t mask = size_mask(size);
    const std::int64_t wide = static_cast<std::int64_t>(d & mask) - static_cast<std::int64_t>(s & mask) - x;
    const std::int64_t diff = signed_value(d, size) - signed_value(s, size) - x;
    const std::int64_t limit = std::int64_t{1} << (8 * size - 1);
    // The conversion to unsigned wraps modulo 2^64, so the mask turns -1 into FF for a byte.
    const auto r = static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide) & mask);
    std::uint32_t f = ((r & msb(size)) != 0 ? sr_n : 0) | (diff < -limit || diff >= limit ? sr_v : 0) |
                      (wide < 0 ? sr_c | sr_x : 0);
    if (extended) f |= r == 0 ? z_before : 0; else f |= r == 0 ? sr_z : 0;
    return {r, f, all_flags};
}

// Runs 65536 operand pairs with seven steps each. The extended forms are run with X both clear and
// set.
TEST_F(alu_test, AddSubtractCompareEveryByte) {
    for (std::uint32_t d = 0; d < 256; ++d) {
        for (std::uint32_t s = 0; s < 256; ++s) {
            check(0xD001, d, s, 0, add_reference(d, s, 0, false, 0), "ADD.B");
            check(0x9001, d, s, 0, sub_reference(d, s, 0, false, 0), "SUB.B");
            expected_byte cmp = sub_reference(d, s, 0, false, 0);
            // A compare subtracts but leaves the destination alone, so the expected register is d
            // again, and X is taken out of the checked flags. X is set beforehand, so a compare
            // that copied C into X would fail on pairs without a borrow.
            cmp.result = d;
            cmp.checked = sr_n | sr_z | sr_v | sr_c;
            check(0xB001, d, s, sr_x, cmp, "CMP.B");
            for (std::uint32_t x = 0; x < 2; ++x) {
                // Z starts set, so a zero result must keep it and any other result must clear it.
                const std::uint32_t before = (x != 0 ? sr_x : 0) | sr_z;
                check(0xD101, d, s, before, add_reference(d, s, x, true, sr_z), "ADDX.B");
                check(0x9101, d, s, before, sub_reference(d, s, x, true, sr_z), "SUBX.B");
            }
        }
    }
}

TEST_F(alu_test, NegateEveryByte) {
    for (std::uint32_t d = 0; d < 256; ++d) {
        // The operand is subtracted from zero. For 80 the result is 80 again with N, V, C and X,
        // because +128 does not fit a signed byte; for 0 just Z is set.
        expected_byte neg = sub_reference(0, d, 0, false, 0);
        // NEG: C = X = (result != 0), which is the borrow of 0 - d.
        check(0x4400, d, 0, 0, neg, "NEG.B");
        // NEGX also subtracts X, so 0 with X set becomes FF and borrows.
        for (std::uint32_t x = 0; x < 2; ++x)
            check(0x4000, d, 0, (x != 0 ? sr_x : 0) | sr_z, sub_reference(0, d, x, true, sr_z), "NEGX.B");
    }
}

// Holds for 0 to 99: 42 becomes hex 42, the tens in the upper four bits and the units in the
// lower.
std::uint32_t to_bcd(std::uint32_t n) { return (n / 10) << 4 | (n % 10); }
std::uint32_t from_bcd(std::uint32_t b) { return (b >> 4) * 10 + (b & 0xF); }

TEST_F(alu_test, DecimalEveryValidPair) {
    for (std::uint32_t a = 0; a < 100; ++a) {
        for (std::uint32_t b = 0; b < 100; ++b) {
            for (std::uint32_t x = 0; x < 2; ++x) {
                // N and V are set beforehand and left out of the checked flags below, so both
                // decimal instructions must leave them set.
                const std::uint32_t before = (x != 0 ? sr_x : 0) | sr_z | sr_n | sr_v;
                const std::uint32_t d = to_bcd(a), s = to_bcd(b);
                // The largest sum is 99 + 99 + 1 = 199, which leaves 99 with a carry, so one
                // decimal carry is enough.
                const std::uint32_t sum = a + b + x;
                const std::uint32_t r_add = to_bcd(sum % 100);
                check(0xC101, d, s, before,
                      {r_add, (sum >= 100 ? sr_x | sr_c : 0) | (r_add == 0 ? sr_z : 0), sr_x | sr_c | sr_z},
                      "ABCD");
                // Signed, so that a borrow shows as a negative number. The lowest value is 0 - 99
                // - 1 = -100; adding 100 once gives 0, with X, C and Z all set.
                const std::int32_t diff = static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b) -
                                          static_cast<std::int32_t>(x);
                const std::uint32_t r_sub = to_bcd(static_cast<std::uint32_t>(diff < 0 ? diff + 100 : diff));
                check(0x8101, d, s, before,
                      {r_sub, (diff < 0 ? sr_x | sr_c : 0) | (r_sub == 0 ? sr_z : 0), sr_x | sr_c | sr_z},
                      "SBCD");
                // Checks the two conversion helpers against each other, not the machine.
                EXPECT_EQ(from_bcd(r_sub), static_cast<std::uint32_t>(diff < 0 ? diff + 100 : diff));
            }
        }
    }
}

// The shifts and rotates as whole-value operations in 64 bits.
expected_byte shift_reference(unsigned kind, std::uint32_t value, unsigned n, std::uint32_t x, unsigned size = 1) {
    // The low bit of kind is the direction and the rest the type, in the same order as the opcode
    // tables of the tests: 5 is type 2 to the left, ROXL.
    const bool left = (kind & 1) != 0;
    const unsigned type = kind >> 1;  // 0 AS, 1 LS, 2 ROX, 3 RO
    const unsigned width = 8 * size;
    const std::uint64_t mask = size_mask(size);
    const std::uint64_t v = value & mask;
    std::uint64_t r = 0, c = 0, xo = x, vflag = 0;
    // Positions outside the operand read as 0.
    auto bit = [&](unsigned i) { return i < width ? (v >> i) & 1 : 0u; };
    switch (type) {
    case 0:
    case 1:
        if (left) {
            r = n < width ? (v << n) & mask : 0;
            // The last bit out of a left shift by n is bit width - n. At n equal to the width that
            // is bit 0; beyond it, zeros have followed and the carry is 0.
            c = n >= 1 && n <= width ? bit(width - n) : 0;
            if (type == 0 && n > 0) {
                // V: the msb changed at some time, i.e. the top n+1 bits were not all equal.
                const unsigned span = n >= width ? width : n + 1;
                // For 40 shifted by 1 the top two bits are 01, so the sign changes and V is set;
                // for C0 they are 11 and it stays clear. From the width on, zeros reach the sign
                // bit, so a nonzero value changes sign too, even FF.
                const std::uint64_t top = v >> (width - span);
                vflag = (top != 0 && top != (std::uint64_t{1} << span) - 1) || (n >= width && v != 0) ? 1 : 0;
            }
        } else if (type == 0) {
            // Shifting by width - 1 already fills the result with the sign, so larger counts are
            // capped there. 80 shifted by 20 gives FF, and its carry is the sign bit, 1.
            r = static_cast<std::uint64_t>(signed_value(value, size) >> (n < width ? n : width - 1)) & mask;
            c = n == 0 ? 0 : n <= width ? bit(n - 1) : (v >> (width - 1)) & 1;
        } else {
            r = n < width ? v >> n : 0;
            // Unlike the arithmetic shift, a count beyond the width carries out a 0 that was
            // shifted in.
            c = n >= 1 && n <= width ? bit(n - 1) : 0;
        }
        // A count of 0 clears C but leaves X as it was, so X follows C just for real shifts.
        if (n > 0) xo = c;
        break;
    case 2: {
        // The rotation runs through width + 1 bits, X included, so a byte returns to its start
        // after 9 steps, not 8.
        const unsigned k = n % (width + 1);
        const std::uint64_t wide_mask = (std::uint64_t{1} << (width + 1)) - 1;
        // x must be 0 or 1. ROXR of 01 by 1 with X clear moves the low bit to bit 8: the result is
        // 00 and X is 1.
        const std::uint64_t with_x = std::uint64_t{x} << width | v;  // X above the value
        const std::uint64_t rotated =
            k == 0 ? with_x
                   : (left ? (with_x << k) | (with_x >> (width + 1 - k)) : (with_x >> k) | (with_x << (width + 1 - k))) &
                         wide_mask;
        r = rotated & mask;
        xo = rotated >> width;
        // C repeats X even for a count of 0, where the other types clear it.
        c = xo;
        break;
    }
    default: {
        const unsigned k = n % width;
        r = k == 0 ? v : (left ? (v << k) | (v >> (width - k)) : (v >> k) | (v << (width - k))) & mask;
        // Tests n, not k: a byte rotated by 8 is unchanged but still sets C from the last bit
        // moved, which lies in bit 0 after a left rotate and in the top bit after a right one.
        c = n == 0 ? 0 : left ? r & 1 : (r >> (width - 1)) & 1;
        break;
    }
    }
    const auto result = static_cast<std::uint32_t>(r);
    const std::uint32_t flags =
        nz(result, size) | (vflag != 0 ? sr_v : 0) | (c != 0 ? sr_c : 0) | (xo != 0 ? sr_x : 0);
    // The plain rotates leave X out of the checked flags, so it must survive the step.
    return {result, flags, type == 3 ? sr_n | sr_z | sr_v | sr_c : all_flags};
}

TEST_F(alu_test, ShiftsAndRotatesEveryByteAndCount) {
    // ASR ASL LSR LSL ROXR ROXL ROR ROL with the count in D1.
    const std::uint16_t words[8] = {0xE220, 0xE320, 0xE228, 0xE328, 0xE230, 0xE330, 0xE238, 0xE338};
    const char* names[8] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};
    // Counts up to 20 pass the byte width of 8 and two full turns of the 9-bit rotate through X.
    for (unsigned kind = 0; kind < 8; ++kind)
        for (std::uint32_t v = 0; v < 256; ++v)
            for (unsigned n = 0; n <= 20; ++n)
                for (std::uint32_t x = 0; x < 2; ++x)
                    check(words[kind], v, n, x != 0 ? sr_x : 0, shift_reference(kind, v, n, x),
                          std::string(names[kind]) + " by " + std::to_string(n));
}

// MULU, MULS, DIVU, DIVS on pseudo-random operands against 64-bit arithmetic.
TEST_F(alu_test, MultiplyAndDivideAgainstWideArithmetic) {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        // The fixed seed repeats the same operands in each run. The upper half is returned because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(seed >> 32);
    };
    for (int i = 0; i < 20000; ++i) {
        // Small divisors and dividends now and then, where overflow and zero results live.
        const std::uint32_t d = (i % 4 == 0) ? next() % 0x30000 : next();
        // Taking the remainder by 8 also yields 0, which leads to the zero-divide branch below.
        const std::uint32_t s = (i % 3 == 0) ? next() % 8 : next() & 0xFFFF;
        struct product_case {
            std::uint16_t word;
            bool is_signed;
        };
        for (const product_case& p : {product_case{0xC0C1, false}, product_case{0xC1C1, true}}) {
            poke_words(code_address, {p.word});
            m.registers.working_pc = code_address;
            reg(D0) = d;
            reg(D1) = s;
            // V and C are set so that the step must clear them, X so that it must keep it.
            reg(SR) = 0x2700 | sr_x | sr_v | sr_c;
            ASSERT_EQ(step(m, host), st::ok);
            // Both products fit 32 bits: the largest are FFFF * FFFF = FFFE0001 unsigned and 8000
            // * 8000 = 40000000 signed. The upper word of D0 takes no part.
            const std::uint32_t want = p.is_signed ? static_cast<std::uint32_t>(static_cast<std::int16_t>(d) *
                                                                                  static_cast<std::int16_t>(s))
                                                   : (d & 0xFFFF) * (s & 0xFFFF);
            ASSERT_EQ(reg(D0), want) << std::hex << d << " * " << s;
            ASSERT_EQ(reg(SR), 0x2700 | sr_x | ((want & 0x80000000) != 0 ? sr_n : 0) | (want == 0 ? sr_z : 0));
        }
        struct quotient_case {
            std::uint16_t word;
            bool is_signed;
        };
        for (const quotient_case& q : {quotient_case{0x80C1, false}, quotient_case{0x81C1, true}}) {
            poke_words(code_address, {q.word});
            m.registers.working_pc = code_address;
            reg(D0) = d;
            reg(D1) = s;
            reg(SR) = 0x2700 | sr_c | sr_n;
            const common::status_code outcome = step(m, host);
            // Division by zero reports its own status and leaves the dividend in place; the
            // outcome is settled here, before the reference would divide by 0 itself.
            if ((s & 0xFFFF) == 0) {
                ASSERT_EQ(outcome, st::zero_divide);
                ASSERT_EQ(reg(D0), d);
                continue;
            }
            ASSERT_EQ(outcome, st::ok);
            // In 64 bits 80000000 / -1 is simply 2147483648 and is caught as an overflow below; in
            // 32 bits the C++ division itself would overflow.
            const std::int64_t dividend = q.is_signed ? static_cast<std::int64_t>(static_cast<std::int32_t>(d)) : d;
            const std::int64_t divisor = q.is_signed ? static_cast<std::int64_t>(static_cast<std::int16_t>(s)) : (s & 0xFFFF);
            const std::int64_t quotient = dividend / divisor, remainder = dividend % divisor;
            const bool overflow = q.is_signed ? quotient < -32768 || quotient > 32767 : quotient > 0xFFFF;
            if (overflow) {
                ASSERT_EQ(reg(D0), d) << std::hex << d << " / " << s;
                // On overflow V is set, C is cleared and N keeps the value set before the step.
                ASSERT_EQ(reg(SR), 0x2700u | sr_n | sr_v);
                continue;
            }
            const std::uint32_t qw = static_cast<std::uint32_t>(quotient) & 0xFFFF;
            // The remainder goes to the upper word and the quotient to the lower: 100 / 7 gives
            // 0002000E. C++ truncates toward zero, so a signed remainder takes the sign of the
            // dividend.
            ASSERT_EQ(reg(D0), (static_cast<std::uint32_t>(remainder) & 0xFFFF) << 16 | qw) << std::hex << d << " / " << s;
            ASSERT_EQ(reg(SR), 0x2700 | ((qw & 0x8000) != 0 ? sr_n : 0) | (qw == 0 ? sr_z : 0));
        }
    }
}

// Words and longs: pseudo-random operands, and the edges where carries and
// overflows change, against the same references.
TEST_F(alu_test, WordAndLongArithmeticAndShifts) {
    std::uint64_t seed = 99;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(seed >> 32);
    };
    const std::uint32_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    struct sized_words {
        unsigned size;
        std::uint16_t add, sub, cmp, addx, subx;
        std::uint16_t shifts[8];  // ASR ASL LSR LSL ROXR ROXL ROR ROL, count in D1
    };
    const sized_words sizes[] = {
        {2, 0xD041, 0x9041, 0xB041, 0xD141, 0x9141, {0xE260, 0xE360, 0xE268, 0xE368, 0xE270, 0xE370, 0xE278, 0xE378}},
        {4, 0xD081, 0x9081, 0xB081, 0xD181, 0x9181, {0xE2A0, 0xE3A0, 0xE2A8, 0xE3A8, 0xE2B0, 0xE3B0, 0xE2B8, 0xE3B8}},
    };
    for (const sized_words& z : sizes) {
        for (int i = 0; i < 4000; ++i) {
            // The first 121 rounds pair each of the 11 edges with each other one and itself: d
            // takes i % 11, s takes i / 11. Round 25 has d = 80 and s = 7F. Adding an edge means
            // changing 121 and 11 here.
            const std::uint32_t d = i < 121 ? edges[i % 11] : next();
            const std::uint32_t s = i < 121 ? edges[i / 11] : next();
            const std::uint32_t x = static_cast<std::uint32_t>(i & 1);
            const std::uint32_t before = (x != 0 ? sr_x : 0) | sr_z;
            check(z.add, d, s, 0, add_reference(d, s, 0, false, 0, z.size), "ADD", z.size);
            check(z.sub, d, s, 0, sub_reference(d, s, 0, false, 0, z.size), "SUB", z.size);
            expected_byte cmp = sub_reference(d, s, 0, false, 0, z.size);
            cmp.result = d;
            cmp.checked = sr_n | sr_z | sr_v | sr_c;
            check(z.cmp, d, s, sr_x, cmp, "CMP", z.size);
            check(z.addx, d, s, before, add_reference(d, s, x, true, sr_z, z.size), "ADDX", z.size);
            check(z.subx, d, s, before, sub_reference(d, s, x, true, sr_z, z.size), "SUBX", z.size);
            // The machine gets the full count and the reference gets it modulo 64, so 65 must act
            // as a shift by 1.
            const unsigned count = next() % 70;  // the register holds more than the count modulo 64 uses
            // kind indexes the opcode row and selects the reference operation, so the two orders
            // must stay the same.
            for (unsigned kind = 0; kind < 8; ++kind)
                check(z.shifts[kind], d, count, x != 0 ? sr_x : 0, shift_reference(kind, d, count % 64, x, z.size),
                      "shift " + std::to_string(kind) + " by " + std::to_string(count), z.size);
        }
    }
}

}  // namespace
}  // namespace machine::testing
