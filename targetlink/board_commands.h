// The board commands of the menus, each a fixed script of the protocol.
//
//   registers_display / registers_modify / registers_reset        "r", "R", "ri"
//   memory_dump / memory_disassemble / memory_assemble            "d", "u", "a"
//   memory_fill / memory_copy / memory_move                       "i", "p", "m"
//   memory_checksum / memory_compare / memory_find                "k", "c", "f"
//   memory_bytes / memory_insert                                  "s", "n"
//   processor_run / processor_no_real / processor_step            "g", "G", "t"
//   processor_trace / processor_reset                             "T", "reset"
//   breakpoint_append / breakpoint_display                        "B", "b"
//   breakpoint_delete / breakpoint_clear                          "br", "bi"
//   system_estate / time_set / time_display / time_stop           "e", "sh", "vh", "pr"
//
//   usual_opening, clear_work_area, finish, text_of, send_line, send_range,
//   hex_field, print_board_text, show_register_lines, walk_listing
//                       what the scripts share
//
// Every script leaves the board at its prompt. A wait for the board that
// gives up ends in "System not ready"; a reply without the marker that a
// script relies on in "Unexpected reply from the board", nothing printed.
#pragma once

#include <string>
#include <string_view>

#include "targetlink/board_protocol.h"
#include "targetlink/command_texts.h"
#include "targetlink/menus.h"
#include "targetlink/telmor_state.h"

namespace targetlink {

// The reply buffers of the scripts.
inline constexpr std::size_t registers_reply_size = 1000;
inline constexpr std::size_t small_reply_size = 100;     // Modify, Fill, Copy, Move, Bytes, breakpoints
inline constexpr std::size_t checksum_reply_size = 200;
inline constexpr std::size_t listing_reply_size = 2000;  // Dump, Disassem., Compare, Find, Step, Estate
inline constexpr std::size_t assemble_reply_size = 1000;
inline constexpr std::size_t breakpoints_reply_size = 1000;
inline constexpr std::size_t time_reply_size = 80;
// The marker before the register lines.
inline constexpr std::string_view registers_marker = "\r\n#M00#";

// --- Registers ---------------------------------------------------------------------
// Registers/Display: readiness check, "r" CR, the reply up to ETX; lines 2 to
// 6 from the marker's line go into the register area. A reply without the
// marker shows the board's error reply, or "Unexpected reply from the board"
// when it is none; a silent board "System not ready".
void registers_display(board_link& link);
// Registers/Modify: a register name (asked until valid), its new value (empty keeps it).
void registers_modify(board_link& link);
// Registers/Reset: the registers as after a reset, then shown.
void registers_reset(board_link& link);

// --- Memory ------------------------------------------------------------------------
// Dump: 13 lines from a starting address.
void memory_dump(board_link& link);
// Disassem.: 13 lines of the board's disassembly from an address.
void memory_disassemble(board_link& link);
// Assemble: source lines typed one by one, sent as typed; a refused line is asked again.
void memory_assemble(board_link& link);
// Fill: a range with one byte.
void memory_fill(board_link& link);
// Copy ('p') and Move ('m'): a range to a destination.
void memory_copy(board_link& link);
void memory_move(board_link& link);
// Checksum: the board's sum of a range at column 10, row 5.
void memory_checksum(board_link& link);
// Compare: a range against a second block; the differences in two columns.
void memory_compare(board_link& link);
// Find: a list of bytes searched in a range; the matches in two columns.
void memory_find(board_link& link);
// Bytes: byte after byte from an address; '.' ends, an empty field keeps the byte.
void memory_bytes(board_link& link);
// Insert: as Bytes, each value inserted; an empty field ends.
void memory_insert(board_link& link);

// --- Processor ---------------------------------------------------------------------
// Run: from an address or the PC; with breakpoints followed to the end, without
// in the run terminal (then the main screen is drawn afresh: screen_redrawn).
after_command processor_run(telmor_state& state);
// No_real: a run with breakpoints, followed to its end.
void processor_no_real(board_link& link);
// Step: instruction after instruction, the registers after each; steps "0" ends.
void processor_step(board_link& link);
// Trace: the trace condition, then a run followed to its end; the trace is pending.
void processor_trace(telmor_state& state);
// Reset: ETX first, then the board's reset and the registers.
void processor_reset(board_link& link);

// --- Breakpoint --------------------------------------------------------------------
// Append: an address and its counter, then the list.
void breakpoint_append(board_link& link);
// Display: the board's list at the top of the work area; false when not shown.
bool breakpoint_display(board_link& link);
// Item 3: the list, then one address deleted, then the list again.
void breakpoint_delete(board_link& link);
// Item 4: every breakpoint cleared.
void breakpoint_clear(board_link& link);

// --- System ------------------------------------------------------------------------
// Estate: the board's line settings and memory.
void system_estate(board_link& link);
// Time/Set: the time shown, a new one asked until the board accepts it.
void time_set(board_link& link);
// Time/Display: the time on the message line until a key.
void time_display(board_link& link);
// Time/Stop: the board's clock stopped.
void time_stop(board_link& link);

// --- shared by the scripts ------------------------------------------------------------
// The readiness check, then the work area current and cleared, the cursor
// shown; false (nothing more to do) when the board is not ready.
bool usual_opening(board_link& link);
// The work area current, in the dialogs' colours, cleared.
void clear_work_area(toolkit::console_context& ui);
// The end of a script: "System not ready" when the board stopped answering
// on the way, and the cursor hidden.
void finish(board_link& link);
// The row's text in the language of the link's console.
std::string_view text_of(const board_link& link, command_text row);
// A command word or an answer: its characters echoed one by one, then CR with
// send_plain (the CR's echo is the first byte of what the board says next).
void send_line(board_link& link, std::string_view text);
// The board's two range prompts answered: each prompt awaited, then the address.
void send_range(board_link& link, std::string_view start, std::string_view end);
// A field asked until it is ended with hexadecimal text, or empty: Enter on an
// empty field or Esc gives "".
std::string hex_field(toolkit::console_context& ui, int column, int row, std::string_view prompt, int width);
// Board bytes at the cursor of the current window: CR to column 1, LF to the
// next row (scrolling at the last), other control bytes dropped, the rest
// clipped at the window's right edge.
void print_board_text(platform::screen& s, std::string_view text);
// Lines 2 to 6 from the marker's line into the register area; window and cursor kept.
void show_register_lines(toolkit::console_context& ui, std::string_view from_marker);

// How Compare and Find lay out a listing in the two halves of the work area.
struct listing_walk {
    int first_count;       // the count of the listing's first line
    int right_half_at;     // the count that starts the right half, at its first row
    int stop_at;           // the count that is not shown any more
    bool new_row_first;    // the first line starts a new row too
    std::string_view hit_marker;
    command_text hit_text;   // followed by the line's text after the marker
    std::string_view none_marker;
    command_text none_text;
};
// Walks the lines of the listing from the cursor of the work area as `walk` says.
void walk_listing(toolkit::console_context& ui, std::string_view listing, const listing_walk& walk);

}  // namespace targetlink
