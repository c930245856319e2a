// The terminal's key sequences turned into BIOS key codes. A table of the
// sequences of the usual terminals (xterm, VT220, the Linux console, tmux,
// rxvt); ESC followed by a key is Alt with that key; a lone ESC is told from
// the start of a sequence by a short wait.
//
//   sequence_row        one sequence and its key
//   sequence_table      the table (most specific first where prefixes meet)
//   decode_result       what a prefix of the input means
//   decode_keys         decode the front of the bytes read so far
//   key_decoder         keeps the bytes between reads
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace platform {

// One terminal sequence and the key it stands for.
struct sequence_row {
    std::string_view sequence;
    key_code key;
};

// Every sequence the decoder knows.
std::span<const sequence_row> sequence_table();

// What the front of the input is.
struct decode_result {
    enum class kind {
        key,        // a whole key: `key`, `length` bytes used
        partial,    // the start of a sequence: wait for more bytes
        empty,      // no bytes
    } what = kind::empty;
    key_code key = key::none;
    std::size_t length = 0;
};

// Decodes the front of `bytes`. With `complete` set (the short wait passed
// without more bytes), a partial sequence is taken as it stands: a lone ESC
// is ESC, ESC + a character is Alt with it, an unknown sequence is dropped
// as one ESC-led run of bytes, never typed into a field.
decode_result decode_keys(std::string_view bytes, bool complete);

// Bytes read but not yet turned into keys.
class key_decoder {
public:
    // Adds bytes read from the terminal.
    void feed(std::string_view bytes) { pending_.append(bytes); }
    // Adds one byte read from the terminal.
    void feed_byte(std::uint8_t byte) { pending_.push_back(static_cast<char>(byte)); }
    // The next whole key; with `complete`, a partial sequence is taken too.
    std::optional<key_code> next(bool complete);
    // True when bytes wait.
    bool has_pending() const { return !pending_.empty(); }

private:
    std::string pending_;
};

}  // namespace platform
