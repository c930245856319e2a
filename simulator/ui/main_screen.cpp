// The main screen, the dispatch of the actions and the main loop.
#include "simulator/ui/main_screen.h"

#include <array>

#include "platform/screen.h"
#include "simulator/ui/block_dialogs.h"
#include "simulator/ui/breakpoint_dialogs.h"
#include "simulator/ui/camera.h"
#include "simulator/ui/disassembly_window.h"
#include "simulator/ui/execution.h"
#include "simulator/ui/line_assembler_dialog.h"
#include "simulator/ui/memory_tools.h"
#include "simulator/ui/menu.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/register_window.h"
#include "simulator/ui/s28_dialogs.h"
#include "simulator/ui/stack_window.h"
#include "simulator/ui/system_dialogs.h"

namespace ui {
namespace {

// Draws the main screen, turns action numbers into dialog calls and loops between the two until
// the user leaves. main_loop() gets a number from the menu, run_action() picks the dialog for it,
// and the status that comes back goes to the status box. The functions share voskar_state; its
// main_screen_intact flag tells whether the screen still holds what draw_main_screen() painted, so
// that a dialog saves the main screen before drawing over it and not afterwards.
constexpr std::uint8_t main_screen_attribute = 0x0F;  // bright white on black, as start-up leaves it


// The ASSEMBLER Disassembly dialog's services: the main menu's saved screen
// and the camera.
class main_screen_disassembly_host final : public disassembly_dialog_host {
public:
    explicit main_screen_disassembly_host(voskar_state& state) : state_(state) {}
    // The dialog draws over window 5: the main screen must come back when MEMORY is left.
    void save_main_screen() override {
        // With the flag already false the screen holds something else, and saving now would
        // replace the good copy with it. A second call during the same dialog therefore does
        // nothing.
        if (!state_.main_screen_intact) return;
        ui::save_main_screen(state_);
        state_.main_screen_intact = false;
    }
    void capture_screen() override { camera_capture_dialog(state_); }
    void view_screen() override { camera_view_dialog(state_); }

private:
    voskar_state& state_;
};

// The host lives on this stack frame and holds a reference to the state, so it serves the dialog
// just for the length of this call.
common::status_code disassembly_action(voskar_state& state) {
    main_screen_disassembly_host host(state);
    return disassembly_dialog(state.context, state.machine, host);
}

common::status_code register_view_action(voskar_state& state) {
    draw_register_window(state);
    return common::status::ok;
}

// Highlights the PC's line when the page holds one starting there.
void highlight_pc_on_page(voskar_state& state) {
    const std::uint32_t pc = state.machine.registers.slot[machine::reg_pc];
    // The match is on a line's start address. With a line at 1000 for a four-byte instruction, a
    // PC of 1002 finds no line and the page stays without highlight.
    for (int i = 0; i < page_lines; ++i) {
        if (state.page.lines[static_cast<std::size_t>(i)].address == pc) {
            show_pc_in_window(state.context, state.machine, state.page, pc);
            return;
        }
    }
}

}  // namespace

void refresh_main_screen(voskar_state& state, std::uint32_t address) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    std::uint32_t from = address;
    list_disassembly_page(ctx, state.machine, state.page, from);
    highlight_pc_on_page(state);
    // Window 9 is shared by stack and ports; any value other than lower_window_ports counts as the
    // stack here.
    if (state.lower_window != lower_window_ports) draw_stack_window(state, 0);
    else draw_ports_window(state);
    restore_window(ctx, before);
}

void draw_main_screen(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, main_screen_attribute);
    platform::clear_window(s);
    draw_register_window(state);
    frame_lower_window(state);
    const std::uint32_t pc = state.machine.registers.slot[machine::reg_pc];
    std::uint32_t from = pc;
    list_disassembly_page(ctx, state.machine, state.page, from);
    // No search is needed as in highlight_pc_on_page(), because the listing was asked to start at
    // the PC itself.
    show_pc_in_window(ctx, state.machine, state.page, pc);
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, main_screen_attribute);
    // Set last, once all the windows are drawn, since save_main_screen() of the host above relies
    // on it.
    state.main_screen_intact = true;
}

// The numbers are a contract with run_menu(), which returns them; renumbering a case here without
// the menu would start the wrong dialog. An unknown number gives ok, so main_loop() shows no
// status box for it.
common::status_code run_action(voskar_state& state, int action) {
    switch (action) {
        case 1: return memory_view_dialog(state);
        case 2: return memory_fill_dialog(state);
        case 3: return memory_copy_dialog(state);
        case 4: return memory_move_dialog(state);
        case 5: return memory_erase_dialog(state);
        case 6: return memory_search_dialog(state);
        case 7: return system_load_dialog(state);
        case 8: return memory_replace_dialog(state);
        case 9: return memory_edit_dialog(state);
        case 10: return disassembly_action(state);
        case 11: return register_view_action(state);
        case 12: return modify_registers(state);
        case 13: return go_dialog(state);
        case 14: return step_dialog(state);
        case 15: return blocks_save_dialog(state);
        case 16: return blocks_load_dialog(state);
        case 17: return blocks_view_dialog(state);
        case 18: return system_save_dialog(state);
        case 19: return shell_dialog(state);
        case 20: return add_breakpoints_dialog(state);
        case 21: return blocks_add_dialog(state);
        case 22: return options_dialog(state);
        case 23: return add_ports_dialog(state);
        case 24: return delete_ports_dialog(state);
        case 25: return view_ports_dialog(state);
        case 26: return window_ports_dialog(state);
        case 27: return trace_dialog(state);
        case 28: return initialise_ports_dialog(state);
        case 29: return blocks_delete_dialog(state);
        case 30: return blocks_move_dialog(state);
        case 31: return delete_breakpoints_dialog(state);
        case 32: return select_breakpoints_dialog(state);
        case 33: return view_breakpoints_dialog(state);
        case 34: return directory_dialog(state);
        case 35: return line_assembler_dialog(state);
        case 36: return reset_breakpoints_dialog(state);
        case 37: return execution_window_dialog(state);
        case 38: return camera_capture_dialog(state);
        case 39: return camera_view_dialog(state);
        default: return common::status::ok;
    }
}

void main_loop(voskar_state& state) {
    console_context& ctx = state.context;
    for (;;) {
        cursor_hide(ctx);
        // Runs before the menu on every round, so with the trace option on, a file opened by one
        // action is closed before the next is chosen.
        if (state.options.trace == switch_on) close_trace_file(state);
        const int action = run_menu(state);
        if (action == leave_program) {
            // Alt-X leaves without the question; the other ways out must get -1 from ask_quit(),
            // and any other answer starts again from the main menu.
            if (state.current_menu == left_by_alt_x) return;
            if (ask_quit(state) == -1) return;
            state.current_menu = main_menu;
            continue;
        }
        // Undoes the cursor_hide() at the top of the loop, which holds for the menu; the dialogs
        // start with a visible cursor.
        cursor_show(ctx);
        const common::status_code status = run_action(state, action);
        if (status != common::status::ok) show_status(ctx, status, "");
    }
}

}  // namespace ui
