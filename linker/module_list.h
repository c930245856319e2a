// The module list: the object files the user enters, one placement entry per
// segment, with the positions typed for relocatable modules.
//
//   read_module_header()  the first scan of an entered file, checked
//   is_repeated()         a name already in the list
//   add_module()          the file and its entries, appended to the input list
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "linker/link_state.h"
#include "objfile/object_reader.h"

namespace linker {

// Reads the header of an object file's text; false when it is not one (a bad
// number, a segment count outside 1..20, a negative length).
bool read_module_header(std::string_view text, objfile::object_header& header);

// True when a file of that name is in the list already.
bool is_repeated(const link_state& state, std::string_view name);

// Appends the file and one entry per segment to the input list. A relocatable
// module takes the typed position as its origin (none without one); the
// position hint follows the positions known so far.
void add_module(link_state& state, object_file file, const objfile::object_header& header,
                std::optional<std::int32_t> position);

}  // namespace linker
