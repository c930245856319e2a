// Placeholder: the breakpoint table is being written.
#include "simulator/ui/breakpoint_table.h"

namespace ui {

void breakpoint_table::clear_breakpoints() { count_ = 0; records_ = {}; }
int breakpoint_table::check_breakpoint(std::uint32_t) { return 0; }
void breakpoint_table::breakpoint_off(int) {}
bool breakpoint_table::insert_breakpoint(const breakpoint&) { return false; }
void breakpoint_table::delete_breakpoint(int) {}

}  // namespace ui
