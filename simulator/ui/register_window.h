// The register window of the main screen (window 4, double frame, "REGISTERS"):
// D0-D7, A0-A7, USP, SSP, PC, the function code, CCR and SR; and the REGISTERS
// Modify dialog. Each call keeps the caller's current window.
//
//   register_name_table        the 20 names the dialog accepts, in search order
//   find_register_name()       a name's slot (A7 by the S bit), or -1
//   draw_register_window()     frame, labels and values
//   refresh_register_values()  values only, then the stack window when it is shown
//   refresh_pc_value()         the PC value only (runs)
//   modify_registers()         REGISTERS Modify (action 12)
#pragma once

#include <cstdint>
#include <string_view>

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Draws window 4: frame, title, labels at high intensity and values at low.
void draw_register_window(voskar_state& state);
// Rewrites the values; redraws the stack window when window 9 shows it.
void refresh_register_values(voskar_state& state);
// Rewrites the PC value only.
void refresh_pc_value(voskar_state& state);
// The slot of a register name (upper case), A7 being SSP when S is set and USP
// otherwise; -1 for a name not in the table.
int find_register_name(const machine::register_file& registers, std::string_view name);
// REGISTERS Modify: name, then new value, until ESC. Returns 0.
common::status_code modify_registers(voskar_state& state);

}  // namespace ui
