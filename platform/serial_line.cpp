// Serial ports on termios.
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// The rate codes of bits 7-5, in code order.
struct rate_row {
    int baud;
    speed_t speed;
};
constexpr std::array<rate_row, 8> rates = {{
    {110, B110}, {150, B150}, {300, B300}, {600, B600},
    {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600},
}};

speed_t speed_of(int baud) {
    for (const rate_row& r : rates) {
        if (r.baud == baud) return r.speed;
    }
    return B9600;
}

tcflag_t size_flag(int data_bits) {
    switch (data_bits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

// Retries a call that a signal interrupted.
template <typename F>
auto retry(F call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

line_settings decode_line_parameters(std::uint8_t parameters) {
    line_settings s;
    // Masking to three bits keeps the index within the eight rows. Example: 0xBA is 101 11 0 10,
    // which gives rates[5] = 2400 baud, even parity, one stop bit and 5 + 2 = 7 data bits.
    s.baud = rates[(parameters >> 5) & 0x07].baud;
    switch ((parameters >> 3) & 0x03) {
        case 1: s.check = parity::odd; break;
        case 3: s.check = parity::even; break;
        default: s.check = parity::none; break;
    }
    s.stop_bits = (parameters & 0x04) != 0 ? 2 : 1;
    s.data_bits = 5 + (parameters & 0x03);
    return s;
}

std::string serial_device_name(int port) {
    if (port != 1 && port != 2) return std::string();
    const char* setting = std::getenv(port == 1 ? "TELMOR_COM1" : "TELMOR_COM2");
    if (setting != nullptr && *setting != '\0') return setting;
    return port == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

serial_line::~serial_line() { close(); }

bool serial_line::open(std::string_view device) {
    if (is_open()) return false;
    const std::string name(device);
    // Non-blocking, so that opening does not wait for a carrier and a read or write returns at
    // once; the waiting is done in poll.
    const int fd = retry([&] { return ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) return false;
    termios modes {};
    // The pipe is made only after tcgetattr succeeds, so on failure the descriptor is the one
    // thing to close. The members are set after both, which leaves is_open false.
    if (::tcgetattr(fd, &modes) != 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    saved_ = modes;
    return true;
}

void serial_line::close() {
    if (!is_open()) return;
    // The receiver is joined first: its thread polls fd_ and the pipe, and a closed descriptor
    // number could be reused for another file. The settings go back while fd_ is still open.
    stop_receiver();
    if (saved_) ::tcsetattr(fd_, TCSANOW, &*saved_);
    ::close(fd_);
    for (int& end : wake_) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    fd_ = -1;
    saved_.reset();
}

void apply_line_parameters(termios& modes, std::uint8_t parameters) {
    const line_settings s = decode_line_parameters(parameters);
    ::cfmakeraw(&modes);
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY | INPCK));
    // This comes after cfmakeraw, which sets eight data bits and no parity and would undo the
    // framing. CSIZE is a field of several bits, so it is cleared before the new size is ORed in.
    modes.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS));
    modes.c_cflag |= size_flag(s.data_bits) | CLOCAL | CREAD;
    if (s.check != parity::none) modes.c_cflag |= PARENB;
    if (s.check == parity::odd) modes.c_cflag |= PARODD;
    if (s.stop_bits == 2) modes.c_cflag |= CSTOPB;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::cfsetispeed(&modes, speed_of(s.baud));
    ::cfsetospeed(&modes, speed_of(s.baud));
}

bool serial_line::configure(std::uint8_t parameters) {
    if (!is_open()) return false;
    termios modes {};
    if (::tcgetattr(fd_, &modes) != 0) return false;
    apply_line_parameters(modes, parameters);
    return ::tcsetattr(fd_, TCSANOW, &modes) == 0;
}

bool serial_line::start_receiver(byte_handler handler) {
    if (!is_open() || receiving() || !handler) return false;
    // Cleared before the thread starts: an earlier stop leaves it true, and the new loop would end
    // at once.
    stopping_ = false;
    // The handler runs on the new thread, so it must not call stop_receiver or close: the join
    // there would wait for its own thread.
    receiver_ = std::thread([this, h = std::move(handler)]() mutable { receive_loop(std::move(h)); });
    return true;
}

void serial_line::stop_receiver() {
    if (!receiving()) return;
    stopping_ = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &wake, 1);
    receiver_.join();
    char drain[16];
    // Takes the wake byte out after the join, or the next receiver would find it and return at
    // once. The read end is non-blocking, so an empty pipe ends the loop.
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
}

void serial_line::receive_loop(byte_handler handler) {
    std::array<std::uint8_t, 256> buffer{};
    while (!stopping_) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(waits, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop is looked at before the line, so bytes still waiting there are not read after
        // it.
        if ((waits[1].revents & POLLIN) != 0 || stopping_) return;
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got > 0) {
            for (ssize_t i = 0; i < got; ++i) handler(buffer[static_cast<std::size_t>(i)]);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // The other side went away (a pty whose board ended): wait for
            // it to come back or for the stop, without spinning.
            pollfd wake{wake_[0], POLLIN, 0};
            // Waits on the pipe alone, because poll on a hung-up line returns at once. A wake byte
            // ends the wait early; stopping_ was set before it was written, so the loop then ends.
            retry([&] { return ::poll(&wake, 1, 100); });
        }
    }
}

int serial_line::send_byte(std::uint8_t byte) {
    if (!is_open()) return -1;
    pollfd out{fd_, POLLOUT, 0};
    if (retry([&] { return ::poll(&out, 1, send_wait_ms); }) <= 0 || (out.revents & POLLOUT) == 0) return -1;
    return retry([&] { return ::write(fd_, &byte, 1); }) == 1 ? 0 : -1;
}

bool serial_line::set_modem_lines(bool dtr, bool rts) {
    if (!is_open()) return false;
    int lines = 0;
    // Reads the lines first, as TIOCMSET writes the whole set and would otherwise change more than
    // DTR and RTS.
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return false;
    lines = dtr ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    lines = rts ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    return ::ioctl(fd_, TIOCMSET, &lines) == 0;
}

std::optional<pseudo_terminal> open_pseudo_terminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return std::nullopt;
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return std::nullopt;
    }
    termios modes {};
    if (::tcgetattr(master, &modes) == 0) {
        ::cfmakeraw(&modes);
        ::tcsetattr(master, TCSANOW, &modes);
    }
    // The pair is returned even when raw mode could not be set. The caller owns master and has to
    // close it: the struct holds a plain descriptor.
    return pseudo_terminal{master, name};
}

}  // namespace platform
