// S28 files: Motorola S-records with S2 data records (24-bit addresses) and an
// S8 end record, the object code that the linker writes and the simulator
// loads and saves.
//
//   s2_record()   one S2 record line (no line end) for an address and its bytes
//   s8_record     the end record, always the same line
//   load_s28()    load the data records of a file into the memory map (21, 38, 39, 40, 41)
//   save_s28()    write the mapped bytes of an address range as a file (16, 38)
//
// Loading writes straight into the block storage: block types and I/O ports play
// no part, and no block is created; every data byte must fall inside the map.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "common/status.h"
#include "simulator/machine/memory.h"

namespace machine {

inline constexpr std::string_view s8_record = "S804000000FB";
inline constexpr std::size_t s28_longest_line = 74;   // 31 data bytes; longer lines are refused
inline constexpr std::size_t s28_bytes_per_record = 16;  // what save_s28 writes

// "S2", the count, the address as six digits, the bytes and the checksum, upper case.
std::string s2_record(std::uint32_t address, std::span<const std::uint8_t> bytes);

// Loads the S28 file found under the DOS name (case-insensitive). 0; 21 when the map
// has no block; 38 the file cannot be opened; 40 a checksum that does not match,
// a broken or over-long record; 39 an S2 record shorter than its address; 41 a
// byte outside the map. Records loaded before a failure stay loaded.
status_code load_s28(memory_map& memory, std::string_view file_name);
// The same from a file already open for reading (it stays open).
status_code load_s28(memory_map& memory, std::FILE* file);

// Writes the mapped bytes from first to last as S2 records of up to 16 bytes, never
// across a block, then the S8 record, lines ending in CR LF. 16 when no block lies
// in the range; 38 when the file cannot be created or written.
status_code save_s28(const memory_map& memory, std::string_view file_name, std::uint32_t first, std::uint32_t last);
// The same into a file already open for writing (it stays open).
status_code save_s28(const memory_map& memory, std::FILE* file, std::uint32_t first, std::uint32_t last);

}  // namespace machine
