// Effective addresses and the data-movement instructions, one step each.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

// Bytes through A7 step by 2 so that the stack pointer stays even; A7 itself is SSP or USP
// depending on the mode in SR, as a base and as an index. A word index is sign-extended: FFFE is
// -2, so 2010 + 4 - 2 = 2012, while the long index gives 1010 + 1000 + 4 = 2014. A PC-relative
// address counts from the extension word at 1002. Byte and word results leave the rest of Dn
// alone. A failed read does not undo the increment, so A0 ends at 5004.
TEST_F(machine_test, EffectiveAddresses) {
    run_cases({
        {"(A7)+ byte steps by 2", {0x101F}, {{SSP, 0x7FF0}}, {{0x7FF0, {0xAB}}}, st::ok,
         {{SSP, 0x7FF2}, {D0, 0xAB}, {PC, 0x1002}}},
        {"(A0)+ byte steps by 1", {0x1018}, {{A0, 0x2001}}, {{0x2001, {0x80}}}, st::ok,
         {{A0, 0x2002}, {D0, 0x80}, {SR, 0x2708}}},
        {"-(A7) in supervisor mode moves SSP", {0x3F00}, {{D0, 0x1234}}, {}, st::ok,
         {{SSP, 0x7FFE}, {USP, 0x7800}}, {{0x7FFE, {0x12, 0x34}}}},
        {"-(A7) in user mode moves USP", {0x3F00}, {{SR, 0x0000}, {D0, 0x1234}}, {}, st::ok,
         {{SSP, 0x8000}, {USP, 0x77FE}}, {{0x77FE, {0x12, 0x34}}}},
        {"d8(A0,D1.W) takes the low word of D1", {0x1030, 0x1004}, {{A0, 0x2010}, {D1, 0x0001FFFE}},
         {{0x2012, {0x5A}}}, st::ok, {{D0, 0x5A}, {PC, 0x1004}}},
        {"d8(A0,D1.L) takes all of D1", {0x1030, 0x1804}, {{A0, 0x1010}, {D1, 0x00001000}},
         {{0x2014, {0x5B}}}, st::ok, {{D0, 0x5B}}},
        {"index A7 is SSP in supervisor mode", {0x1030, 0xF800}, {{A0, 0x0000}, {SSP, 0x2020}},
         {{0x2020, {0x77}}}, st::ok, {{D0, 0x77}}},
        {"d16(PC) with 0 is the extension word itself", {0x41FA, 0x0000}, {}, {}, st::ok, {{A0, 0x1002}}},
        {"byte immediate keeps the low byte", {0x103C, 0x12FF}, {{D0, 0x11223344}}, {}, st::ok,
         {{D0, 0x112233FF}, {SR, 0x2708}, {PC, 0x1004}}},
        {"word move keeps the upper word of Dn", {0x303C, 0x0000}, {{D0, 0xAAAA5555}}, {}, st::ok,
         {{D0, 0xAAAA0000}, {SR, 0x2704}}},
        {"absolute word is sign-extended (FFFF8000 is unassigned)", {0x1038, 0x8000}, {}, {},
         st::no_such_position, {}},
        {"absolute long", {0x2039, 0x0000, 0x2000}, {}, {{0x2000, {1, 2, 3, 4}}}, st::ok,
         {{D0, 0x01020304}, {PC, 0x1006}}},
        {"negative d16(An)", {0x3228, 0xFFFE}, {{A0, 0x2002}}, {{0x2000, {0xBE, 0xEF}}}, st::ok,
         {{D1, 0xBEEF}, {SR, 0x2708}}},
        {"mode 7 register 5 is status 3 as a destination", {0x2BC0}, {}, {}, st::illegal_register_mode7, {}},
        {"mode 7 register 5 is status 3 as a source", {0x203D}, {}, {}, st::illegal_register_mode7, {}},
        {"a word at an odd address is an address error", {0x3010}, {{A0, 0x2001}}, {}, st::odd_address, {}},
        {"post-increment stays when the read fails", {0x2018}, {{A0, 0x5000}}, {}, st::no_such_position,
         {{A0, 0x5004}}},
    });
}

