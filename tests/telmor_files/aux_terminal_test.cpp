// System/Aux_term against a second device: kv217 on COM1 and a pseudo-terminal
// of the test's own on COM2. Typed keys go to COM2, its bytes are shown, and
// the board on COM1 answers again once the terminal is left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/keys.h"
#include "targetlink/screen_images.h"
#include "targetlink/terminals.h"
#include "tests/telmor_files/telmor_files_fixture.h"

namespace {

// The far end of COM2: a pseudo-terminal whose master the test reads and writes.
class second_device {
public:
    second_device() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        if (const char* name = ::ptsname(master_)) device_ = name;
    }
    ~second_device() {
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return !device_.empty(); }
    const std::string& device() const { return device_; }
    // What has come from telmor so far, without waiting.
    std::string take() {
        std::string got;
        pollfd p{master_, POLLIN, 0};
        char buffer[256];
        while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void give(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

private:
    int master_ = -1;
    std::string device_;
};

class aux_terminal : public test_support::telmor_on_kv217 {
protected:
    void SetUp() override {
        if (!com2.ok()) GTEST_SKIP() << "no pseudo-terminal for COM2";
        ::setenv("TELMOR_COM2", com2.device().c_str(), 1);
        telmor_on_kv217::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        state->options.com1_used = true;
        state->options.com2_used = true;
        targetlink::configure_ports(*state);
        ASSERT_EQ(state->aux_port_available, 2);
        ASSERT_TRUE(state->serial.port_open(2));
        state->serial.serial_install();
    }
    void TearDown() override {
        telmor_on_kv217::TearDown();
        ::unsetenv("TELMOR_COM2");
    }
    std::string aux_row(int y) const {
        const auto& image = state->images.images[static_cast<std::size_t>(targetlink::screen_image::aux)];
        std::string text;
        for (int x = 0; x < 80; ++x) text += static_cast<char>(image.cells[static_cast<std::size_t>((y - 1) * 80 + x)].character);
        return text;
    }

    second_device com2;
};

TEST_F(aux_terminal, talks_to_com2_and_gives_com1_back) {
    console.type_text("hi");
    std::string typed;
    int step = 0;
    long looks = 0;
    console.on_flush = [&](const platform::screen& s) {
        ++looks;
        if (step == 0) {
            typed += com2.take();
            if (typed == "hi") {
                step = 1;
                com2.give("from COM2");
            }
        } else if (step == 1 && platform::row_text(s, 1).find("from COM2") != std::string::npos) {
            step = 2;
            console.push_key(platform::key::alt_q);
        }
        // A terminal that never sees what it waits for still ends, and the test fails.
        if (step < 2 && looks > 200000) {
            step = 3;
            console.push_key(platform::key::alt_q);
        }
    };
    targetlink::run_command(*state, targetlink::command::system_aux_terminal);
    console.on_flush = nullptr;
    EXPECT_EQ(step, 2) << "typed: " << typed;
    EXPECT_EQ(typed, "hi");
    EXPECT_NE(aux_row(1).find("from COM2"), std::string::npos) << aux_row(1);
    EXPECT_EQ(state->serial.active_port(), 1);
    EXPECT_TRUE(targetlink::board_ready(state->link));
    EXPECT_EQ(com2.take(), "");  // the board's dialogue went to COM1 alone
}

}  // namespace
