// The register window of the main screen (window 4, double frame, "REGISTERS"):
// D0-D7, A0-A7, USP, SSP, PC, the function code, CCR and SR; and the REGISTERS
// Modify dialog. Each call keeps the caller's current window.
//
//   register_name_row, register_name_table()  the 20 names the dialog accepts, in search order
//   find_register_name()       a name's slot (A7 by the S bit), or -1
//   draw_register_window()     frame, labels and values
//   refresh_register_values()  values only, then the stack window when it is shown
//   refresh_pc_value()         the PC value only (runs)
//   modify_registers()         REGISTERS Modify (action 12)
//   register_window_texts()    the catalog of this module
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// A7 in the name table: the stack pointer the S bit selects.
inline constexpr int slot_by_supervisor_bit = -2;

// One name of the REGISTERS Modify dialog and its register slot.
struct register_name_row {
    std::string_view name;
    int slot;  // 0..18, or slot_by_supervisor_bit
};

// The 20 names, in the order they are searched.
std::span<const register_name_row> register_name_table();

// Draws window 4: frame, title, labels at high intensity and values at low.
void draw_register_window(voskar_state& state);
// Rewrites the values; redraws the stack window when window 9 shows it.
// Allocates nothing: the run loop calls it after every instruction.
void refresh_register_values(voskar_state& state);
// Rewrites the PC value only.
void refresh_pc_value(voskar_state& state);
// The slot of a register name (upper case), A7 being SSP when S is set and USP
// otherwise; -1 for a name not in the table.
int find_register_name(const machine::register_file& registers, std::string_view name);
// REGISTERS Modify: name, then new value, until ESC. Returns 0.
common::status_code modify_registers(voskar_state& state);

// Rows of register_window_texts().
namespace register_text_row {
inline constexpr int title = 0;            // "REGISTERS"
inline constexpr int modify_title = 1;     // "REGISTER MODIFICATION"
inline constexpr int register_prompt = 2;  // "Register to be modified: "
inline constexpr int actual_value = 3;     // "Actual value: "
inline constexpr int new_value = 4;        // "New value: "
}  // namespace register_text_row

// The texts of the window and the dialog in the four languages.
std::span<const common::catalog_row> register_window_texts();

}  // namespace ui
