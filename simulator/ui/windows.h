// voskar's fixed windows: the table of the 14 windows of the main screen and
// its dialogs, their names, and open_window by window id.
//
//   window_table          the 14 windows, by id
//   window ids            names of the windows the dialogs use most
//   open_window()         open_window of the toolkit by id
#pragma once

#include <array>
#include <string_view>

#include "toolkit/text_helpers.h"
#include "toolkit/toolkit.h"

namespace ui {

// The toolkit's names that voskar's dialogs use unqualified (its functions,
// which take the console_context, are found through it).
using toolkit::console_context;
using toolkit::window_row;
using toolkit::no_frame;
using toolkit::single_frame;
using toolkit::double_frame;
namespace field_class = toolkit::field_class;
using toolkit::field_cancelled;
using toolkit::field_empty;
using toolkit::answer_row;
using toolkit::yes_no_table;
using toolkit::yes_no_rows;
using toolkit::yes_letter;
using toolkit::no_letter;
using toolkit::press_any_key_text;
using toolkit::tone_frequency;

// The 14 windows, by id.
inline constexpr std::array<window_row, 14> window_table = {{
    {.id = 0,  .area = {1, 1, 80, 4},    .attribute = 0x02},  // memory block operations
    {.id = 1,  .area = {1, 5, 80, 21},   .attribute = 0x02},  // memory block operations
    toolkit::dialog_area,                                     // dialog area of all commands
    {.id = 3,  .area = {2, 24, 79, 25},  .attribute = 0x02},  // spare
    {.id = 4,  .area = {42, 2, 79, 13},  .attribute = 0x02},  // register window
    {.id = 5,  .area = {2, 2, 39, 20},   .attribute = 0x02},  // disassembly window, line assembler
    {.id = 6,  .area = {5, 22, 75, 24},  .attribute = 0x02},  // spare
    {.id = 7,  .area = {46, 2, 79, 9},   .attribute = 0x13},  // memory-map listing, memory-tool frames
    {.id = 8,  .area = {16, 7, 64, 16},  .attribute = 0x13},  // exception processing dialogs
    {.id = 9,  .area = {42, 16, 79, 20}, .attribute = 0x02},  // stack window or ports window
    {.id = 10, .area = {10, 7, 70, 14},  .attribute = 0x13},  // breakpoint table
    {.id = 11, .area = {50, 4, 75, 6},   .attribute = 0x13},  // exception processing dialogs
    {.id = 12, .area = {19, 4, 61, 10},  .attribute = 0x13},  // shell and directory messages
    toolkit::status_box,                                      // status box
}};
static_assert(window_table[2].id == 2 && window_table[13].id == 13);

// Names of the windows the dialogs use most.
inline constexpr int block_header_window = 0;
inline constexpr int block_list_window = 1;
inline constexpr int dialog_window = 2;
inline constexpr int register_window = 4;
inline constexpr int disassembly_window = 5;
inline constexpr int memory_frame_window = 7;
inline constexpr int exception_window = 8;
inline constexpr int stack_window = 9;
inline constexpr int breakpoint_window = 10;
inline constexpr int exception_note_window = 11;
inline constexpr int shell_window = 12;
inline constexpr int status_window = 13;

// Opens window `id` of the table as the toolkit's open_window does; an id
// outside the table changes nothing.
inline void open_window(toolkit::console_context& ctx, int id, int frame_style, std::string_view title) {
    if (id < 0 || id >= static_cast<int>(window_table.size())) return;
    toolkit::open_window(ctx, window_table[static_cast<std::size_t>(id)], frame_style, title);
}

}  // namespace ui
