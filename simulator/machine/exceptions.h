// Exception processing: how an outcome becomes a 68000 exception (stack
// frame, new SR, vector), interrupts, reset, trace, bus and address errors.
//
//   dispatch_outcome()          the outcome of an instruction: 0 go on, 73 halted, 79 ended by the user
//   fetch_vector()              working PC = the long at the working PC (43 when unreadable)
//   trap_processing()           traps, illegal words, privilege violation, zero divide
//   trace_processing()          the trace exception (vector 9)
//   interrupt_processing()      takes the highest request (INTERRUPT SIMULATION dialog)
//   reset_processing()          a reset request (the RESET questions)
//   bus_error_processing()      the long frame of a bus error (vector 2)
//   address_error_processing()  the long frame of an address error (vector 3)
//   wait_in_stop()              the stopped state of STOP: wait for a request that gets through
//   trap_vector()               the vector address of a trap status, 0 when it has none
//   is_bus_error_status()       1, 13, 18, 43, 74, 75: statuses that become bus errors
#pragma once

#include <cstdint>

#include "common/status.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"

namespace machine {

using common::status_code;

// Turns an outcome into exceptions until nothing is left: 0 to go on, 73 when
// the processor halts, 79 when the user ends the run at a reset request.
status_code dispatch_outcome(machine_state& machine, host& front, status_code outcome);

// working PC = the long read at the working PC; 43 (PC left at the vector address)
// when it cannot be read.
status_code fetch_vector(machine_state& machine);

// The exception of a trap-class status (12, 14, 50..70, 71); a status without a vector
// is returned as it is.
status_code trap_processing(machine_state& machine, host& front, status_code outcome);

// The trace exception.
status_code trace_processing(machine_state& machine, host& front);

// Takes the highest pending request as an interrupt.
status_code interrupt_processing(machine_state& machine, host& front);

// Processes a reset request (already taken off the list).
status_code reset_processing(machine_state& machine, host& front);

// The long frame of a bus error; 13 when it cannot be written.
status_code bus_error_processing(machine_state& machine, host& front);

// The long frame of an address error; 13 when it cannot be written.
status_code address_error_processing(machine_state& machine, host& front);

// The stopped state: waits for a request of level 7, a reset or a level above the
// mask, and returns 78 for it (the request still listed: the step's dispatch takes
// it). When the host gives up, the machine stays stopped (run_state::stopped) and
// 0 is returned; the next step resumes the wait.
status_code wait_in_stop(machine_state& machine, host& front);

// The vector address of a trap-class status, 0 when the status has no vector.
std::uint32_t trap_vector(status_code outcome);

// True for the statuses that become bus errors: 1, 13, 18, 43, 74, 75.
constexpr bool is_bus_error_status(status_code s) {
    return s == 1 || s == 13 || s == 18 || s == 43 || s == 74 || s == 75;
}

}  // namespace machine
