// The state file of simrun: blocks to declare, bytes to set, registers and
// I/O ports, one statement a line ('*' or '#' starts a comment; numbers are
// hexadecimal):
//
//   block NAME FIRST SIZE TYPE     a memory block; TYPE is ROM, RAM, S_ROM or S_RAM
//   set ADDRESS BYTES              bytes from the address: "set 001004 000003E8"
//   REG VALUE                      D0-D7, A0-A6, USP, SSP, PC, SR ("SR 2700", "D0=1F"):
//                                  32 bits, the PC up to FFFFFF, SR up to FFFF
//   port ADDRESS IN|OUT|IO [V...]  a port; an input port's values are read in turn
//
//   block_declaration, byte_setting, register_setting, port_declaration  the statements
//   machine_setup        everything a state file (and the options) ask for
//   parse_state_file()   reads a state file's text into a machine_setup
//   register_by_name()   the slot of a register window name, -1 when unknown
//   parse_hex()          a hexadecimal number of up to 8 digits
//   printable()          a file's text as a message may show it
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// "block NAME FIRST SIZE TYPE".
struct block_declaration {
    std::string name;
    std::uint32_t first = 0;
    std::uint32_t size = 0;
    std::uint8_t type = 0;  // the memory block type byte
};

// "set ADDRESS BYTES".
struct byte_setting {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
};

// "REG VALUE".
struct register_setting {
    int slot = 0;
    std::uint32_t value = 0;
};

// Directions of a port, as the port table keeps them.
enum class port_direction : std::uint8_t { in, out, in_out };

// "port ADDRESS DIRECTION VALUES".
struct port_declaration {
    std::uint32_t address = 0;
    port_direction direction = port_direction::in;
    std::vector<std::uint8_t> values;  // the values an input port gives, in order
};

// What the machine is given before the run.
struct machine_setup {
    std::vector<block_declaration> blocks;
    std::vector<byte_setting> bytes;
    std::vector<register_setting> registers;
    std::vector<port_declaration> ports;
};

// Reads the statements of a state file into setup. On a bad line: false and
// error = "line N: what is wrong".
bool parse_state_file(std::string_view text, machine_setup& setup, std::string& error);

// The register slot of a register window name (D0-D7, A0-A6, USP, SSP, PC, SR; any case), or -1.
int register_by_name(std::string_view name);

// A hexadecimal number of 1 to 8 digits (an optional '$' in front), or nothing.
std::optional<std::uint32_t> parse_hex(std::string_view text);

// The text with every byte other than printable ASCII as \xNN, so that no
// escape sequence of a file reaches the terminal through a message.
std::string printable(std::string_view text);

}  // namespace tools
