// The machine's texts in the four languages: the messages it shows through its
// host, and the titles and questions of the dialogs that the hosts draw for it
// (STOP wait, interrupt simulation, reset, pending requests). The rows are
// those of machine_text (host.h), in its order.
//
//   machine_catalog()    the rows in the four languages
//   machine_message()    a text in a language, the INT texts filled with their level
#pragma once

#include <span>
#include <string>

#include "common/catalog.h"
#include "simulator/machine/host.h"

namespace machine {

// The rows in the four languages, in machine_text order.
std::span<const common::catalog_row> machine_catalog();

// The text of a row in a language; "%d" filled with level.
std::string machine_message(machine_text row, common::language lang, unsigned level = 0);

}  // namespace machine
