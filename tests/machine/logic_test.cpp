// Logic, shifts and rotates, bit operations, BCD and the single-operand group.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// Each entry runs on its own: run_cases() rebuilds the machine, loads the code, memory and
// registers, calls step() once and compares the status, then just the registers and bytes the
// entry lists. An entry with an empty after list therefore checks the status alone.
TEST_F(machine_test, LogicOperations) {
    // N and Z follow the result while V and C are cleared: F0000000 AND 80000001 gives 80000000,
    // and SR goes from 2703 to 2708. A byte operation must leave the upper 24 bits of D0 alone, so
    // 1234 AND 0F becomes 1204.
    run_cases({
        {"AND.L with bit 31 set in the result sets N", {0xC280}, {{SR, 0x2703}, {D0, 0xF0000000}, {D1, 0x80000001}},
         {}, st::ok, {{D1, 0x80000000}, {SR, 0x2708}}},
        {"OR.B (A0),D0", {0x8010}, {{D0, 0x123456F0}, {A0, 0x2000}}, {{0x2000, {0x0F}}}, st::ok,
         {{D0, 0x123456FF}, {SR, 0x2708}}},
        {"EOR.W D1,D0", {0xB340}, {{D0, 0xFFFF}, {D1, 0xFFFF}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"ANDI.B #$0F,D0", {0x0200, 0x000F}, {{D0, 0x1234}}, {}, st::ok, {{D0, 0x1204}, {SR, 0x2700}}},
        {"ORI.L reads two words", {0x0080, 0x8000, 0x0000}, {{D0, 1}}, {}, st::ok,
         {{D0, 0x80000001}, {SR, 0x2708}, {PC, 0x1006}}},
        {"EORI.W #$FFFF,(A0)", {0x0A50, 0xFFFF}, {{A0, 0x2000}}, {{0x2000, {0x00, 0xFF}}}, st::ok, {{SR, 0x2708}},
         {{0x2000, {0xFF, 0x00}}}},
        {"AND with Dn as <ea> destination is refused", {0xC180}, {}, {}, st::mode_not_allowed, {}},
    });
}

// A count field of 0 in the opcode means 8, as in E058 and E080. The memory form moves one word by
// one place, so the byte 77 behind it must stay as it was.
TEST_F(machine_test, ShiftsAndRotates) {
    // A register count is taken modulo 64, not 32: 65 acts as 1, yet 63 still empties a long. A
    // count of 0 leaves X alone and clears C, except that ROXL copies X into C. ASL sets V if the
    // sign changed at any point, so 1 shifted by 63 ends as 0 with V set, having passed through
    // bit 31.
    run_cases({
        {"ASL.B #1 of 40: V set, C clear", {0xE300}, {{D0, 0x40}}, {}, st::ok, {{D0, 0x80}, {SR, 0x270A}}},
        {"ASR.B #1 copies the sign, never V", {0xE200}, {{D0, 0x81}}, {}, st::ok, {{D0, 0xC0}, {SR, 0x2719}}},
        {"LSR.W by a count of 0 clears C, keeps X", {0xE268}, {{SR, 0x2711}, {D0, 0x1234}, {D1, 0}}, {}, st::ok,
         {{D0, 0x1234}, {SR, 0x2710}}},
        {"ROXL.B by 0 sets C to X", {0xE330}, {{SR, 0x2710}, {D0, 0x80}, {D1, 0}}, {}, st::ok,
         {{D0, 0x80}, {SR, 0x2719}}},
        {"a register count of 64 is 0", {0xE3A8}, {{SR, 0x2711}, {D0, 1}, {D1, 64}}, {}, st::ok,
         {{D0, 1}, {SR, 0x2710}}},
        {"a register count of 65 is 1", {0xE3A8}, {{D0, 0x80000001}, {D1, 65}}, {}, st::ok,
         {{D0, 2}, {SR, 0x2711}}},
        {"LSL.L by 63 empties the register", {0xE3A8}, {{D0, 1}, {D1, 63}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"ASL.L by 63 notes the sign change", {0xE3A0}, {{D0, 1}, {D1, 63}}, {}, st::ok, {{D0, 0}, {SR, 0x2706}}},
        {"ROL.L by 63 is a rotate right by 1", {0xE3B8}, {{D0, 1}, {D1, 63}}, {}, st::ok,
         {{D0, 0x80000000}, {SR, 0x2708}}},
        {"ROL.L #1 leaves X", {0xE398}, {{D0, 0x80000000}}, {}, st::ok, {{D0, 1}, {SR, 0x2701}}},
        {"ROR.W #8 keeps the upper word", {0xE058}, {{D0, 0xAAAA1234}}, {}, st::ok, {{D0, 0xAAAA3412}, {SR, 0x2700}}},
        {"ROXR.B #1 brings X in", {0xE210}, {{SR, 0x2710}, {D0, 0x01}}, {}, st::ok, {{D0, 0x80}, {SR, 0x2719}}},
        {"ASR.L #8", {0xE080}, {{D0, 0x80000000}}, {}, st::ok, {{D0, 0xFF800000}, {SR, 0x2708}}},
        {"ASL (A0) shifts one word once", {0xE1D0}, {{A0, 0x2000}}, {{0x2000, {0x40, 0x00, 0x77}}}, st::ok,
         {{SR, 0x270A}}, {{0x2000, {0x80, 0x00, 0x77}}}},
    });
}

TEST_F(machine_test, BitOperations) {
    // The bit number counts modulo 32 in a data register and modulo 8 in a memory byte, so 9 means
    // bit 9 of D0 but bit 1 at (A0). Z reports the bit as it was before the change: BSET on 00
    // writes 01 and still sets Z.
    run_cases({
        {"BTST #9,D0 tests bit 9 of the register", {0x0800, 0x0009}, {{D0, 0x200}}, {}, st::ok, {{SR, 0x2700}}},
        {"BTST #9,D0 of a clear bit sets Z", {0x0800, 0x0009}, {{D0, 0x2}}, {}, st::ok, {{SR, 0x2704}}},
        {"BTST #9,(A0) tests bit 1 of the byte", {0x0810, 0x0009}, {{A0, 0x2000}}, {{0x2000, {0x02}}}, st::ok,
         {{SR, 0x2700}}},
        {"BSET #0,(A0)", {0x08D0, 0x0000}, {{A0, 0x2000}}, {{0x2000, {0x00}}}, st::ok, {{SR, 0x2704}},
         {{0x2000, {0x01}}}},
        {"BCHG D1,D0 takes the number modulo 32", {0x0340}, {{D0, 2}, {D1, 33}}, {}, st::ok, {{D0, 0}, {SR, 0x2700}}},
        {"BCLR #31,D0", {0x0880, 0x001F}, {{D0, 0x80000000}}, {}, st::ok, {{D0, 0}, {SR, 0x2700}}},
        {"BTST D1,#$11", {0x033C, 0x0011}, {{D1, 4}}, {}, st::ok, {{SR, 0x2700}, {PC, 0x1004}}},
    });
}

TEST_F(machine_test, BitOperationsOnRom) {
    add_block("ROM", 0x3000, 0x100, block_rom);
    // poke() writes directly, with no block rule applied, so the byte can be planted in a block
    // already typed as ROM.
    poke(0x3000, {0x02});
    poke_words(code_address, {0x0810, 0x0009, 0x08D0, 0x0000});  // BTST #9,(A0); BSET #0,(A0)
    reg(A0) = 0x3000;
    EXPECT_EQ(step(m, host), st::ok);
    EXPECT_EQ(sr() & sr_z, 0u);
    // The second step goes on at 1004, behind the two words of BTST. BSET can read the byte but
    // must also write it back, and that is refused.
    EXPECT_EQ(step(m, host), st::write_to_rom);
    // A BSET that got through would have left 03 here.
    EXPECT_EQ(peek(0x3000), 0x02);
}

TEST_F(machine_test, DecimalArithmetic) {
    // Z is cleared by a nonzero result but not set by a zero one, so a chain of digits can be
    // tested as a whole: 45 + 55 gives 00 with Z still set from before. X joins in as carry or
    // borrow: 23 + 19 + 1 is 43, and 0 - 0 - 1 is 99 with X and C set.
    run_cases({
        {"ABCD 45 + 55 carries and keeps Z", {0xC101}, {{SR, 0x2704}, {D0, 0x45}, {D1, 0x55}}, {}, st::ok,
         {{D0, 0x00}, {SR, 0x2715}}},
        {"ABCD -(A1),-(A0) with X", {0xC109}, {{SR, 0x2710}, {A0, 0x2001}, {A1, 0x2011}},
         {{0x2000, {0x19}}, {0x2010, {0x23}}}, st::ok, {{A0, 0x2000}, {A1, 0x2010}, {SR, 0x2700}},
         {{0x2000, {0x43}}}},
        {"SBCD 10 - 01 clears Z", {0x8101}, {{SR, 0x2704}, {D0, 0x10}, {D1, 0x01}}, {}, st::ok,
         {{D0, 0x09}, {SR, 0x2700}}},
        {"SBCD 00 - 01 borrows to 99", {0x8101}, {{D0, 0x00}, {D1, 0x01}}, {}, st::ok, {{D0, 0x99}, {SR, 0x2711}}},
        {"NBCD of 00 without X", {0x4800}, {{SR, 0x2704}, {D0, 0}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"NBCD of 00 with X is 99", {0x4800}, {{SR, 0x2714}, {D0, 0}}, {}, st::ok, {{D0, 0x99}, {SR, 0x2711}}},
    });
}

TEST_F(machine_test, SingleOperandGroup) {
    // CLR and TST leave X alone, while NEG sets it along with C. Negating 80 gives 80 again, which
    // is the overflow case. TAS takes N and Z from the old byte before it sets bit 7, so 00 yields
    // Z and is stored as 80.
    run_cases({
        {"NEGX.B", {0x4000}, {{D0, 0x01}}, {}, st::ok, {{D0, 0xFF}, {SR, 0x2719}}},
        {"NEGX.B of 0 with X clear keeps Z", {0x4000}, {{SR, 0x2704}, {D0, 0}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"CLR.W (A0) reads first", {0x4250}, {{A0, 0x5000}}, {}, st::no_such_position, {}},
        {"CLR.W (A0)", {0x4250}, {{SR, 0x271B}, {A0, 0x2000}}, {{0x2000, {0x12, 0x34}}}, st::ok, {{SR, 0x2714}},
         {{0x2000, {0, 0}}}},
        {"CLR with size 11 is 7", {0x42C0}, {}, {}, st::illegal_length_mode13, {}},
        {"NEG.B of 80", {0x4400}, {{D0, 0x80}}, {}, st::ok, {{D0, 0x80}, {SR, 0x271B}}},
        {"NEG.B of 0", {0x4400}, {{SR, 0x2711}, {D0, 0}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"NOT.L", {0x4680}, {{D0, 0}}, {}, st::ok, {{D0, 0xFFFFFFFF}, {SR, 0x2708}}},
        {"TST.W writes nothing", {0x4A40}, {{SR, 0x2713}, {D0, 0x8000}}, {}, st::ok, {{D0, 0x8000}, {SR, 0x2718}}},
        {"TAS of 00", {0x4AD0}, {{A0, 0x2000}}, {{0x2000, {0x00}}}, st::ok, {{SR, 0x2704}}, {{0x2000, {0x80}}}},
        {"TAS of 80", {0x4AC0}, {{SR, 0x2704}, {D0, 0x80}}, {}, st::ok, {{D0, 0x80}, {SR, 0x2708}}},
    });
}

}  // namespace
}  // namespace machine::testing
