// A private tmux server for the tests that run a program on a real terminal.
//
//   tmux_available()   whether tmux is installed (tests skip without it)
//   tmux_session       a server of the test's own with one pane, "t"
//     start()            the pane, of a size, running a shell command
//     tmux()             a tmux command on this server; what it printed
//     screen()           the pane's text; with its colours on request
//     keys()             key names for send-keys ("F5", "M-x", "Enter")
//     keys_one_by_one()  key names one at a time, ESC given a moment of its own
//     wait_for()         polls the pane until a text shows or the time is up
//     stop()             ends the server and removes its socket
//
// Each session has a server of its own (tmux -L), so tests never touch the
// user's tmux nor one another's, and a new server never meets one going down.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace test_support {

inline bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class tmux_session {
public:
    explicit tmux_session(std::string_view prefix) : prefix_(prefix) {}
    tmux_session(const tmux_session&) = delete;
    tmux_session& operator=(const tmux_session&) = delete;
    ~tmux_session() { stop(); }

    // Starts a fresh server whose pane runs the command (a shell line of the
    // test's own) in the directory.
    void start(const std::string& command, int width = 100, int height = 30,
               const std::filesystem::path& directory = std::filesystem::temp_directory_path()) {
        stop();
        static int runs = 0;
        server_ = prefix_ + "_" + std::to_string(::getpid()) + "_" + std::to_string(++runs);
        tmux("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c '" +
             directory.string() + "' \"" + command + "\"");
    }

    // Runs a tmux command on this server; what it printed.
    std::string tmux(const std::string& arguments) const {
        std::string out;
        const std::string line = "tmux -L " + server_ + " -f /dev/null " + arguments + " 2>/dev/null";
        if (std::FILE* p = ::popen(line.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, got);
            ::pclose(p);
        }
        return out;
    }

    // The pane as text; with_colours keeps the escape sequences of its attributes.
    std::string screen(bool with_colours = false) const {
        return tmux(with_colours ? "capture-pane -e -p -t t" : "capture-pane -p -t t");
    }

    void keys(const std::string& names) const { tmux("send-keys -t t " + names); }

    // Key names separated by blanks, sent one by one; an Escape gets a moment of
    // its own, or the key after it would arrive as its Alt form (ESC then a key is Alt).
    void keys_one_by_one(const std::string& names) const {
        std::size_t from = 0;
        while (from < names.size()) {
            std::size_t to = names.find(' ', from);
            if (to == std::string::npos) to = names.size();
            const std::string name = names.substr(from, to - from);
            if (!name.empty()) keys(name);
            if (name == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(150));
            from = to + 1;
        }
    }

    // True as soon as the pane shows the text; false after about `limit`.
    bool wait_for(std::string_view text, bool with_colours = false,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            if (screen(with_colours).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // Ends the server; its socket would otherwise stay behind, one per run.
    void stop() {
        if (server_.empty()) return;
        std::string socket = tmux("display-message -p '#{socket_path}'");
        while (!socket.empty() && (socket.back() == '\n' || socket.back() == '\r')) socket.pop_back();
        tmux("kill-server");
        std::error_code ignored;
        if (!socket.empty()) std::filesystem::remove(socket, ignored);
        server_.clear();
    }

    bool running() const { return !server_.empty(); }

private:
    std::string prefix_;
    std::string server_;
};

}  // namespace test_support
