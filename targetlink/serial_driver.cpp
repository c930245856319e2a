#include "targetlink/serial_driver.h"

#include <algorithm>
#include <thread>

namespace targetlink {

int receive_ring::put(std::uint8_t byte) {
    {
        std::lock_guard guard(lock_);
        const int at = put_index_;
        const int next = (at + 1) % size;
        if (next == get_index_) return -1;  // full: one slot always stays free
        put_index_ = next;
        ++fill_count_;
        // Sent from here, under the lock, so it goes out before the board can
        // send much more. The count can come back to 1842 while the program
        // takes bytes and the board has not stopped yet: the XOFF in force is
        // not sent again, because a second one that failed would leave the
        // board stopped with no XON ever to follow.
        if (fill_count_ == xoff_fill && flow_state_ != flow_stopped)
            flow_state_ = sender_.send(xoff) == 0 ? flow_stopped : flow_xoff_failed;
        bytes_[static_cast<std::size_t>(at)] = byte;
    }
    arrived_.notify_all();
    return byte;
}

int receive_ring::get_raw() {
    std::lock_guard guard(lock_);
    if (flow_state_ == flow_stopped && fill_count_ < xon_fill && sender_.send(xon) == 0) flow_state_ = flow_open;
    if (put_index_ == get_index_) return -1;
    const std::uint8_t byte = bytes_[static_cast<std::size_t>(get_index_)];
    get_index_ = (get_index_ + 1) % size;
    --fill_count_;
    return byte;
}

int receive_ring::read() {
    for (;;) {
        const int byte = get_raw();
        if (byte != xon && byte != xoff) return byte;
    }
}

bool receive_ring::wait_for_byte(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock_);
    return arrived_.wait_for(guard, limit, [this] { return put_index_ != get_index_; });
}

void receive_ring::flush() {
    std::lock_guard guard(lock_);
    put_index_ = get_index_ = fill_count_ = 0;
}

int receive_ring::fill_count() const {
    std::lock_guard guard(lock_);
    return fill_count_;
}

int receive_ring::flow_state() const {
    std::lock_guard guard(lock_);
    return flow_state_;
}

serial_driver::~serial_driver() {
    com1_.close();
    com2_.close();
}

int serial_driver::send(std::uint8_t byte) {
    std::lock_guard guard(send_lock_);
    if (outside_ != nullptr) return outside_->send(byte);
    platform::serial_line& line = line_of(active_);
    return line.is_open() ? line.send_byte(byte) : -1;
}

int serial_driver::serial_send(std::uint8_t byte) { return send(byte); }

int serial_driver::serial_read_wait(int ms) {
    int byte = ring_.read();
    if (byte >= 0) return byte;
    // An XON or XOFF that arrives during the wait wakes it but is no byte
    // for the caller: the wait goes on to its end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        ring_.wait_for_byte(std::max(left, std::chrono::milliseconds(0)));
        byte = ring_.read();
    } while (byte < 0 && std::chrono::steady_clock::now() < until);
    return byte;
}

bool serial_driver::serial_set_line(int bios_port, std::uint8_t parameters) {
    if (bios_port != 0 && bios_port != 1) return false;
    const int port = bios_port + 1;
    platform::serial_line& line = line_of(port);
    const std::string device = platform::serial_device_name(port);
    if (!line.is_open() && !line.open(device)) {
        failed_device_ = device;
        return false;
    }
    if (!line.configure(parameters)) {
        failed_device_ = device;
        return false;
    }
    return true;
}

int serial_driver::serial_select_port(int port) {
    if (port == 1 || port == 2) active_ = port;
    return port_base();
}

int serial_driver::serial_install() {
    // The other port's bytes are not received while this one is installed.
    line_of(active_ == 1 ? 2 : 1).stop_receiver();
    platform::serial_line& line = line_of(active_);
    if (line.is_open() && !line.receiving()) {
        line.start_receiver([this](std::uint8_t byte) { ring_.put(byte); });
        line.set_modem_lines(true, true);  // false on a pty, which has none
    }
    return 0;
}

void serial_driver::serial_remove() {
    platform::serial_line& line = line_of(active_);
    line.stop_receiver();
    line.set_modem_lines(false, false);
}

void serial_driver::serial_restore_vectors() {
    if (!settings_saved_) return;
    com1_.close();
    com2_.close();
    settings_saved_ = false;
}

void serial_driver::break_to_board() {
    serial_send(0x03);
    pause(15);
    serial_flush();
    serial_send(0x0D);
}

void serial_driver::pause(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool serial_driver::port_open(int port) const {
    return port == 1 ? com1_.is_open() : port == 2 ? com2_.is_open() : false;
}

bool serial_driver::port_receiving(int port) const {
    return port == 1 ? com1_.receiving() : port == 2 ? com2_.receiving() : false;
}

}  // namespace targetlink
