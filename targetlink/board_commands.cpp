/*
 * Carries out the register commands by sending a command word, waiting for ETX before the next
 * answer and drawing the reply, and supplies the input, sending and layout helpers that scripts
 * share. A script checks readiness first and may then pass several waits before it tests for a
 * lost board through link.lost or lost_popup. Drawing goes to the console's current window, so
 * each helper depends on the window set last. Modify and Reset both end in registers_display,
 * which reads the values back from the board.
 */
#include "targetlink/board_commands.h"

#include <algorithm>
#include <string>

#include "targetlink/board_errors.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// The right half of the work area, where Compare and Find go on.
constexpr platform::rect right_half = {41, 9, 79, 21};

// A listing's lines: leading CR and LF skipped, each line without its CR LF.
std::string_view next_line(std::string_view& rest) {
    // Without an LF the whole remainder is the line and rest becomes empty, which ends the
    // caller's loop. "A\r\n\r\nB" gives "A", "" and "B", so a blank line inside a listing is still
    // counted.
    const std::size_t lf_at = rest.find('\n');
    std::string_view line = rest.substr(0, lf_at);
    rest = lf_at == std::string_view::npos ? std::string_view{} : rest.substr(lf_at + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

bool usual_opening(board_link& link) {
    if (!board_ready(link)) return false;
    clear_work_area(link.ui);
    toolkit::cursor_show(link.ui);
    return true;
}

void clear_work_area(toolkit::console_context& ui) {
    platform::screen& s = ui.screen();
    platform::set_window(s, work_area);
    platform::set_attribute(s, prompt_attribute);
    platform::clear_window(s);
}

void finish(board_link& link) {
    lost_popup(link);
    toolkit::cursor_hide(link.ui);
}

std::string_view text_of(const board_link& link, command_text row) { return command_message(row, link.ui.language); }

void send_line(board_link& link, std::string_view text) {
    send_text(link, text);
    send_plain(link, cr);
}

void send_range(board_link& link, std::string_view start, std::string_view end) {
    // Each address goes out only after the ETX of its prompt. The reply to the second address is
    // left unread for the caller.
    wait_for(link, etx);
    send_line(link, start);
    wait_for(link, etx);
    send_line(link, end);
}

std::string hex_field(toolkit::console_context& ui, int column, int row, std::string_view prompt, int width) {
    std::string value;
    // Rejected text stays in value for the next round. "12G4" is asked again, while "12F4" is
    // returned as typed, without padding to width.
    for (;;) {
        // Esc leaves what was typed in the buffer, yet counts as an empty field.
        if (input_field(ui, column, row, prompt, value, width) == 0) return {};
        if (all_hex(value)) return value;
    }
}

void print_board_text(platform::screen& s, std::string_view text) {
    const int width = platform::window_width(s);
    // This column may run past the right edge while s.cursor_x is held at width. In a window 39
    // wide, "abc" from column 38 puts a at 38 and b at 39, then drops c; the cursor stays at 39
    // and nothing wraps.
    int column = s.cursor_x;
    for (char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and fall under the control
        // byte test below; the cast keeps it printable.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '\r' || byte == '\n') {
            platform::put_char(s, byte);
            column = s.cursor_x;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) continue;  // no board byte moves the cursor but CR and LF
        if (column <= width) {
            platform::put_cell(s, s.window.left + column - 1, s.window.top + s.cursor_y - 1,
                               platform::cell{byte, s.attribute});
        }
        ++column;
        s.cursor_x = std::min(column, width);
    }
    ++s.changes;
}

void show_register_lines(toolkit::console_context& ui, std::string_view from_marker) {
    platform::screen& s = ui.screen();
    const platform::window_state saved = toolkit::save_window(ui);
    platform::set_window(s, register_area);
    platform::set_attribute(s, prompt_attribute);
    platform::clear_window(s);
    for (int row = 1; row <= 5; ++row) {
        platform::go_to(s, 1, row);
        print_clean(s, reply_lines(from_marker, 1, row + 1));
    }
    toolkit::restore_window(ui, saved);
}

void walk_listing(toolkit::console_context& ui, std::string_view listing, const listing_walk& walk) {
    platform::screen& s = ui.screen();
    const common::language lang = ui.language;
    std::string_view rest = listing;
    while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) rest.remove_prefix(1);
    for (int count = walk.first_count; !rest.empty(); ++count) {
        const std::string_view line = next_line(rest);
        if (count == walk.stop_at) break;
        if (count == walk.right_half_at) {
            platform::set_window(s, right_half);
            platform::go_to(s, 1, 1);
        } else if (count != walk.first_count || walk.new_row_first) {
            platform::put_cp437(s, "\r\n");
        }
        if (const std::size_t at = line.find(walk.hit_marker); at != std::string_view::npos) {
            platform::put_text(s, command_message(walk.hit_text, lang));
            print_board_text(s, line.substr(at + walk.hit_marker.size()));
        } else if (line.find(walk.none_marker) != std::string_view::npos) {
            platform::put_text(s, command_message(walk.none_text, lang));
        }
        if (rest.starts_with('>')) break;  // the board's prompt follows: the listing is complete
    }
    platform::set_window(s, work_area);
}

// --- Registers ---------------------------------------------------------------------

void registers_display(board_link& link) {
    if (!board_ready(link)) return;
    send_line(link, "r");
    reply_of<registers_reply_size> reply;
    read_reply(link, etx, reply);
    // Tested before the marker search, since a reply cut short by a silent board would otherwise
    // be reported as an unexpected one.
    if (lost_popup(link)) return;
    const auto marker = find_text(reply.view(), registers_marker);
    if (!marker) {
        // No register lines: the board's error when it sent one, else a word of our own.
        if (check_reply(link, reply.view()))
            error_popup(link.ui, protocol_text(protocol_message::unexpected_reply, link.ui.language));
        return;
    }
    show_register_lines(link.ui, reply.view().substr(*marker));
}

void registers_modify(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    std::string name;
    do {
        // Leaving here needs no exchange to end, because the "R" command has not been sent yet.
        if (input_field(ui, 3, 2, text_of(link, command_text::register_name), name, 3) == 0) {
            platform::clear_window(s);
            toolkit::cursor_hide(ui);
            return;
        }
    } while (!register_name(name));
    send_text(link, "R\r");
    wait_for(link, etx);
    send_line(link, name);
    wait_for(link, etx);

    send_line(link, hex_field(ui, 3, 3, text_of(link, command_text::new_value), 8));  // empty keeps the value
    reply_of<small_reply_size> reply;
    read_reply(link, etx, reply);
    // A refused value takes one more CR and ETX to bring the board back to its prompt. A lost
    // board is not asked again.
    if (!link.lost && !check_reply(link, reply.view())) {
        send_plain(link, cr);
        wait_for(link, etx);
    }
    platform::clear_window(s);
    toolkit::cursor_hide(ui);
    if (lost_popup(link)) return;
    registers_display(link);
}

void registers_reset(board_link& link) {
    if (!board_ready(link)) return;
    send_text(link, "ri\r");
    wait_for(link, etx);
    if (lost_popup(link)) return;
    registers_display(link);
}

}  // namespace targetlink
