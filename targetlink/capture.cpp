#include "targetlink/capture.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/terminal_output.h"
#include "targetlink/transfer_texts.h"

namespace targetlink {
namespace {

constexpr platform::rect capture_row = {1, 25, 80, 25};
constexpr int capture_name_width = 39;

std::string_view text(const board_link& link, transfer_text row) { return transfer_message(row, link.ui.language); }

// CP437 bytes from the cursor, never past the row's end (a long name would
// otherwise scroll the one-row window).
void put_on_row(platform::screen& s, std::string_view bytes) {
    for (char c : bytes) {
        if (s.cursor_x > platform::window_width(s)) return;
        platform::put_cell(s, s.window.left + s.cursor_x - 1, s.window.top + s.cursor_y - 1,
                           platform::cell{static_cast<std::uint8_t>(c), s.attribute});
        ++s.cursor_x;
    }
    ++s.changes;
}

void say(board_link& link, transfer_text row) { put_on_row(link.ui.screen(), platform::utf8_to_cp437(text(link, row))); }

// A field in the row's own colours at the cursor: the text, or nothing after
// Esc. Control characters never go into a file name.
std::optional<std::string> row_field(toolkit::console_context& ui, int width) {
    platform::screen& s = ui.screen();
    width = std::max(1, std::min(width, platform::window_width(s) - s.cursor_x + 1));
    const int x0 = s.cursor_x;
    std::string typed;
    for (;;) {
        platform::go_to(s, x0 + std::min<int>(static_cast<int>(typed.size()), width - 1), s.cursor_y);
        const platform::key_code key = ui.console.get_key();
        const std::uint8_t c = platform::key_character(key);
        if (c == 27) return std::nullopt;
        if (c == '\r') return typed;
        if (c == '\b') {
            if (typed.empty()) continue;
            typed.pop_back();
            platform::put_cell(s, s.window.left + x0 + static_cast<int>(typed.size()) - 1, s.window.top + s.cursor_y - 1,
                               platform::cell{' ', capture_attribute});
            ++s.changes;
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        if (static_cast<int>(typed.size()) < width) typed.push_back(static_cast<char>(c));
        else typed.back() = static_cast<char>(c);
        platform::put_cell(s, s.window.left + x0 + static_cast<int>(typed.size()) - 2, s.window.top + s.cursor_y - 1,
                           platform::cell{c, capture_attribute});
        ++s.changes;
    }
}

// The block to the file: the board held by XOFF, a pause for it to stop, the
// write, XON. Every byte is written, NUL bytes included.
void write_block(board_link& link, capture_state& capture) {
    if (capture.used == 0) return;
    if (!capture.write_failed && capture.file != nullptr) {
        send_plain(link, xoff);
        serial_driver::pause(link.limits.throttle_ms);
        if (std::fwrite(capture.block.data(), 1, capture.used, capture.file) != capture.used) capture.write_failed = true;
        if (std::fflush(capture.file) != 0) capture.write_failed = true;
        send_plain(link, xon);
    }
    capture.used = 0;
}

// The last block, the file closed and given its name; false when anything
// failed (the old file then stays as it was).
bool finish(board_link& link, capture_state& capture) {
    write_block(link, capture);
    bool ok = !capture.write_failed && capture.file != nullptr;
    if (capture.file != nullptr && std::fclose(capture.file) != 0) ok = false;
    capture.file = nullptr;
    if (capture.staged) {
        if (ok) ok = capture.staged->commit();
        else capture.staged->discard();
    }
    capture.staged.reset();
    capture.active = false;
    capture.write_failed = false;
    return ok;
}

// Copies the old file into the new capture's temporary file.
bool copy_old_content(std::string_view dos_name, std::FILE* to) {
    platform::file_handle from = platform::open_file(dos_name, platform::file_mode::read);
    if (!from) return false;
    std::array<char, 8192> buffer{};
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from.get());
        if (got > 0 && std::fwrite(buffer.data(), 1, got, to) != got) return false;
        if (got < buffer.size()) return std::ferror(from.get()) == 0;
    }
}

// Opens the capture's temporary file, a copy of the old one when appending.
bool start(capture_state& capture, std::string_view typed_name, bool append) {
    // An existing file keeps its own name, whatever the case it was typed in.
    const std::optional<std::string> existing = platform::resolve_existing(typed_name);
    const std::string dos_name = existing ? *existing : std::string(typed_name);
    auto staged = std::make_unique<platform::staged_file>();
    std::FILE* file = staged->create(dos_name);
    if (file == nullptr) return false;
    if (append && !copy_old_content(dos_name, file)) {
        std::fclose(file);
        return false;  // the staged file goes with its owner
    }
    capture.staged = std::move(staged);
    capture.file = file;
    capture.used = 0;
    capture.write_failed = false;
    capture.active = true;
    return true;
}

// The outcome of a finished capture on the row, until a key.
void tell_end(board_link& link, bool saved) {
    say(link, saved ? transfer_text::end_of_capture : transfer_text::capture_not_saved);
    if (!saved) console_bell(link.ui);
    link.ui.console.get_key();
}

// Row 25 as the capture's one-row window, cleared; returns what to put back.
struct row_saved {
    platform::saved_rect row;
    platform::window_state window;
};
void open_row(toolkit::console_context& ui, row_saved& saved) {
    toolkit::save_area(ui, capture_row, saved.row);
    saved.window = toolkit::save_window(ui);
    platform::set_window(ui.screen(), capture_row);
    platform::set_attribute(ui.screen(), capture_attribute);
    platform::clear_window(ui.screen());
}
void close_row(toolkit::console_context& ui, const row_saved& saved) {
    toolkit::restore_area(ui, saved.row);
    toolkit::restore_window(ui, saved.window);
}

std::string upper_cased(std::string_view name) {
    std::string out;
    for (char c : name) out += static_cast<char>(upper_case(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace

void capture_byte(board_link& link, capture_state& capture, std::uint8_t byte) {
    if (!capture.active) return;
    capture.block[capture.used++] = static_cast<char>(byte);
    if (capture.used == capture.block.size()) write_block(link, capture);
}

void capture_dialog(board_link& link, capture_state& capture) {
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    auto saved = std::make_unique<row_saved>();
    open_row(ui, *saved);
    if (capture.active) {
        tell_end(link, finish(link, capture));
        close_row(ui, *saved);
        return;
    }
    platform::go_to(s, 1, 1);
    say(link, transfer_text::file_name);
    const std::optional<std::string> name = row_field(ui, capture_name_width);
    if (name && !name->empty()) {
        bool append = false;
        bool go_on = true;
        if (platform::file_exists(*name)) {
            // The name and the question on a clean row: the field's text would not leave room.
            platform::clear_window(s);
            put_on_row(s, upper_cased(*name));
            say(link, transfer_text::already_exist);
            say(link, transfer_text::replace_append_cancel);
            const int answer_x = s.cursor_x;
            for (;;) {
                platform::go_to(s, answer_x, 1);
                const std::optional<std::string> answer = row_field(ui, 1);
                // Esc is the way out, as C is.
                const char letter = !answer ? 'C' : answer->empty() ? ' ' : static_cast<char>(upper_case(static_cast<std::uint8_t>(answer->front())));
                if (letter == 'C') go_on = false;
                if (letter == 'C' || letter == 'R' || letter == 'A') {
                    append = letter == 'A';
                    break;
                }
            }
        }
        if (go_on && !start(capture, *name, append)) {
            console_bell(ui);
            platform::clear_window(s);
            say(link, transfer_text::error_file_opening);
            ui.console.get_key();
        }
    }
    close_row(ui, *saved);
}

void capture_end(board_link& link, capture_state& capture) {
    if (!capture.active) return;
    auto saved = std::make_unique<row_saved>();
    open_row(link.ui, *saved);
    tell_end(link, finish(link, capture));
    close_row(link.ui, *saved);
}

}  // namespace targetlink
