// What the machine asks of its front end. The machine never draws or reads
// keys itself: voskar, kv217 and simrun each give it a host. Every call has
// a quiet default, so null_host (for tests) overrides nothing.
//
//   machine_text             the machine's texts (machine_messages.h has them in four languages)
//   answer                   a yes/no answer, or any other key
//   reset_question           the two questions of reset processing
//   vector_choice            the answer of the interrupt-simulation dialog
//   stop_wait                whether the STOP wait goes on
//   host
//     show_status()            show the catalog text of a status (show_status of the toolkit)
//     show_text()              show one of the machine's messages (level for the INT texts)
//     ask_reset()              "End execution (Y/N)? " / "Must execute exception routine (Y/N)?"
//     ask_interrupt_vector()   the "INTERRUPT SIMULATION" dialog for a request
//     stop_window()            open or close the "STOP INSTRUCTION" window
//     wait_for_request()       one wait of the stopped state: poll the request keys
//     tracing()                true while the trace file is open
//     trace()                  append text to the trace file
//     refresh_registers()      the register (and stack) windows after the machine changed them
//   null_host                the quiet host
#pragma once

#include <cstdint>
#include <string_view>

#include "common/status.h"

namespace machine {

struct machine_state;

// The machine's texts, rows of its catalog (machine_messages.h): the messages it
// shows through show_text, then the titles and questions of the dialogs the hosts
// draw for it.
enum class machine_text : std::uint8_t {
    reset_line_activated,      // "RESET line activated !"
    reset,                     // "RESET !"
    trace_activated,           // "Exception: TRACE activated !"
    pushed_interrupt,          // "Has been pushed the INT %d"
    pushed_reset,              // "Has been pushed an external RESET"
    interrupt_disabled,        // "INT %d interruption disabled !"
    cannot_read_vector_0,      // "Can't read exception vector '0'"
    stop_title,                // "STOP INSTRUCTION"
    stop_waiting,              // "Waiting for an interrupt or a reset..."
    interrupt_title,           // "INTERRUPT SIMULATION"
    vector_prompt,             // "Vector number (ESC = spuriou, Enter = auto.): "
    reset_title,               // "RESET"
    end_execution,             // "End execution (Y/N)? "
    execute_exception_routine, // "Must execute exception routine (Y/N)?"
    pending_title,             // "PENDING INTERRUPTS"
    press_a_key,               // "Press any key..."
    count
};

// A yes/no answer; `other` for any other key.
enum class answer : std::uint8_t { yes, no, other };

// The two questions of reset processing (window titled "RESET").
enum class reset_question : std::uint8_t {
    end_execution,            // "End execution (Y/N)? "
    execute_exception_routine // "Must execute exception routine (Y/N)?"
};

// The vector the user picks for a simulated interrupt.
struct vector_choice {
    enum kind_type : std::uint8_t { autovector, spurious, number } kind = autovector;
    unsigned vector = 0;      // the vector number when kind is number (address 4 × vector)
};

// What the stopped state does after one wait.
enum class stop_wait : std::uint8_t {
    keep_waiting,             // look at the request list and wait again
    give_up                   // no request can come: the machine stays stopped, the run ends
};

// The front-end services the machine calls back.
class host {
public:
    // Shows the catalog text of a status, as the toolkit's show_status does.
    virtual void show_status(common::status_code) {}
    // Shows one of the machine's messages; level fills the INT texts.
    virtual void show_text(machine_text, unsigned /*level*/) {}
    // Asks one of the reset questions.
    virtual answer ask_reset(reset_question) { return answer::other; }
    // The "INTERRUPT SIMULATION" dialog for a request of the level (1..7).
    virtual vector_choice ask_interrupt_vector(unsigned /*level*/) { return {}; }
    // Opens (true) or closes (false) the "STOP INSTRUCTION" window.
    virtual void stop_window(bool /*open*/) {}
    // One wait of the stopped state: poll the request keys (they toggle
    // machine.requests), refresh the stack window; say whether to go on.
    virtual stop_wait wait_for_request(machine_state&) { return stop_wait::give_up; }
    // True while the trace file is open.
    virtual bool tracing() const { return false; }
    // Appends text to the trace file as it stands (line ends included).
    virtual void trace(std::string_view) {}
    // The machine changed registers outside an instruction (reset, STOP wait).
    virtual void refresh_registers(const machine_state&) {}

protected:
    ~host() = default;
};

// A host that shows nothing, answers nothing and never waits.
class null_host final : public host {};

}  // namespace machine
