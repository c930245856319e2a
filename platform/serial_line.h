// The PC's serial ports on Linux: a termios device, programmed from the line
// parameters byte of the BIOS serial service, with a receiver thread that
// plays the receive interrupt and a transmitter with a bounded wait.
//
//   line_settings, decode_line_parameters   the parameters byte as rate and framing
//   apply_line_parameters  the termios settings of a parameters byte
//   serial_device_name   COM1/COM2 device: TELMOR_COM1/TELMOR_COM2 or /dev/ttyS0/1
//   serial_line
//     open / close       take a device (its settings kept), give it back as it was
//     configure          apply a parameters byte in one step
//     start_receiver     call a handler from a thread for every byte received
//     stop_receiver      stop that thread
//     send_byte          write one byte, waiting at most about a second
//     set_modem_lines    DTR and RTS on or off
//   pseudo_terminal, open_pseudo_terminal   a pty pair (the virtual board, tests)
//
// The line's own flow control is off: the program does XON/XOFF itself.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

enum class parity { none, odd, even };

// Rate and framing of a parameters byte.
struct line_settings {
    int baud = 9600;
    parity check = parity::none;
    int stop_bits = 1;
    int data_bits = 8;
    friend bool operator==(const line_settings&, const line_settings&) = default;
};

// Bits 7-5 rate code (110 ... 9600 baud), bits 4-3 parity (00 none, 01 odd,
// 11 even; 10 counts as none), bit 2 stop bits (0 one, 1 two), bits 1-0 data
// bits (5 + the value).
line_settings decode_line_parameters(std::uint8_t parameters);

// Makes the settings raw, with the rate and framing of the parameters byte,
// the receiver on, modem lines ignored and no flow control of the line's own.
void apply_line_parameters(termios& modes, std::uint8_t parameters);

// The device of COM1 (port 1) or COM2 (port 2): the setting TELMOR_COM1 or
// TELMOR_COM2 when set and not empty, else /dev/ttyS0 or /dev/ttyS1. An
// empty text for another port number.
std::string serial_device_name(int port);

// Called by the receiver thread for every byte received.
using byte_handler = std::function<void(std::uint8_t)>;

// One serial device. Not copyable; close (or the destructor) puts the
// device's settings back as open found them.
class serial_line {
public:
    // Bytes sent wait this long at most for the line to take them.
    static constexpr int send_wait_ms = 1000;

    serial_line() = default;
    ~serial_line();
    serial_line(const serial_line&) = delete;
    serial_line& operator=(const serial_line&) = delete;

    // Opens the device (no controlling terminal) and remembers its settings;
    // false when it cannot be opened or is not a terminal device.
    bool open(std::string_view device);
    // Stops the receiver, puts the settings back, closes (idempotent).
    void close();
    // True between open and close.
    bool is_open() const { return fd_ >= 0; }

    // Applies apply_line_parameters to the device in one step.
    bool configure(std::uint8_t parameters);

    // Starts the thread that calls `handler` for every byte received, in the
    // order received, until stop_receiver. False when not open or already
    // running.
    bool start_receiver(byte_handler handler);
    // Stops the receiver thread and waits for it (idempotent).
    void stop_receiver();
    // True while the receiver thread runs.
    bool receiving() const { return receiver_.joinable(); }

    // Writes one byte; 0 when the line took it, -1 when it gave up after
    // send_wait_ms or on an error.
    int send_byte(std::uint8_t byte);

    // Sets DTR and RTS; false where the device has no modem lines (a pty).
    bool set_modem_lines(bool dtr, bool rts);

private:
    void receive_loop(byte_handler handler);

    int fd_ = -1;
    int wake_[2] = {-1, -1};           // a pipe that stops the receiver at once
    std::optional<termios> saved_;     // the settings to put back
    std::thread receiver_;
    std::atomic<bool> stopping_{false};
};

// A pseudo-terminal pair: the program side (master) and the name of the
// device side that a serial_line can open.
struct pseudo_terminal {
    int master = -1;
    std::string device;
};

// Opens a new pseudo-terminal in raw mode; nothing when the system has none.
std::optional<pseudo_terminal> open_pseudo_terminal();

}  // namespace platform
