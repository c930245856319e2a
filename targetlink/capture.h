// The capture of the monitor terminal (Alt-C): what the board sends, stored
// into a file of the user's while the terminal is open.
//
//   capture_block_size  the bytes kept before each write
//   capture_state       the file being written, the block, and whether a capture runs
//   capture_byte        one received byte into the capture
//   capture_dialog      Alt-C: asks for a file and starts, or ends the capture
//   capture_end         the terminal is left with a capture running
//
// The capture is written into a temporary file beside the one named (an
// appended capture starts as a copy of the old file), which takes the name
// only when every byte went to the disk: a full disk or a broken write leaves
// the old file as it was, and row 25 says so instead of "End of capture".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/output_file.h"
#include "targetlink/board_protocol.h"

namespace targetlink {

inline constexpr std::size_t capture_block_size = 512;
inline constexpr std::uint8_t capture_attribute = 0x4F;  // white on red

struct capture_state {
    bool active = false;                       // set only while a terminal is open
    std::array<char, capture_block_size> block{};
    std::size_t used = 0;                      // bytes of the block not yet written
    std::unique_ptr<platform::staged_file> staged;
    std::FILE* file = nullptr;                 // the temporary file's stream
    bool write_failed = false;                 // a write went wrong: the capture is not kept
};

// When a capture runs, keeps the byte; a full block is written to the file
// with the board held by XOFF meanwhile.
void capture_byte(board_link& link, capture_state& capture, std::uint8_t byte);

// Row 25 in white on red: ends a running capture, or asks the file name and
// (for an existing file) Replace, Append or Cancel, and starts one. Row 25,
// the window and the cursor come back as they were.
void capture_dialog(board_link& link, capture_state& capture);

// Ends a running capture and tells it on row 25 until a key is pressed.
void capture_end(board_link& link, capture_state& capture);

}  // namespace targetlink
