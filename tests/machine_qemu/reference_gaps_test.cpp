// The cases the second core gets wrong or cannot run (it runs user programs
// only), with the values the 68000 gives: here the machine is checked against
// hand-worked results instead.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

TEST_F(machine_test, WhereTheReferenceCoreIsWrong) {
    run_cases({
        {"TAS (A7)+ steps A7 by 2", {0x4ADF}, {{SSP, 0x7F00}}, {{0x7F00, {0x00}}}, st::ok, {{SSP, 0x7F02}, {SR, 0x2704}},
         {{0x7F00, {0x80}}}},
        {"UNLK A7 loads A7 from the stack", {0x4E5F}, {{SSP, 0x7F00}}, {{0x7F00, {0x00, 0x00, 0x7E, 0x00}}}, st::ok,
         {{SSP, 0x7E00}}},
        {"ASL (A0) of 9DEC gives 3BD8 with V set", {0xE1D0}, {{A0, 0x7F00}}, {{0x7F00, {0x9D, 0xEC}}}, st::ok,
         {{SR, 0x2713}}, {{0x7F00, {0x3B, 0xD8}}}},
        {"ASL -(A0) of 4A14 gives 9428 with N and V set", {0xE1E0}, {{A0, 0x7F02}}, {{0x7F00, {0x4A, 0x14}}}, st::ok,
         {{A0, 0x7F00}, {SR, 0x270A}}, {{0x7F00, {0x94, 0x28}}}},
        {"LSR (A0) inserts a zero", {0xE2D0}, {{A0, 0x7F00}}, {{0x7F00, {0xB0, 0x01}}}, st::ok, {{SR, 0x2711}},
         {{0x7F00, {0x58, 0x00}}}},
        {"LSL (A0)+ clears V", {0xE3D8}, {{A0, 0x7F00}}, {{0x7F00, {0x40, 0x00}}}, st::ok, {{A0, 0x7F02}, {SR, 0x2708}},
         {{0x7F00, {0x80, 0x00}}}},
    });
}

// SR has no bits 14, 12, 11 and 7-5: whatever an instruction loads, they read 0.
TEST_F(machine_test, StatusRegisterKeepsOnlyItsBits) {
    run_cases({
        {"MOVE #$FFFF,SR", {0x46FC, 0xFFFF}, {}, {}, st::ok, {{SR, 0xA71F}}},
        {"ORI #$FFFF,SR", {0x007C, 0xFFFF}, {}, {}, st::ok, {{SR, 0xA71F}}},
        {"EORI #$58E0,SR", {0x0A7C, 0x58E0}, {}, {}, st::ok, {{SR, 0x2700}}},
        {"MOVE #$FF,CCR", {0x44FC, 0x00FF}, {}, {}, st::ok, {{SR, 0x271F}}},
        {"ORI #$E0,CCR", {0x003C, 0x00E0}, {}, {}, st::ok, {{SR, 0x2700}}},
        {"RTE of SR FFFF", {0x4E73}, {{SSP, 0x7FF0}}, {{0x7FF0, {0xFF, 0xFF, 0, 0, 0x12, 0x34}}}, st::ok,
         {{SR, 0xA71F}, {SSP, 0x7FF6}}},
        {"RTR of CCR FF", {0x4E77}, {{SSP, 0x7FF0}}, {{0x7FF0, {0x00, 0xFF, 0, 0, 0x12, 0x34}}}, st::ok,
         {{SR, 0x271F}}},
        {"STOP #$F7FF", {0x4E72, 0xF7FF}, {}, {}, st::ok, {{SR, 0xA71F}}},
    });
}

}  // namespace
}  // namespace machine::testing
