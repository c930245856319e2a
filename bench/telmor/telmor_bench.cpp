// telmor's line benchmarks against kv217 over a pseudo-terminal.
//
// 1. Files/Transmit of a ~30 KB S28 file. A pty has no baud rate, so the time
//    at 9600 baud is computed from what the protocol did: the bytes each way
//    (full duplex: the larger count), one character time per line for the echo
//    of its last byte, and every wait that ended in silence at its configured
//    length. The overhead is that time over the bare line time of the bytes.
// 2. A 3,000-byte burst into a capture while telmor stops the board with XOFF
//    around each block written: a board of the bench's own on a pty, which
//    honours XOFF/XON; every byte must reach the file.
//   telmor_bench KV217 DIRECTORY
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/headless_console.h"
#include "platform/serial_line.h"
#include "targetlink/capture.h"
#include "targetlink/file_transfer.h"
#include "targetlink/startup.h"
#include "tests/support/kv217_process.h"

namespace {

std::string s2_record(std::uint32_t address, const std::uint8_t* data, int n) {
    char buffer[8];
    std::string out = "S2";
    unsigned sum = static_cast<unsigned>(n + 4);
    std::snprintf(buffer, sizeof buffer, "%02X", n + 4);
    out += buffer;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const unsigned b = (address >> shift) & 0xFF;
        sum += b;
        std::snprintf(buffer, sizeof buffer, "%02X", b);
        out += buffer;
    }
    for (int i = 0; i < n; ++i) {
        sum += data[i];
        std::snprintf(buffer, sizeof buffer, "%02X", data[i]);
        out += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02X", ~sum & 0xFF);
    return out + buffer;
}

void open_line(targetlink::telmor_state& state) {
    targetlink::configure_ports(state);
    state.serial.serial_save_vectors();
    state.serial.serial_install();
    state.serial.serial_flush();
}

int transmit(const char* kv217, const std::string& directory) {
    test_support::kv217_process board(kv217);
    const std::string& device = board.device();
    if (!board.ok()) {
        std::fprintf(stderr, "telmor bench: kv217 did not start\n");
        return 1;
    }
    // 682 records of 16 bytes from 000400: 30 KB of S28 text.
    const std::string file = directory + "/BIG.S28";
    {
        std::ofstream out(file, std::ios::binary);
        std::uint8_t data[16];
        for (int r = 0; r < 682; ++r) {
            for (int i = 0; i < 16; ++i) data[i] = static_cast<std::uint8_t>(r * 16 + i);
            out << s2_record(0x400 + static_cast<std::uint32_t>(r) * 16, data, 16) << "\r\n";
        }
        out << "S804000000FB\r\n";
    }
    ::setenv("TELMOR_COM1", device.c_str(), 1);
    platform::headless_console console;
    targetlink::telmor_state state(console);
    state.ui.language = common::language::english;
    open_line(state);
    console.type_text(file + "\r");
    targetlink::transfer_stats stats;
    const auto began = std::chrono::steady_clock::now();
    targetlink::files_transmit(state, &stats);
    const double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    state.serial.serial_remove();
    state.serial.serial_restore_vectors();
    board.terminate();

    // 9600 baud, 8 data bits, no parity, 2 stop bits: 11 bits a character.
    const double char_ms = 11.0 * 1000.0 / 9600.0;
    const long busier = std::max(stats.bytes_sent, stats.bytes_received);
    const double line_ms = static_cast<double>(busier) * char_ms;
    const double protocol_ms = line_ms + stats.lines * char_ms + stats.quiet_wait_ms;
    std::printf("telmor transmit: %d lines, %ld bytes sent, %ld received, %d silences (%.0f ms) -> %.2f s at 9600 baud "
                "against %.2f s of line time: overhead %.1f %% (limit 10 %%); wall time over the pty %.2f s\n",
                stats.lines, stats.bytes_sent, stats.bytes_received, stats.quiet_waits, stats.quiet_wait_ms,
                protocol_ms / 1000, line_ms / 1000, 100 * (protocol_ms - line_ms) / line_ms, wall_ms / 1000);
    return stats.lines == 683 ? 0 : 1;
}

// A board that answers a CR with a 3,000-byte burst, held by XOFF and freed by XON.
class burst_board {
public:
    burst_board() {
        if (auto p = platform::open_pseudo_terminal()) {
            pty_ = *p;
            worker_ = std::thread([this] { run(); });
        }
    }
    ~burst_board() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        if (pty_.master >= 0) ::close(pty_.master);
    }
    const std::string& device() const { return pty_.device; }
    std::string burst;
    std::atomic<int> holds{0};
    std::atomic<bool> done{false};

private:
    void run() {
        std::size_t sent = 0;
        bool started = false;
        bool held = false;
        while (!stop_) {
            pollfd in{pty_.master, POLLIN, 0};
            if (::poll(&in, 1, started && !held && sent < burst.size() ? 0 : 5) > 0 && (in.revents & POLLIN) != 0) {
                char buffer[64];
                const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] == 0x13) {
                        held = true;
                        ++holds;
                    } else if (buffer[i] == 0x11) {
                        held = false;
                    } else if (buffer[i] == '\r') {
                        started = true;
                    }
                }
            }
            if (started && !held && sent < burst.size()) {
                // A few bytes at a time, as a UART sends: an XOFF is seen within them.
                const std::size_t n = std::min<std::size_t>(8, burst.size() - sent);
                const ssize_t w = ::write(pty_.master, burst.data() + sent, n);
                if (w > 0) sent += static_cast<std::size_t>(w);
                if (sent == burst.size()) done = true;
            }
        }
    }
    platform::pseudo_terminal pty_{};
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

int capture_burst(const std::string& directory) {
    burst_board board;
    for (int i = 0; i < 3000; ++i) board.burst += static_cast<char>(i % 50 == 49 ? '\n' : 'A' + i % 26);
    ::setenv("TELMOR_COM1", board.device().c_str(), 1);
    platform::headless_console console;
    targetlink::telmor_state state(console);
    open_line(state);
    console.type_text(directory + "/BURST.TXT\r");
    targetlink::capture_dialog(state.link, state.capture);
    targetlink::send_plain(state.link, '\r');
    // The terminal's own work: every byte of the ring into the capture.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t got = 0;
    while (got < board.burst.size() && std::chrono::steady_clock::now() < limit) {
        const int byte = state.serial.serial_read();
        if (byte < 0) {
            state.serial.ring().wait_for_byte(std::chrono::milliseconds(5));
            continue;
        }
        targetlink::capture_byte(state.link, state.capture, static_cast<std::uint8_t>(byte));
        ++got;
    }
    targetlink::capture_end(state.link, state.capture);
    state.serial.serial_remove();
    state.serial.serial_restore_vectors();
    std::ifstream in(directory + "/BURST.TXT", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    const bool whole = saved.str() == board.burst;
    std::printf("telmor capture: a %zu-byte burst, %zu bytes in the file (%s), the board held by XOFF %d times\n",
                board.burst.size(), saved.str().size(), whole ? "every byte, in order" : "BYTES LOST", board.holds.load());
    return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: telmor_bench KV217 DIRECTORY\n");
        return 2;
    }
    const int a = transmit(argv[1], argv[2]);
    const int b = capture_burst(argv[2]);
    return a != 0 ? a : b;
}
