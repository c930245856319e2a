// The serial driver: the ring's put, get and fill rules with XON/XOFF, fed
// directly with a sender the test watches; the ports on pseudo-terminals,
// with every rate and framing of the options reaching the device's settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless_console.h"
#include "targetlink/command_line.h"
#include "targetlink/serial_driver.h"
#include "targetlink/startup.h"
#include "tests/support/case_names.h"

namespace {

using targetlink::receive_ring;

// Takes every byte the driver sends; answers with `result`.
struct recording_sender final : targetlink::byte_sender {
    // Records the byte before answering, so an attempt reported as failed still counts in sent;
    // tests use that to tell a failed send from one never tried.
    int send(std::uint8_t byte) override {
        sent.push_back(byte);
        return result;
    }
    std::vector<std::uint8_t> sent;
    // 0 reports a byte sent and -1 a failure; tests change it midway to let a single XOFF or XON
    // fail.
    int result = 0;
};

int count_of(const std::vector<std::uint8_t>& bytes, std::uint8_t b) {
    int n = 0;
    for (std::uint8_t x : bytes) n += x == b ? 1 : 0;
    return n;
}

// put returns the byte it stored, so each call is compared with its own input. i counts from 0: at
// i = 1840 the ring holds 1841 bytes and no XOFF is expected, at i = 1841 it holds 1842 and one
// is.
TEST(receive_ring, keeps_3071_bytes_drops_the_rest_and_sends_xoff_once_at_1842) {
    recording_sender line;
    receive_ring ring(line);
    for (int i = 0; i < 3071; ++i) {
        ASSERT_EQ(ring.put(static_cast<std::uint8_t>(i & 0x7F)), i & 0x7F) << i;
        // The XOFF goes out with the 1842nd byte, not before.
        ASSERT_EQ(count_of(line.sent, targetlink::xoff), i + 1 >= 1842 ? 1 : 0) << i;
    }
    // On a full ring put refuses the new byte with -1 and overwrites nothing, so the 3071 older
    // bytes come out whole below. A refused byte sends no further XOFF either.
    EXPECT_EQ(ring.put('x'), -1);
    EXPECT_EQ(ring.put('y'), -1);
    EXPECT_EQ(ring.fill_count(), 3071);
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_stopped);
    EXPECT_EQ(line.sent, std::vector<std::uint8_t>{targetlink::xoff});
    for (int i = 0; i < 3071; ++i) ASSERT_EQ(ring.get_raw(), i & 0x7F) << i;  // in order, none lost
    EXPECT_EQ(ring.get_raw(), -1);
}

TEST(receive_ring, xon_at_the_first_get_finding_fewer_than_50_and_not_before) {
    recording_sender line;
    receive_ring ring(line);
    for (int i = 0; i < 1900; ++i) ring.put('a');
    line.sent.clear();
    // 1900 waiting: the gets that find 50 or more waiting send nothing.
    for (int i = 0; i < 1850; ++i) ASSERT_EQ(ring.get_raw(), 'a');
    EXPECT_EQ(ring.fill_count(), 50);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(ring.get_raw(), 'a');  // finds 50: still nothing
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(ring.get_raw(), 'a');  // finds 49: XON
    EXPECT_EQ(line.sent, std::vector<std::uint8_t>{targetlink::xon});
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_open);
    while (ring.get_raw() >= 0) {
    }
    EXPECT_EQ(line.sent.size(), 1u);  // once
}

TEST(receive_ring, flush_after_xoff_keeps_the_flow_state_and_the_next_get_sends_xon) {
    recording_sender line;
    receive_ring ring(line);
    for (int i = 0; i < 1842; ++i) ring.put('a');
    // flush empties the ring without sending anything, so the board is still stopped; the XON is
    // left to the next get.
    ring.flush();
    EXPECT_EQ(ring.fill_count(), 0);
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_stopped);
    // The get has no byte to give and returns -1, yet it still finds fewer than 50 waiting and
    // sends the XON. Without that, a stopped board and a reader with an empty ring would wait for
    // each other for ever.
    EXPECT_EQ(ring.get_raw(), -1);
    EXPECT_EQ(line.sent, (std::vector<std::uint8_t>{targetlink::xoff, targetlink::xon}));
}

