// The memory map file (".MEM"): one text record per line, four fields
// separated by blanks. Block records come first, in address order,
// "%06lX %06lX %5s %s" with first and last address, type word and name;
// then port records, "%06lX 000000 %5s %s" with the port address, the
// type letter (I, O, A) and V or N for shown in the ports window.
//
//   map_file_problem  why a record did not become a block, for the dialog to show
//   map_file_host     what the I/O ports and the dialog add to reading and writing
//   read_map_file()   replace the memory map by the file's blocks; 0, or -1 with no block
//   write_map_file()  the block records, then the host's port records
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/status.h"
#include "simulator/machine/memory.h"

namespace machine {

// A record the reader skipped. The dialog shows the first two with the block's name
// in its texts "'%s' block too long !" and "Can't create '%s' block".
enum class map_file_problem {
    block_too_long,       // last - first is 65535 or more
    block_not_created,    // create_block refused it (overlap, order, store full, ...)
    unreadable_record,    // not two hex numbers and two words; the name is the line
};

// The ports module and the dialog plug in here; every member has a harmless default.
class map_file_host {
public:
    // A port record: address, first letter of the type word, first letter of the
    // fourth word. The ports module defines the port and shows its own failures.
    virtual void load_port(std::uint32_t address, char type_letter, char view_letter);
    // Appends the port records after the block records; false on a write error.
    virtual bool save_ports(std::FILE* file);
    // A record that did not become a block; line is the 1-based line number.
    virtual void report(map_file_problem problem, std::string_view name, long line);

protected:
    ~map_file_host() = default;
};

// Empties the store and the map, then creates the blocks of the file (and hands
// port records to the host, when there is one). Broken records are reported and
// skipped; reading always goes on to the end. 0, or -1 when no block exists after.
int read_map_file(memory_map& memory, std::FILE* file, map_file_host* host);

// Writes one block record per block in address order (lines end in CR LF),
// then the host's port records. 0, or 38 on a write error.
status_code write_map_file(const memory_map& memory, std::FILE* file, map_file_host* host);

}  // namespace machine
