// Every byte operand of the arithmetic, decimal and shift instructions against
// a second formulation of their results and flags: signed and unsigned sums in
// wide integers, decimal numbers, and shifts written as whole-value operations.
#include <cstdint>
#include <string>

#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// A byte result and the flags the reference gives; flags it leaves unchanged
// are not in `checked`.
struct expected_byte {
    std::uint32_t result;
    std::uint32_t flags;    // X N Z V C as in SR
    std::uint32_t checked;  // the flags the instruction sets
};

constexpr std::uint32_t all_flags = sr_x | sr_n | sr_z | sr_v | sr_c;

class alu_test : public machine_test {
protected:
    // D0 = d, D1 = s, SR = 2700 | flags_before; one step of the word; D0's low byte and SR.
    void check(std::uint16_t word, std::uint32_t d, std::uint32_t s, std::uint32_t flags_before,
               const expected_byte& e, const std::string& what) {
        poke_words(code_address, {word});
        m.registers.working_pc = code_address;
        reg(D0) = 0xABCDEF00 | d;
        reg(D1) = s;
        reg(SR) = 0x2700 | flags_before;
        ASSERT_EQ(step(m, host), st::ok) << what;
        const std::uint32_t want_sr = 0x2700 | (flags_before & ~e.checked) | (e.flags & e.checked);
        ASSERT_EQ(reg(D0), 0xABCDEF00 | e.result) << what << std::hex << " d=" << d << " s=" << s;
        ASSERT_EQ(reg(SR), want_sr) << what << std::hex << " d=" << d << " s=" << s << " before=" << flags_before;
    }
};

std::uint32_t nz(std::uint32_t r) { return ((r & 0x80) != 0 ? sr_n : 0) | (r == 0 ? sr_z : 0); }
std::int32_t signed_byte(std::uint32_t v) { return static_cast<std::int8_t>(v & 0xFF); }

// ADD, SUB, CMP, ADDX, SUBX: unsigned carry from a 9-bit sum, overflow from the signed sum.
expected_byte add_reference(std::uint32_t d, std::uint32_t s, std::uint32_t x, bool extended, std::uint32_t z_before) {
    const std::uint32_t wide = d + s + x;
    const std::int32_t sum = signed_byte(d) + signed_byte(s) + static_cast<std::int32_t>(x);
    const std::uint32_t r = wide & 0xFF;
    std::uint32_t f = ((r & 0x80) != 0 ? sr_n : 0) | (sum < -128 || sum > 127 ? sr_v : 0) |
                      (wide > 0xFF ? sr_c | sr_x : 0);
    if (extended) f |= r == 0 ? z_before : 0; else f |= r == 0 ? sr_z : 0;
    return {r, f, all_flags};
}

expected_byte sub_reference(std::uint32_t d, std::uint32_t s, std::uint32_t x, bool extended, std::uint32_t z_before) {
    const std::int32_t wide = static_cast<std::int32_t>(d) - static_cast<std::int32_t>(s) - static_cast<std::int32_t>(x);
    const std::int32_t diff = signed_byte(d) - signed_byte(s) - static_cast<std::int32_t>(x);
    const std::uint32_t r = static_cast<std::uint32_t>(wide) & 0xFF;
    std::uint32_t f = ((r & 0x80) != 0 ? sr_n : 0) | (diff < -128 || diff > 127 ? sr_v : 0) |
                      (wide < 0 ? sr_c | sr_x : 0);
    if (extended) f |= r == 0 ? z_before : 0; else f |= r == 0 ? sr_z : 0;
    return {r, f, all_flags};
}

TEST_F(alu_test, AddSubtractCompareEveryByte) {
    for (std::uint32_t d = 0; d < 256; ++d) {
        for (std::uint32_t s = 0; s < 256; ++s) {
            check(0xD001, d, s, 0, add_reference(d, s, 0, false, 0), "ADD.B");
            check(0x9001, d, s, 0, sub_reference(d, s, 0, false, 0), "SUB.B");
            expected_byte cmp = sub_reference(d, s, 0, false, 0);
            cmp.result = d;
            cmp.checked = sr_n | sr_z | sr_v | sr_c;
            check(0xB001, d, s, sr_x, cmp, "CMP.B");
            for (std::uint32_t x = 0; x < 2; ++x) {
                const std::uint32_t before = (x != 0 ? sr_x : 0) | sr_z;
                check(0xD101, d, s, before, add_reference(d, s, x, true, sr_z), "ADDX.B");
                check(0x9101, d, s, before, sub_reference(d, s, x, true, sr_z), "SUBX.B");
            }
        }
    }
}

TEST_F(alu_test, NegateEveryByte) {
    for (std::uint32_t d = 0; d < 256; ++d) {
        expected_byte neg = sub_reference(0, d, 0, false, 0);
        // NEG: C = X = (result != 0), which is the borrow of 0 - d.
        check(0x4400, d, 0, 0, neg, "NEG.B");
        for (std::uint32_t x = 0; x < 2; ++x)
            check(0x4000, d, 0, (x != 0 ? sr_x : 0) | sr_z, sub_reference(0, d, x, true, sr_z), "NEGX.B");
    }
}

std::uint32_t to_bcd(std::uint32_t n) { return (n / 10) << 4 | (n % 10); }
std::uint32_t from_bcd(std::uint32_t b) { return (b >> 4) * 10 + (b & 0xF); }

