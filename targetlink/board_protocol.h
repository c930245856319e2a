// The dialogue with the board's monitor: the primitives every board command
// is built from, the readiness check, the error replies and their pop-ups.
//
//   protocol_limits      the waits of the dialogue (tests make them short)
//   reply_buffer, reply_of<N>   a reply of fixed capacity; longer ones are cut
//   board_link           the driver, the console and the limits of one program
//   send_plain / send_echoed / send_text
//   wait_for / read_reply / read_reply_lines / read_burst / read_quiet / drain_for
//   capture_to_file      bytes up to a terminator into a file, all or nothing
//   find_text / reply_lines / print_clean
//   board_ready          CR, and exactly CR LF '>' ETX back, then "idioP\r"
//   error_popup / notice the message line
//   check_reply / check_assembler_reply   "#F", "#E" and "#A" replies shown
//   wait_run_end         follows a program the board runs, until it ends, errs or Esc
//
// Every wait for the board has a limit: an echo, wait_for and read_reply give
// up when the board is silent for `idle_ms` or has not finished after
// `reply_total_ms` (a board flooding the line; start-up widens it for slow
// rates). capture_to_file has the silence limit only. A wait that gives up marks
// the link `lost`; the rest of the command's script then runs without
// waiting, and the command reports "System not ready" (lost_popup).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "targetlink/serial_driver.h"
#include "toolkit/toolkit.h"

namespace targetlink {

inline constexpr std::uint8_t etx = 0x03;
inline constexpr std::uint8_t stx = 0x02;
inline constexpr std::uint8_t cr = 0x0D;
inline constexpr std::uint8_t lf = 0x0A;
inline constexpr std::string_view ready_prompt = "\r\n>\x03";
// The longest reply of any command (2000 bytes) and the 50 an error adds.
inline constexpr std::size_t max_joined_reply = 2050;

struct protocol_limits {
    int idle_ms = 5000;           // the longest silence inside a reply or before an echo
    int reply_total_ms = 30000;   // the longest reply
    int ready_pause_ms = 50;      // before the readiness probe
    int burst_ms = 300;           // read_burst's wait for each byte
    int quiet_ms = 15;            // read_quiet's one more look
    int throttle_ms = 10;         // capture_to_file: after the XOFF, before the write
    int handshake_ms = 1000;      // start-up: after each CR
};

// A reply of fixed capacity. Bytes past the capacity are read and dropped,
// so the dialogue stays in step; cut() tells that it happened.
class reply_buffer {
public:
    reply_buffer(const reply_buffer&) = delete;
    reply_buffer& operator=(const reply_buffer&) = delete;

