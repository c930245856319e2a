// Segment placement: every placement entry gets its place in the 68000 address
// space, in the placement list ordered by origin.
//
//   place_segments()      absolute entries first, then the relocatable modules
//   insert_segment()      one entry at its origin, refused when it overlaps
//   number_modules()      each file's module number, from its first segment
//   check_address_space() every placed segment inside 0..FFFFFF
#pragma once

#include <cstdint>

#include "linker/link_state.h"

namespace linker {

// Inclusive top of the 68000's 24-bit address space.
inline constexpr std::int64_t top_address = 0xFFFFFF;

// Moves the input list into the placement list: absolute entries in input
// order, then relocatable modules in input order, at their typed positions or
// in the first gap after their hint. Ends with link_fault::overlapping when two
// segments would share an address; then numbers the modules and checks the
// address space (link_fault::outside_memory).
link_fault place_segments(link_state& state);

// Sets the entry's last address from its origin, assembled origin and length
// and inserts it before the first entry that begins above it; false (nothing
// inserted) when an entry overlaps it.
bool insert_segment(std::vector<placement_entry>& placed, placement_entry entry);

// Gives each file the module number of its first segment: its position (from 1)
// in the placement list.
void number_modules(link_state& state);

// link_fault::outside_memory with fault_file set when a placed segment does not
// lie wholly inside the 24-bit address space.
link_fault check_address_space(link_state& state);

}  // namespace linker