TEST_F(alu_test, DecimalEveryValidPair) {
    for (std::uint32_t a = 0; a < 100; ++a) {
        for (std::uint32_t b = 0; b < 100; ++b) {
            for (std::uint32_t x = 0; x < 2; ++x) {
                const std::uint32_t before = (x != 0 ? sr_x : 0) | sr_z | sr_n | sr_v;
                const std::uint32_t d = to_bcd(a), s = to_bcd(b);
                const std::uint32_t sum = a + b + x;
                const std::uint32_t r_add = to_bcd(sum % 100);
                check(0xC101, d, s, before,
                      {r_add, (sum >= 100 ? sr_x | sr_c : 0) | (r_add == 0 ? sr_z : 0), sr_x | sr_c | sr_z},
                      "ABCD");
                const std::int32_t diff = static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b) -
                                          static_cast<std::int32_t>(x);
                const std::uint32_t r_sub = to_bcd(static_cast<std::uint32_t>(diff < 0 ? diff + 100 : diff));
                check(0x8101, d, s, before,
                      {r_sub, (diff < 0 ? sr_x | sr_c : 0) | (r_sub == 0 ? sr_z : 0), sr_x | sr_c | sr_z},
                      "SBCD");
                EXPECT_EQ(from_bcd(r_sub), static_cast<std::uint32_t>(diff < 0 ? diff + 100 : diff));
            }
        }
    }
}

// The shifts and rotates of a byte as whole-value operations.
expected_byte shift_reference(unsigned kind, std::uint32_t v, unsigned n, std::uint32_t x) {
    const bool left = (kind & 1) != 0;
    const unsigned type = kind >> 1;  // 0 AS, 1 LS, 2 ROX, 3 RO
    std::uint32_t r = 0, c = 0, xo = x, vflag = 0;
    auto bit = [&](unsigned i) { return i < 8 ? (v >> i) & 1 : 0u; };
    switch (type) {
    case 0:
    case 1:
        if (left) {
            r = n < 8 ? (v << n) & 0xFF : 0;
            c = n >= 1 && n <= 8 ? bit(8 - n) : 0;
            if (type == 0 && n > 0) {
                // V: the msb changed at some time, i.e. the top n+1 bits were not all equal.
                const unsigned span = n >= 8 ? 8 : n + 1;
                const std::uint32_t top = v >> (8 - span);
                vflag = (top != 0 && top != (1u << span) - 1) || (n >= 8 && v != 0) ? 1 : 0;
            }
        } else if (type == 0) {
            r = static_cast<std::uint32_t>(signed_byte(v) >> (n < 8 ? n : 7)) & 0xFF;
            c = n == 0 ? 0 : n <= 8 ? bit(n - 1) : (v >> 7) & 1;
        } else {
            r = n < 8 ? v >> n : 0;
            c = n >= 1 && n <= 8 ? bit(n - 1) : 0;
        }
        if (n > 0) xo = c;
        break;
    case 2: {
        const unsigned k = n % 9;
        const std::uint32_t nine = x << 8 | v;  // X above the byte
        const std::uint32_t rotated = left ? ((nine << k) | (nine >> (9 - k))) & 0x1FF
                                           : ((nine >> k) | (nine << (9 - k))) & 0x1FF;
        r = rotated & 0xFF;
        xo = rotated >> 8;
        c = xo;
        break;
    }
    default: {
        const unsigned k = n % 8;
        r = left ? ((v << k) | (v >> ((8 - k) % 8))) & 0xFF : ((v >> k) | (v << ((8 - k) % 8))) & 0xFF;
        c = n == 0 ? 0 : left ? r & 1 : (r >> 7) & 1;
        break;
    }
    }
    std::uint32_t flags = nz(r) | (vflag != 0 ? sr_v : 0) | (c != 0 ? sr_c : 0) | (xo != 0 ? sr_x : 0);
    return {r, flags, type == 3 ? sr_n | sr_z | sr_v | sr_c : all_flags};
}

TEST_F(alu_test, ShiftsAndRotatesEveryByteAndCount) {
    // ASR ASL LSR LSL ROXR ROXL ROR ROL with the count in D1.
    const std::uint16_t words[8] = {0xE220, 0xE320, 0xE228, 0xE328, 0xE230, 0xE330, 0xE238, 0xE338};
    const char* names[8] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};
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
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(seed >> 32);
    };
    for (int i = 0; i < 20000; ++i) {
        // Small divisors and dividends now and then, where overflow and zero results live.
        const std::uint32_t d = (i % 4 == 0) ? next() % 0x30000 : next();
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
            reg(SR) = 0x2700 | sr_x | sr_v | sr_c;
            ASSERT_EQ(step(m, host), st::ok);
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
            if ((s & 0xFFFF) == 0) {
                ASSERT_EQ(outcome, st::zero_divide);
                ASSERT_EQ(reg(D0), d);
                continue;
            }
            ASSERT_EQ(outcome, st::ok);
            const std::int64_t dividend = q.is_signed ? static_cast<std::int64_t>(static_cast<std::int32_t>(d)) : d;
            const std::int64_t divisor = q.is_signed ? static_cast<std::int64_t>(static_cast<std::int16_t>(s)) : (s & 0xFFFF);
            const std::int64_t quotient = dividend / divisor, remainder = dividend % divisor;
            const bool overflow = q.is_signed ? quotient < -32768 || quotient > 32767 : quotient > 0xFFFF;
            if (overflow) {
                ASSERT_EQ(reg(D0), d) << std::hex << d << " / " << s;
                ASSERT_EQ(reg(SR), 0x2700u | sr_n | sr_v);
                continue;
            }
            const std::uint32_t qw = static_cast<std::uint32_t>(quotient) & 0xFFFF;
            ASSERT_EQ(reg(D0), (static_cast<std::uint32_t>(remainder) & 0xFFFF) << 16 | qw) << std::hex << d << " / " << s;
            ASSERT_EQ(reg(SR), 0x2700 | ((qw & 0x8000) != 0 ? sr_n : 0) | (qw == 0 ? sr_z : 0));
        }
    }
}

}  // namespace
}  // namespace machine::testing
