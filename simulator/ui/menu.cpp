// Placeholder: the menu tree is being written.
#include "simulator/ui/menu.h"

namespace ui {

int run_menu(voskar_state& state) { state.current_menu = left_by_alt_x; return leave_program; }

}  // namespace ui
