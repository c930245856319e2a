// The arithmetic group and its condition codes (X=10 N=08 Z=04 V=02 C=01).
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// A case lists the instruction words, registers and memory before, the status, then registers and
// memory after. In the first, 80 + 80 leaves a zero byte with X, Z, V and C: 10 + 04 + 02 + 01 =
// 17. A byte operation keeps the upper 24 bits, so 12345600 - 1 ends in FF without a borrow into
// them. CMP leaves X alone even when 0 - 1 borrows. ADDA and ADDQ to an address register work on
// 32 bits without touching flags, while CMPA extends a word source and does set them.
TEST_F(machine_test, AddSubtractCompare) {
    run_cases({
        {"ADD.B #$80,D0 with 80: zero, overflow, carry, extend", {0xD03C, 0x0080}, {{D0, 0x80}}, {}, st::ok,
         {{D0, 0}, {SR, 0x2717}, {PC, 0x1004}}},
        {"ADD.W overflow into the sign", {0xD041}, {{D0, 0x7FFF}, {D1, 1}}, {}, st::ok, {{D0, 0x8000}, {SR, 0x270A}}},
        {"ADD.L D0,(A0) carries out", {0xD190}, {{D0, 1}, {A0, 0x2000}}, {{0x2000, {0xFF, 0xFF, 0xFF, 0xFF}}},
         st::ok, {{SR, 0x2715}}, {{0x2000, {0, 0, 0, 0}}}},
        {"SUB sets X equal to C", {0x9001}, {{D0, 0x12345600}, {D1, 1}}, {}, st::ok,
         {{D0, 0x123456FF}, {SR, 0x2719}}},
        {"CMP leaves X set", {0xB041}, {{SR, 0x2710}, {D0, 5}, {D1, 5}}, {}, st::ok, {{D0, 5}, {SR, 0x2714}}},
        {"CMP borrow leaves X clear", {0xB041}, {{D0, 0}, {D1, 1}}, {}, st::ok, {{SR, 0x2709}}},
        {"CMP.B with An is refused", {0xB008}, {}, {}, st::mode_not_allowed, {}},
        {"ADDA.W #$FFFF subtracts 1, flags untouched", {0xD0FC, 0xFFFF}, {{SR, 0x271F}, {A0, 0x1000}}, {}, st::ok,
         {{A0, 0x0FFF}, {SR, 0x271F}}},
        {"SUBA.L", {0x91C0}, {{A0, 0x1000}, {D0, 0x2000}}, {}, st::ok, {{A0, 0xFFFFF000}, {SR, 0x2700}}},
        {"CMPA.L sets Z, keeps X", {0xB1C0}, {{SR, 0x2710}, {A0, 5}, {D0, 5}}, {}, st::ok, {{SR, 0x2714}}},
        {"CMPA.W sign-extends the source", {0xB0C0}, {{A0, 0xFFFFFFFF}, {D0, 0xFFFF}}, {}, st::ok, {{SR, 0x2704}}},
        {"ADDQ.W #1,A0 works on 32 bits, no flag", {0x5248}, {{A0, 0x0000FFFF}}, {}, st::ok,
         {{A0, 0x00010000}, {SR, 0x2700}}},
        {"ADDQ.B #8,D0 carries", {0x5000}, {{D0, 0xF8}}, {}, st::ok, {{D0, 0}, {SR, 0x2715}}},
        {"SUBQ.L #1,D0 borrows", {0x5380}, {{D0, 0}}, {}, st::ok, {{D0, 0xFFFFFFFF}, {SR, 0x2719}}},
        {"ADDQ.B to An is refused", {0x5208}, {}, {}, st::mode_not_allowed, {}},
        {"ADDI.W", {0x0640, 0x0001}, {{D0, 0xFFFF}}, {}, st::ok, {{D0, 0}, {SR, 0x2715}}},
        {"SUBI.L takes two words", {0x0480, 0x0000, 0x0001}, {{D0, 1}}, {}, st::ok,
         {{D0, 0}, {SR, 0x2704}, {PC, 0x1006}}},
        {"CMPI.B", {0x0C00, 0x0005}, {{D0, 0x105}}, {}, st::ok, {{D0, 0x105}, {SR, 0x2704}}},
        {"ADDI with size 11 is 17", {0x06C0, 0x0000}, {}, {}, st::illegal_instruction_size, {}},
    });
}

