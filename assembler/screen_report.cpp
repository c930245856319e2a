#include "assembler/screen_report.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "common/catalog.h"
#include "platform/cp437.h"

namespace assembler {
namespace {

// PC attribute colours (blue first) to ANSI colour numbers (red first).
constexpr std::array<int, 8> ansi_colour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t white = 0x0F;
constexpr std::uint8_t green = 0x02;
constexpr std::uint8_t light_red = 0x0C;
constexpr std::uint8_t red = 0x04;
constexpr std::uint8_t light_grey = 0x07;

constexpr int banner_width = 43;

std::uint8_t attribute_of(ink colour) {
    switch (colour) {
        case ink::heading: return white;
        case ink::text: return green;
        case ink::error: return light_red;
        case ink::failure: return red;
    }
    return light_grey;
}

// The text in the middle of width columns, counted in characters: an accented letter is
// two bytes of UTF-8 but one column of the frame.
std::string centred(std::string_view text, int width) {
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t n = common::character_count(text);
    const std::size_t left = n >= columns ? 0 : (columns - n) / 2;
    std::string out(left, ' ');
    out += text;
    if (left + n < columns) out.append(columns - left - n, ' ');
    return out;
}

// Repeats a UTF-8 frame character.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// The banner and the title box stand near the middle of an 80-column screen.
constexpr std::string_view indent = "                  ";

}  // namespace

screen_report::screen_report(std::FILE* out, bool terminal, bool quiet)
    : out_(out), terminal_(terminal), quiet_(quiet) {}

screen_report::~screen_report() {
    if (terminal_) put("\x1b[0m");
    flush();
}

void screen_report::put(std::string_view s) {
    buffer_ += s;
    if (out_ != nullptr && buffer_.size() > (1u << 16)) flush();
}

void screen_report::flush() {
    if (out_ == nullptr) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
    buffer_.clear();
}

void screen_report::set_attribute(std::uint8_t attribute) {
    if (!terminal_ || attribute == attribute_) return;
    attribute_ = attribute;
    int fg = ansi_colour[attribute & 7];
    int bg = ansi_colour[(attribute >> 4) & 7];
    std::string sgr = "\x1b[0;";
    sgr += (attribute & 0x08) ? "9" : "3";
    sgr += static_cast<char>('0' + fg);
    sgr += ";4";
    sgr += static_cast<char>('0' + bg);
    if (attribute & 0x80) sgr += ";5";
    sgr += 'm';
    put(sgr);
}

void screen_report::write(std::string_view text, ink colour) {
    set_attribute(attribute_of(colour));
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        plain_text(text.substr(start, i - start));
        start = i + 1;
        if (c == '\n') {
            put(terminal_ ? "\r\n" : "\n");
            at_line_start_ = true;
            pending_return_ = false;
        } else if (terminal_) {
            put("\r");
            at_line_start_ = true;
        } else if (!at_line_start_) {
            pending_return_ = true;  // a line end, unless "\n" follows anyway
        }
    }
    plain_text(text.substr(start));
}

void screen_report::plain_text(std::string_view s) {
    if (s.empty()) return;
    if (pending_return_) {
        put("\n");
        pending_return_ = false;
    }
    // Text from files (a source line, the help page) is shown as the PC showed it: a
    // control character as its CP437 picture (an ESC would start a sequence, a BEL ring),
    // and a byte that is no UTF-8 as its CP437 character (a file from DOS days).
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if ((c >= 0x20 && c != 0x7F && c < 0x80) || c == '\t') {
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (c >= 0x80) {
            std::optional<char32_t> ch = platform::decode_utf8(s.substr(i), length);
            // U+0080..U+009F are controls too (U+009B starts a sequence).
            if (ch && *ch >= 0xA0) {
                i += length;
                continue;
            }
        }
        put(s.substr(start, i - start));
        put(platform::cp437_to_utf8(s.substr(i, 1)));
        start = ++i;
    }
    put(s.substr(start));
    at_line_start_ = false;
}

void screen_report::progress(std::string_view text, ink colour) {
    if (!terminal_) return;
    write(text, colour);
    flush();
}

void screen_report::clear() {
    if (!terminal_) return;
    put("\x1b[0m\x1b[2J\x1b[H");
    attribute_ = no_attribute;
    at_line_start_ = true;
}

void screen_report::banner(std::string_view name_line, std::string_view title,
                           std::string_view author, std::string_view rights) {
    if (!terminal_) {
        for (std::string_view line : {name_line, title, author, rights}) {
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            write(line, ink::heading);
            write("\n", ink::heading);
        }
        return;
    }
    const std::string bar = repeated("═", banner_width);
    auto framed = [&](std::string_view middle) {
        set_attribute(white);
        put(indent);
        put("║");
        put(centred(middle, banner_width));
        put("║\r\n");
    };
    set_attribute(white);
    put(std::string(indent) + "╔" + bar + "╗\r\n");
    // The sweep redraws the name line in each of 128 attributes.
    for (int attribute = 0; attribute < 128; ++attribute) {
        put("\r");
        put(indent);
        set_attribute(white);
        put("║");
        set_attribute(static_cast<std::uint8_t>(attribute));
        put(name_line);
        set_attribute(white);
        put("║");
        flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // The sweep settles on the heading colour.
    put("\r");
    put(indent);
    put("║");
    put(name_line);
    put("║\r\n");
    framed("");
    framed(title);
    framed(author);
    framed(rights);
    set_attribute(white);
    put(std::string(indent) + "╚" + bar + "╝\r\n\r\n");
    at_line_start_ = true;
    flush();
}

void screen_report::title_box(std::string_view title) {
    if (!terminal_) return;
    const std::string bar = repeated("─", banner_width);
    set_attribute(white);
    put(std::string(indent) + "┌" + bar + "┐\r\n");
    put(std::string(indent) + "│" + centred(title, banner_width) + "│\r\n");
    put(std::string(indent) + "└" + bar + "┘\r\n");
    at_line_start_ = true;
}

void screen_report::bell() {
    if (terminal_ && !quiet_) put("\a");
}

void screen_report::failure_beeps() {
    for (int i = 0; i < 3; ++i) {
        bell();
        pause(150);
    }
}

void screen_report::short_beep() {
    bell();
    flush();
}

void screen_report::end_signal() {
    // A terminal bell has one pitch: the pair is two bells.
    bell();
    pause(120);
    bell();
    flush();
}

void screen_report::pause(int milliseconds) {
    if (!terminal_) return;
    flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void screen_report::wait_key() {
    flush();
    if (!terminal_ || !isatty(STDIN_FILENO)) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    // Ctrl-C is a key like any other here: as a signal it would end the program with
    // the terminal still in this mode, without echo or line editing.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c = 0;
    ssize_t got = read(STDIN_FILENO, &c, 1);
    (void)got;
    tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a function key's sequence
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace assembler
