// One instruction of the simulated 68000, and what follows its outcome.
//
//   step()               the machine part of one instruction: request check, fetch,
//                        decode, trace line, execution; returns the outcome status
//   complete_step()      counts a non-zero outcome, dispatches it and, when exception
//                        processing is on, fetches the handler's PC from the vector
//   run_instruction()    step() then complete_step(): what a headless run loop calls
//   run_bounds           how far run_instructions may go
//   run_result           what run_instructions did
//   run_instructions()   run_instruction() again and again while nothing needs attention
//   load_reset_vectors() SSP from the long at 000000, PC from the long at 000004
//   disassembly_reads()  extension words the disassembler reads for an operation word
//   execution_routine()  the routine the step calls for an operation word
//
// The front end's run loop (voskar) calls step(), updates its windows, then
// complete_step(); simrun and kv217 call run_instructions() and, when it stops
// because something needs attention, run_instruction() for one step.
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/host.h"
#include "simulator/machine/instructions.h"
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

// How far run_instructions may go.
struct run_bounds {
    std::uint64_t steps = 0;             // the most instructions to run
    std::uint32_t end_address = 0xFFFFFF;  // stop once the PC is above it outside subroutines and exception routines
};

// What run_instructions did.
struct run_result {
    std::uint64_t steps = 0;           // instructions run
    std::uint32_t address = 0;         // where the last one began
    common::status_code outcome = 0;   // the last one's outcome (0 unless it was the last)
    common::status_code result = 0;    // complete_step's result for that outcome
};

// Runs instructions exactly as run_instruction() would, one after another, until
// bounds.steps have run, one has a non-zero outcome (dispatched with complete_step),
// the PC passes bounds.end_address, or machine.needs_attention() holds before the
// next one. Runs none while the host is tracing. The caller takes a step of its
// own (run_instruction) when it needs one.
run_result run_instructions(machine_state& machine, host& front, const run_bounds& bounds);

// The start-up values: SSP from the long at 0, the working PC and slot 17 from
// the long at 4, read whatever the block type and SR; a vector where no block is
// leaves its register 0.
void load_reset_vectors(machine_state& machine);

// The number of extension words the disassembler reads for the word before it
// stops (0 for words it refuses at once).
unsigned disassembly_reads(std::uint16_t word);

// The routine the step calls for the word: specialised for its modes and size
// where there is one, else its row's; nullptr for a word without a row.
routine execution_routine(std::uint16_t word);

}  // namespace machine