// Address registers take no byte operand, either as source or as destination, but a long from A0
// is fine. MOVE sets N and Z from the value, clears V and C and keeps X: 2713 with a zero value
// becomes 2714. MOVEA instead leaves SR at 271F and widens a word to 32 bits, 8000 to FFFF8000.
// MOVEQ widens its byte the same way but does set the flags. Memory receives the high byte first.
TEST_F(machine_test, MoveFamily) {
    run_cases({
        {"MOVE.B D0,A1 is refused", {0x1240}, {}, {}, st::mode_not_allowed, {}},
        {"MOVE.B A0,D1 is refused", {0x1208}, {}, {}, st::mode_not_allowed, {}},
        {"MOVE.L A0,D1 is allowed", {0x2208}, {{A0, 0x80000000}}, {}, st::ok, {{D1, 0x80000000}, {SR, 0x2708}}},
        {"MOVE keeps X, clears V and C", {0x2200}, {{SR, 0x2713}, {D0, 0}}, {}, st::ok, {{SR, 0x2714}}},
        {"MOVEA.W sign-extends", {0x307C, 0x8000}, {{SR, 0x271F}}, {}, st::ok, {{A0, 0xFFFF8000}, {SR, 0x271F}}},
        {"MOVEA.L", {0x2248}, {{A0, 0x12345678}}, {}, st::ok, {{A1, 0x12345678}}},
        {"MOVEQ sign-extends and sets N", {0x70FF}, {}, {}, st::ok, {{D0, 0xFFFFFFFF}, {SR, 0x2708}}},
        {"MOVE.L D0,(A1)+", {0x22C0}, {{D0, 0xCAFEBABE}, {A1, 0x2000}}, {}, st::ok, {{A1, 0x2004}},
         {{0x2000, {0xCA, 0xFE, 0xBA, 0xBE}}}},
        {"MOVE to absolute short", {0x31C1, 0x2000}, {{D1, 0x0000ABCD}}, {}, st::ok, {},
         {{0x2000, {0xAB, 0xCD}}}},
    });
}

// In the normal mask bit 0 is D0 and bit 9 is A1; for -(An) it is reversed, so C000 means D0 and
// D1, and 0001 means A7. Registers still lie in ascending order: D0 at 2008, D1 at 200C. Word
// loads are sign-extended into the whole register. The mask word comes before address extensions,
// so d16(PC) counts from 1004: 1004 + 0FFE = 2002. In the 4(A0) case both values are read from
// 2004 on, although A0 is itself loaded.
TEST_F(machine_test, MovemBothDirections) {
    run_cases({
        {"MOVEM.W (A0)+,D0/D1 sign-extends and advances by 4", {0x4C98, 0x0003}, {{A0, 0x2000}},
         {{0x2000, {0x80, 0x00, 0x00, 0x01}}}, st::ok, {{D0, 0xFFFF8000}, {D1, 1}, {A0, 0x2004}, {PC, 0x1004}}},
        {"MOVEM.L D0/D1,-(A0) writes D1 above D0", {0x48E0, 0xC000}, {{A0, 0x2010}, {D0, 0x11111111}, {D1, 0x22222222}},
         {}, st::ok, {{A0, 0x2008}},
         {{0x2008, {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}}}},
        {"MOVEM with an empty mask and -(An) leaves An decremented", {0x48E0, 0x0000}, {{A0, 0x2010}}, {}, st::ok,
         {{A0, 0x200C}}},
        {"MOVEM.W D0/A1,(A0) writes low words in mask order", {0x4890, 0x0201},
         {{A0, 0x2000}, {D0, 0xAAAA1111}, {A1, 0xBBBB2222}}, {}, st::ok, {{A0, 0x2000}},
         {{0x2000, {0x11, 0x11, 0x22, 0x22}}}},
        {"MOVEM.L 4(A0),D0/A0 takes the mask before the displacement", {0x4CE8, 0x0101, 0x0004},
         {{A0, 0x2000}}, {{0x2004, {0, 0, 0, 1, 0, 0, 0, 2}}}, st::ok, {{D0, 1}, {A0, 2}, {PC, 0x1006}}},
        {"MOVEM.W (A7)+,D0 uses SSP in supervisor mode", {0x4C9F, 0x0001}, {{SSP, 0x7FFE}},
         {{0x7FFE, {0x00, 0x05}}}, st::ok, {{D0, 5}, {SSP, 0x8000}}},
        {"MOVEM.L abs.W,D0", {0x4CF8, 0x0001, 0x2000}, {}, {{0x2000, {0, 0, 0, 9}}}, st::ok, {{D0, 9}, {PC, 0x1006}}},
        {"MOVEM.L abs.L,D0/D1", {0x4CF9, 0x0003, 0x0000, 0x2000}, {}, {{0x2000, {0, 0, 0, 1, 0, 0, 0, 2}}}, st::ok,
         {{D0, 1}, {D1, 2}, {PC, 0x1008}}},
        {"MOVEM.W d8(A0,D1.W),D2", {0x4CB0, 0x0004, 0x1002}, {{A0, 0x1FF0}, {D1, 0x0E}}, {{0x2000, {0x80, 0x01}}},
         st::ok, {{D2, 0xFFFF8001}}},
        {"MOVEM.W d16(PC),D0", {0x4CBA, 0x0001, 0x0FFE}, {}, {{0x2002, {0x12, 0x34}}}, st::ok, {{D0, 0x1234}}},
        {"MOVEM.L D0,abs.W", {0x48F8, 0x0001, 0x2000}, {{D0, 0xA1B2C3D4}}, {}, st::ok, {},
         {{0x2000, {0xA1, 0xB2, 0xC3, 0xD4}}}},
        {"MOVEM.W A7,-(A7) stores the decremented SSP", {0x48A7, 0x0001}, {}, {}, st::ok, {{SSP, 0x7FFE}},
         {{0x7FFE, {0x7F, 0xFE}}}},
        {"MOVEM to registers refuses -(An)", {0x4CA0, 0x0001}, {{A0, 0x2010}}, {}, st::mode_not_allowed, {}},
        {"MOVEM to memory refuses (An)+", {0x48D8, 0x0001}, {}, {}, st::mode_not_allowed, {}},
    });
}

