// System: Estate (e) and the clock: Time/Set (sh), Time/Display (vh), Time/Stop (pr).
#include <cstdio>
#include <string>

#include "board/monitor.h"
#include "common/version.h"

namespace board {

namespace {

std::string time_text(std::uint32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// One or two decimal digits.
std::optional<unsigned> two_digits(std::string_view text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// "hh:mm:ss", "hh:mm" or "hhmmss" as seconds since midnight; nothing for anything else.
std::optional<std::uint32_t> parse_time(std::string_view text) {
    std::optional<unsigned> parts[3] = {0u, 0u, 0u};
    if (text.find(':') == std::string_view::npos) {
        if (text.size() != 6) return std::nullopt;
        for (std::size_t k = 0; k < 3; ++k) parts[k] = two_digits(text.substr(2 * k, 2));
    } else {
        std::size_t k = 0;
        for (;;) {
            const std::size_t colon = text.find(':');
            if (k == 3) return std::nullopt;
            parts[k++] = two_digits(text.substr(0, colon));
            if (colon == std::string_view::npos) break;
            text.remove_prefix(colon + 1);
        }
        if (k < 2) return std::nullopt;
    }
    for (const auto& p : parts)
        if (!p) return std::nullopt;
    if (*parts[0] > 23 || *parts[1] > 59 || *parts[2] > 59) return std::nullopt;
    return *parts[0] * 3600 + *parts[1] * 60 + *parts[2];
}

}  // namespace

// Twelve lines for a reader, then lines 13 to 22 with the values telmor places:
// name, version, rate, parity marker, data bits, stop-bit marker, RAM in KB, user
// memory from, to, and its size.
void monitor::estate() {
    const line_report& l = board_.line;
    const std::uint32_t ram_kb = (ram_end + 1) / 1024;
    const std::uint32_t user_bytes = user_last - user_first + 1;
    const std::string_view parity = l.parity == 'E' ? "even parity" : l.parity == 'O' ? "odd parity" : "no parity";
    const std::string version(common::toolchain_version());
    const std::string lines[] = {
        "KV-217 board state",
        "monitor of the virtual board, version " + version,
        std::string("dialogue: ") + (mode_ == dialogue_mode::scripted ? "scripted" : "terminal"),
        "line: " + std::to_string(l.baud) + " bauds, " + std::string(parity) + ", " + std::to_string(l.data_bits) +
            " bits, " + std::to_string(l.stop_bits) + " stop bits",
        "RAM: " + std::to_string(ram_kb) + " KB from 000000 to " + hex(ram_end, 6),
        "vectors: 000000 to " + hex(user_first - 1, 6),
        "user memory: " + hex(user_first, 6) + " to " + hex(user_last, 6) + ", " + std::to_string(user_bytes) + " bytes",
        "clock: " + time_text(board_.clock.seconds()) + (board_.clock.running() ? ", running" : ", stopped"),
        "breakpoints: " + std::to_string(board_.breakpoints.entries.size()) + " of " + std::to_string(breakpoint_capacity),
        "trace: " + (board_.trace.recorded ? std::to_string(board_.trace.entries.size()) + " instructions" : std::string("none")),
        "PC: " + hex(board_.machine->registers.slot[machine::reg_pc] & 0xFFFFFF, 6),
        "values:",
        "KV-217",
        "version " + version,
        std::to_string(l.baud),
        l.parity == 'E' ? "#M02#" : l.parity == 'O' ? "#M03#" : "#M01#",
        std::to_string(l.data_bits),
        l.stop_bits == 2 ? "#M04#" : "#M05#",
        std::to_string(ram_kb) + " ",
        hex(user_first, 6) + " ",
        hex(user_last, 6) + " ",
        std::to_string(user_bytes) + " ",
    };
    static_assert(sizeof lines / sizeof lines[0] == 22, "telmor reads lines 13 to 22");
    for (const std::string& text : lines) line(text);
    ready();
}

// The time on the first line, then the new time; an empty answer keeps the clock as
// it is (the only way out of the question that telmor asks until it is accepted).
void monitor::set_time() {
    line(time_text(board_.clock.seconds()));
    ask_new_time();
}

void monitor::ask_new_time() {
    ask_line("new time (hh:mm:ss): ", [this](std::string_view a) {
        const std::string_view text = trimmed(a);
        if (text.empty()) return ready();
        const auto seconds = parse_time(text);
        if (!seconds) {
            line("#M11# time not accepted");
            return ask_new_time();
        }
        board_.clock.set(*seconds);
        ready();
    });
}

void monitor::show_time() {
    line(time_text(board_.clock.seconds()));
    ready();
}

void monitor::stop_clock() {
    board_.clock.stop();
    ready();
}

}  // namespace board
