// The framing of the GDB remote serial protocol: packets "$data#cs" with a
// two-digit checksum (the sum of the data bytes modulo 256), "}" escapes (the
// next byte XOR 0x20), the acknowledgements "+" and "-", and the interrupt byte 0x03.
//
//   rsp_packet_limit     the longest packet data taken (and offered as PacketSize)
//   rsp_event            what the reader saw: a packet, an ack, a nack, an interrupt, a bad packet
//   rsp_reader           bytes in, events out, one byte at a time
//   rsp_checksum()       the checksum of packet data
//   rsp_frame()          data as a packet to send: "$data#cs"
//   rsp_escape_binary()  binary data with "#", "$", "}" and "*" escaped
//   rsp_hex()            bytes as two lower-case hex digits each
//   rsp_parse_hex()      a hexadecimal number of up to 8 digits (false when empty, too long or not hex)
//   rsp_hex_bytes()      pairs of hex digits into bytes (false when odd or not hex)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The longest packet data the reader takes; qSupported offers it as PacketSize.
inline constexpr std::size_t rsp_packet_limit = 0x4000;

// One thing the reader saw.
struct rsp_event {
    enum class kind : std::uint8_t {
        packet,        // a whole packet with a good checksum: data holds it, escapes undone
        ack,           // "+"
        nack,          // "-": send the last packet again
        interrupt,     // the byte 0x03 outside a packet
        bad_checksum,  // a whole packet whose checksum is wrong or not hex: answered with "-"
        oversized      // a packet longer than the limit, thrown away up to its end: answered with "-"
    };
    kind what = kind::packet;
    std::string data;
};

// Reads the byte stream of a connection. Bytes outside packets other than "+",
// "-" and 0x03 are ignored; a "$" inside a packet starts a new one.
class rsp_reader {
public:
    explicit rsp_reader(std::size_t limit = rsp_packet_limit) : limit_(limit) {}
    // Takes one byte; true and event filled when it completes an event.
    bool feed(std::uint8_t byte, rsp_event& event);

private:
    enum class state : std::uint8_t { idle, data, escape, checksum_high, checksum_low };
    std::size_t limit_;
    state state_ = state::idle;
    std::string data_;          // the data, escapes undone
    std::uint8_t sum_ = 0;      // the sum of the bytes as sent
    std::uint8_t given_ = 0;    // the checksum as given
    bool checksum_hex_ = true;  // both checksum characters are hex digits
    bool oversized_ = false;    // more data than the limit came: thrown away
};

// The checksum of packet data as sent: the sum of its bytes modulo 256.
std::uint8_t rsp_checksum(std::string_view data);

// "$data#cs". The data is sent as it is: binary data goes through rsp_escape_binary() first.
std::string rsp_frame(std::string_view data);

// Binary data with "#", "$", "}" and "*" sent as "}" and the byte XOR 0x20.
std::string rsp_escape_binary(std::string_view data);

// Two lower-case hex digits per byte.
std::string rsp_hex(const std::uint8_t* bytes, std::size_t count);

// A hexadecimal number of 1 to 8 digits; false when empty, longer or not hex.
bool rsp_parse_hex(std::string_view text, std::uint32_t& value);

// Pairs of hex digits into bytes; false when the count is odd or a character is not hex.
bool rsp_hex_bytes(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace tools
