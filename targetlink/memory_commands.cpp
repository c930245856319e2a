// The Memory menu's scripts: Dump, Disassem., Assemble, Fill, Copy, Move,
// Checksum, Compare, Find, Bytes and Insert.
#include <string>

#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/menu_texts.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// Where Bytes and Insert show the board's lines: from screen column 4, row 10.
constexpr platform::rect bytes_area = {4, 10, 79, 21};

std::string_view starting_address(board_link& link) {
    return menu_message(menu_text::starting_address, link.ui.language);
}

void wait_notice(board_link& link) {
    toolkit::cursor_hide(link.ui);
    notice(link.ui, text_of(link, command_text::wait));
}

// The work area cleared and the lines printed from its top.
void print_at_top(board_link& link, std::string_view lines) {
    // clear_window is given no area: it acts on the window set just before, so the order of these
    // calls matters.
    platform::screen& s = link.ui.screen();
    platform::set_window(s, work_area);
    platform::clear_window(s);
    print_board_text(s, lines);
}

// A field of two characters at the cursor, asked until it is empty or
// hexadecimal (a refused text: one cell back, asked again). The text, or ""
// for an empty or cancelled field.
std::string byte_field(board_link& link, bool dot_ends, bool& dot) {
    platform::screen& s = link.ui.screen();
    std::string value;
    dot = false;
    for (;;) {
        // Esc after some typing also comes here with length 0; returning {} instead of value keeps
        // that unconfirmed text from being sent.
        if (input_field(link.ui, 0, 0, "", value, 2) == 0) return {};
        // Only the first character is looked at, so ".5" ends the entry as "." does. When dot_ends
        // is false a dot falls through to all_hex, is refused and the field is asked again.
        if (dot_ends && value.front() == '.') {
            dot = true;
            return value;
        }
        if (all_hex(value)) break;
        // One step back is right for either length: after one character the cursor is on the
        // field's second cell, and after two it is held there. Both times it returns to the first
        // cell, where the next input_field starts.
        platform::put_char(s, '\b');
    }
    if (value.size() == 2) {
        // The field leaves the cursor on its last cell: the blank goes after the value.
        platform::go_to(s, platform::where_x(s) + 1, platform::where_y(s));
        platform::put_char(s, ' ');
    }
    return value;
}

// Runs the byte-by-byte dialog of Bytes and Insert. The board is sent the command and the address,
// and from then on each of its replies is printed and followed by a field for one value. The two
// commands differ in their letter and in how they end: Bytes stops at a dot and takes an empty
// field as "next byte", Insert stops at an empty field.
void bytes_or_insert(board_link& link, bool insert) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    std::string address;
    if (!ask_address(ui, 2, 1, text_of(link, command_text::initial_address), address)) return finish(link);
    send_text(link, insert ? "n\r" : "s\r");
    wait_for(link, etx);
    send_text(link, address);
    send_echoed(link, cr);  // here the CR is echoed
    platform::set_window(s, bytes_area);
    platform::go_to(s, 1, 1);
    // Each turn starts by reading, because the board speaks first: its line for the current byte
    // must be on the screen before the value is asked for beside it.
    while (!link.lost) {
        reply_of<small_reply_size> reply;
        read_reply(link, etx, reply);
        if (link.lost || !check_reply(link, reply.view())) break;
        print_board_text(s, reply.view());
        bool dot = false;
        // Passing !insert makes the dot a way out in Bytes only; in Insert it is refused like
        // other text that is not hexadecimal.
        const std::string value = byte_field(link, !insert, dot);
        if (dot) {
            send_echoed(link, '.');
            break;
        }
        // This must come before send_line, which would send the same empty value as one more
        // entry. The board's closing ETX is awaited so that it does not stay unread for the next
        // command.
        if (insert && value.empty()) {
            send_plain(link, cr);
            wait_for(link, etx);
            break;
        }
        send_line(link, value);  // an empty value keeps the byte: the CR alone
    }
    // Each way out of the loop passes here, so the window goes back from bytes_area to the work
    // area before finish runs.
    platform::set_window(s, work_area);
    finish(link);
}

// Copy and Move: a range and a destination.
void copy_or_move(board_link& link, char letter) {
    if (!usual_opening(link)) return;
    std::string start;
    std::string end;
    std::string destination;
    // All three addresses are asked before the command letter is sent, so a cancelled field leaves
    // no half-entered command on the board. The || also skips the destination when the range was
    // cancelled.
    if (!ask_range(link.ui, start, end) || !ask_address(link.ui, 3, 3, starting_address(link), destination))
        return finish(link);
    wait_notice(link);
    // The view points at the parameter itself, one character long and with no terminating zero; it
    // is valid as long as this call lasts.
    send_line(link, std::string_view(&letter, 1));
    send_range(link, start, end);
    wait_for(link, etx);
    // The destination goes out only after the ETX that follows the range; the ETX read next closes
    // the board's answer to the whole command.
    send_line(link, destination);
    reply_of<small_reply_size> reply;
    read_reply(link, etx, reply);
    if (!link.lost) check_reply(link, reply.view());
    clear_message_line(link.ui);
    finish(link);
}

}  // namespace

