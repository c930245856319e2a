// File-name helpers of all programs. Both '/' and '\' separate directories.
//
//   add_default_extension   append an extension when the name has none
//   has_extension           the name ends in an extension (or a bare point)
//   replace_extension       the name with its extension replaced
//   file_name_part          the name without its directories
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// Looks at the last characters of the name, at most four, from the end
// backwards, stopping at '.' or a directory separator: when a '.' was found
// the name is left alone; otherwise the extension (".s28", ".MEM"...) is
// appended when the name and the extension together are shorter than the
// capacity (a buffer size counting the terminating byte). True when appended.
bool add_default_extension(std::string& name, std::string_view extension, std::size_t capacity);

// True when a '.' comes after the last directory separator.
bool has_extension(std::string_view name);

// The name with everything from the last '.' after the last directory
// separator replaced by the extension (which carries its own '.'); the
// extension is appended to a name without one.
std::string replace_extension(std::string_view name, std::string_view extension);

// The name after the last directory separator.
std::string_view file_name_part(std::string_view name);

}  // namespace common
