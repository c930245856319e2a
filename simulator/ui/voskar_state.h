// The one state object of voskar: main creates it, every dialog and action
// gets it by reference. It owns the machine (register file, memory map,
// machine flags, requests), the simulation options and the front-end
// switches, and refers to the console that all drawing and keys go through.
//
//   simulation_options   the five switches of the EXECUTION Options dialog
//   trace_settings       the trace file's name, open mode and the file while a run lasts
//   left_by_alt_x        the current menu after Alt-X
//   screen_memory        one picture of the camera; empty_screen_memory() as it starts
//   voskar_state         console context, machine, options, tables, screen state
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"
#include "simulator/ui/breakpoint_table.h"
#include "simulator/ui/disassembly_window.h"
#include "simulator/ui/port_table.h"
#include "simulator/ui/windows.h"
#include "simulator/machine/machine_state.h"

namespace ui {

// A switch of the simulation options: on is the letter 'S', off is 0.
inline constexpr std::uint8_t switch_on = 'S';
inline constexpr std::uint8_t switch_off = 0;

// The run switches, at their start-up defaults. The exception processing
// switch is the machine's own flag (machine.flags.exception_processing).
struct simulation_options {
    std::uint8_t subroutine_stepping = switch_on;         // stop inside subroutines too
    std::uint8_t exception_routine_stepping = switch_on;  // stop inside exception routines too
    std::uint8_t screen_refresh = switch_on;              // redraw after each instruction of a run
    std::uint8_t trace = switch_off;                      // write the trace file
};

// The trace file: its name (up to 50 characters, empty at start), the open
// mode, and the file while a run with the trace switch on lasts.
struct trace_settings {
    std::string file_name;
    bool append = false;
    std::FILE* file = nullptr;
};

// The current menu after Alt-X: the main loop ends without the quit question.
inline constexpr std::uint8_t left_by_alt_x = 0xFF;

// The window 9 choice: the register slot whose stack is shown, 0 for the ports window.
inline constexpr std::uint8_t lower_window_ports = 0;

// The camera's screen memories: four pictures of the 80 x 25 cells; a capture
// fills rows 1 to 21, the rest stays unused.
inline constexpr int screen_memory_count = 4;
using screen_memory = std::array<platform::cell, platform::screen_cells>;
// A screen memory as the run starts it: every byte zero (blank, black on black).
constexpr screen_memory empty_screen_memory() {
    screen_memory m{};
    for (platform::cell& c : m) c = platform::cell{.character = 0, .attribute = 0};
    return m;
}

struct voskar_state {
    // A fresh simulator on the console: no blocks, every register 0, options at their defaults.
    explicit voskar_state(platform::console& console) : context{console, common::language::catalan} {}
    voskar_state(const voskar_state&) = delete;
    voskar_state& operator=(const voskar_state&) = delete;

    console_context context;                                 // console and language (settled at start-up)
    machine::machine_state machine;                  // registers, memory map, flags, requests
    simulation_options options;                      // EXECUTION Options switches
    trace_settings trace;                            // EXECUTION Trace
    breakpoint_table breakpoints;                    // BREAKPTS
    port_table ports;                                // I/O PORTS
    std::uint8_t lower_window = machine::reg_ssp;    // window 9: stack of this slot, or ports
    std::uint32_t stack_page_start = 0;              // first address the stack window shows
    disassembly_page page;                           // what window 5 shows; page.first is the last listed address
    std::uint8_t current_menu = 0;                   // the menu offered again after an action
    bool main_screen_intact = true;                  // cleared when a memory display covers it
    platform::screen saved_screen{};                 // the screen as MEMORY was entered (or the shell started)
    std::array<screen_memory, screen_memory_count> screen_memories{  // CAMERA, memories 1 to 4
        empty_screen_memory(), empty_screen_memory(), empty_screen_memory(), empty_screen_memory()};
    std::uint8_t start_attribute = platform::default_attribute;  // given back at the end
};

}  // namespace ui
