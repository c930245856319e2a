/*
 * Moves text between PC files and the board over the serial link, and opens files in the viewer.
 * The transfers share a pattern: check that the board is ready, settle the file name, exchange a
 * command with the board by waiting for control characters, then stream the data. Failures on the
 * line gather in state.link.lost, which is tested after a run of steps rather than after each one.
 * The trace display fetches its file only while state.trace_pending is set, and then views it from
 * disk.
 */
#include "targetlink/file_transfer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/output_file.h"
#include "platform/serial_line.h"
#include "targetlink/board_errors.h"
#include "targetlink/file_viewer.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/screen_areas.h"
#include "targetlink/terminal_output.h"
#include "targetlink/transfer_texts.h"

namespace targetlink {
namespace {

constexpr int file_name_width = 50;
// A line of 197 characters and its LF goes in one read; one of 198 goes without its LF, which then
// makes a read of its own.
constexpr std::size_t longest_sent_line = 198;  // a read of the file, its LF included when it fits
constexpr platform::rect transmit_area = {4, 10, 79, 21};

std::string_view text(const telmor_state& state, transfer_text row) {
    return transfer_message(row, state.ui.language);
}

// Leaves the window and attribute set, so the prompts that follow are placed within the work area.
void clear_work_area(toolkit::console_context& ui) {
    platform::set_window(ui.screen(), work_area);
    platform::set_attribute(ui.screen(), prompt_attribute);
    platform::clear_window(ui.screen());
}

// The file name of a field; empty when it was left empty or with Esc.
std::string ask_file_name(telmor_state& state, int column, int row, transfer_text prompt) {
    std::string name;
    if (input_field(state.ui, column, row, text(state, prompt), name, file_name_width) == 0) return {};
    return name;
}

// True when a file of that name can be made where it goes (tried, then
// removed): Receive says so before anything is asked of the board.
bool can_create(std::string_view dos_name) {
    platform::staged_file probe;
    std::FILE* file = probe.create(dos_name);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;  // the probe's temporary goes with it
}

std::string upper_cased(std::string_view name) {
    std::string out;
    // The cast to an unsigned byte comes first because char may be signed, and a character above
    // 127 would otherwise turn negative.
    for (char c : name) out += static_cast<char>(upper_case(static_cast<std::uint8_t>(c)));
    return out;
}

// The pop-up for a capture that did not end saved.
void report_capture(telmor_state& state, capture_result result) {
    // The lost flag is set before the pop-up is called, since a capture without its end means the
    // board stopped answering. The other failures get the capture message, and a saved result
    // shows nothing.
    if (result == capture_result::no_end) {
        state.link.lost = true;
        lost_popup(state.link);
    } else if (result != capture_result::saved) {
        error_popup(state.ui, protocol_text(protocol_message::capture_failed, state.ui.language));
    }
}

// One character time of the board's line, in milliseconds.
double character_ms(const telmor_state& state) {
    const port_settings& port = state.serial.active_port() == 2 ? state.options.com2 : state.options.com1;
    const platform::line_settings line = platform::decode_line_parameters(port.parameters());
    // One start bit, the data bits, a parity bit if there is one, and the stop bits. The default
    // port has 1 + 8 + 0 + 2 = 11 bits, which at 9600 baud take about 1.15 ms.
    const int bits = 1 + line.data_bits + (line.check == platform::parity::none ? 0 : 1) + line.stop_bits;
    return 1000.0 * bits / std::max(1, line.baud);
}

// The board's answer to a sent line, as read_quiet takes it, except that the
// exact echo of the line needs only a short silence to be complete.
void read_line_answer(telmor_state& state, std::string_view sent, reply_buffer& out, int settle_ms,
                      transfer_stats* stats) {
    board_link& link = state.link;
    out.clear();
    // A board that never stops talking cannot hold the transfer past the reply's limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(link.limits.reply_total_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        const int byte = link.serial.serial_read();
        if (byte >= 0) {
            out.push(static_cast<char>(byte));
            continue;
        }
        // Chosen anew each time the input runs dry. A partial echo, or an answer with more than
        // the echo, gets the longer silence, because more may be on its way; a cut buffer cannot
        // prove an exact echo, so it waits the longer time too.
        const int quiet = out.view() == sent && !out.cut() ? settle_ms : link.limits.quiet_ms;
        if (!link.serial.ring().wait_for_byte(std::chrono::milliseconds(quiet))) {
            if (stats != nullptr) {
                ++stats->quiet_waits;
                stats->quiet_wait_ms += quiet;
            }
            return;
        }
    }
}

}  // namespace

