// Files between the PC and the board, the board's trace file, and the viewer
// on any file.
//
//   transfer_stats            what Files/Transmit put on the line and waited for
//   files_receive             Files/Receive: a memory range the board sends as S28 text, into a file
//   files_transmit            Files/Transmit: a file sent to the board line by line
//   processor_display_trace   Processor/Displ_tr.: TRACE.68K fetched when a new trace waits, then shown
//   files_display             Files/Dsiplay: a file named by the user in the viewer
//   trace_file_name           "TRACE.68K"
//
// Received files and the trace file are written under a temporary name and
// take their own only when complete; a failed write or a board that stops in
// the middle says so and leaves an older file of that name as it was.
#pragma once

#include <string_view>

#include "targetlink/telmor_state.h"

namespace targetlink {

inline constexpr std::string_view trace_file_name = "TRACE.68K";

// What Files/Transmit did on the line, for the benchmark: the bytes each way,
// and the waits for the board's answers that ended because nothing more came.
struct transfer_stats {
    int lines = 0;
    long bytes_sent = 0;
    long bytes_received = 0;
    int quiet_waits = 0;        // answers ended by a silence
    double quiet_wait_ms = 0;   // the silence those waits took, as configured
};

void files_receive(telmor_state& state);

// Each line's answer is taken until the line is quiet: 15 ms after the last
// byte, as long as the board's answer is anything but the exact echo of the
// line; once the whole echo is in, two character times of the line suffice.
void files_transmit(telmor_state& state, transfer_stats* stats = nullptr);

void processor_display_trace(telmor_state& state);

void files_display(telmor_state& state);

}  // namespace targetlink
