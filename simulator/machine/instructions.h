// The execution routines, one per row name of the pattern table (rows of one
// instruction share a routine). Each takes the operation word and its row and
// returns a status: 0 when the instruction completed.
//
//   routine            the form of every execution routine
//   routine_for()      the routine a row names
//   privilege_violation()  status 50, the PC moved back to the refused instruction
//   data_movement.cpp: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT, LINK, UNLK
//   arithmetic.cpp: ADD, SUB, CMP and their A, I, Q, X, M forms, MULU, MULS, DIVU, DIVS
//   logic.cpp: AND, OR, EOR, ANDI, ORI, EORI and the single-operand group
//   shifts.cpp: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR, register and memory forms
//   bits.cpp: BTST, BCHG, BCLR, BSET
//   bcd.cpp: ABCD, SBCD, NBCD
//   program_control.cpp: branches, DBcc, Scc, JMP, JSR, returns, traps, CHK
//   system_control.cpp: SR and CCR instructions, MOVE USP, RESET, NOP, STOP
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/patterns.h"

namespace machine {

// An execution routine: the machine, its host, the operation word and its row.
using routine = common::status_code (*)(machine_state&, host&, std::uint16_t word, const pattern_row& row);

// The routine of an operation.
routine routine_for(operation op);

// A privileged instruction refused in user mode: 50, with the working PC moved
// back by `back` bytes to the instruction when exception processing is on.
inline common::status_code privilege_violation(machine_state& m, std::uint32_t back) {
    if (m.flags.exception_processing != 0) m.registers.working_pc -= back;
    return common::status::privilege_violation;
}

#define M68K_ROUTINE(name) common::status_code name(machine_state&, host&, std::uint16_t, const pattern_row&)

// data_movement.cpp
M68K_ROUTINE(move_b);
M68K_ROUTINE(move_w);
M68K_ROUTINE(move_l);
M68K_ROUTINE(movea_w);
M68K_ROUTINE(movea_l);
M68K_ROUTINE(moveq);
M68K_ROUTINE(movem_to_memory);
M68K_ROUTINE(movem_to_registers);
M68K_ROUTINE(movep);
M68K_ROUTINE(lea);
M68K_ROUTINE(pea);
M68K_ROUTINE(exg_data);
M68K_ROUTINE(exg_address);
M68K_ROUTINE(exg_data_address);
M68K_ROUTINE(swap);
M68K_ROUTINE(ext_w);
M68K_ROUTINE(ext_l);
M68K_ROUTINE(link);
M68K_ROUTINE(unlk);

// arithmetic.cpp
M68K_ROUTINE(add);
M68K_ROUTINE(sub);
M68K_ROUTINE(cmp);
M68K_ROUTINE(adda_w);
M68K_ROUTINE(adda_l);
M68K_ROUTINE(suba_w);
M68K_ROUTINE(suba_l);
M68K_ROUTINE(cmpa_w);
M68K_ROUTINE(cmpa_l);
M68K_ROUTINE(addi);
M68K_ROUTINE(subi);
M68K_ROUTINE(cmpi);
M68K_ROUTINE(addq);
M68K_ROUTINE(subq);
M68K_ROUTINE(addx_registers);
M68K_ROUTINE(addx_memory);
M68K_ROUTINE(subx_registers);
M68K_ROUTINE(subx_memory);
M68K_ROUTINE(cmpm);
M68K_ROUTINE(mulu);
M68K_ROUTINE(muls);
M68K_ROUTINE(divu);
M68K_ROUTINE(divs);

// logic.cpp
M68K_ROUTINE(and_);
M68K_ROUTINE(or_);
M68K_ROUTINE(eor);
M68K_ROUTINE(andi);
M68K_ROUTINE(ori);
M68K_ROUTINE(eori);
M68K_ROUTINE(negx);
M68K_ROUTINE(clr);
M68K_ROUTINE(neg);
M68K_ROUTINE(not_);
M68K_ROUTINE(tst);
M68K_ROUTINE(tas);

// shifts.cpp
M68K_ROUTINE(as_memory);
M68K_ROUTINE(ls_memory);
M68K_ROUTINE(rox_memory);
M68K_ROUTINE(ro_memory);
M68K_ROUTINE(as_register);
M68K_ROUTINE(ls_register);
M68K_ROUTINE(rox_register);
M68K_ROUTINE(ro_register);

// bits.cpp
M68K_ROUTINE(bit_static);
M68K_ROUTINE(bit_dynamic);

// bcd.cpp
M68K_ROUTINE(abcd_registers);
M68K_ROUTINE(abcd_memory);
M68K_ROUTINE(sbcd_registers);
M68K_ROUTINE(sbcd_memory);
M68K_ROUTINE(nbcd);

// program_control.cpp
M68K_ROUTINE(bra);
M68K_ROUTINE(bsr);
M68K_ROUTINE(bcc);
M68K_ROUTINE(dbcc);
M68K_ROUTINE(scc);
M68K_ROUTINE(jmp);
M68K_ROUTINE(jsr);
M68K_ROUTINE(rts);
M68K_ROUTINE(rtr);
M68K_ROUTINE(rte);
M68K_ROUTINE(trap);
M68K_ROUTINE(trapv);
M68K_ROUTINE(chk);
M68K_ROUTINE(illegal);
M68K_ROUTINE(line_1010);
M68K_ROUTINE(line_1111);

// system_control.cpp
M68K_ROUTINE(move_from_sr);
M68K_ROUTINE(move_to_ccr);
M68K_ROUTINE(move_to_sr);
M68K_ROUTINE(ori_ccr);
M68K_ROUTINE(andi_ccr);
M68K_ROUTINE(eori_ccr);
M68K_ROUTINE(ori_sr);
M68K_ROUTINE(andi_sr);
M68K_ROUTINE(eori_sr);
M68K_ROUTINE(move_to_usp);
M68K_ROUTINE(move_from_usp);
M68K_ROUTINE(reset);
M68K_ROUTINE(nop);
M68K_ROUTINE(stop);

#undef M68K_ROUTINE

}  // namespace machine
