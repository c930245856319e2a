#include "targetlink/board_commands.h"

#include "targetlink/board_errors.h"
#include "targetlink/screen_areas.h"

namespace targetlink {

void registers_display(board_link& link) {
    if (!board_ready(link)) return;
    send_echoed(link, 'r');
    send_plain(link, cr);
    reply_of<registers_reply_size> reply;
    read_reply(link, etx, reply);
    if (lost_popup(link)) return;
    const auto marker = find_text(reply.view(), registers_marker);
    if (!marker) {
        // No register lines: the board's error when it sent one, else a word of our own.
        if (check_reply(link, reply.view()))
            error_popup(link.ui, protocol_text(protocol_message::unexpected_reply, link.ui.language));
        return;
    }
    const std::string_view from_marker = reply.view().substr(*marker);
    platform::screen& s = link.ui.screen();
    const platform::window_state saved = toolkit::save_window(link.ui);
    platform::set_window(s, register_area);
    platform::set_attribute(s, prompt_attribute);
    platform::clear_window(s);
    for (int row = 1; row <= 5; ++row) {
        platform::go_to(s, 1, row);
        print_clean(s, reply_lines(from_marker, 1, row + 1));
    }
    toolkit::restore_window(link.ui, saved);
}

}  // namespace targetlink
