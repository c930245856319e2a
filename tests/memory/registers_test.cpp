/*
 * Checks the register file on its own, without a machine around it. Most cases set slots directly
 * and then look at them through the methods, or the other way round, so that both views must
 * agree. The status register ties several tests together: its S bit chooses the stack pointer, and
 * its mask and flag bits feed the interrupt level and the flags text. Slot numbers and bit numbers
 * out of range must leave the slots as they were.
 */
#include "simulator/machine/registers.h"

#include <gtest/gtest.h>

#include <array>

namespace machine {
namespace {

// Register 7 has no slot of its own: the call gives a reference to USP or SSP, chosen by the S bit
// at that moment. A reference kept across a change of mode would still point to the old stack
// pointer.
TEST(RegisterFile, A7IsTheStackPointerOfTheCurrentMode) {
    register_file r;
    r.slot[reg_usp] = 0x1000;
    r.slot[reg_ssp] = 0x2000;
    r.address_register(7) -= 2;  // user mode: USP moves, SSP stays
    EXPECT_EQ(r.slot[reg_usp], 0x0FFEu);
    EXPECT_EQ(r.slot[reg_ssp], 0x2000u);
    r.slot[reg_sr] = sr_s;
    r.address_register(7) -= 4;
    EXPECT_EQ(r.slot[reg_usp], 0x0FFEu);
    EXPECT_EQ(r.slot[reg_ssp], 0x1FFCu);
    r.address_register(3) = 7;
    EXPECT_EQ(r.get_register(reg_a0 + 3), 7u);
}

TEST(RegisterFile, SlotNumbersOutsideTheFileAreRefused) {
    register_file r;
    // Every slot gets a different value, so a stray write to any of them shows in the comparison
    // at the end.
    for (int n = 0; n < register_count; ++n) ASSERT_EQ(r.set_register(n, 0x100u + n), common::status::ok);
    const register_file before = r;
    for (int n : {-1, 19, 1000}) {
        EXPECT_EQ(r.set_register(n, 0xDEADBEEF), common::status::illegal_register_number) << n;
        EXPECT_EQ(r.get_register(n), 0u) << n;
        r.register_slot(n) = 5;  // lands in the spare word, never in a slot
        r.set_register_bit(n, 0);
    }
    EXPECT_EQ(r.slot, before.slot);
}

// Bits 32 and above do not exist in a slot and must be ignored. A plain shift by 32 or more on a
// 32-bit value is undefined in C++.
TEST(RegisterFile, BitOperations) {
    struct bit_case {
        unsigned bit;
        std::uint32_t after_set;
        int test_after_set;
    };
    constexpr std::array<bit_case, 5> cases{{
        {.bit = 0,  .after_set = 0x00000001, .test_after_set = 1},
        {.bit = 13, .after_set = 0x00002000, .test_after_set = 1},
        {.bit = 31, .after_set = 0x80000000, .test_after_set = 1},
        {.bit = 32, .after_set = 0x00000000, .test_after_set = 0},
        {.bit = 40, .after_set = 0x00000000, .test_after_set = 0},
    }};
    for (const bit_case& c : cases) {
        register_file r;
        r.set_register_bit(3, c.bit);
        EXPECT_EQ(r.slot[3], c.after_set) << c.bit;
        EXPECT_EQ(r.test_register_bit(3, c.bit), c.test_after_set) << c.bit;
        r.slot[3] = 0xFFFFFFFF;
        r.clear_register_bit(3, c.bit);
        // Starting from all ones, clearing leaves the complement: bit 13 gives 0xFFFFDFFF, and bit
        // 32 leaves 0xFFFFFFFF.
        EXPECT_EQ(r.slot[3], ~c.after_set) << c.bit;
        EXPECT_EQ(r.test_register_bit(3, c.bit), 0) << c.bit;
    }
}

TEST(RegisterFile, InterruptMask) {
    struct mask_case {
        unsigned level;
        std::uint32_t sr;       // after set_interrupt_mask over SR = A71F with mask cleared
        unsigned reported;
    };
    constexpr std::array<mask_case, 5> cases{{
        {.level = 0, .sr = 0xA01F, .reported = 0},
        {.level = 5, .sr = 0xA51F, .reported = 5},
        {.level = 6, .sr = 0xA61F, .reported = 6},
        {.level = 7, .sr = 0xA71F, .reported = 6},  // level 7 always exceeds the mask
        {.level = 9, .sr = 0xA11F, .reported = 1},  // only the low three bits count
    }};
    for (const mask_case& c : cases) {
        register_file r;
        // The old mask is 3, so the test also shows that its bits are cleared before the new ones
        // go in: level 5 gives 0xA01F | 0x500 = 0xA51F.
        r.slot[reg_sr] = 0xA31F;
        r.set_interrupt_mask(c.level);
        EXPECT_EQ(r.slot[reg_sr], c.sr) << c.level;
        EXPECT_EQ(r.interrupt_mask(), c.reported) << c.level;
    }
}

TEST(RegisterFile, ExchangeAndClear) {
    register_file r;
    for (int n = 0; n < register_count; ++n) r.slot[static_cast<unsigned>(n)] = 0x10u * (n + 1);
    std::array<std::uint32_t, register_count> values{};
    values[2] = 0x1234;
    values[reg_sr] = 0x2700;
    // A nonzero entry is written to its slot, and a zero entry receives the slot's value. Zero can
    // therefore not be stored this way; clear_registers does that.
    r.exchange_registers(values);
    EXPECT_EQ(r.slot[2], 0x1234u);
    EXPECT_EQ(r.slot[reg_sr], 0x2700u);
    EXPECT_EQ(values[0], 0x10u);          // zero entries read the slot
    EXPECT_EQ(values[reg_pc], 0x120u);
    EXPECT_EQ(values[2], 0x1234u);

    // Any nonzero entry selects its slot for clearing, 1 as well as 0xFFFFFFFF.
    std::array<std::uint32_t, register_count> which{};
    which[0] = 1;
    which[reg_pc] = 0xFFFFFFFF;
    r.clear_registers(which);
    EXPECT_EQ(r.slot[0], 0u);
    EXPECT_EQ(r.slot[reg_pc], 0u);
    EXPECT_EQ(r.slot[1], 0x20u);
}

TEST(RegisterFile, FlagsText) {
    struct flags_case {
        std::uint32_t slot_sr;
        std::uint32_t shown;
        const char* text;
    };
    // In the fourth case 0xA315 gives mask 3 and, from its low bits 0x15, X, Z and C. Its own T
    // and S bits are ignored, because the slot holds 0.
    constexpr std::array<flags_case, 5> cases{{
        {.slot_sr = 0x0000, .shown = 0x0000, .text = "t-s-0-x-n-z-v-c"},
        {.slot_sr = 0xA71F, .shown = 0xA71F, .text = "T-S-7-X-N-Z-V-C"},
        {.slot_sr = 0x2704, .shown = 0x2704, .text = "t-S-7-x-n-Z-v-c"},
        // T and S come from the register, the mask and the codes from the value shown.
        {.slot_sr = 0x0000, .shown = 0xA315, .text = "t-s-3-X-n-Z-v-C"},
        {.slot_sr = 0x8000, .shown = 0x000A, .text = "T-s-0-x-N-z-V-c"},
    }};
    for (const flags_case& c : cases) {
        register_file r;
        r.slot[reg_sr] = c.slot_sr;
        EXPECT_EQ(r.flags_text(c.shown), c.text);
    }
}

TEST(RegisterFile, FunctionCodeNames) {
    struct name_case {
        std::uint8_t fc;
        int result;
        std::string_view name;
    };
    constexpr std::array<name_case, 8> cases{{
        {.fc = 0, .result = -1, .name = "-----"}, {.fc = 1, .result = 0, .name = "U_DTA"},
        {.fc = 2, .result = 0, .name = "U_PRG"},  {.fc = 3, .result = -1, .name = "-----"},
        {.fc = 5, .result = 0, .name = "S_DTA"},  {.fc = 6, .result = 0, .name = "S_PRG"},
        {.fc = 7, .result = 0, .name = "I_ACK"},  {.fc = 200, .result = -1, .name = "-----"},
    }};
    for (const name_case& c : cases) {
        // Starts empty, so the dashes expected for a refused code must come from the call itself.
        std::string_view name;
        EXPECT_EQ(function_code_name(c.fc, name), c.result) << int{c.fc};
        EXPECT_EQ(name, c.name) << int{c.fc};
    }
}

}  // namespace
}  // namespace machine
