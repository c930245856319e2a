// A KV-217 monitor as far as telmor relies on it, played by a thread on the
// master side of a pseudo-terminal: every character is echoed; a CR (whose
// echo is the CR of the answer) ends a line; an empty line or "idioX" gets
// the ready prompt CR LF '>' ETX, "r" the "\r\n#M00#" block with the five
// register lines, then the prompt.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "platform/serial_line.h"

namespace test_support {

inline constexpr std::array<std::string_view, 5> board_register_lines{{
    "D0=00000000 D1=00000001 D2=00000002 D3=00000003 D4=00000004",
    "D5=00000005 D6=00000006 D7=00000007",
    "A0=00001000 A1=00001100 A2=00001200 A3=00001300 A4=00001400",
    "A5=00001500 A6=00001600 A7=00007FFE USP=00008000",
    "PC=00001000 SR=2700 T=0 S=1 X=0 N=0 Z=0 V=0 C=0",
}};

class fake_board {
public:
    enum class mode {
        answering,     // as above
        silent,        // reads and says nothing
        stops_at_r,    // ready, but "r" gets its echo and nothing more (the board gone)
        garbage,       // "r" gets bytes without the marker
        exception,     // "r" gets an #E03# reply
    };

    fake_board() {
        if (auto p = platform::open_pseudo_terminal()) {
            pty_ = *p;
            worker_ = std::thread([this] { run(); });
        }
    }
    ~fake_board() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        if (pty_.master >= 0) ::close(pty_.master);
    }
    fake_board(const fake_board&) = delete;
    fake_board& operator=(const fake_board&) = delete;

    bool ok() const { return pty_.master >= 0; }
    const std::string& device() const { return pty_.device; }

    std::atomic<mode> behaviour{mode::answering};
    std::atomic<int> register_delay_ms{0};  // before the answer to "r"
    std::atomic<int> lines_seen{0};

private:
    void say(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(pty_.master, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void answer(const std::string& line) {
        ++lines_seen;
        const mode m = behaviour;
        if (line == "r") {
            if (m == mode::stops_at_r) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(register_delay_ms.load()));
            if (m == mode::garbage) {
                say("\r\n\x01garbage \xff\xfe zz\r\n>\x03");
                return;
            }
            if (m == mode::exception) {
                say("\r\n#E03#\r\n>\x03");
                return;
            }
            std::string block = "\r\n#M00#\r\n";
            for (std::string_view l : board_register_lines) block += std::string(l) + "\r\n";
            say(block + ">\x03");
            return;
        }
        say("\n>\x03");  // after the CR's echo: the ready prompt
    }

    void run() {
        std::string line;
        while (!stop_) {
            pollfd in{pty_.master, POLLIN, 0};
            if (::poll(&in, 1, 20) <= 0 || (in.revents & POLLIN) == 0) {
                if ((in.revents & (POLLHUP | POLLERR)) != 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            char buffer[256];
            const ssize_t got = ::read(pty_.master, buffer, sizeof buffer);
            if (got <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            for (ssize_t i = 0; i < got; ++i) {
                const char c = buffer[i];
                if (behaviour == mode::silent) continue;
                if (c == 0x11 || c == 0x13) continue;  // flow control is no input
                say(std::string_view(&c, 1));
                if (c == '\r') {
                    answer(line);
                    line.clear();
                } else {
                    line += c;
                }
            }
        }
    }

    platform::pseudo_terminal pty_{};
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

}  // namespace test_support
