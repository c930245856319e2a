#include "simulator/ui/machine_host.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/dos_files.h"
#include "simulator/machine/machine_messages.h"

namespace ui {
namespace {

namespace key = platform::key;
using machine::machine_text;

// The request keys and the levels they toggle.
struct request_key {
    platform::key_code code;
    int level;
};

constexpr std::array<request_key, 10> request_keys{{
    {key::f1, 1}, {key::f2, 2}, {key::f3, 3}, {key::f4, 4}, {key::f5, 5},
    {key::f6, 6}, {key::f7, 7}, {key::f8, 8}, {key::f9, 9}, {key::f10, 10},
}};

std::string text_of(const voskar_state& state, machine_text row, unsigned level = 0) {
    return machine::machine_message(row, state.context.language, level);
}

// Frames a fixed window with a title, first saving what the frame and its
// inside cover into `under`; the inside becomes current.
void open_framed_window(voskar_state& state, int window, machine_text title, platform::saved_rect& under) {
    const platform::rect inside = window_table[static_cast<std::size_t>(window)].area;
    save_area(state.context, {inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1}, under);
    draw_frame(state.context, inside.left, inside.top, inside.right, inside.bottom, single_frame,
               text_of(state, title));
}

}  // namespace

int poll_function_keys(voskar_state& state, std::optional<platform::key_code> pressed) {
    const std::optional<platform::key_code> k = pressed ? pressed : state.context.console.poll_key();
    if (!k) return 0;
    for (const request_key& r : request_keys) {
        if (r.code != *k) continue;
        if (r.level != 8 && r.level != 9) state.machine.requests.request_level(static_cast<unsigned>(r.level));
        return r.level;
    }
    return 0;
}

std::string pending_interrupts_text(const machine::request_list& requests) {
    std::string text;
    for (unsigned i = 0; i < requests.size(); ++i) {
        if (i > 0) text += '-';
        text += 'F';
        text += std::to_string(requests.at(i));
    }
    return text;
}

void show_pending_interrupts(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    const platform::rect inside = window_table[exception_note_window].area;
    platform::saved_rect under;
    open_framed_window(state, exception_note_window, machine_text::pending_title, under);
    platform::put_text_at(ctx.screen(), 2, 2, pending_interrupts_text(state.machine.requests));
    // From column 2 unless the text would fill the last cell: a write there
    // scrolls the window, as on the PC (the French text is as wide as the window).
    const std::string press = text_of(state, machine_text::press_a_key);
    const int cells = toolkit::text_cells(press);
    const int column = std::max(1, std::min(2, inside.right - inside.left + 1 - cells));
    platform::put_text_at(ctx.screen(), column, inside.bottom - inside.top + 1, press);
    ctx.console.get_key();
    restore_area(ctx, under);
    restore_window(ctx, before);
}

void machine_host::show_status(common::status_code s) { toolkit::show_status(state_.context, s, {}); }

void machine_host::show_text(machine::machine_text text, unsigned level) {
    toolkit::show_status(state_.context, common::status::literal_text,
                    text_of(state_, text, level));
}

// In the dialog area under the title "RESET"; ESC is neither yes nor no.
machine::answer machine_host::ask_reset(machine::reset_question q) {
    console_context& ctx = state_.context;
    const platform::window_state before = save_window(ctx);
    open_dialog_area(ctx, text_of(state_, machine_text::reset_title));
    const machine_text question = q == machine::reset_question::end_execution ? machine_text::end_execution
                                                                              : machine_text::execute_exception_routine;
    const int answer = ask_key(ctx, text_of(state_, question), yes_no_rows, yes_no_table);
    platform::clear_window(ctx.screen());
    restore_window(ctx, before);
    if (is_yes(ctx, answer)) return machine::answer::yes;
    if (answer == no_letter(ctx.language)) return machine::answer::no;
    return machine::answer::other;
}

// Enter alone takes the autovector, ESC the spurious vector, a decimal number that vector.
machine::vector_choice machine_host::ask_interrupt_vector(unsigned level) {
    console_context& ctx = state_.context;
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    open_framed_window(state_, exception_window, machine_text::interrupt_title, under);
    platform::put_text_at(ctx.screen(), 2, 2, text_of(state_, machine_text::pushed_interrupt, level));
    std::string answer;
    read_field(ctx, 1, 4, answer, 3, field_class::digits, text_of(state_, machine_text::vector_prompt), false);
    restore_area(ctx, under);
    restore_window(ctx, before);
    if (field_cancelled(answer)) return {machine::vector_choice::spurious, 0};
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    if (answer.empty() || ec != std::errc{} || end != answer.data() + answer.size()) return {};
    return {machine::vector_choice::number, number};
}

void machine_host::stop_window(bool open) {
    console_context& ctx = state_.context;
    if (open && !stop_window_open_) {
        const platform::window_state before = save_window(ctx);
        open_framed_window(state_, exception_window, machine_text::stop_title, under_stop_window_);
        platform::put_text_at(ctx.screen(), 2, 3, text_of(state_, machine_text::stop_waiting));
        restore_window(ctx, before);
        stop_window_open_ = true;
    } else if (!open && stop_window_open_) {
        restore_area(ctx, under_stop_window_);
        stop_window_open_ = false;
    }
}

// One key: the request keys toggle their request, F8 lists the pending ones;
// every other key is dropped. The wait never gives up: F10 and its questions end it.
machine::stop_wait machine_host::wait_for_request(machine::machine_state&) {
    const platform::key_code k = state_.context.console.get_key();
    if (poll_function_keys(state_, k) == 8) show_pending_interrupts(state_);
    return machine::stop_wait::keep_waiting;
}

void machine_host::trace(std::string_view text) {
    if (state_.trace.file != nullptr) platform::write_text(state_.trace.file, text);
}

}  // namespace ui