// Everything that can be refused or cancelled by the user is settled before the first byte is
// sent, so leaving early does not strand the board in the middle of its dialogue.
void files_receive(telmor_state& state) {
    board_link& link = state.link;
    toolkit::console_context& ui = state.ui;
    if (!board_ready(link)) return;
    clear_work_area(ui);
    toolkit::cursor_show(ui);
    std::string start;
    std::string end;
    if (!ask_range(ui, start, end)) return;
    const std::string name = ask_file_name(state, 1, 3, transfer_text::uploading_file);
    if (name.empty()) {
        clear_work_area(ui);
        return;
    }
    if (platform::file_exists(name)) {
        platform::screen& s = ui.screen();
        platform::go_to(s, 3, 5);
        platform::set_attribute(s, prompt_attribute);
        // The field takes up to 50 characters, but the notice shows the first 40.
        platform::put_text(s, upper_cased(name).substr(0, 40));
        platform::put_text(s, text(state, transfer_text::already_exist));
        // Only C and R leave this loop; other letters ask again.
        for (;;) {
            std::string answer;
            // Esc leaves as C does.
            const char letter = input_field(ui, 3, 6, text(state, transfer_text::replace_cancel), answer, 1) == 0
                                    ? (answer.empty() ? 'C' : ' ')
                                    : static_cast<char>(upper_case(static_cast<std::uint8_t>(answer.front())));
            if (letter == 'C') {
                clear_work_area(ui);
                return;
            }
            if (letter == 'R') break;
        }
    }
    if (!can_create(name)) {
        error_popup(ui, text(state, transfer_text::error_file_opening));
        return;
    }
    toolkit::cursor_hide(ui);
    notice(ui, text(state, transfer_text::wait));
    send_text(link, "L\r");
    wait_for(link, etx);
    send_text(link, start);
    send_echoed(link, cr);
    wait_for(link, etx);
    send_text(link, end);
    send_echoed(link, cr);
    wait_for(link, etx);
    send_echoed(link, cr);
    // The capture begins after STX, which keeps the prompts and echoes of the dialogue out of the
    // file.
    wait_for(link, stx);
    if (link.lost) {
        clear_message_line(ui);
        lost_popup(link);
        return;
    }
    const capture_result result = capture_to_file(link, etx, name);
    clear_message_line(ui);
    if (result == capture_result::saved) console_bell(ui);
    else report_capture(state, result);
}