TEST(receive_ring, a_failed_xoff_leaves_ffff_and_no_xon_follows) {
    recording_sender line;
    line.result = -1;
    receive_ring ring(line);
    for (int i = 0; i < 1842; ++i) ring.put('a');
    // An XON answers only flow_stopped. In this state, draining all 1842 bytes through a sender
    // that works again sends nothing.
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_xoff_failed);
    line.result = 0;
    while (ring.get_raw() >= 0) {
    }
    EXPECT_EQ(line.sent, std::vector<std::uint8_t>{targetlink::xoff});
}

TEST(receive_ring, the_xoff_goes_once_while_the_reader_takes_bytes_between_puts) {
    // The fill count goes 1842, 1841, 1842 ... while the board has not
    // stopped yet; a second XOFF that failed would leave FFFFh, and the
    // board, stopped by the first, would never get its XON.
    recording_sender line;
    receive_ring ring(line);
    for (int i = 0; i < 1842; ++i) ring.put('a');
    // From here a second XOFF would fail and leave flow_xoff_failed. Each turn of the loop takes
    // the count down to 1841 and back to 1842, so the limit is reached a hundred times while the
    // state alone holds the XOFF back.
    line.result = -1;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(ring.get_raw(), 'a');
        ring.put('b');
    }
    EXPECT_EQ(count_of(line.sent, targetlink::xoff), 1);
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_stopped);
    line.result = 0;
    while (ring.get_raw() >= 0) {
    }
    EXPECT_EQ(count_of(line.sent, targetlink::xon), 1);
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_open);
    // Filled again, the XOFF goes out again.
    for (int i = 0; i < 1842; ++i) ring.put('c');
    EXPECT_EQ(count_of(line.sent, targetlink::xoff), 2);
}

TEST(receive_ring, a_failed_xon_is_tried_again_at_the_next_get) {
    recording_sender line;
    receive_ring ring(line);
    for (int i = 0; i < 1842; ++i) ring.put('a');
    ring.flush();
    line.result = -1;
    // The ring is empty, so this get returns -1; its XON fails and the state stays flow_stopped,
    // which makes the next get try again.
    ring.get_raw();
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_stopped);
    line.result = 0;
    ring.get_raw();
    EXPECT_EQ(ring.flow_state(), receive_ring::flow_open);
    EXPECT_EQ(count_of(line.sent, targetlink::xon), 2);
}

TEST(receive_ring, read_hides_xon_and_xoff_that_get_raw_returns) {
    recording_sender line;
    receive_ring ring(line);
    for (std::uint8_t b : {std::uint8_t{'a'}, targetlink::xon, targetlink::xoff, std::uint8_t{0xFF}, std::uint8_t{'b'}})
        ring.put(b);
    EXPECT_EQ(ring.read(), 'a');
    // The two flow bytes before it are passed over within this one call. FFh comes back as 255,
    // which an int keeps apart from -1.
    EXPECT_EQ(ring.read(), 0xFF);  // a byte of FFh is a byte, not "nothing"
    EXPECT_EQ(ring.read(), 'b');
    EXPECT_EQ(ring.read(), -1);
    for (std::uint8_t b : {targetlink::xon, std::uint8_t{'c'}, targetlink::xoff}) ring.put(b);
    EXPECT_EQ(ring.get_raw(), targetlink::xon);
    EXPECT_EQ(ring.get_raw(), 'c');
    EXPECT_EQ(ring.get_raw(), targetlink::xoff);
}

