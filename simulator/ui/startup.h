// voskar's start-up and end: the command line, the usage screen, the
// language, the banner, the memory map, the vector and code files, the reset
// values, and the end sequence that gives the terminal back.
//
//   startup_configuration   the file names the command line gave
//   command_line            what the parse found: run, help or a bad line
//   parse_command_line()    the arguments after the program name
//   usage_language()        the language of the usage screen at the parse's end
//   usage_text()            the usage screen in a language, as printed
//   usage_catalog(), startup_catalog()  the rows of the two catalogs
//   startup_text()          a text of the start-up module's catalog
//   show_banner()           the framed banner with its colour sweep, then a pause
//   create_default_memory_map() the four default blocks
//   build_memory_map()      the map file, or the default map
//   load_vector_file()      the -v file, or VECTEXC.S28 when present
//   load_code_files()       the code files in command-line order
//   take_reset_values()     SSP from address 0, PC from address 4
//   start_up()              the whole start-up after the parse
//   end_session()           clear, banner again, restore the attribute, cursor home
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog.h"
#include "common/language.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

inline constexpr std::size_t max_code_files = 10;
// The name fields of the start-up: 79 characters and a terminator.
inline constexpr std::size_t startup_name_field = 80;

// The names of the command line; an empty name was not given.
struct startup_configuration {
    std::vector<std::string> code_files;  // at most ten, in command-line order
    std::string map_file;                 // -m
    std::string vector_file;              // -v
};

// What the command line asks for.
enum class command_line_result {
    run,   // start the simulator
    help,  // -h: the usage screen, exit code 0
    bad,   // unknown option, missing or unusable value: the usage screen, exit code 1
};

struct command_line {
    command_line_result result = command_line_result::run;
    std::int16_t language_option = common::language_not_chosen;  // -i value minus '0'
    startup_configuration files;
};

// Parses the arguments after the program name, left to right; stops at -h or
// at the first fault.
command_line parse_command_line(std::span<const std::string_view> arguments);

// The usage screen's language: that of an -i met before the parse stopped, else Catalan.
common::language usage_language(const command_line& line);

// The usage screen as printed on the plain terminal (rows end in "\n\r").
std::string usage_text(common::language lang);

// Rows of the start-up module's catalog.
enum class startup_row : std::uint8_t {
    opening_error,         // "Error on opening file %s !"
    loading_error,         // "Error on loading file %s."
    block_creation_error,  // "ERROR when creating memory block '%s' !!!"
    stack_title,           // "STACK (SSP)"
    rights,                // banner row 5
    title,                 // banner row 8
    author,                // banner row 9
    block_too_long,        // "'%s' block too long !" (a map file record)
    block_not_created,     // "Can't create '%s' block" (a map file record)
    needs_terminal,        // voskar started without a terminal to take over
    not_a_terminal,        // standard input or output is no terminal
    cursor_not_placed,     // the terminal type (TERM, "%s") cannot place the cursor
    terminal_not_set_up,   // the terminal's modes could not be set
};

// The usage screen's rows and the start-up module's catalog, for checks.
std::span<const common::catalog_row> usage_catalog();
std::span<const common::catalog_row> startup_catalog();

// A text of the start-up module's catalog in a language.
std::string_view startup_text(startup_row row, common::language lang);

// The banner on a cleared screen, its colour sweep, then a pause of pause_ms.
void show_banner(voskar_state& state, int pause_ms);

// Creates VECT_EXC, RAM, STACK and PORTS; at the first failure shows its
// message and creates no more.
void create_default_memory_map(voskar_state& state);

// The named map file (".MEM" added when the name has none) or, when it cannot
// be opened or gives no block, the default memory map.
void build_memory_map(voskar_state& state, const startup_configuration& files);

// The named vector file (".s28" added when the name has none), else
// VECTEXC.S28 when it exists; only a failed named file is reported.
void load_vector_file(voskar_state& state, const startup_configuration& files);

// Loads each code file (".s28" added when the name has none); a failure is
// reported and the next file is tried.
void load_code_files(voskar_state& state, const startup_configuration& files);

// SSP from the long at address 0, PC and working PC from the long at address
// 4; a long that cannot be read gives 0. SR is left alone.
void take_reset_values(voskar_state& state);

// Everything after the parse: language, banner, full screen, memory map,
// vectors, code files, reset values.
void start_up(voskar_state& state, const command_line& line, std::optional<std::string_view> idioma);

// The end: clear, banner again, the attribute noted at start-up back, the
// cursor at column 1 of row 24 on a cleared row.
void end_session(voskar_state& state);

}  // namespace ui
