// The ASSEMBLER Assembly dialog: the line assembler typing instructions into
// simulated memory, the result shown in the disassembly window.
//
//   line_assembler_dialog()   ASSEMBLER Assembly (action 35)
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

common::status_code line_assembler_dialog(voskar_state& state);

}  // namespace ui