// Asks one address, then answers the board's two prompts: the address with its CR for the first,
// and a bare CR for the second. What arrives up to the next ETX is the listing, of which
// reply_lines picks the part to show.
void memory_dump(board_link& link) {
    if (!usual_opening(link)) return;
    std::string address;
    if (!ask_address(link.ui, 3, 1, starting_address(link), address)) return finish(link);
    send_text(link, "d\r");
    wait_for(link, etx);
    wait_notice(link);
    send_text(link, address);
    send_echoed(link, cr);
    wait_for(link, etx);
    send_echoed(link, cr);
    reply_of<listing_reply_size> reply;
    read_reply(link, etx, reply);
    if (!link.lost && check_reply(link, reply.view())) {
        clear_message_line(link.ui);
        print_at_top(link, reply_lines(reply.view(), 13, 3));
    }
    finish(link);
}

// Works in two exchanges. The reply to the address is only checked, not shown; a further CR brings
// the listing, which is checked in its turn and printed from the top of the work area.
void memory_disassemble(board_link& link) {
    if (!usual_opening(link)) return;
    std::string address;
    if (!ask_address(link.ui, 3, 1, starting_address(link), address)) return finish(link);
    send_text(link, "u\r");
    wait_for(link, etx);
    send_line(link, address);
    reply_of<listing_reply_size> reply;
    read_reply(link, etx, reply);
    // A refused address leaves the board in its dialog, so a CR is sent to answer it before the
    // command is given up.
    if (!link.lost && !check_reply(link, reply.view())) {
        send_plain(link, cr);
        platform::clear_window(link.ui.screen());
        return finish(link);
    }
    wait_notice(link);
    send_plain(link, cr);
    read_reply(link, etx, reply);
    if (!link.lost && check_reply(link, reply.view())) {
        clear_message_line(link.ui);
        print_at_top(link, reply_lines(reply.view(), 13, 1));
    }
    finish(link);
}

// Assembles line by line: the board's reply shows the address, the user types an instruction
// beside it, and the reply to that instruction already carries the line for the next address. An
// empty line or Esc ends the dialog with a bare CR.
void memory_assemble(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    const std::string address = hex_field(ui, 1, 1, text_of(link, command_text::address), 6);
    if (address.empty()) {
        platform::clear_window(s);
        return finish(link);
    }
    send_text(link, "a\r");
    wait_for(link, etx);
    send_line(link, address);
    reply_of<assemble_reply_size> reply;
    read_reply(link, etx, reply);
    if (!link.lost && !check_reply(link, reply.view())) {
        send_plain(link, cr);
        platform::clear_window(s);
        return finish(link);
    }
    // False only after a line the assembler refused. The prompt for that address is still on the
    // screen then, and printing the reply would put other text in its place.
    bool show_reply = true;
    while (!link.lost) {
        if (show_reply) print_board_text(s, reply.view());  // the board's line for the address
        std::string line;
        const int typed = input_field(ui, 0, 0, "", line, 47);
        if (typed == 0) {
            send_echoed(link, cr);
            break;
        }
        send_line(link, line);
        read_reply(link, etx, reply);
        if (link.lost) break;
        // Two checks follow each other: check_reply decides whether the dialog can go on at all,
        // while check_assembler_reply below only decides whether the same line is asked again.
        if (!check_reply(link, reply.view())) {
            send_plain(link, cr);
            wait_for(link, etx);
            break;
        }
        show_reply = check_assembler_reply(ui, reply.view());
        if (!show_reply) {
            // The same address is offered again: the refused line is rubbed out.
            for (int i = 0; i < typed; ++i) platform::put_cp437(s, "\b \b");
        }
    }
    finish(link);
}

// Asks for a range and a value of one or two hexadecimal digits, then sends them in the order
// command, range, value, with an ETX awaited before the value.
void memory_fill(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    std::string start;
    std::string end;
    if (!ask_range(ui, start, end)) return finish(link);
    std::string data;
    // The loop has no body because the condition does the asking. It ends only with hexadecimal
    // text confirmed by Enter: the length test turns away "", which all_hex would accept, and Esc
    // just asks again.
    while (input_field(ui, 1, 3, text_of(link, command_text::data), data, 2) == 0 || !all_hex(data)) {
    }
    wait_notice(link);
    send_text(link, "i\r");
    send_range(link, start, end);
    wait_for(link, etx);
    send_line(link, data);
    reply_of<small_reply_size> reply;
    read_reply(link, etx, reply);
    if (!link.lost) check_reply(link, reply.view());
    clear_message_line(ui);
    finish(link);
}

