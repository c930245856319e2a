// The BREAKPTS dialogs: the table listing in window 10 and the Add, Delete,
// Select, Reset and View commands (also reached from the run's stop bar).
//
//   list_breakpoints()          the listing in window 10, paged
//   add_breakpoints_dialog()    BREAKPTS Add (action 20)
//   delete_breakpoints_dialog() BREAKPTS Delete (action 31)
//   select_breakpoints_dialog() BREAKPTS Select (action 32)
//   view_breakpoints_dialog()   BREAKPTS View (action 33)
//   reset_breakpoints_dialog()  BREAKPTS Reset (action 36)
#pragma once

#include "common/status.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Frames window 10 "BREAKPOINTS" and lists the table; pages with
// "Press any key..." when the window is full (ESC ends the listing).
void list_breakpoints(voskar_state& state);

common::status_code add_breakpoints_dialog(voskar_state& state);
common::status_code delete_breakpoints_dialog(voskar_state& state);
common::status_code select_breakpoints_dialog(voskar_state& state);
common::status_code view_breakpoints_dialog(voskar_state& state);
common::status_code reset_breakpoints_dialog(voskar_state& state);

}  // namespace ui