// 10000 bytes pass through a ring that holds 3071, so its positions start over several times. Each
// round also goes past 1842 and back to empty, bringing the XOFF and XON into play.
TEST(receive_ring, wraps_around_its_end_many_times) {
    recording_sender line;
    receive_ring ring(line);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 2000; ++i) ASSERT_GE(ring.put(static_cast<std::uint8_t>(i)), 0);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ring.get_raw(), i & 0xFF);
    }
    EXPECT_EQ(ring.fill_count(), 0);
}

// The pattern repeats every 251 bytes, which divides neither 256 nor 3071, so a lost run of either
// length would shift the sequence and show. Both sides retry: the receiver offers the same byte
// again while the ring is full, and the reader asks again while it is empty.
TEST(receive_ring, a_receiver_thread_and_the_program_lose_no_byte) {
    recording_sender line;
    receive_ring ring(line);
    constexpr int total = 200000;
    std::thread receiver([&] {
        for (int i = 0; i < total;) {
            if (ring.put(static_cast<std::uint8_t>(i % 251)) >= 0) ++i;
            else std::this_thread::yield();
        }
    });
    for (int i = 0; i < total;) {
        const int b = ring.get_raw();
        if (b < 0) continue;
        ASSERT_EQ(b, i % 251) << i;
        ++i;
    }
    receiver.join();
}

// The driver starts on COM1. 3 and 0 leave COM2 selected and -1 leaves COM1, each call returning
// the base address of the port kept.
TEST(serial_driver, select_port_takes_1_and_2_and_keeps_the_port_otherwise) {
    recording_sender line;
    targetlink::serial_driver driver(&line);
    EXPECT_EQ(driver.port_base(), 0x3F8);
    EXPECT_EQ(driver.serial_select_port(2), 0x2F8);
    EXPECT_EQ(driver.serial_select_port(3), 0x2F8);
    EXPECT_EQ(driver.serial_select_port(0), 0x2F8);
    EXPECT_EQ(driver.serial_select_port(1), 0x3F8);
    EXPECT_EQ(driver.serial_select_port(-1), 0x3F8);
}

TEST(serial_driver, read_wait_waits_for_a_late_byte_and_gives_up_on_none) {
    recording_sender line;
    targetlink::serial_driver driver(&line);
    EXPECT_EQ(driver.serial_read_wait(10), -1);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver.ring().put('z');
    });
    EXPECT_EQ(driver.serial_read_wait(20000), 'z');
    late.join();
}

// Reads hide XON and XOFF, so the wait can meet a byte it must not return. The thread puts an
// XOFF, waits until the ring is empty again, then puts 'z': a wait that gave up after the hidden
// byte would return -1.
TEST(serial_driver, read_wait_is_not_ended_by_an_xon_or_xoff_arriving_during_it) {
    recording_sender line;
    targetlink::serial_driver driver(&line);
    std::thread board([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        driver.ring().put(targetlink::xoff);
        while (driver.ring().fill_count() != 0) std::this_thread::yield();  // the reader saw it
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        driver.ring().put('z');
    });
    EXPECT_EQ(driver.serial_read_wait(20000), 'z');
    board.join();
}

TEST(serial_driver, the_receivers_xoff_and_the_programs_sends_share_the_line_without_deadlock) {
    // The receiver sends its XOFF holding the ring's lock while the program
    // sends and takes bytes: the locks are always taken ring first.
    recording_sender line;
    targetlink::serial_driver driver(&line);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) driver.ring().put('x');
    });
    // The receiver keeps filling the ring while this loop sends, takes and now and then flushes,
    // so the XOFF from put, the XON from a get and the program's own bytes compete for the line. A
    // turn that finds the ring empty skips the flush.
    for (int round = 0; round < 2000; ++round) {
        driver.serial_send('a');
        if (driver.serial_get_raw() < 0) continue;
        if (round % 7 == 0) driver.serial_flush();
    }
    stop = true;
    receiver.join();
    EXPECT_EQ(count_of(line.sent, 'a'), 2000);
    // The 1 allows for a last XOFF still waiting for its XON when the loop ends.
    EXPECT_LE(count_of(line.sent, targetlink::xoff), count_of(line.sent, targetlink::xon) + 1);  // never two XOFFs without an XON between
}

