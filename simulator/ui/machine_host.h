// voskar's host of the 68000 machine: the machine's messages in the status
// box, the RESET questions in the dialog area, the "INTERRUPT SIMULATION"
// dialog and the "STOP INSTRUCTION" window in window 8, the pending list in
// window 11, the request keys F1 to F10 and the trace file.
//
//   poll_function_keys()       F1..F7 and F10 toggle a request; 8 for F8, 9 for F9
//   show_pending_interrupts()  the "PENDING INTERRUPTS" frame: F10-F7-F3...
//   pending_interrupts_text()  the list as that frame shows it
//   machine_host               the machine::host of voskar
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/machine/host.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// With no key, takes a waiting key from the keyboard (other keys are read and
// dropped). F1..F7 toggle a request of level 1..7 and F10 the reset request; the
// result is the level (10 for F10), 8 for F8, 9 for F9, 0 for anything else.
int poll_function_keys(voskar_state& state, std::optional<platform::key_code> key);

// The pending levels from the highest, "F10-F7-F3"; empty when none.
std::string pending_interrupts_text(const machine::request_list& requests);

// Window 11 framed "PENDING INTERRUPTS" over a saved area: the list, then
// "Press any key..." and one key; the area is put back.
void show_pending_interrupts(voskar_state& state);

// The host that voskar's run loop hands to the machine.
class machine_host final : public machine::host {
public:
    explicit machine_host(voskar_state& state) : state_(state) {}


    void show_status(common::status_code s) override;
    void show_text(machine::machine_text text, unsigned level) override;
    machine::answer ask_reset(machine::reset_question q) override;
    machine::vector_choice ask_interrupt_vector(unsigned level) override;
    void stop_window(bool open) override;
    machine::stop_wait wait_for_request(machine::machine_state& m) override;
    bool tracing() const override { return state_.trace.file != nullptr; }
    void trace(std::string_view text) override;

private:
    voskar_state& state_;
    platform::saved_rect under_stop_window_;
    bool stop_window_open_ = false;
};

}  // namespace ui
