// The stack window (window 9): five rows of eight bytes around a stack
// pointer register; and the dialogs that switch window 9 between the stack
// and the ports.
//
//   stack_register_table       A0..A6, USP, SSP and their slots
//   stack_window_title()       "STACK (SSP)"
//   draw_stack_window()        the five rows; force -1 recomputes the page start
//   frame_lower_window()       frame window 9 with the title of what it shows, then draw it
//   select_stack_register()    "Stack Pointer register (A0,..,A6,SSP,USP)? "
//   offer_ports_window()       "Do you want to switch to port window (Y/N)?"
//   execution_window_dialog()  EXECUTION Window (action 37)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// A stack pointer register the stack window may follow: its name and register slot.
struct stack_register {
    std::string_view name;
    std::uint8_t slot;
};

// The names the stack register dialog accepts, in the order they are looked up.
inline constexpr std::array<stack_register, 9> stack_register_table{{
    {.name = "A0",  .slot = 8},
    {.name = "A1",  .slot = 9},
    {.name = "A2",  .slot = 10},
    {.name = "A3",  .slot = 11},
    {.name = "A4",  .slot = 12},
    {.name = "A5",  .slot = 13},
    {.name = "A6",  .slot = 14},
    {.name = "USP", .slot = machine::reg_usp},
    {.name = "SSP", .slot = machine::reg_ssp},
}};

// The title of window 9 for the stack of a register slot: "STACK (A3)".
std::string stack_window_title(const voskar_state& state, std::uint8_t slot);
// Redraws the stack window of the slot in state.lower_window (which must not
// be 0); force -1 recomputes the page start. Keeps the caller's window.
void draw_stack_window(voskar_state& state, int force);
// Frames window 9 (double frame) with "STACK (..)" or "I/O PORTS" as the
// lower window switch says, and draws its contents.
void frame_lower_window(voskar_state& state);
// The stack register dialog; ESC changes nothing.
void select_stack_register(voskar_state& state);
// -1 when window 9 now shows the ports window, 0 when the user declined.
int offer_ports_window(voskar_state& state);
// EXECUTION Window. Returns 0.
common::status_code execution_window_dialog(voskar_state& state);

}  // namespace ui