// Z starts set in both ADDX.B cases: FF + 0 + 1 gives 0 and keeps it, 1 + 1 + 1 gives 3 and clears
// it. The memory form decrements before reading, so the pointers start one long above their
// operands: 2008 goes to 2004 and 2010 to 200C, where 1 + 2 is stored as 3. SUBX.W computes 0 - 0
// - 1 = FFFF. CMPM advances both pointers by the operand size.
TEST_F(machine_test, ExtendedAndCompareMemory) {
    run_cases({
        {"ADDX.B with a zero result leaves Z", {0xD101}, {{SR, 0x2714}, {D0, 0xFF}, {D1, 0}}, {}, st::ok,
         {{D0, 0}, {SR, 0x2715}}},
        {"ADDX.B with a non-zero result clears Z", {0xD101}, {{SR, 0x2714}, {D0, 1}, {D1, 1}}, {}, st::ok,
         {{D0, 3}, {SR, 0x2700}}},
        {"ADDX.L -(A1),-(A0) evaluates the destination first", {0xD189}, {{A0, 0x2008}, {A1, 0x2010}},
         {{0x2004, {0, 0, 0, 1}}, {0x200C, {0, 0, 0, 2}}}, st::ok, {{A0, 0x2004}, {A1, 0x200C}},
         {{0x2004, {0, 0, 0, 3}}}},
        {"SUBX.W borrows through X", {0x9141}, {{SR, 0x2714}, {D0, 0}, {D1, 0}}, {}, st::ok,
         {{D0, 0xFFFF}, {SR, 0x2719}}},
        {"CMPM.B (A1)+,(A0)+", {0xB109}, {{A0, 0x2000}, {A1, 0x2010}}, {{0x2000, {5}}, {0x2010, {5}}}, st::ok,
         {{A0, 0x2001}, {A1, 0x2011}, {SR, 0x2704}}},
    });
}

// A quotient of 10000 hex needs 17 bits, so DIVU leaves D0 alone and SR goes from 270D to 270E: N
// and Z stay, V is set, C is cleared. Signed division truncates toward zero: 7 / -2 is -3 with
// remainder 1, stored as 0001FFFD, and -7 / 2 leaves remainder -1. CHK accepts a value equal to
// its bound, so 10 passes and 11 traps; N tells the two traps apart, set for a negative value and
// clear for one above the bound.
TEST_F(machine_test, MultiplyDivideCheck) {
    run_cases({
        {"MULU.W", {0xC0C1}, {{D0, 0x1234FFFF}, {D1, 0xFFFF}}, {}, st::ok, {{D0, 0xFFFE0001}, {SR, 0x2708}}},
        {"MULS.W #-1 times 2", {0xC1FC, 0xFFFF}, {{D0, 2}}, {}, st::ok, {{D0, 0xFFFFFFFE}, {SR, 0x2708}}},
        {"MULU.W by 0 sets Z", {0xC0C1}, {{D0, 7}, {D1, 0}}, {}, st::ok, {{D0, 0}, {SR, 0x2704}}},
        {"DIVU #0 is 12, D1 untouched", {0x82FC, 0x0000}, {{D1, 1234}, {SR, 0x2701}}, {}, st::zero_divide,
         {{D1, 1234}, {SR, 0x2701}}},
        {"DIVU with a quotient of 10000 sets V only", {0x80C1}, {{SR, 0x270D}, {D0, 0x00010000}, {D1, 1}}, {},
         st::ok, {{D0, 0x00010000}, {SR, 0x270E}}},
        {"DIVU 100 / 7", {0x80C1}, {{D0, 100}, {D1, 7}}, {}, st::ok, {{D0, 0x0002000E}, {SR, 0x2700}}},
        {"DIVS.W #-2 of 7: quotient -3, remainder 1", {0x81FC, 0xFFFE}, {{D0, 7}}, {}, st::ok,
         {{D0, 0x0001FFFD}, {SR, 0x2708}}},
        {"DIVS -7 / 2: remainder takes the dividend's sign", {0x81C1}, {{D0, 0xFFFFFFF9}, {D1, 2}}, {}, st::ok,
         {{D0, 0xFFFFFFFD}, {SR, 0x2708}}},
        {"DIVS 80000000 / -1 overflows", {0x81C1}, {{D0, 0x80000000}, {D1, 0xFFFF}}, {}, st::ok,
         {{D0, 0x80000000}, {SR, 0x2702}}},
        {"CHK with Dn = -1 sets N", {0x4181}, {{D0, 0xFFFF}, {D1, 10}}, {}, st::chk_trap, {{SR, 0x2708}}},
        {"CHK above the bound clears N", {0x41BC, 0x000A}, {{SR, 0x2708}, {D0, 11}}, {}, st::chk_trap,
         {{SR, 0x2700}}},
        {"CHK inside the bound", {0x41BC, 0x000A}, {{SR, 0x2708}, {D0, 10}}, {}, st::ok, {{SR, 0x2708}}},
    });
}

}  // namespace
}  // namespace machine::testing
