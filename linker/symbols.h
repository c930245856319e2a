// The labels of all modules: loading them from the object files at their final
// values, checking globals and externals, and evaluating the expressions of
// the external-reference records.
//
//   load_symbols()         every module's symbol table into the label tables
//   resolve_externals()    each reference to an external label against the globals
//   find_global()          a global by plain name (hashed, never a walk of the table)
//   evaluate_reference()   an external-reference expression, in its module
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "linker/link_state.h"

namespace linker {

// Reads the symbol table of each placed module (one per file, numbered by its
// first segment): locals and globals at their final values, references to
// externals into their own table. A second global of a name is reported and
// counted. Ends with link_fault::bad_format when a table cannot be read or
// holds an unknown kind.
link_fault load_symbols(link_state& state);

// Reports and counts "%-15s : Unresolved external label" for each reference to
// an external that no module defines as global, in label order.
void resolve_externals(link_state& state);

// The value of the global of that plain name, or nothing.
std::optional<std::uint32_t> find_global(const label_table& labels, std::string_view name);

// The value of an external-reference expression of module k: names are the
// module's locals, then the globals; numbers decimal or "$" hexadecimal. A
// failure is reported as "Cannot evaluate the expression '%s'" and counted;
// the value computed despite it (unknown names as 0) is returned all the same.
std::uint32_t evaluate_reference(link_state& state, std::string_view expression, int module);

}  // namespace linker
