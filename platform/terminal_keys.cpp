// Terminal key sequences to BIOS key codes.
#include "platform/terminal_keys.h"

#include <array>

#include "platform/cp437.h"

namespace platform {
namespace {

// The sequences of xterm and its kin (normal and application cursor modes),
// VT220, rxvt, the Linux console, screen and tmux.
constexpr std::array<sequence_row, 43> sequences = {{
    {"\x1b[A", key::up},          {"\x1bOA", key::up},
    {"\x1b[B", key::down},        {"\x1bOB", key::down},
    {"\x1b[C", key::right},       {"\x1bOC", key::right},
    {"\x1b[D", key::left},        {"\x1bOD", key::left},
    {"\x1b[H", key::home},        {"\x1bOH", key::home},
    {"\x1b[1~", key::home},       {"\x1b[7~", key::home},
    {"\x1b[F", key::end},         {"\x1bOF", key::end},
    {"\x1b[4~", key::end},        {"\x1b[8~", key::end},
    {"\x1b[2~", key::insert},     {"\x1b[3~", key::del},
    {"\x1b[5~", key::page_up},    {"\x1b[6~", key::page_down},
    {"\x1b[Z", key::shift_tab},
    {"\x1bOP", key::f1},          {"\x1b[11~", key::f1},    {"\x1b[[A", key::f1},
    {"\x1bOQ", key::f2},          {"\x1b[12~", key::f2},    {"\x1b[[B", key::f2},
    {"\x1bOR", key::f3},          {"\x1b[13~", key::f3},    {"\x1b[[C", key::f3},
    {"\x1bOS", key::f4},          {"\x1b[14~", key::f4},    {"\x1b[[D", key::f4},
    {"\x1b[15~", key::f5},        {"\x1b[[E", key::f5},
    {"\x1b[17~", key::f6},
    {"\x1b[18~", key::f7},
    {"\x1b[19~", key::f8},
    {"\x1b[20~", key::f9},
    {"\x1b[21~", key::f10},
    {"\x1bOM", key::enter},       // keypad Enter in application mode
    {"\x1b[E", key::none},        // keypad 5: nothing
    {"\x1bOE", key::none},
}};

// A length with key::none means bytes taken but giving no key; key_decoder::next erases them and
// goes on.
constexpr decode_result whole(key_code k, std::size_t length) {
    return decode_result{decode_result::kind::key, k, length};
}

constexpr decode_result partial() { return decode_result{decode_result::kind::partial, key::none, 0}; }

// An ESC-led input: a known sequence, Alt with a letter, an unknown control
// sequence (dropped whole), or ESC itself.
decode_result decode_escape(std::string_view bytes, bool complete) {
    std::size_t best = 0;
    key_code best_key = key::none;
    bool longer_possible = false;
    // One pass finds the longest row the input starts with and whether the input could still grow
    // into a longer one, so the order of the table does not matter.
    for (const sequence_row& row : sequences) {
        if (bytes.starts_with(row.sequence) && row.sequence.size() > best) {
            best = row.sequence.size();
            best_key = row.key;
        } else if (row.sequence.size() > bytes.size() && row.sequence.starts_with(bytes)) {
            longer_possible = true;
        }
    }
    // A possible longer row beats a match already found until complete is set. A lone ESC begins
    // each row, so it is partial here and becomes key::esc only when complete.
    if (longer_possible && !complete) return partial();
    if (best > 0) return whole(best_key, best);
    if (bytes.size() == 1) return complete ? whole(key::esc, 1) : partial();

    const char second = bytes[1];
    if (second == '[' || second == 'O') {
        // An unknown control sequence: parameters and intermediates up to a
        // final byte 0x40..0x7E; it never becomes typed text.
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // Example: ESC [ 1 ; 5 C matches no row; 1, ; and 5 are passed over and C (0x43) at
            // index 5 ends it, so six bytes are dropped.
            if (b >= 0x40 && b <= 0x7E) return whole(key::none, i + 1);
            // A byte that cannot belong to the sequence, such as a new ESC, is left out of the
            // length and starts the next key.
            if (b < 0x20 || b > 0x3F) return whole(key::none, i);
        }
        if (!complete) return partial();
        // ESC O with nothing after it in time is Alt with the letter; ESC [ alone is dropped
        // below.
        if (bytes.size() == 2 && second == 'O') return whole(key::alt_o, 2);
        return whole(key::none, bytes.size());
    }
    if (const key_code alt = alt_letter(second); alt != key::none) return whole(alt, 2);
    // Only the ESC is taken; the byte after it stays and is decoded on its own in the next round.
    return whole(key::esc, 1);
}

// A UTF-8 character typed on the keyboard, as a CP437 character.
decode_result decode_utf8_key(std::string_view bytes, bool complete) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The lead byte tells the length: 0xE2 needs three bytes, so two of them are partial unless
    // complete. A stray 0x80 to 0xBF counts as one and is not waited on.
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() < needed && !complete) return partial();
    std::size_t length = 1;
    const std::optional<char32_t> ch = decode_utf8(bytes, length);
    if (!ch) return whole(key::none, length);
    const std::optional<std::uint8_t> byte = unicode_to_cp437(*ch);
    if (!byte) return whole(key::none, length);
    return whole(key_for_character(*byte), length);
}

}  // namespace

std::span<const sequence_row> sequence_table() { return sequences; }

decode_result decode_keys(std::string_view bytes, bool complete) {
    if (bytes.empty()) return decode_result{};
    // Unsigned, or bytes from 0x80 up would be negative where char is signed and miss the UTF-8
    // branch.
    const auto b = static_cast<unsigned char>(bytes[0]);
    if (b == 0x1B) return decode_escape(bytes, complete);
    if (b == 0x7F) return whole(key::backspace, 1);
    if (b >= 0x80) return decode_utf8_key(bytes, complete);
    if (b == 0x00) return whole(key::none, 1);
    if (b == 0x1C) return whole(make_key(0x2B, 0x1C), 1);   // Ctrl-backslash
    return whole(key_for_character(b), 1);
}

// Bytes leave pending_ only once decoded, so a partial sequence stays in front and bytes fed later
// extend it. Example: with ESC [ E and then a letter, the first three bytes map to key::none and
// are erased, and the loop goes on to the letter.
std::optional<key_code> key_decoder::next(bool complete) {
    while (!pending_.empty()) {
        const decode_result r = decode_keys(pending_, complete);
        if (r.what != decode_result::kind::key) return std::nullopt;
        pending_.erase(0, r.length);
        if (r.key != key::none) return r.key;
    }
    return std::nullopt;
}

}  // namespace platform