void files_transmit(telmor_state& state, transfer_stats* stats) {
    board_link& link = state.link;
    toolkit::console_context& ui = state.ui;
    if (!board_ready(link)) return;
    clear_work_area(ui);
    toolkit::cursor_show(ui);
    const std::string name = ask_file_name(state, 1, 1, transfer_text::downloading_file);
    if (name.empty()) {
        clear_work_area(ui);
        return;
    }
    toolkit::cursor_hide(ui);
    platform::file_handle file = platform::open_file(name, platform::file_mode::read);
    if (!file) {
        error_popup(ui, text(state, transfer_text::error_file_opening));
        return;
    }
    notice(ui, text(state, transfer_text::sending));
    platform::screen& s = ui.screen();
    platform::set_window(s, transmit_area);
    platform::set_attribute(s, prompt_attribute);
    platform::clear_window(s);
    platform::put_text_at(s, 1, 1, text(state, transfer_text::transfered_registers));

    // Two character times rounded up, and at least 2 ms. With the default port, 2.29 ms becomes 3.
    const int settle_ms = std::max(2, static_cast<int>(std::ceil(2 * character_ms(state))));
    // Flushed before the command goes out, so that bytes left from earlier are not taken for its
    // answer.
    link.serial.serial_flush();
    send_plain(link, 'l');
    send_plain(link, cr);
    if (stats != nullptr) stats->bytes_sent += 2;
    wait_for(link, etx);

    int counter = 1;
    std::string line;
    reply_of<601> reply;
    // Set once: a lost link skips the loop, which otherwise ends through its breaks, at the end of
    // the file, on a reply that check_reply turns down, or on an ETX from the board.
    bool more = !link.lost;
    while (more) {
        // A read as a DOS text-mode read makes it: CR LF comes as LF, at most 198 characters.
        line.clear();
        int c = 0;
        while (line.size() < longest_sent_line && (c = std::fgetc(file.get())) != EOF) {
            if (c == '\r') {
                // One byte of look-ahead. If it is not LF it is pushed back, so a lone CR is sent
                // as it is; "A", CR, LF is sent as "A", LF.
                const int next = std::fgetc(file.get());
                if (next == '\n') c = '\n';
                else if (next != EOF) std::ungetc(next, file.get());
            }
            line.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        if (line.empty()) break;
        for (char ch : line) send_plain(link, static_cast<std::uint8_t>(ch));
        read_line_answer(state, line, reply, settle_ms, stats);
        if (stats != nullptr) {
            ++stats->lines;
            stats->bytes_sent += static_cast<long>(line.size());
            stats->bytes_received += static_cast<long>(reply.size());
        }
        if (!check_reply(link, reply.view())) break;
        if (reply.view().find(static_cast<char>(etx)) != std::string_view::npos) {
            console_bell(ui);
            break;
        }
        platform::set_window(s, transmit_area);
        platform::set_attribute(s, prompt_attribute);
        char number[16];
        // The remainder keeps the number within its five columns: 99999 is followed by 0. A line
        // answered with ETX leaves the loop before this, so it is not shown here although stats
        // has counted it.
        std::snprintf(number, sizeof number, "%5d", counter % 100000);
        platform::put_text_at(s, 25, 1, number);
        ui.console.maybe_flush();
        ++counter;
    }
    // Sent on each way out of the loop, and the wait for ETX follows before the message line is
    // cleared.
    send_plain(link, cr);
    if (stats != nullptr) stats->bytes_sent += 1;
    wait_for(link, etx);
    clear_message_line(ui);
    lost_popup(link);
}

void processor_display_trace(telmor_state& state) {
    board_link& link = state.link;
    toolkit::console_context& ui = state.ui;
    toolkit::cursor_hide(ui);
    if (state.trace_pending) {
        if (!board_ready(link)) return;
        // Tried before the board is asked, so a file that cannot be made costs no exchange and the
        // trace stays pending.
        if (!can_create(trace_file_name)) {
            error_popup(ui, text(state, transfer_text::error_trace_file_opening));
            return;
        }
        send_text(link, "vt\r");
        reply_of<201> reply;
        read_reply(link, etx, reply);
        if (lost_popup(link) || !check_reply(link, reply.view())) return;
        notice(ui, text(state, transfer_text::wait));
        send_plain(link, cr);
        wait_for(link, etx);
        send_plain(link, cr);
        wait_for(link, lf);
        // A link already lost skips the capture and is reported as one without an end.
        const capture_result result = link.lost ? capture_result::no_end : capture_to_file(link, etx, trace_file_name);
        clear_message_line(ui);
        if (result != capture_result::saved) {
            report_capture(state, result);
            return;
        }
        // Cleared only after the file is saved; a failed fetch is tried again at the next call,
        // while later calls after a good one go straight to the viewer.
        state.trace_pending = false;
    }
    if (!view_file(ui, trace_file_name)) error_popup(ui, text(state, transfer_text::error_trace_file_opening));
}

// Works on PC files alone, so it does not check whether the board is ready.
void files_display(telmor_state& state) {
    toolkit::console_context& ui = state.ui;
    clear_work_area(ui);
    toolkit::cursor_show(ui);
    const std::string name = ask_file_name(state, 3, 1, transfer_text::file_name);
    if (name.empty()) {
        clear_work_area(ui);
        return;
    }
    if (!view_file(ui, name)) error_popup(ui, text(state, transfer_text::error_file_opening));
}

}  // namespace targetlink