    // Appends a byte; false (and cut) when full.
    bool push(char c) {
        if (size_ == capacity_) {
            cut_ = true;
            return false;
        }
        data_[size_++] = c;
        return true;
    }
    void append(std::string_view text) {
        for (char c : text) push(c);
    }
    void clear() {
        size_ = 0;
        cut_ = false;
    }
    // Keeps only the last n bytes.
    void keep_last(std::size_t n);
    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool cut() const { return cut_; }

protected:
    reply_buffer(char* storage, std::size_t capacity) : data_(storage), capacity_(capacity) {}
    ~reply_buffer() = default;

private:
    char* data_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    bool cut_ = false;
};

// The bytes of a reply_of, a base of its own so that they exist before the
// reply_buffer that points at them.
template <std::size_t N>
struct reply_storage {
    std::array<char, N> bytes{};
};

// A reply buffer of N bytes, as the scripts size them (the terminator
// included, so it holds N - 1 bytes of text).
template <std::size_t N>
class reply_of final : private reply_storage<N>, public reply_buffer {
    static_assert(N >= 2);

public:
    reply_of() : reply_storage<N>(), reply_buffer(this->bytes.data(), N - 1) {}
};

// What the protocol works with. Owned by the program's state.
struct board_link {
    serial_driver& serial;
    toolkit::console_context& ui;
    protocol_limits limits{};
    bool lost = false;  // a wait of this command gave up
};

// --- sending ----------------------------------------------------------------------

// One byte; the send's result (0, or -1 when the line gave up).
int send_plain(board_link& link, std::uint8_t byte);
// One byte, then its echo taken and dropped; false when no echo came.
bool send_echoed(board_link& link, std::uint8_t byte);
// send_echoed for each character; false at the first missing echo.
bool send_text(board_link& link, std::string_view text);

// --- receiving -------------------------------------------------------------------

// Drops bytes until the byte arrives; false when it did not within the limits.
bool wait_for(board_link& link, std::uint8_t byte);
// Stores bytes until the terminator (not stored); false when it did not come.
bool read_reply(board_link& link, std::uint8_t terminator, reply_buffer& out);
// As read_reply, also stopping before storing the n-th LF: 1 the terminator
// ended it, 0 the line count, -1 the limits.
int read_reply_lines(board_link& link, std::uint8_t terminator, reply_buffer& out, int n);
// Up to n bytes, each waited for burst_ms; 0 when n came, -1 when one did not.
int read_burst(board_link& link, int n, reply_buffer& out);
// Bytes while they come; after a miss one more look after quiet_ms; stops at
// the next miss (or when the reply's limit is reached).
void read_quiet(board_link& link, reply_buffer& out);
// Waits `ms`, then takes bytes until the byte (0) or an empty ring (1).
int drain_for(board_link& link, std::uint8_t byte, int ms);

enum class capture_result { saved, cannot_create, write_failed, no_end };
// Bytes up to the terminator into the file of the DOS name, 512 at a time,
// each block with an XOFF before and an XON after its write. The file takes
// its name only when every byte was written and the terminator came; else
// an older file of that name stays as it was. Esc between blocks sends ETX
// and ends the capture unfinished (no_end).
capture_result capture_to_file(board_link& link, std::uint8_t terminator, std::string_view dos_name);

// --- reading replies ------------------------------------------------------------

// Where the text first occurs in the reply.
std::optional<std::size_t> find_text(std::string_view reply, std::string_view text);
// Leading CR and LF skipped, lines counted from 1: lines first to
// first + count - 1, without the LF that ends the last one. Empty when the
// text has fewer lines than `first`.
std::string_view reply_lines(std::string_view text, int count, int first);
// Writes board bytes at the cursor: CR as a blank, LF dropped, every other
// byte as its CP437 picture; clipped at the window's right edge.
void print_clean(platform::screen& s, std::string_view text);

// --- the board's state and the message line ------------------------------------------

// The readiness check: true when the board answered CR with exactly the
// ready prompt (then "idioP\r" has been sent and its prompt taken);
// otherwise the "System not ready" pop-up was shown. Clears `lost`.
bool board_ready(board_link& link);
// "System not ready" when a wait of the command gave up; true when shown.
bool lost_popup(board_link& link);
// The pop-up of the message line: tones, the text, a key, the line cleared,
// window and cursor as they were.
void error_popup(toolkit::console_context& ui, std::string_view text);
// A text at the start of the message line, no sound, no wait; shown at once.
void notice(toolkit::console_context& ui, std::string_view text);
// Blanks the message line.
void clear_message_line(toolkit::console_context& ui);

// True when the reply holds no function result or exception error; otherwise
// the error's pop-up was shown (a bus, address or code 15 error may first
// read the rest of the board's output).
bool check_reply(board_link& link, std::string_view reply);
// True when the reply holds no assembler error; otherwise its pop-up was shown.
bool check_assembler_reply(toolkit::console_context& ui, std::string_view reply);

// Follows a running program in bursts of 30 bytes until an error reply or the
// ready prompt shows (the last 30 bytes kept, so a marker split between two
// bursts is seen). Esc sends ETX, which stops the program on the board. Then
// the message line is cleared, the ring flushed and the registers shown.
void wait_run_end(board_link& link);

}  // namespace targetlink
