// The simulator's dealings with the operating system and the way out: the
// shell, the directory listing, the quit question and the note that waits
// for a key on the last row of a window.
//
//   shell_dialog()       SYSTEM Shell (action 19)
//   directory_dialog()   SYSTEM Directory (action 34)
//   directory_page_names the names one page of the listing holds (6 rows of 3)
//   ask_quit()           "QUIT 'VOSKAR' (Y/N)? "
//   show_note()          a text and "Press any key..." on a window's last row
#pragma once

#include <string_view>

#include "common/status.h"
#include "platform/keys.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// Hands the terminal to the command interpreter (COMSPEC, else SHELL, else
// /bin/sh) and takes it back when it ends; the current directory and the
// screen come back as they were. A shell that cannot start shows
// "SHELL: Can't exito to the Operating System". 0.
common::status_code shell_dialog(voskar_state& state);

// Asks a file name mask and lists the matching files in window 12, 18 names
// a page, each page and the end waiting for a key; ESC on a full page stops.
// The screen under the window comes back. 0.
common::status_code directory_dialog(voskar_state& state);

// The names one page of the directory listing holds: six rows of three.
inline constexpr int directory_page_names = 18;

// The quit question in a frame over rows 18 to 22, the screen under it put
// back after: -1 for the language's yes letter, 0 for N or ESC.
int ask_quit(voskar_state& state);

// On the last row of the current window from column 5: the text in high
// intensity and "Press any key..." in low intensity; waits for a key with
// the cursor shown, clears the row again and returns the key's full code.
// The window's attribute is kept.
platform::key_code show_note(console_context& ctx, std::string_view text);

}  // namespace ui
