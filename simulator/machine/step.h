// One instruction of the simulated 68000, and what follows its outcome.
//
//   step()               the machine part of one instruction: request check, fetch,
//                        decode, trace line, execution; returns the outcome status
//   complete_step()      counts a non-zero outcome, dispatches it and, when exception
//                        processing is on, fetches the handler's PC from the vector
//   run_instruction()    step() then complete_step(): what a headless run loop calls
//   load_reset_vectors() SSP from the long at 000000, PC from the long at 000004
//   disassembly_reads()  extension words the disassembler reads for an operation word
//
// The front end's run loop (voskar) calls step(), updates its windows, then
// complete_step(); simrun and kv217 call run_instruction().
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"

namespace machine {

// The machine part of one instruction; the outcome: 0, 78 (a request waits
// above the mask), 72 (trace) or the status of the fetch, decode or execution.
common::status_code step(machine_state& machine, host& front);

// Counts a non-zero outcome as pending, dispatches it and, when the dispatch left
// the working PC at a vector, loads the handler's address from it; the processing
// state is 4 again after any dispatch that goes on. 0 to go on; 73 halted; 79
// ended by the user.
common::status_code complete_step(machine_state& machine, host& front,
                                  common::status_code outcome);

// One instruction with its exception processing: complete_step(step()).
common::status_code run_instruction(machine_state& machine, host& front);

// The start-up values: SSP from the long at 0, the working PC and slot 17 from
// the long at 4, read whatever the block type and SR; a vector where no block is
// leaves its register 0.
void load_reset_vectors(machine_state& machine);

// The number of extension words the disassembler reads for the word before it
// stops (0 for words it refuses at once).
unsigned disassembly_reads(std::uint16_t word);

}  // namespace machine
