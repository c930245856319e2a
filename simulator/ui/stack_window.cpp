// The stack window and the dialogs that choose what window 9 shows.
#include "simulator/ui/stack_window.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/screen.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

// The catalog of the stack module, and the row of the window module that
// EXECUTION Window shows: Catalan, Spanish, English, French.
enum class stack_text : std::uint8_t { register_prompt, title, window_title };
// Rows follow the order of stack_text, whose value is the index text() uses. stack_window_title()
// fills the %s of the title row, so each language needs it.
constexpr std::array<common::catalog_row, 3> texts{{
    {{"Registre punter de pila (A0,..,A6,SSP,USP)? ",
      "Registro puntero de pila (A0,..,A6,SSP,USP)? ",
      "Stack Pointer register (A0,..,A6,SSP,USP)? ",
      "Registre pointeur de pile (A0,..,A6,SSP,USP) ? "}},
    {{"PILA (%s)",
      "PILA (%s)",
      "STACK (%s)",
      "PILE (%s)"}},
    {{"FINESTRA DE PILA",
      "VENTANA DE PILA",
      "STACK WINDOW",
      "FENETRE DE PILE"}},
}};

constexpr int stack_rows = 5;
constexpr int row_bytes = 8;
constexpr std::uint32_t page_bytes = stack_rows * row_bytes;  // 40
constexpr int name_field = 3;

std::string_view text(const voskar_state& state, stack_text row) {
    return common::message(texts, static_cast<std::size_t>(row), state.context.language);
}

// Frames window 9 again (double frame) with a title; its inside is cleared and current.
void frame_window_9(voskar_state& state, std::string_view title) {
    open_window(state.context, stack_window, double_frame, title);
}

}  // namespace

// For the slot of USP the English title is "STACK (USP)"; a slot that is not in the table leaves
// the name empty.
std::string stack_window_title(const voskar_state& state, std::uint8_t slot) {
    std::string_view name;
    for (const stack_register& r : stack_register_table)
        if (r.slot == slot) name = r.name;
    return common::fill_in(text(state, stack_text::title), name);
}

void draw_stack_window(voskar_state& state, int force) {
    if (state.lower_window == lower_window_ports) return;
    // lower_window holds either the ports marker or a register slot, which is why the marker is
    // ruled out before this read.
    const std::uint32_t sp = state.machine.registers.get_register(state.lower_window);
    std::uint32_t& page = state.stack_page_start;
    // The page stays put while SP is among its 40 bytes, so the rows do not scroll at each push.
    // Otherwise SP is rounded down to a multiple of 8 and one row is put before it: SP 0x1006
    // gives page 0x0FF8, good up to SP 0x101F; at 0x1020 the page moves to 0x1018.
    if (force == -1 || sp < page || sp - page >= page_bytes) {
        // SP as a signed 32-bit number: a stack pointer with its top bit set starts the page at 0.
        const std::int64_t start = std::int64_t{static_cast<std::int32_t>(sp & ~std::uint32_t{7})} - 8;
        // An SP below 8 gives a start of -8, which becomes 0; the pointer then stands in the first
        // row instead of the second.
        page = start < 0 ? 0 : static_cast<std::uint32_t>(start) & machine::highest_address;
    }
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    open_window(ctx, stack_window, no_frame, "");
    for (int r = 0; r < stack_rows; ++r) {
        const std::uint32_t first = page + static_cast<std::uint32_t>(r * row_bytes);
        std::array<char, 16> label{};
        std::snprintf(label.data(), label.size(), "(%06lX)",
                      static_cast<unsigned long>(first & machine::highest_address));
        platform::low_intensity(s);
        platform::put_text_at(s, 3, r + 1, label.data());
        for (std::uint32_t k = 0; k < row_bytes; ++k) {
            const std::uint32_t address = first + k;
            std::uint8_t byte = 0;
            std::uint16_t index = 0;
            std::array<char, 4> shown{};
            // A failed read does not stop the drawing: the byte shows as dashes of the same width,
            // so the columns stay aligned.
            if (state.machine.memory.read_byte_direct(address & machine::highest_address, byte, index) ==
                common::status::ok)
                std::snprintf(shown.data(), shown.size(), " %02X", static_cast<unsigned>(byte));
            else
                std::snprintf(shown.data(), shown.size(), " --");
            // Set again for each byte, since the high intensity of the byte at SP would otherwise
            // carry over to those after it.
            if (address == sp) platform::high_intensity(s);
            else platform::low_intensity(s);
            platform::put_text(s, shown.data());
        }
    }
    restore_window(ctx, before);
}

void frame_lower_window(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    if (state.lower_window == lower_window_ports) {
        frame_window_9(state, port_message(state, port_text::ports_title));
        draw_ports_window(state);
    } else {
        frame_window_9(state, stack_window_title(state, state.lower_window));
        // Passing -1 computes the page afresh, so it does not depend on where an earlier register
        // left stack_page_start.
        draw_stack_window(state, -1);
    }
    restore_window(ctx, before);
}

void select_stack_register(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    // Saved once, before the loop, because each retry opens the dialog again. ESC and a valid name
    // both leave by break and so reach the two restores.
    save_area(ctx, toolkit::dialog_area.area, under);
    for (;;) {
        open_dialog_area(ctx, port_message(state, port_text::ports_stack_title));
        std::string name;
        read_field(ctx, 5, 3, name, name_field, field_class::letters | field_class::digits,
                   text(state, stack_text::register_prompt), false);
        if (field_cancelled(name)) break;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const stack_register* chosen = nullptr;
        for (const stack_register& r : stack_register_table)
            if (r.name == name) chosen = &r;
        if (chosen == nullptr) {
            error_beep(ctx);
            continue;
        }
        // Must come before the draw: draw_stack_window() takes its register from lower_window and
        // returns at once while the ports marker is there.
        state.lower_window = chosen->slot;
        frame_window_9(state, stack_window_title(state, chosen->slot));
        draw_stack_window(state, -1);
        break;
    }
    restore_area(ctx, under);
    restore_window(ctx, before);
}

// Gives -1 after switching to the ports and 0 for any other answer; execution_window_dialog()
// takes 0 as its cue to ask for a stack register.
int offer_ports_window(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    save_area(ctx, toolkit::dialog_area.area, under);
    open_dialog_area(ctx, port_message(state, port_text::ports_stack_title));
    const int key = ask_key(ctx, port_message(state, port_text::switch_question), yes_no_rows, yes_no_table);
    int result = 0;
    if (is_yes(ctx, key)) {
        frame_window_9(state, port_message(state, port_text::ports_title));
        platform::clear_window(ctx.screen());
        // Must precede draw_ports_window(), which draws nothing while window 9 is set to a stack.
        state.lower_window = lower_window_ports;
        draw_ports_window(state);
        result = -1;
    }
    restore_area(ctx, under);
    restore_window(ctx, before);
    return result;
}

common::status_code execution_window_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    // With the ports shown, the choice is a stack register. With a stack shown, the ports are
    // offered first, and declining leads to the register prompt, where ESC keeps the present
    // stack.
    if (state.lower_window == lower_window_ports) {
        select_stack_register(state);
    } else {
        open_dialog_area(ctx, text(state, stack_text::window_title));
        if (offer_ports_window(state) == 0) select_stack_register(state);
    }
    // The inner dialogs put back what lay under them, including the title opened above, so the
    // dialog window is cleared here at the end.
    open_window(ctx, dialog_window, no_frame, "");
    platform::clear_window(ctx.screen());
    restore_window(ctx, before);
    return common::status::ok;
}

}  // namespace ui
