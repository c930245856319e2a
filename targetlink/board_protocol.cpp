/*
 * Runs the dialogue with the board over the serial line: command bytes go out against their
 * echoes, replies are collected up to a terminator, and error markers found in them become pop-ups
 * on the message line. Waits for an echo or a terminated reply go through next_byte, which sets
 * link.lost when it gives up; later waits then fail at once, until board_ready clears the flag for
 * the next command. read_burst, read_quiet and drain_for read the driver directly and leave the
 * flag alone, because silence is an ordinary end for them.
 */
#include "targetlink/board_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/output_file.h"
#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

using clock_type = std::chrono::steady_clock;

clock_type::time_point after(int ms) { return clock_type::now() + std::chrono::milliseconds(ms); }

// One byte that arrives within the idle limit and before the deadline; -1
// when none does, which marks the link lost (and every later wait of the
// command returns at once).
int next_byte(board_link& link, clock_type::time_point deadline) {
    if (link.lost) return -1;
    bool shown = false;
    for (;;) {
        // The ring is read before the clock is looked at, so a byte that has already arrived is
        // still delivered after the deadline.
        const int byte = link.serial.serial_read();
        if (byte >= 0) return byte;
        if (!shown) {
            link.ui.console.maybe_flush();  // what the command drew shows while the board works
            shown = true;
        }
        const auto now = clock_type::now();
        if (now >= deadline) break;
        // The shorter of the idle limit and the time left: with 5000 ms idle and 2000 ms to the
        // deadline the wait is 2000 ms. For capture_to_file, whose deadline is time_point::max(),
        // the idle limit decides.
        const auto wait = std::min<clock_type::duration>(std::chrono::milliseconds(link.limits.idle_ms), deadline - now);
        if (!link.serial.ring().wait_for_byte(std::chrono::duration_cast<std::chrono::milliseconds>(wait))) {
            // A byte may arrive just as the wait ends; this last look keeps it from being taken
            // for silence, which would mark the link lost.
            const int late = link.serial.serial_read();
            if (late >= 0) return late;
            break;
        }
    }
    link.lost = true;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where a marker's '#' is: the tag at the very start of the reply, or after
// the first CR LF that precedes it.
std::optional<std::size_t> marker_at(std::string_view reply, std::string_view tag) {
    if (reply.starts_with(tag)) return 0;
    const std::string with_line_end = std::string("\r\n") + std::string(tag);
    const std::size_t at = reply.find(with_line_end);
    if (at == std::string_view::npos) return std::nullopt;
    // Steps over the CR LF to the '#': in "ok\r\n#F03#" the find gives 2 and the result is 4.
    return at + 2;
}

// The code of "#Xnn#" at `at`: the closing '#' four places after the first,
// and the decimal number that follows "#X" (blanks and a sign before its
// digits, as the board's numbers are read; no digits read as 0).
std::optional<int> code_at(std::string_view reply, std::size_t at) {
    // For "#F03#" at 0 the closing '#' must be at 4, and the number is read from 2, giving 3. The
    // size test comes first so that the index stays inside the reply.
    if (at + 4 >= reply.size() || reply[at + 4] != '#') return std::nullopt;
    std::size_t i = at + 2;
    while (i < reply.size() && (reply[i] == ' ' || (reply[i] >= '\t' && reply[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) negative = reply[i++] == '-';
    int code = 0;
    // The closing '#' checked above stops this loop, so at most two digits are read and the code
    // cannot overflow.
    for (; i < reply.size() && is_digit(reply[i]); ++i) code = code * 10 + (reply[i] - '0');
    return negative ? -code : code;
}

// The line that starts after the first LF at or after `from`, without its LF.
std::string_view line_after(std::string_view text, std::size_t from, std::size_t* start = nullptr) {
    const std::size_t lf_at = text.find('\n', std::min(from, text.size()));
    if (lf_at == std::string_view::npos) {
        // Without an LF the start becomes the end of the text, so a further line_after from there
        // gives an empty line too.
        if (start != nullptr) *start = text.size();
        return {};
    }
    const std::size_t begin = lf_at + 1;
    if (start != nullptr) *start = begin;
    const std::size_t end = text.find('\n', begin);
    // A CR before the LF stays in the line; append_clean later makes a blank of it.
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// Board bytes as the message line shows them: CR a blank, LF dropped.
void append_clean(std::string& out, std::string_view board_text) {
    for (char c : board_text) {
        // A CR LF pair thus leaves exactly one blank, which keeps joined lines apart.
        if (c == '\r') out += ' ';
        else if (c != '\n') out += c;
    }
}

// Writes CP437 bytes from the cursor, cell by cell, up to the window's right
// edge: board text never wraps or scrolls a window.
void put_clipped(platform::screen& s, std::string_view bytes) {
    const int width = platform::window_width(s);
    for (char c : bytes) {
        if (s.cursor_x > width) break;
        // The cursor counts from 1 inside the window: with the window's left at 10 and cursor_x 1,
        // the cell written is in column 10.
        platform::put_cell(s, s.window.left + s.cursor_x - 1, s.window.top + s.cursor_y - 1,
                           platform::cell{static_cast<std::uint8_t>(c), s.attribute});
        ++s.cursor_x;
    }
    // A text that fills the line leaves cursor_x at width + 1; this brings it back inside the
    // window.
    s.cursor_x = std::min(s.cursor_x, width);
    ++s.changes;
}

// Changes window and attribute without saving them, so callers take save_window first and call
// restore_window last.
void open_message_line(toolkit::console_context& ui) {
    platform::set_window(ui.screen(), message_line);
    platform::set_attribute(ui.screen(), prompt_attribute);
}

void sound_popup(toolkit::console_context& ui) {
    ui.console.tone(1046, 100);
    ui.console.tone(523, 50);
}

// The pop-up with CP437 text, the text before or after the sound.
void popup_cp437(toolkit::console_context& ui, std::string_view bytes, bool text_first) {
    const platform::window_state saved = toolkit::save_window(ui);
    open_message_line(ui);
    if (!text_first) sound_popup(ui);
    platform::go_to(ui.screen(), 1, 1);
    put_clipped(ui.screen(), bytes);
    if (text_first) sound_popup(ui);
    // Any key ends the pop-up; its value is dropped, so the key does not reach the caller as a
    // command.
    ui.console.get_key();
    platform::clear_window(ui.screen());
    toolkit::restore_window(ui, saved);
}

// The pop-up of an exception code, with what the board said of it.
void exception_popup(board_link& link, std::string_view reply, std::size_t at, int code) {
    const common::language lang = link.ui.language;
    std::string text = platform::utf8_to_cp437(exception_text(code, lang));
    if (code == 1 || code == 2 || code == 15) {
        // The searches below need the reply and its rest without a gap, so both are copied into
        // one buffer; the caller's buffer stays as it is.
        reply_of<max_joined_reply> joined;
        joined.append(reply);
        // Code 15 is complete once a '>' is in the reply, codes 1 and 2 once 27 bytes or more
        // stand from the marker on. A reply of 40 bytes with its marker at 20 has only 20, so more
        // is read. Reading on after a complete reply would wait for an ETX that may already have
        // been taken.
        const bool short_reply = code == 15 ? reply.find('>') == std::string_view::npos : reply.size() - at < 27;
        if (short_reply) {
            // Holds 49 bytes; read_reply still takes everything up to the ETX, so a longer rest is
            // cut but does not stay in the ring.
            reply_of<50> rest;
            read_reply(link, etx, rest);
            joined.append(rest.view());
        }
        const std::string_view all = joined.view();
        if (code == 15) {
            std::size_t second = 0;
            // second receives the start of this line, so the next line_after gives the line below
            // it. In "#E15#\r\nA\r\nB\r\n" second is 7, and the two calls give A and B, each with
            // its CR.
            append_clean(text, line_after(all, at, &second));
            text += platform::utf8_to_cp437(board_word_text(board_word::address, lang));
            append_clean(text, line_after(all, second));
        } else {
            const std::size_t read_at = all.find("#C00#", at);
            const std::size_t write_at = all.find("#C01#", at);
            // The read marker wins when both are present. With neither, the pop-up shows the
            // exception's own text alone.
            const std::size_t access = read_at != std::string_view::npos ? read_at : write_at;
            if (access != std::string_view::npos) {
                const board_word word = read_at != std::string_view::npos ? board_word::read : board_word::write;
                text += platform::utf8_to_cp437(board_word_text(word, lang));
                text += platform::utf8_to_cp437(board_word_text(board_word::at_address, lang));
                std::size_t address_start = 0;
                append_clean(text, line_after(all, access, &address_start));
                text += platform::utf8_to_cp437(board_word_text(board_word::opcode, lang));
                // The opcode is the first line found from 9 bytes past the address line's start.
                // After "00001000\r\n4E71\r\n" that place is the LF, which reply_lines skips
                // before it takes "4E71". The min is needed because substr throws when its start
                // lies beyond the end.
                append_clean(text, reply_lines(all.substr(std::min(address_start + 9, all.size())), 1, 1));
            }
        }
    }
    popup_cp437(link.ui, text, true);
}

}  // namespace

// Moves the tail to the front: of 60 bytes with n 30, bytes 30 to 59 go to 0 to 29. Source and
// target may overlap, which a forward copy allows because the target lies first. The cut mark is
// left as it was.
void reply_buffer::keep_last(std::size_t n) {
    if (size_ <= n) return;
    std::copy(data_ + (size_ - n), data_ + size_, data_);
    size_ = n;
}

// --- sending ----------------------------------------------------------------------

int send_plain(board_link& link, std::uint8_t byte) { return link.serial.serial_send(byte); }

bool send_echoed(board_link& link, std::uint8_t byte) {
    // On a lost link nothing is sent here, so the rest of a script's text does not go out to a
    // board that has stopped answering.
    if (link.lost) return false;
    send_plain(link, byte);
    // The byte received is not compared with the one sent; whatever arrives first counts as the
    // echo.
    return next_byte(link, after(link.limits.idle_ms)) >= 0;
}

bool send_text(board_link& link, std::string_view text) {
    for (char c : text) {
        if (!send_echoed(link, static_cast<std::uint8_t>(c))) return false;
    }
    return true;
}

// --- receiving -------------------------------------------------------------------

bool wait_for(board_link& link, std::uint8_t byte) {
    const auto deadline = after(link.limits.reply_total_ms);
    for (;;) {
        const int got = next_byte(link, deadline);
        if (got < 0) return false;
        if (got == byte) return true;
    }
}

bool read_reply(board_link& link, std::uint8_t terminator, reply_buffer& out) {
    // A line count of -1 switches off the stop at an LF, so the result can only be 1 or -1.
    return read_reply_lines(link, terminator, out, -1) == 1;
}

int read_reply_lines(board_link& link, std::uint8_t terminator, reply_buffer& out, int n) {
    out.clear();
    const auto deadline = after(link.limits.reply_total_ms);
    int line_ends = 0;
    for (;;) {
        const int got = next_byte(link, deadline);
        if (got < 0) return -1;
        if (got == terminator) return 1;
        // The LF that completes the count is taken but not stored; earlier ones are. With n 2,
        // "a\r\nb\r\n" leaves "a\r\nb\r" in out, and what follows stays in the ring for the next
        // read.
        if (got == lf && n > 0 && ++line_ends == n) return 0;
        out.push(static_cast<char>(got));
    }
}

int read_burst(board_link& link, int n, reply_buffer& out) {
    out.clear();
    for (int i = 0; i < n; ++i) {
        const int got = link.serial.serial_read_wait(link.limits.burst_ms);
        // The bytes received before the miss stay in out, and wait_run_end relies on them.
        if (got < 0) return -1;
        out.push(static_cast<char>(got));
    }
    return 0;
}

void read_quiet(board_link& link, reply_buffer& out) {
    out.clear();
    const auto deadline = after(link.limits.reply_total_ms);
    while (clock_type::now() < deadline) {
        const int got = link.serial.serial_read_wait(link.limits.quiet_ms);
        if (got < 0) return;
        out.push(static_cast<char>(got));
    }
}

int drain_for(board_link& link, std::uint8_t byte, int ms) {
    serial_driver::pause(ms);
    // A board flooding the line cannot keep this going past the reply's limit.
    const auto deadline = after(link.limits.reply_total_ms);
    while (clock_type::now() < deadline) {
        // Does not wait between bytes: the pause above is the only time the board gets, and the
        // first empty look ends the drain.
        const int got = link.serial.serial_read();
        if (got < 0) return 1;
        if (got == byte) return 0;
    }
    return 1;
}

capture_result capture_to_file(board_link& link, std::uint8_t terminator, std::string_view dos_name) {
    platform::staged_file staged;
    std::FILE* file = staged.create(dos_name);
    // Without a file the bytes are still read to the terminator, so the dialogue stays in step;
    // write_block then only empties the block.
    bool write_failed = file == nullptr;
    std::array<char, 512> block{};
    std::size_t used = 0;
    // The whole block is written, NUL bytes included: nothing received is lost.
    const auto write_block = [&] {
        if (used == 0) return;
        if (!write_failed) {
            // The board is told to hold its output and given a moment to do so before the write.
            // The XON follows a failed write as well, or the board would stay held.
            send_plain(link, xoff);
            serial_driver::pause(link.limits.throttle_ms);
            if (std::fwrite(block.data(), 1, used, file) != used) write_failed = true;
            send_plain(link, xon);
        }
        // Needed after a failed write too: the next byte would otherwise be stored past the end of
        // the block.
        used = 0;
    };
    // No limit on the whole: a file takes as long as its size at the line's
    // rate. A board that stops sending ends it, and so does Esc.
    const auto deadline = clock_type::time_point::max();
    bool ended = false;
    for (;;) {
        const int got = next_byte(link, deadline);
        if (got < 0) break;
        if (got == terminator) {
            ended = true;
            break;
        }
        block[used++] = static_cast<char>(got);
        if (used == block.size()) {
            write_block();
            // A board that never stops sending would hold telmor for good: Esc
            // stops it (ETX) and the capture ends unfinished.
            if (const auto key = link.ui.console.poll_key(); key && *key == platform::key::esc) {
                send_plain(link, etx);
                break;
            }
        }
    }
    // The last, partly filled block: of 1300 bytes, two blocks of 512 went out in the loop and 276
    // are written here.
    write_block();
    if (file == nullptr) return capture_result::cannot_create;
    // fclose writes out what the C library still buffers, so a full disk may show only here. It
    // must come before commit.
    if (std::fclose(file) != 0) write_failed = true;
    if (write_failed) return capture_result::write_failed;
    if (!ended) return capture_result::no_end;
    return staged.commit() ? capture_result::saved : capture_result::write_failed;
}

// --- reading replies ------------------------------------------------------------

std::optional<std::size_t> find_text(std::string_view reply, std::string_view text) {
    const std::size_t at = reply.find(text);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

std::string_view reply_lines(std::string_view text, int count, int first) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    for (int line = 1; line < first; ++line) {
        const std::size_t lf_at = text.find('\n', at);
        if (lf_at == std::string_view::npos) return {};
        at = lf_at + 1;
    }
    std::size_t end = at;
    for (int line = 0; line < count; ++line) {
        const std::size_t lf_at = text.find('\n', end);
        if (lf_at == std::string_view::npos) return text.substr(at);
        // Earlier lines step past their LF, the last one stops at it. For "\r\nab\r\ncd\r\n" with
        // count 1 and first 2, at is 6 and end is 9, which gives "cd\r".
        end = line + 1 == count ? lf_at : lf_at + 1;
    }
    return text.substr(at, end - at);
}

void print_clean(platform::screen& s, std::string_view text) {
    std::string clean;
    append_clean(clean, text);
    put_clipped(s, clean);
}

// --- the board's state and the message line ------------------------------------------

bool board_ready(board_link& link) {
    link.lost = false;
    link.ui.console.flush();
    serial_driver::pause(link.limits.ready_pause_ms);
    // Left-over bytes must go before the CR is sent, since one of them would shift the answer and
    // spoil the exact comparison.
    link.serial.serial_flush();
    // No echo is taken here: the next four bytes are compared as a whole with the ready prompt.
    send_plain(link, cr);
    reply_of<5> answer;
    read_burst(link, 4, answer);
    // A failed read_burst does not set lost, so callers must go by this function's result and not
    // by the flag.
    if (answer.view() == ready_prompt) {
        send_text(link, "idioP\r");
        wait_for(link, etx);
        if (!link.lost) return true;
    }
    error_popup(link.ui, protocol_text(protocol_message::system_not_ready, link.ui.language));
    return false;
}

// The flag stays set, so a second call in the same command would show the pop-up again.
bool lost_popup(board_link& link) {
    if (!link.lost) return false;
    error_popup(link.ui, protocol_text(protocol_message::system_not_ready, link.ui.language));
    return true;
}

void error_popup(toolkit::console_context& ui, std::string_view text) {
    popup_cp437(ui, platform::utf8_to_cp437(text), false);
}

void notice(toolkit::console_context& ui, std::string_view text) {
    const platform::window_state saved = toolkit::save_window(ui);
    open_message_line(ui);
    platform::go_to(ui.screen(), 1, 1);
    put_clipped(ui.screen(), platform::utf8_to_cp437(text));
    toolkit::restore_window(ui, saved);
    ui.console.flush();
}

void clear_message_line(toolkit::console_context& ui) {
    const platform::window_state saved = toolkit::save_window(ui);
    open_message_line(ui);
    platform::clear_window(ui.screen());
    toolkit::restore_window(ui, saved);
}

bool check_reply(board_link& link, std::string_view reply) {
    if (const auto at = marker_at(reply, "#F")) {
        // A code outside the table is no error: "#F09#" shows nothing, and the search goes on with
        // "#E".
        if (const auto code = code_at(reply, *at); code && *code >= 0 && *code < function_result_codes) {
            error_popup(link.ui, function_result_text(*code, link.ui.language));
            return false;
        }
    }
    if (const auto at = marker_at(reply, "#E")) {
        if (const auto code = code_at(reply, *at); code && *code >= 0 && *code < exception_codes) {
            exception_popup(link, reply, *at, *code);
            return false;
        }
    }
    return true;
}

bool check_assembler_reply(toolkit::console_context& ui, std::string_view reply) {
    // Unlike in check_reply, a marker at the very start of the reply does not count; it must
    // follow a CR LF.
    const std::size_t at = reply.find("\r\n#A");
    if (at == std::string_view::npos) return true;
    const auto code = code_at(reply, at + 2);
    if (!code || *code < 1 || *code > assembler_error_codes) return true;
    error_popup(ui, assembler_error_text(*code, ui.language));
    return false;
}

void wait_run_end(board_link& link) {
    constexpr int burst = 30;
    // Room for the 30 bytes kept and a new burst of 30, so append never cuts.
    reply_of<2 * burst + 1> seen;
    bool aborting = false;
    auto abort_deadline = clock_type::now();
    for (;;) {
        reply_of<burst + 1> chunk;
        read_burst(link, burst, chunk);
        if (seen.size() > burst) seen.keep_last(burst);
        seen.append(chunk.view());
        // Errors are looked for before the prompt, so a reply that holds both still gets its
        // pop-up.
        if (!check_reply(link, seen.view())) break;
        if (find_text(seen.view(), ready_prompt)) break;
        if (chunk.size() == 0) link.ui.console.maybe_flush();
        if (!aborting) {
            if (const auto key = link.ui.console.poll_key(); key && *key == platform::key::esc) {
                // ETX stops what the board is doing; it then shows its prompt.
                send_plain(link, etx);
                aborting = true;
                // After Esc the prompt may still come within idle_ms; then the loop ends without
                // it. The time is checked between bursts only, so the end can come somewhat later.
                abort_deadline = after(link.limits.idle_ms);
            }
        } else if (clock_type::now() >= abort_deadline) {
            break;
        }
    }
    clear_message_line(link.ui);
    // What the program still had in the ring must not be read as the answer to the register
    // command.
    link.serial.serial_flush();
    registers_display(link);
}

}  // namespace targetlink
