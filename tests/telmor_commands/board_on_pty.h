// kv217's monitor on the master side of a pseudo-terminal, run by a thread of
// the test: telmor talks to it over the slave side as over a serial line. The
// test reads what telmor sent (the log), looks at the board's memory and
// registers, and may rewrite the board's output on its way (a reply the
// board never gives, for the error paths).
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "board/monitor.h"
#include "platform/serial_line.h"

namespace test_support {

class board_on_pty {
public:
    board_on_pty() {
        if (auto p = platform::open_pseudo_terminal()) {
            pty_ = *p;
            worker_ = std::thread([this] { run(); });
        }
    }
    ~board_on_pty() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        if (pty_.master >= 0) ::close(pty_.master);
    }
    board_on_pty(const board_on_pty&) = delete;
    board_on_pty& operator=(const board_on_pty&) = delete;

    bool ok() const { return pty_.master >= 0; }
    const std::string& device() const { return pty_.device; }

    // Every byte telmor sent since the last clear_log.
    std::string sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    void clear_log() {
        std::lock_guard lock(mutex_);
        sent_.clear();
    }
    // Runs f on the board while its thread stands still.
    template <typename F>
    auto with_board(F f) {
        std::lock_guard lock(mutex_);
        return f(state_);
    }
    std::uint8_t byte(std::uint32_t address) {
        return with_board([&](board::board_state& b) {
            std::uint8_t value = 0;
            std::uint16_t index = 0;
            b.machine->memory.read_byte_direct(address, value, index);
            return value;
        });
    }
    void poke(std::uint32_t address, std::string_view bytes) {
        with_board([&](board::board_state& b) {
            for (char c : bytes) b.machine->memory.write_byte_direct(address++, static_cast<std::uint8_t>(c));
            return 0;
        });
    }
    // Rewrites each piece of the board's output before it goes out.
    void set_output_filter(std::function<std::string(std::string)> filter) {
        std::lock_guard lock(mutex_);
        filter_ = std::move(filter);
    }

private:
    void say(std::string_view bytes) {
        while (!bytes.empty() && !stop_) {
            const ssize_t n = ::write(pty_.master, bytes.data(), bytes.size());
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void run() {
        std::string pending;
        while (!stop_) {
            bool busy = false;
            {
                std::lock_guard lock(mutex_);
                busy = monitor_.running();
            }
            pollfd in{pty_.master, POLLIN, 0};
            const int ready = ::poll(&in, 1, busy ? 0 : 5);
            std::string got;
            if (ready > 0 && (in.revents & POLLIN) != 0) {
                char buffer[512];
                const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
                if (n > 0) got.assign(buffer, static_cast<std::size_t>(n));
            } else if (ready > 0 && (in.revents & (POLLHUP | POLLERR)) != 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no slave side open yet
            }
            {
                std::lock_guard lock(mutex_);
                sent_ += got;
                monitor_.receive(got);
                if (monitor_.running()) monitor_.work(2000);
                std::string out = monitor_.take_output();
                if (filter_ && !out.empty()) out = filter_(out);
                pending += out;
                if (monitor_.output_held()) continue;
            }
            say(pending);
            pending.clear();
        }
    }

    platform::pseudo_terminal pty_{};
    std::mutex mutex_;
    board::board_state state_;
    board::monitor monitor_{state_};
    std::string sent_;
    std::function<std::string(std::string)> filter_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

}  // namespace test_support
