// The board commands of the menus, each a fixed script of the protocol.
//
//   registers_display   "r": the five register lines into the register area
#pragma once

#include "targetlink/board_protocol.h"

namespace targetlink {

// The reply buffer of Registers/Display.
inline constexpr std::size_t registers_reply_size = 1000;
// The marker before the register lines.
inline constexpr std::string_view registers_marker = "\r\n#M00#";

// Registers/Display: readiness check, "r" CR, the reply up to ETX; lines 2 to
// 6 from the marker's line go into the register area. A reply without the
// marker shows the board's error reply, or "Unexpected reply from the board"
// when it is none; a silent board "System not ready".
void registers_display(board_link& link);

}  // namespace targetlink
