// The BREAKPTS dialogs: the table listing in window 10 and the Add, Delete,
// Select, Reset and View commands (also reached from the run's stop bar).
// Every command saves window 10's area with its frame and the current window
// and puts them back on every way out; the commands that ask in window 2 leave
// it cleared, for the caller's bar to be drawn again.
//
//   list_breakpoints()           the listing in window 10, paged
//   add_breakpoints_dialog()     BREAKPTS Add (action 20)
//   delete_breakpoints_dialog()  BREAKPTS Delete (action 31)
//   select_breakpoints_dialog()  BREAKPTS Select (action 32)
//   view_breakpoints_dialog()    BREAKPTS View (action 33)
//   reset_breakpoints_dialog()   BREAKPTS Reset (action 36)
//   breakpoint_dialog_catalog()  the texts of the dialogs, for the catalog checks
#pragma once

#include <span>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Frames window 10 "BREAKPOINTS" and lists the table, five breakpoints a page;
// with more, "Press any key..." on the last row waits for a key between pages
// (ESC ends the listing). Window 10 is left current.
void list_breakpoints(voskar_state& state);

// BREAKPTS Add: breakpoints of up to four counted conditions, one after another,
// until an empty address or ESC. Returns 0.
common::status_code add_breakpoints_dialog(voskar_state& state);
// BREAKPTS Delete: one breakpoint or all of them, each after a confirmation. Returns 0.
common::status_code delete_breakpoints_dialog(voskar_state& state);
// BREAKPTS Select: switches one breakpoint after a question, or all ON. Returns 0.
common::status_code select_breakpoints_dialog(voskar_state& state);
// BREAKPTS View: the listing, then "Press any key..." and one key. Returns 0.
common::status_code view_breakpoints_dialog(voskar_state& state);
// BREAKPTS Reset: one breakpoint or all ON again with their initial counts. Returns 0.
common::status_code reset_breakpoints_dialog(voskar_state& state);

// The catalog of the breakpoint dialogs, in the order of its rows.
std::span<const common::catalog_row> breakpoint_dialog_catalog();

}  // namespace ui
