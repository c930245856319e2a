// The scroll-back line mode of the console.
#include "platform/line_console.h"

#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/terminal_rescue.h"

namespace platform {
namespace {

// PC colour numbers (blue first) to ANSI colour numbers (red first).
constexpr std::array<char, 8> ansi_colour = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

line_console::line_console(std::FILE* out, line_style style, bool guard_interrupts)
    : out_(out), style_(std::move(style)) {
    if (!guard_interrupts || !style_.escapes || out_ == nullptr) return;
    termios modes{};
    // The modes come from standard input, else from the output stream; when neither is a terminal
    // there is nothing to restore and no rescue is armed.
    if (::tcgetattr(STDIN_FILENO, &modes) != 0 && ::tcgetattr(::fileno(out_), &modes) != 0) return;
    arm_terminal_rescue(modes, style_.reset + style_.leave_lines);
    guarded_ = true;
}

// The order matters: reset only buffers its sequence, flush sends it, and the rescue stays armed
// until the terminal has its colours back.
line_console::~line_console() {
    reset();
    flush();
    if (guarded_) disarm_terminal_rescue();
}

void line_console::put(std::string_view bytes) {
    buffer_ += bytes;
    // With a stream the buffer goes out once it passes 65536 bytes; without one it keeps growing,
    // since it is the result that buffered() returns.
    if (out_ != nullptr && buffer_.size() > (1u << 16)) flush();
}

void line_console::flush() {
    if (out_ == nullptr) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
    buffer_.clear();
}

void line_console::leave_line_drawing() {
    if (!in_line_drawing_) return;
    put(style_.leave_lines);
    in_line_drawing_ = false;
}

// Skips an attribute the terminal already has; no_attribute (0x100) equals no 8-bit value, so the
// first call after a reset always sends. The leading 0 drops earlier bold and blink. Intense white
// on blue, 0x1F, gives "0;97;44" with bright colours and "0;1;37;44" without.
void line_console::set_attribute(std::uint8_t attribute) {
    if (!style_.colours || attribute == attribute_) return;
    attribute_ = attribute;
    const bool intense = (attribute & attribute_intensity) != 0;
    std::string sgr = "\x1b[0;";
    if (intense && !style_.bright) sgr += "1;";
    sgr += intense && style_.bright ? '9' : '3';
    sgr += ansi_colour[attribute & 7];
    sgr += ";4";
    sgr += ansi_colour[(attribute >> 4) & 7];
    if ((attribute & attribute_blink) != 0) sgr += ";5";
    sgr += 'm';
    put(sgr);
}

void line_console::put_glyph(const glyph& g) {
    const char line_char =
        g.line_letter != 0 && !style_.enter_lines.empty() ? style_.line_chars[static_cast<unsigned char>(g.line_letter)] : 0;
    if (line_char == 0) {
        leave_line_drawing();
        put(g.bytes);
        return;
    }
    if (!lines_enabled_) {
        put(style_.enable_lines);
        lines_enabled_ = true;
    }
    // A run of line characters shares one switch into the set; leave_line_drawing ends it before
    // ordinary text, which would otherwise show as line pieces.
    if (!in_line_drawing_) {
        put(style_.enter_lines);
        in_line_drawing_ = true;
    }
    put(std::string_view(&line_char, 1));
}

void line_console::text(std::string_view utf8) {
    if (style_.glyphs.unicode) {
        leave_line_drawing();
        put(utf8);
        return;
    }
    while (!utf8.empty()) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8.front());
        if (lead < 0x80) {
            leave_line_drawing();
            put(utf8.substr(0, 1));
        } else {
            const std::optional<char32_t> ch = decode_utf8(utf8, length);
            const std::optional<std::uint8_t> byte = ch ? unicode_to_cp437(*ch) : std::nullopt;
            // Malformed UTF-8 and characters outside CP437 both end up as '?'.
            put_glyph(style_.glyphs.of(byte.value_or('?')));
        }
        utf8.remove_prefix(length);
    }
}

void line_console::cells(std::span<const cell> row) {
    for (const cell& c : row) {
        set_attribute(c.attribute);
        put_glyph(style_.glyphs.of(c.character));
    }
}

void line_console::row(const screen& s, int y) {
    if (y < 1 || y > screen_rows) return;
    const auto first = s.cells.begin() + (y - 1) * screen_columns;
    int used = screen_columns;
    while (used > 0) {
        const cell c = first[used - 1];
        // The high four bits are background and blink, so a space on blue counts as used while a
        // space with attribute 0x07 is trimmed.
        const bool blank = (c.character == ' ' || c.character == 0) && (c.attribute & 0xF0) == 0;
        if (!blank) break;
        --used;
    }
    cells(std::span<const cell>(&*first, static_cast<std::size_t>(used)));
}

void line_console::new_line() {
    leave_line_drawing();
    put(style_.escapes ? "\r\n" : "\n");
}

void line_console::carriage_return() {
    if (style_.escapes) put("\r");
}

void line_console::bell() {
    if (style_.escapes) put("\a");
}

void line_console::clear() {
    if (!style_.escapes) return;
    leave_line_drawing();
    put("\x1b[0m\x1b[2J\x1b[H");
    // The colours changed without set_attribute, so the remembered value is dropped; otherwise the
    // next call with the same attribute would send nothing.
    attribute_ = no_attribute;
}

void line_console::reset() {
    if (!style_.escapes) return;
    leave_line_drawing();
    put(style_.reset);
    attribute_ = no_attribute;
}

void line_console::wait_key() {
    // Comes before the checks, so pending text such as a prompt is visible during the wait and is
    // sent even when there is no wait.
    flush();
    if (!style_.escapes || ::isatty(STDIN_FILENO) != 1) return;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    // Ctrl-C is a key like any other here: as a signal it would end the program with
    // the terminal still in this mode, without echo or line editing.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    // The read blocks until one byte is there, with no time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c = 0;
    [[maybe_unused]] const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    ::tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a function key's sequence
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace platform
