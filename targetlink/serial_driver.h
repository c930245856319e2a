// telmor's serial driver: the receive ring with XON/XOFF towards the board,
// the bounded send, the two ports and their settings, and the break keys.
//
//   byte_sender            where the driver's bytes go (the line, or a test's recorder)
//   receive_ring           the 3072-byte ring: put (receiver), get_raw / read (program), flush
//   serial_driver
//     serial_send            one byte to the active port, bounded by the line's send wait
//     serial_get_raw         a byte or -1, with the XON side of flow control
//     serial_read            the same, XON and XOFF bytes skipped
//     serial_read_wait       serial_read, then one wait of at most the given ms and once more
//     serial_flush           empties the ring, the flow state kept
//     serial_set_line        opens and programs COM1 (0) or COM2 (1) from a parameters byte
//     serial_select_port     1 or 2; anything else keeps the port
//     serial_install / serial_remove   receiver thread and modem lines of the active port
//     serial_save_vectors / serial_restore_vectors   the devices' own settings, put back at exit
//     break_ignore_install / _remove, break_to_board_install / _remove, break_to_board
//     pause                  a real wait on the line's clock (ms)
//
// Concurrency: the receiver thread alone calls put (and so alone advances the
// put index), the program alone the get side. The indices, the fill count and
// the flow state change under one lock. The XOFF at 1842 bytes is sent by the
// receiver thread itself while it holds that lock; every send goes through
// one send lock (always taken after the ring's, never before it), so the
// program's sends and the receiver's XOFF never interleave on the line.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/serial_line.h"

namespace targetlink {

inline constexpr std::uint8_t xon = 0x11;
inline constexpr std::uint8_t xoff = 0x13;

// Where the driver's bytes go: 0 sent, -1 gave up.
class byte_sender {
public:
    virtual ~byte_sender() = default;
    virtual int send(std::uint8_t byte) = 0;
};

// The receive ring: a fixed buffer of 3072 bytes that holds at most 3071.
class receive_ring {
public:
    static constexpr int size = 3072;
    static constexpr int xoff_fill = 1842;  // about 60 %
    static constexpr int xon_fill = 50;
    // The flow states: the board may send, an XOFF went out, the XOFF failed.
    static constexpr int flow_open = 1;
    static constexpr int flow_stopped = 0;
    static constexpr int flow_xoff_failed = -1;  // FFFFh: counts as open, no XON follows

    explicit receive_ring(byte_sender& sender) : sender_(sender) {}
    receive_ring(const receive_ring&) = delete;
    receive_ring& operator=(const receive_ring&) = delete;

    // Stores a received byte (the receiver's side); -1 when the ring is full
    // and the byte is dropped. Sends XOFF when the fill count becomes 1842.
    int put(std::uint8_t byte);
    // Takes a byte (the program's side): 0..255, or -1 when empty. Sends XON
    // first when an XOFF is in force and fewer than 50 bytes wait.
    int get_raw();
    // get_raw with received XON and XOFF bytes skipped.
    int read();
    // Waits until a byte is waiting or the time is up; true when one is.
    bool wait_for_byte(std::chrono::milliseconds limit);
    // Empties the ring; the flow state stays as it is.
    void flush();

    int fill_count() const;
    int flow_state() const;

private:
    byte_sender& sender_;
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::array<std::uint8_t, size> bytes_{};
    int put_index_ = 0;
    int get_index_ = 0;
    int fill_count_ = 0;
    int flow_state_ = flow_open;
};

// What the break keys do now.
enum class break_mode { default_action, ignored, to_board };

// The driver of both ports. Bytes from the active port's receiver go into
// one ring; sends go to the active port. A test may hand in its own sender,
// which then takes every byte instead of a line.
class serial_driver final : private byte_sender {
public:
    explicit serial_driver(byte_sender* outside_sender = nullptr) : outside_(outside_sender) {}
    ~serial_driver() override;
    serial_driver(const serial_driver&) = delete;
    serial_driver& operator=(const serial_driver&) = delete;

    // One byte to the active port: 0 sent, -1 gave up (no line, or the line
    // did not take it within its send wait).
    int serial_send(std::uint8_t byte);
    int serial_get_raw() { return ring_.get_raw(); }
    int serial_read() { return ring_.read(); }
    // serial_read; when nothing waits, waits at most `ms` for a byte and reads once more.
    int serial_read_wait(int ms);
    int serial_flush() {
        ring_.flush();
        return 0;
    }

    // Opens the device of BIOS port 0 (COM1) or 1 (COM2) when not open yet and
    // programs it; false when the device cannot be opened or programmed
    // (failed_device() names it then).
    bool serial_set_line(int bios_port, std::uint8_t parameters);
    // 1 selects COM1 (3F8h), 2 COM2 (2F8h); any other value changes nothing.
    // The port base now in force.
    int serial_select_port(int port);
    // Starts the receiver of the active port into the ring (stopping the
    // other port's) and raises DTR and RTS; 0.
    int serial_install();
    // Stops the active port's receiver and drops DTR and RTS.
    void serial_remove();
    // The devices keep the settings they had when opened; this marks that
    // they are to be put back.
    void serial_save_vectors() { settings_saved_ = true; }
    // Puts every device's own settings back and closes it (after save_vectors).
    void serial_restore_vectors();

    void break_ignore_install() { break_mode_ = break_mode::ignored; }
    void break_ignore_remove() { break_mode_ = break_mode::default_action; }
    void break_to_board_install() {
        saved_break_mode_ = break_mode_;
        break_mode_ = break_mode::to_board;
    }
    void break_to_board_remove() { break_mode_ = saved_break_mode_; }
    break_mode break_keys() const { return break_mode_; }
    // What a terminal does for Ctrl-C: ETX, 15 ms, flush, CR.
    void break_to_board();

    // A real wait of the given milliseconds (the board's bytes come in real time).
    static void pause(int ms);

    // The port base in force: 0x3F8 or 0x2F8.
    int port_base() const { return active_ == 1 ? 0x3F8 : 0x2F8; }
    // The active port, 1 or 2.
    int active_port() const { return active_; }
    // True when the port (1 or 2) has an open device.
    bool port_open(int port) const;
    // True while the port's receiver thread runs.
    bool port_receiving(int port) const;
    // The device that last failed to open, or empty.
    const std::string& failed_device() const { return failed_device_; }

    // The ring, for the protocol's waits and for tests that feed it directly.
    receive_ring& ring() { return ring_; }

private:
    int send(std::uint8_t byte) override;
    platform::serial_line& line_of(int port) { return port == 1 ? com1_ : com2_; }

    byte_sender* outside_;
    receive_ring ring_{*this};
    std::mutex send_lock_;
    platform::serial_line com1_;
    platform::serial_line com2_;
    std::atomic<int> active_{1};  // read by the receiver thread's XOFF
    bool settings_saved_ = false;
    break_mode break_mode_ = break_mode::default_action;
    break_mode saved_break_mode_ = break_mode::default_action;
    std::string failed_device_;
};

}  // namespace targetlink
