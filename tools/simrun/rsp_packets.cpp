/*
 * Turns the byte stream from gdb into events and builds the text sent back. rsp_reader::feed() is
 * a state machine that takes one byte at a time, so a packet may arrive split at any point. It
 * undoes the escapes while it adds up the raw bytes, and compares that sum with the two digits
 * after "#". The other functions keep no state: they frame, escape, and convert between bytes and
 * hexadecimal text.
 */
#include "tools/simrun/rsp_packets.h"

namespace tools {

namespace {

// The value of a hex digit, -1 for another character.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char hex_digits[] = "0123456789abcdef";

}  // namespace

bool rsp_reader::feed(std::uint8_t byte, rsp_event& event) {
    const char c = static_cast<char>(byte);
    switch (state_) {
    case state::idle:
        if (c == '$') {
            state_ = state::data;
            data_.clear();
            sum_ = 0;
            oversized_ = false;
            return false;
        }
        if (c == '+' || c == '-' || byte == 0x03) {
            event.what = c == '+' ? rsp_event::kind::ack
                         : c == '-' ? rsp_event::kind::nack
                                    : rsp_event::kind::interrupt;
            event.data.clear();
            return true;
        }
        return false;  // noise between packets
    case state::data:
    case state::escape:
        if (c == '$') {  // a new packet: the one begun is dropped
            data_.clear();
            sum_ = 0;
            oversized_ = false;
            state_ = state::data;
            return false;
        }
        // Straight after "}" a "#" is data, not the end of the packet, which is why the state is
        // tested too.
        if (c == '#' && state_ == state::data) {
            state_ = state::checksum_high;
            checksum_hex_ = true;
            given_ = 0;
            return false;
        }
        // The sum covers the bytes as sent, so "}" and the still escaped byte after it count,
        // before the XOR below.
        sum_ = static_cast<std::uint8_t>(sum_ + byte);
        if (state_ == state::data && c == '}') {
            state_ = state::escape;
            return false;
        }
        // The limit counts bytes with escapes undone. Beyond it bytes are dropped but still read,
        // so that the reader finds the "#" and stays in step with the stream.
        if (data_.size() >= limit_) {
            oversized_ = true;
        } else {
            data_.push_back(state_ == state::escape ? static_cast<char>(byte ^ 0x20) : c);
        }
        state_ = state::data;
        return false;
    case state::checksum_high:
    case state::checksum_low: {
        const int v = hex_value(c);
        if (v < 0) checksum_hex_ = false;
        // A character that is not hex counts as 0 here, and checksum_hex_ makes the packet fail
        // later. For "4f" given_ goes from 0x04 to 0x4F.
        given_ = static_cast<std::uint8_t>((given_ << 4) | (v < 0 ? 0 : v));
        if (state_ == state::checksum_high) {
            state_ = state::checksum_low;
            return false;
        }
        state_ = state::idle;
        // Size is judged before the checksum: part of the data is gone, so a correct sum would not
        // make the packet usable.
        if (oversized_) {
            event.what = rsp_event::kind::oversized;
            event.data.clear();
        } else if (!checksum_hex_ || given_ != sum_) {
            event.what = rsp_event::kind::bad_checksum;
            event.data.clear();
        } else {
            event.what = rsp_event::kind::packet;
            event.data = data_;
        }
        data_.clear();
        // Gives back the memory of a long packet instead of holding it until the connection ends.
        data_.shrink_to_fit();
        return true;
    }
    }
    return false;
}

std::uint8_t rsp_checksum(std::string_view data) {
    std::uint8_t sum = 0;
    for (const char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

std::string rsp_frame(std::string_view data) {
    std::string framed;
    framed.reserve(data.size() + 4);
    framed.push_back('$');
    framed.append(data);
    framed.push_back('#');
    const std::uint8_t sum = rsp_checksum(data);
    framed.push_back(hex_digits[sum >> 4]);
    framed.push_back(hex_digits[sum & 15]);
    return framed;
}

std::string rsp_escape_binary(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        // "*" is escaped because in replies it marks run-length encoding. "}" (0x7D) itself goes
        // out as "}" and "]" (0x5D).
        if (c == '#' || c == '$' || c == '}' || c == '*') {
            out.push_back('}');
            out.push_back(static_cast<char>(c ^ 0x20));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string rsp_hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(hex_digits[bytes[i] >> 4]);
        text.push_back(hex_digits[bytes[i] & 15]);
    }
    return text;
}

bool rsp_parse_hex(std::string_view text, std::uint32_t& value) {
    // Eight digits fill 32 bits exactly, so the shifts below lose nothing. On failure value keeps
    // what it had.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (const char c : text) {
        const int d = hex_value(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    value = v;
    return true;
}

bool rsp_hex_bytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
    // An odd count leaves bytes untouched, while a bad digit found later leaves the pairs
    // converted before it.
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_value(text[i]), low = hex_value(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    return true;
}

}  // namespace tools
