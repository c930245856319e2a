#include "targetlink/menus.h"

namespace targetlink {

// Placeholder until the menu engine lands: no menu, quit at once.
void menu_loop(toolkit::console_context&, const command_runner&) {}

}  // namespace targetlink