TEST(serial_driver, break_to_board_sends_etx_flushes_then_cr) {
    recording_sender line;
    targetlink::serial_driver driver(&line);
    driver.ring().put('q');
    driver.break_ignore_install();
    driver.break_to_board_install();
    EXPECT_EQ(driver.break_keys(), targetlink::break_mode::to_board);
    driver.break_to_board();
    EXPECT_EQ(line.sent, (std::vector<std::uint8_t>{0x03, 0x0D}));
    EXPECT_EQ(driver.serial_get_raw(), -1);
    driver.break_to_board_remove();
    EXPECT_EQ(driver.break_keys(), targetlink::break_mode::ignored);
}

TEST(serial_driver, a_missing_device_is_named_and_sends_give_up) {
    ::setenv("TELMOR_COM1", "/nonexistent/ttyNONE", 1);
    targetlink::serial_driver driver;
    // serial_set_line counts ports from 0, unlike serial_select_port with its 1 and 2: 0 is COM1,
    // and the 5 further down is refused as no port. E7h is the byte of the default settings.
    EXPECT_FALSE(driver.serial_set_line(0, 0xE7));
    EXPECT_EQ(driver.failed_device(), "/nonexistent/ttyNONE");
    // Installing gives 0 even with no port open; the failure shows in serial_set_line's result, in
    // failed_device and in the -1 from a send.
    EXPECT_EQ(driver.serial_install(), 0);
    EXPECT_EQ(driver.serial_send('a'), -1);
    EXPECT_FALSE(driver.serial_set_line(5, 0xE7));
    ::unsetenv("TELMOR_COM1");
}

// --- the ports on pseudo-terminals ------------------------------------------------

