// The ASSEMBLER Assembly dialog: the line assembler typing instructions into
// simulated memory, the result shown in the disassembly window.
//
//   line_assembler_dialog()      ASSEMBLER Assembly (action 35)
//   line_assembler_text_row      the rows of line_assembler_texts()
//   line_assembler_texts()       the catalog of this dialog
//   instruction_prompt()         "Instruction: %06lX " for an address, in the language
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// ASSEMBLER Assembly: asks an address, then one instruction after the other,
// each assembled at the current address and written there under monitor access
// (ROM blocks and ports as plain memory), the disassembly window (state.page)
// following. An empty instruction skips the one in memory; ESC ends. Errors of
// a line are shown with their text; a memory error is shown and ends the
// dialog. Returns 0 (the dialog shows its own statuses).
common::status_code line_assembler_dialog(voskar_state& state);

// Rows of line_assembler_texts().
namespace line_assembler_text_row {
inline constexpr int title = 0;            // "LINE ASSEMBLER"
inline constexpr int initial_address = 1;  // "Initial address: "
inline constexpr int not_mapped = 2;       // "Address not mapped !"
inline constexpr int block_too_small = 3;  // "Memory block is too small."
inline constexpr int instruction = 4;      // "Instruction: " (then the address, a blank)
inline constexpr int end_of_block = 5;     // "End of memory block !"
}  // namespace line_assembler_text_row

// The texts of the dialog in the four languages.
std::span<const common::catalog_row> line_assembler_texts();

// The prompt of the instruction field: "Instruction: " and the address in six
// hexadecimal digits and a blank ("Instruction: 025000 ").
std::string instruction_prompt(common::language lang, std::uint32_t address);

}  // namespace ui
