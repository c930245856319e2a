// The machine's own texts in the four languages: the messages it shows through
// its host, and the titles and questions of the dialogs that the hosts draw
// for it (STOP wait, interrupt simulation, reset).
//
//   machine_row          the rows of the catalog
//   machine_catalog()    the rows in the four languages
//   machine_text_row()   the catalog row of a machine_text
//   machine_message()    a message in a language, the INT texts filled with their level
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/catalog.h"
#include "simulator/machine/host.h"

namespace machine {

// Rows of the machine catalog.
enum class machine_row : std::uint8_t {
    reset_line_activated,     // "RESET line activated !"
    reset,                    // "RESET !"
    trace_activated,          // "Exception: TRACE activated !"
    pushed_interrupt,         // "Has been pushed the INT %d"
    pushed_reset,             // "Has been pushed an external RESET"
    interrupt_disabled,       // "INT %d interruption disabled !"
    cannot_read_vector_0,     // "Can't read exception vector '0'"
    stop_title,               // "STOP INSTRUCTION"
    stop_waiting,             // "Waiting for an interrupt or a reset..."
    interrupt_title,          // "INTERRUPT SIMULATION"
    vector_prompt,            // "Vector number (ESC = spuriou, Enter = auto.): "
    reset_title,              // "RESET"
    end_execution,            // "End execution (Y/N)? "
    execute_exception_routine, // "Must execute exception routine (Y/N)?"
    pending_title,            // "PENDING INTERRUPTS"
    press_a_key               // "Press any key..."
};

// The rows in the four languages, in machine_row order.
std::span<const common::catalog_row> machine_catalog();

// The row of a message the machine shows.
machine_row machine_text_row(machine_text text);

// The text of a row in a language; "%d" filled with level.
std::string machine_message(machine_row row, common::language lang, unsigned level = 0);

}  // namespace machine