// Two pseudo-terminals as COM1 and COM2 for one test.
class driver_on_ptys : public ::testing::Test {
protected:
    // Points both port names at the pseudo-terminals before a test builds its driver. If either
    // pair can't be opened, the test is skipped.
    void SetUp() override {
        auto a = platform::open_pseudo_terminal();
        auto b = platform::open_pseudo_terminal();
        if (!a || !b) GTEST_SKIP() << "no pseudo-terminals here";
        com1 = *a;
        com2 = *b;
        ::setenv("TELMOR_COM1", com1.device.c_str(), 1);
        ::setenv("TELMOR_COM2", com2.device.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TELMOR_COM1");
        ::unsetenv("TELMOR_COM2");
        if (com1.master >= 0) ::close(com1.master);
        if (com2.master >= 0) ::close(com2.master);
    }
    // The settings of a port's device as the driver left them.
    static termios settings_of(const platform::pseudo_terminal& p) {
        termios t{};
        // The settings belong to the device, not to a descriptor, so a second open sees what the
        // driver set. O_NOCTTY keeps the device from becoming the test's controlling terminal.
        const int fd = ::open(p.device.c_str(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            ::tcgetattr(fd, &t);
            ::close(fd);
        }
        return t;
    }
    platform::pseudo_terminal com1, com2;
};

struct framing_case {
    const char* what;
    std::vector<std::string_view> arguments;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, two_stops;
};

// The fixture already is a Test; WithParamInterface adds only the parameter, where TestWithParam
// would bring in a second Test base.
class framing_reaches_termios : public driver_on_ptys, public ::testing::WithParamInterface<framing_case> {};

// The pty keeps the rate and the stop bits it is given; Linux forces CS8 and
// no parity on a pseudo-terminal, so those are read back from the settings
// the parameters byte makes before they are applied.
TEST_P(framing_reaches_termios, on_the_board_port) {
    const framing_case& c = GetParam();
    const targetlink::telmor_options o = targetlink::parse_command_line(c.arguments, std::nullopt);
    ASSERT_FALSE(o.show_usage);
    targetlink::serial_driver driver;
    ASSERT_TRUE(driver.serial_set_line(0, o.com1.parameters()));
    const termios t = settings_of(com1);
    EXPECT_EQ(::cfgetospeed(&t), c.speed);
    EXPECT_EQ(::cfgetispeed(&t), c.speed);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stops);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);  // flow control is telmor's own
    // Only this copy is changed and it is never written to the device, so the forced CS8 and
    // missing parity can't hide what the parameters byte asks for.
    termios asked = t;
    platform::apply_line_parameters(asked, o.com1.parameters());
    EXPECT_EQ(asked.c_cflag & CSIZE, c.size);
    EXPECT_EQ((asked.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((asked.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(::cfgetospeed(&asked), c.speed);
}

// The last of two options for the same field wins: "-pe -pn" ends without parity and "-s1 -s2"
// with two stop bits. Without a -c they all go to the COM1 group, the one the test programs.
INSTANTIATE_TEST_SUITE_P(
    options, framing_reaches_termios,
    ::testing::Values(
        framing_case{"defaults 9600 8N2", {}, B9600, CS8, false, false, true},
        framing_case{"110", {"-b110"}, B110, CS8, false, false, true},
        framing_case{"150", {"-b150"}, B150, CS8, false, false, true},
        framing_case{"300", {"-b300"}, B300, CS8, false, false, true},
        framing_case{"600", {"-b600"}, B600, CS8, false, false, true},
        framing_case{"1200", {"-b1200"}, B1200, CS8, false, false, true},
        framing_case{"2400", {"-b2400"}, B2400, CS8, false, false, true},
        framing_case{"4800", {"-b4800"}, B4800, CS8, false, false, true},
        framing_case{"odd parity", {"-po"}, B9600, CS8, true, true, true},
        framing_case{"even parity", {"-pE"}, B9600, CS8, true, false, true},
        framing_case{"no parity", {"-pe", "-pn"}, B9600, CS8, false, false, true},
        framing_case{"5 data bits", {"-d5"}, B9600, CS5, false, false, true},
        framing_case{"6 data bits", {"-d6"}, B9600, CS6, false, false, true},
        framing_case{"7 data bits", {"-d7"}, B9600, CS7, false, false, true},
        framing_case{"one stop bit", {"-s1"}, B9600, CS8, false, false, false},
        framing_case{"two stop bits", {"-s1", "-s2"}, B9600, CS8, false, false, true}),
    test_support::name_from_what{});

struct ports_case {
    const char* what;
    std::vector<std::string_view> arguments;
    int board_port;
    int aux_port_available;
    bool com2_open;
    speed_t board_speed;
    int least_reply_limit_ms;  // the whole-reply limit fits the longest reply at the board's rate
};

class ports_of_the_options : public driver_on_ptys, public ::testing::WithParamInterface<ports_case> {};

TEST_P(ports_of_the_options, program_the_ports_and_select_the_boards) {
    const ports_case& c = GetParam();
    platform::headless_console console;
    targetlink::telmor_state state(console);
    state.options = targetlink::parse_command_line(c.arguments, std::nullopt);
    ASSERT_FALSE(state.options.show_usage);
    targetlink::configure_ports(state);
    EXPECT_EQ(state.serial.active_port(), c.board_port);
    EXPECT_EQ(state.aux_port_available, c.aux_port_available);
    EXPECT_EQ(state.serial.port_open(1), c.board_port == 1);
    EXPECT_EQ(state.serial.port_open(2), c.com2_open);
    const termios t = settings_of(c.board_port == 1 ? com1 : com2);
    EXPECT_EQ(::cfgetospeed(&t), c.board_speed);
    // A lower bound, not the exact limit. At 1200 baud 2050 bytes of 11 bits take about 18.8 s,
    // well within 30 s, while 110 baud needs 22550 / 110 = 205 s.
    EXPECT_GE(state.link.limits.reply_total_ms, c.least_reply_limit_ms);
}

// With both ports named, the board is on COM1 in either order. In "-c2 -b300 -c1 -b600" the 300
// belongs to COM2 and the board runs at 600; in "-b2400 -c2" the 2400 stays with the unused COM1,
// so the board on COM2 runs at 9600.
INSTANTIATE_TEST_SUITE_P(
    options, ports_of_the_options,
    ::testing::Values(
        ports_case{"no c: COM1", {"-b4800"}, 1, 1, false, B4800, 30000},
        ports_case{"c1 only", {"-c1", "-b1200"}, 1, 1, false, B1200, 30000},
        ports_case{"c2 only: COM1 left alone", {"-b2400", "-c2"}, 2, 1, true, B9600, 30000},
        ports_case{"both: the board on COM1, COM2 for the aux terminal", {"-c1", "-c2", "-pe"}, 1, 2, true, B9600,
                   30000},
        ports_case{"c2 before c1", {"-c2", "-b300", "-c1", "-b600"}, 1, 2, true, B600, 30000},
        ports_case{"110 baud: 2050 bytes of 11 bits take 205 s", {"-b110"}, 1, 1, false, B110, 205000}),
    test_support::name_from_what{});

TEST_F(driver_on_ptys, both_ports_programmed_and_only_the_board_port_receives) {
    // -pe, -b2400 and -d7 all follow -c2, so they change COM2 alone and COM1 keeps 9600.
    const std::vector<std::string_view> args = {"-c1", "-c2", "-pe", "-b2400", "-d7"};
    const targetlink::telmor_options o = targetlink::parse_command_line(args, std::nullopt);
    targetlink::serial_driver driver;
    ASSERT_TRUE(driver.serial_set_line(1, o.com2.parameters()));
    driver.serial_select_port(2);
    ASSERT_TRUE(driver.serial_set_line(0, o.com1.parameters()));
    driver.serial_select_port(1);
    // Receiving starts on the selected port, so COM1 has to be selected again after COM2 was
    // programmed.
    driver.serial_install();
    EXPECT_TRUE(driver.port_receiving(1));
    EXPECT_FALSE(driver.port_receiving(2));  // no receiver until the auxiliary terminal installs one
    const termios t2 = settings_of(com2);
    EXPECT_EQ(::cfgetospeed(&t2), B2400);
    const termios t1 = settings_of(com1);
    EXPECT_EQ(::cfgetospeed(&t1), B9600);

    // Bytes from the board's side reach the ring; bytes sent reach the board.
    ASSERT_EQ(::write(com1.master, "hi", 2), 2);
    EXPECT_EQ(driver.serial_read_wait(10000), 'h');
    EXPECT_EQ(driver.serial_read_wait(10000), 'i');
    EXPECT_EQ(driver.serial_send('k'), 0);
    char got = 0;
    EXPECT_EQ(::read(com1.master, &got, 1), 1);
    EXPECT_EQ(got, 'k');

    // The auxiliary terminal's switch: COM2 receives, COM1 does not.
    driver.serial_select_port(2);
    // Installing on COM2 also ends the receiving on COM1; the way back further down again selects
    // first and then installs.
    driver.serial_install();
    EXPECT_TRUE(driver.port_receiving(2));
    EXPECT_FALSE(driver.port_receiving(1));
    driver.serial_remove();
    EXPECT_FALSE(driver.port_receiving(2));
    driver.serial_select_port(1);
    driver.serial_install();
    EXPECT_TRUE(driver.port_receiving(1));

    driver.serial_save_vectors();
    // Restoring closes both ports, though COM1 was still receiving just before.
    driver.serial_restore_vectors();
    EXPECT_FALSE(driver.port_open(1));
    EXPECT_FALSE(driver.port_open(2));
}

}  // namespace
