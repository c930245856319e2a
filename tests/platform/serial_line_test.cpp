// The serial line on a pseudo-terminal: settings, both directions, the
// receiver thread, and the device given back as it was found.
#include "platform/serial_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// From the top, the byte holds three bits of rate, two of parity, one of stop bits and two of
// size. For 0x1A these are 000, 11, 0 and 10: 110 baud, even parity, one stop bit and, as the size
// is the low bits plus 5, seven data bits.
TEST(line_parameters, bits_become_rate_and_framing) {
    struct row { std::uint8_t byte; line_settings settings; };
    const row rows[] = {
        {0xE3, {9600, parity::none, 1, 8}},   // 111 00 0 11
        {0x83, {1200, parity::none, 1, 8}},
        {0x1A, {110, parity::even, 1, 7}},    // 000 11 0 10
        {0x4C, {300, parity::odd, 2, 5}},     // 010 01 1 00
        {0xB1, {2400, parity::none, 1, 6}},   // 101 10 0 01: parity 10 is none
    };
    // The cast prints the byte as a number; a uint8_t would be written as a character.
    for (const row& r : rows) EXPECT_EQ(decode_line_parameters(r.byte), r.settings) << int(r.byte);
}

TEST(line_parameters, termios_settings_follow_the_byte) {
    struct row { std::uint8_t byte; tcflag_t size; bool parity_on, odd, two_stops; speed_t speed; };
    const row rows[] = {
        {0xE3, CS8, false, false, false, B9600},
        {0x1E, CS7, true, false, true, B110},
        {0x4C, CS5, true, true, true, B300},
    };
    for (const row& r : rows) {
        termios modes {};
        // The modes start with the flags that must go, so the checks below prove that they are
        // cleared and not merely left unset.
        modes.c_iflag = IXON | IXOFF | ICRNL;
        modes.c_lflag = ICANON | ECHO;
        // CS8 has both size bits set, so the old size must be cleared before the new one is put
        // in; adding CS5 or CS7 to it would leave 8 bits.
        modes.c_cflag = CRTSCTS | CS8;
        apply_line_parameters(modes, r.byte);
        EXPECT_EQ(modes.c_cflag & CSIZE, r.size);
        EXPECT_EQ((modes.c_cflag & PARENB) != 0, r.parity_on);
        EXPECT_EQ((modes.c_cflag & PARODD) != 0, r.odd);
        EXPECT_EQ((modes.c_cflag & CSTOPB) != 0, r.two_stops);
        // CLOCAL makes the line ignore the modem signals and CREAD turns the receiver on; hardware
        // flow control must be off.
        EXPECT_EQ(modes.c_cflag & (CRTSCTS | CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(modes.c_iflag & (IXON | IXOFF | ICRNL), 0u) << "no flow control, no translation";
        EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(::cfgetospeed(&modes), r.speed);
    }
}

TEST(serial_device, settings_name_the_devices) {
    ::unsetenv("TELMOR_COM1");
    ::setenv("TELMOR_COM2", "/dev/pts/7", 1);
    EXPECT_EQ(serial_device_name(1), "/dev/ttyS0");
    EXPECT_EQ(serial_device_name(2), "/dev/pts/7");
    EXPECT_EQ(serial_device_name(3), "");
    ::unsetenv("TELMOR_COM2");
    // With its variable gone, the port falls back to the default device, so the name is looked up
    // at each call and not remembered.
    EXPECT_EQ(serial_device_name(2), "/dev/ttyS1");
}

class serial_on_pty : public ::testing::Test {
protected:
    // A skip returns from here before the line is opened, but TearDown still runs, hence its check
    // of the master.
    void SetUp() override {
        auto p = open_pseudo_terminal();
        if (!p) GTEST_SKIP() << "no pseudo-terminals here";
        pty = *p;
        ASSERT_TRUE(line.open(pty.device));
    }
    void TearDown() override {
        // The line is closed while the master is still open, so its settings are put back on a
        // live terminal.
        line.close();
        if (pty.master >= 0) ::close(pty.master);
    }

    // Waits until `count` bytes were received or a second passed.
    std::vector<std::uint8_t> received_after(std::size_t count) {
        std::unique_lock lock(mutex);
        // The condition is tested before waiting and after each wake-up, so bytes that came early
        // are not missed. On a timeout the bytes so far are returned, and the caller's comparison
        // fails instead of hanging.
        changed.wait_for(lock, std::chrono::seconds(1), [&] { return received.size() >= count; });
        return received;
    }

    // What the board side reads: `count` bytes, or what came within a second.
    std::vector<std::uint8_t> board_reads(std::size_t count) {
        std::vector<std::uint8_t> out;
        while (out.size() < count) {
            pollfd in{pty.master, POLLIN, 0};
            // The limit of 1000 ms starts again for each read; a timeout or an error ends the loop
            // with what has come so far.
            if (::poll(&in, 1, 1000) != 1) break;
            std::uint8_t b[64];
            // Never asks for more than is still wanted, so later bytes stay in the terminal for
            // the next call.
            const ssize_t got = ::read(pty.master, b, std::min(sizeof b, count - out.size()));
            if (got <= 0) break;
            out.insert(out.end(), b, b + got);
        }
        return out;
    }

    pseudo_terminal pty;
    // Members are destroyed in reverse order, so the mutex, the condition and the bytes go before
    // the line. A receiver must therefore have stopped using them by the end of TearDown.
    serial_line line;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t> received;
};

TEST_F(serial_on_pty, bytes_go_both_ways_unchanged) {
    ASSERT_TRUE(line.configure(0xE3));
    // The callback runs on the receiver's thread, so it takes the same lock as received_after
    // before touching the bytes.
    ASSERT_TRUE(line.start_receiver([&](std::uint8_t b) {
        std::lock_guard lock(mutex);
        received.push_back(b);
        changed.notify_all();
    }));
    EXPECT_TRUE(line.receiving());
    // XON, XOFF, CR, LF, ETX and 0xFF must all arrive as they are: the line
    // does no flow control and no translation of its own.
    const std::uint8_t board[] = {'#', 0x11, 0x13, '\r', '\n', 0x03, 0xFF, 'E'};
    // What is written to the master arrives at the line as input, as if the board had sent it.
    ASSERT_EQ(::write(pty.master, board, sizeof board), static_cast<ssize_t>(sizeof board));
    EXPECT_EQ(received_after(sizeof board), std::vector<std::uint8_t>(std::begin(board), std::end(board)));

    for (std::uint8_t b : {std::uint8_t{'D'}, std::uint8_t{0x13}, std::uint8_t{'\r'}}) EXPECT_EQ(line.send_byte(b), 0);
    EXPECT_EQ(board_reads(3), (std::vector<std::uint8_t>{'D', 0x13, '\r'}));

    line.stop_receiver();
    EXPECT_FALSE(line.receiving());
    line.stop_receiver();   // idempotent
}

TEST_F(serial_on_pty, close_puts_the_settings_back) {
    // Put the device in cooked mode first: that is what close must restore.
    line.close();
    termios cooked {};
    ASSERT_EQ(::tcgetattr(pty.master, &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO;
    cooked.c_iflag |= ICRNL;
    ASSERT_EQ(::tcsetattr(pty.master, TCSANOW, &cooked), 0);
    // tcsetattr may succeed after making only some of the changes, so the settings are read back;
    // the final comparison is with what the terminal really took.
    ASSERT_EQ(::tcgetattr(pty.master, &cooked), 0);

    // The line is opened only after the cooked mode is in place, because the settings found at
    // that point are the ones to restore.
    ASSERT_TRUE(line.open(pty.device));
    ASSERT_TRUE(line.configure(0xE3));
    termios during {};
    // The settings are read through the master, which shares them with the device, so they can be
    // checked even after the line is closed.
    ASSERT_EQ(::tcgetattr(pty.master, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(during.c_iflag & ICRNL, 0u);
    line.close();
    termios after {};
    ASSERT_EQ(::tcgetattr(pty.master, &after), 0);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
}

// After a failed open the line counts as closed: sending gives -1, and configuring or starting a
// receiver gives false.
TEST(serial_line_errors, missing_device_and_closed_line) {
    serial_line line;
    EXPECT_FALSE(line.open("/dev/no-such-serial-port"));
    EXPECT_FALSE(line.open("/dev/null")) << "not a terminal device";
    EXPECT_EQ(line.send_byte('x'), -1);
    EXPECT_FALSE(line.configure(0xE3));
    EXPECT_FALSE(line.start_receiver([](std::uint8_t) {}));
}

}  // namespace
}  // namespace platform
