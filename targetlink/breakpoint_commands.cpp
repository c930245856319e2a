// The Breakpoint menu's scripts: Append, Display, delete one and clear all.
#include <string>

#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/screen_areas.h"

namespace targetlink {

void breakpoint_append(board_link& link) {
    toolkit::console_context& ui = link.ui;
    if (!board_ready(link)) return;
    // The board asks in steps: "B", then the address, then the counter, each closed by an ETX that
    // has to be taken before the next is sent.
    send_line(link, "B");
    wait_for(link, etx);
    clear_work_area(ui);
    toolkit::cursor_show(ui);
    std::string address;
    if (!ask_address(ui, 3, 2, text_of(link, command_text::address), address)) {
        // The board waits for the address: ETX takes it back to its prompt, so
        // that the next command's readiness check finds it at rest.
        send_plain(link, etx);
        wait_for(link, etx);
        link.serial.serial_flush();
        return finish(link);
    }
    send_line(link, address);
    reply_of<small_reply_size> reply;
    read_reply(link, etx, reply);
    // After a lost link the reply may be incomplete, so it is not searched for errors.
    if (link.lost || !check_reply(link, reply.view())) return finish(link);
    send_line(link, hex_field(ui, 3, 3, text_of(link, command_text::counter), 6));
    wait_for(link, etx);
    finish(link);
    // The flag has to be tested first: breakpoint_display starts with board_ready, which clears
    // it.
    if (!link.lost) breakpoint_display(link);
}

bool breakpoint_display(board_link& link) {
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    if (!board_ready(link)) return false;
    clear_work_area(ui);
    send_text(link, "b\r");
    reply_of<breakpoints_reply_size> reply;
    read_reply(link, etx, reply);
    if (lost_popup(link)) return false;
    // The list is what stands before the first '>' and its CR LF. In "\r\nX\r\n>" the prompt is at
    // 5, so three bytes remain, and the loop below strips the leading CR LF to leave "X".
    const std::size_t prompt = reply.view().find('>');
    if (prompt == std::string_view::npos) {
        error_popup(ui, protocol_text(protocol_message::unexpected_reply, ui.language));
        return false;
    }
    // The prompt and the line break before it go.
    std::string_view list = reply.view().substr(0, prompt >= 2 ? prompt - 2 : 0);
    while (!list.empty() && (list.front() == '\r' || list.front() == '\n')) list.remove_prefix(1);
    print_board_text(s, list);
    return true;
}

void breakpoint_delete(board_link& link) {
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    // Both calls have shown their own pop-up when they return false.
    if (!board_ready(link) || !breakpoint_display(link)) return;
    platform::put_cp437(s, "\r\n\n  ");
    toolkit::cursor_show(ui);
    std::string address;
    // Asked before "br" is sent, so leaving here finds the board still at its prompt and needs no
    // ETX, unlike in breakpoint_append.
    if (!ask_address(ui, 0, 0, text_of(link, command_text::address), address)) {
        toolkit::cursor_hide(ui);
        return;
    }
    send_line(link, "br");
    wait_for(link, etx);
    send_line(link, address);
    reply_of<small_reply_size> reply;
    read_reply(link, etx, reply);
    toolkit::cursor_hide(ui);
    if (lost_popup(link)) return;
    if (!check_reply(link, reply.view())) return;
    breakpoint_display(link);
}

void breakpoint_clear(board_link& link) {
    if (!board_ready(link)) return;
    send_text(link, "bi\r");
    wait_for(link, etx);
    // Nothing follows that depends on the result, so it is dropped.
    lost_popup(link);
}

}  // namespace targetlink
