// The map file: the placed segments in address order and every local and
// global label with its final value.
//
//   write_map()     the whole map as text, lines ended by CR LF
#pragma once

#include <string>

#include "linker/link_state.h"

namespace linker {

// The map of a placed and resolved link, in the state's language.
std::string write_map(const link_state& state);

}  // namespace linker
