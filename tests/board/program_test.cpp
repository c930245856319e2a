// The kv217 program end to end: started on its own pseudo-terminal, reached through
// the device path it prints, as telmor reaches it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/serial_line.h"

namespace {

using namespace std::chrono_literals;

// The program with its standard output on a pipe; ended with SIGTERM.
class kv217_process {
public:
    kv217_process() {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const std::string program = std::string(M68K_BIN_DIR) + "/kv217";
            ::execl(program.c_str(), "kv217", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~kv217_process() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // The first line the program printed.
    std::string first_line() {
        std::string text;
        char c = 0;
        while (::read(out_, &c, 1) == 1 && c != '\n') text.push_back(c);
        return text;
    }
    // Ends the program with SIGTERM; its exit status.
    int terminate() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// What the line received, waited for with a generous limit.
class received_bytes {
public:
    void add(std::uint8_t byte) {
        std::lock_guard lock(mutex_);
        text_.push_back(static_cast<char>(byte));
        changed_.notify_all();
    }
    // Waits until the text holds `count` ETX bytes; the text so far.
    std::string until_etx(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 20s, [&] { return std::count(text_.begin(), text_.end(), '\x03') >= count; });
        return text_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        text_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

void send(platform::serial_line& line, std::string_view text) {
    for (char c : text) line.send_byte(static_cast<std::uint8_t>(c));
}

TEST(Kv217Program, AnswersTelmorOverItsPseudoTerminal) {
    kv217_process board;
    const std::string printed = board.first_line();
    ASSERT_TRUE(printed.starts_with("TELMOR_COM1=/dev/")) << printed;
    ASSERT_TRUE(printed.ends_with(" telmor")) << printed;
    const std::string device = printed.substr(12, printed.size() - 12 - 7);

    for (int session = 0; session < 2; ++session) {  // telmor can come back after it ended
        received_bytes got;
        platform::serial_line line;
        ASSERT_TRUE(line.open(device)) << device;
        ASSERT_TRUE(line.configure(0xE7));
        ASSERT_TRUE(line.start_receiver([&](std::uint8_t b) { got.add(b); }));
        send(line, "\r");
        EXPECT_EQ(got.until_etx(1), "\r\n>\x03");
        got.clear();
        send(line, "r\r");
        const std::string reply = got.until_etx(1);
        EXPECT_TRUE(reply.starts_with("r\r\n#M00#")) << reply;
        EXPECT_NE(reply.find("PC 00000400"), std::string::npos) << reply;
        EXPECT_TRUE(reply.ends_with("\r\n>\x03"));
        line.close();
    }
    const int status = board.terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