void memory_copy(board_link& link) { copy_or_move(link, 'p'); }

void memory_move(board_link& link) { copy_or_move(link, 'm'); }

// Sends the range and reads the sum straight away: unlike Fill or Copy there is no further value
// to enter, so the ETX after the range already closes the result.
void memory_checksum(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    std::string start;
    std::string end;
    if (!ask_range(ui, start, end)) return finish(link);
    wait_notice(link);
    send_line(link, "k");
    send_range(link, start, end);
    reply_of<checksum_reply_size> reply;
    read_reply(link, etx, reply);
    clear_message_line(ui);
    if (!link.lost && check_reply(link, reply.view())) {
        platform::screen& s = ui.screen();
        const std::string_view format = text_of(link, command_text::checksum);
        // The text is split by hand around "%s" so that the sum can be printed by print_board_text
        // between the two halves. Without a "%s", find gives npos, the first substr yields the
        // whole text, and the second half is skipped.
        const std::size_t value_at = format.find("%s");
        std::string_view sum = reply_lines(reply.view(), 1, 1);
        // A trailing CR would otherwise be printed between the sum and the rest of the text. Only
        // the view is shortened; the reply keeps its bytes.
        if (sum.ends_with('\r')) sum.remove_suffix(1);
        platform::put_text_at(s, 10, 5, format.substr(0, value_at));
        print_board_text(s, sum);
        if (value_at != std::string_view::npos) platform::put_text(s, format.substr(value_at + 2));
    }
    finish(link);
}

// Compares a range with the block at a second address. The listing is collected first and then
// shown by walk_listing, whose options give the layout and the texts for differences found and for
// equal blocks.
void memory_compare(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    std::string start;
    std::string end;
    std::string second;
    if (!ask_range(ui, start, end) || !ask_address(ui, 3, 3, starting_address(link), second)) return finish(link);
    wait_notice(link);
    send_line(link, "c");
    send_range(link, start, end);
    wait_for(link, etx);
    send_line(link, second);
    reply_of<listing_reply_size> reply;
    read_reply_lines(link, etx, reply, 30);
    if (link.lost || !check_reply(link, reply.view())) return finish(link);
    walk_listing(ui, reply.view(),
                 {.first_count = 3, .right_half_at = 13, .stop_at = 26, .new_row_first = true,
                  .hit_marker = "#M06#", .hit_text = command_text::differents,
                  .none_marker = "#M07#", .none_text = command_text::blocks_equal});
    // The ETX sent here stops the board, and the one awaited next is its answer. Flushing only
    // after that answer discards what is left of the listing, so the next command does not read it
    // as its own reply.
    send_plain(link, etx);  // the rest of the listing is not wanted
    wait_for(link, etx);
    link.serial.serial_flush();
    clear_message_line(ui);
    finish(link);
}

// Has three stages: the range, the bytes to look for, and the listing of the places found. The
// bytes are sent one at a time, each answered by the board, and a bare CR after the last one
// starts the search.
void memory_find(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    std::string start;
    std::string end;
    if (!ask_range(ui, start, end)) return finish(link);
    send_line(link, "f");
    send_range(link, start, end);
    wait_for(link, etx);
    platform::put_text_at(s, 2, 3, text_of(link, command_text::bytes_to_search));
    reply_of<listing_reply_size> reply;
    while (!link.lost) {
        // byte_field needs somewhere to put its dot answer, but dots are not accepted here, so the
        // value stays false and is not looked at.
        bool dot = false;
        const std::string value = byte_field(link, false, dot);
        if (value.empty()) break;  // the list is complete
        send_line(link, value);
        read_reply(link, etx, reply);
        if (link.lost || !check_reply(link, reply.view())) return finish(link);
        // The board's answer is printed before the next field opens, and the field opens at the
        // cursor, so the following byte appears right after it.
        print_board_text(s, reply.view());
    }
    // The notice comes later than in the other range commands because the bytes are still being
    // typed until here; only now does the user have to wait.
    notice(ui, text_of(link, command_text::wait));
    platform::clear_window(s);
    send_plain(link, cr);
    read_reply_lines(link, etx, reply, 30);
    if (link.lost || !check_reply(link, reply.view())) return finish(link);
    walk_listing(ui, reply.view(),
                 {.first_count = 1, .right_half_at = 14, .stop_at = 27, .new_row_first = false,
                  .hit_marker = "#M08#", .hit_text = command_text::found,
                  .none_marker = "#M09#", .none_text = command_text::not_found});
    send_plain(link, etx);
    wait_for(link, etx);
    link.serial.serial_flush();
    clear_message_line(ui);
    finish(link);
}

void memory_bytes(board_link& link) { bytes_or_insert(link, false); }

void memory_insert(board_link& link) { bytes_or_insert(link, true); }

}  // namespace targetlink
