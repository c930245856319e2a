// The texts of file transfer, the trace file, capture and the terminals, each a
// row of four languages.
//
//   transfer_text    the rows by name
//   transfer_message a row's text in a language
//   transfer_catalog the table itself (tests)
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/catalog.h"

namespace targetlink {

// The rows of the catalog, in catalog order.
enum class transfer_text : std::size_t {
    uploading_file,           // Files/Receive's field
    downloading_file,         // Files/Transmit's field
    already_exist,            // after the upper-cased name of an existing file
    replace_cancel,           // Files/Receive's question
    replace_append_cancel,    // the capture's question
    sending,                  // Files/Transmit's notice
    transfered_registers,     // Files/Transmit's counter line
    file_name,                // Files/Dsiplay's and the capture's field
    error_file_opening,
    error_trace_file_opening,
    end_of_capture,
    wait,                     // "    Wait..."
    terminal_hint,            // row 25 for a second as a terminal opens
    attention_not_ready,      // the monitor terminal's line for a silent board
    capture_not_saved,        // row 25 when a capture could not be written
};

std::string_view transfer_message(transfer_text row, common::language lang);

std::span<const common::catalog_row> transfer_catalog();

}  // namespace targetlink
