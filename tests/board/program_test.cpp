// The kv217 program end to end: started on its own pseudo-terminal, reached through
// the device path it prints, as telmor reaches it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/serial_line.h"
#include "tests/support/kv217_process.h"

namespace {

using namespace std::chrono_literals;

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
    test_support::kv217_process board(std::string(M68K_BIN_DIR) + "/kv217");
    const std::string printed = board.printed();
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