// MOVEP uses every second address from its start, so the EE bytes between must survive. LINK
// pushes A6 at 8000 - 4 = 7FFC, copies that address to A6 and adds -8, giving SSP 7FF4. UNLK takes
// the stack pointer from A6, so the old SSP of 7000 has no effect, and an unreadable A6 is what
// makes it fail. EXT.W turns 80 into FF80 and keeps the upper word; EXT.L replaces the upper word
// with the sign. SWAP takes N from the 32-bit result.
TEST_F(machine_test, MovepAndAddressing) {
    run_cases({
        {"MOVEP.L D0,0(A0) skips the odd bytes", {0x01C8, 0x0000}, {{D0, 0x11223344}, {A0, 0x2000}},
         {{0x2000, {0, 0xEE, 0, 0xEE, 0, 0xEE, 0}}}, st::ok, {{PC, 0x1004}},
         {{0x2000, {0x11, 0xEE, 0x22, 0xEE, 0x33, 0xEE, 0x44}}}},
        {"MOVEP.W 2(A0),D1 replaces the low word", {0x0308, 0x0002}, {{A0, 0x2000}, {D1, 0xFFFFFFFF}},
         {{0x2002, {0xAB, 0x00, 0xCD}}}, st::ok, {{D1, 0xFFFFABCD}}},
        {"MOVEP.W D1,1(A0) uses odd addresses", {0x0388, 0x0001}, {{A0, 0x2000}, {D1, 0x1234}}, {}, st::ok, {},
         {{0x2001, {0x12, 0x00, 0x34}}}},
        {"LEA 8(A0),A7 sets SSP in supervisor mode", {0x4FE8, 0x0008}, {{A0, 0x2000}}, {}, st::ok,
         {{SSP, 0x2008}, {USP, 0x7800}}},
        {"PEA pushes the address", {0x4879, 0x1234, 0x5678}, {}, {}, st::ok, {{SSP, 0x7FFC}},
         {{0x7FFC, {0x12, 0x34, 0x56, 0x78}}}},
        {"EXG D0,D1", {0xC141}, {{D0, 1}, {D1, 2}}, {}, st::ok, {{D0, 2}, {D1, 1}}},
        {"EXG A0,A1", {0xC149}, {{A0, 1}, {A1, 2}}, {}, st::ok, {{A0, 2}, {A1, 1}}},
        {"EXG D0,A1", {0xC189}, {{D0, 1}, {A1, 2}}, {}, st::ok, {{D0, 2}, {A1, 1}}},
        {"SWAP sets N from bit 31", {0x4840}, {{D0, 0x00008000}}, {}, st::ok, {{D0, 0x80000000}, {SR, 0x2708}}},
        {"EXT.W", {0x4880}, {{D0, 0x12340080}}, {}, st::ok, {{D0, 0x1234FF80}, {SR, 0x2708}}},
        {"EXT.L", {0x48C0}, {{D0, 0x12347FFF}}, {}, st::ok, {{D0, 0x00007FFF}, {SR, 0x2700}}},
        {"LINK A6,#-8", {0x4E56, 0xFFF8}, {{SSP, 0x7000 + 0x1000}, {A6, 0xA6A6A6A6}}, {}, st::ok,
         {{A6, 0x7FFC}, {SSP, 0x7FF4}}, {{0x7FFC, {0xA6, 0xA6, 0xA6, 0xA6}}}},
        {"UNLK A6", {0x4E5E}, {{A6, 0x7FF0}, {SSP, 0x7000}}, {{0x7FF0, {0, 0, 0x12, 0x34}}}, st::ok,
         {{A6, 0x1234}, {SSP, 0x7FF4}}},
        {"LINK with an unwritable stack is 13", {0x4E56, 0x0000}, {{SSP, 0x6000}}, {}, st::stack_overflow, {}},
        {"UNLK with an unreadable stack is 13", {0x4E5E}, {{A6, 0x6000}}, {}, st::stack_overflow, {}},
    });
}

}  // namespace
}  // namespace machine::testing
