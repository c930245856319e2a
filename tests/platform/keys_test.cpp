// BIOS key codes and the terminal sequences that become them.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include "platform/terminal_keys.h"

namespace platform {
namespace {

// A code built from a character has the BIOS scan code in its high byte and the character in its
// low byte: Enter is scan code 0x1C with 0x0D, so 0x1C0D. Case changes the low byte only (0x1E61
// for a, 0x1E41 for A), an Alt code has a zero low byte, and 0x87 gets scan code 0.
TEST(keys, named_codes_follow_the_bios) {
    struct row { key_code built; key_code named; };
    const row rows[] = {
        {function_key(1), 0x3B00},     {function_key(10), 0x4400},  {function_key(11), key::none},
        {alt_letter('x'), 0x2D00},     {alt_letter('S'), 0x1F00},   {alt_letter('v'), 0x2F00},
        {alt_letter('1'), key::none},  {ctrl_letter('c'), key::ctrl_c},
        {key_for_character('\r'), 0x1C0D}, {key_for_character(27), 0x011B},
        {key_for_character(8), 0x0E08},    {key_for_character('a'), 0x1E61},
        {key_for_character('A'), 0x1E41},  {key_for_character('1'), 0x0231},
        {key_for_character('!'), 0x0221},  {key_for_character('$'), 0x0524},
        {key_for_character(' '), key::space}, {key_for_character(0x87), 0x0087},
    };
    for (const row& r : rows) EXPECT_EQ(r.built, r.named) << std::hex << r.named;
    EXPECT_TRUE(is_extended(key::f1));
    EXPECT_FALSE(is_extended(key::esc));
}

// Decodes all of `bytes` as the terminal would deliver them, the short wait
// for a lone ESC having passed at the end.
std::vector<key_code> decode_all(std::string_view bytes) {
    key_decoder decoder;
    decoder.feed(bytes);
    // The first pass takes the keys that are complete while more bytes could still follow. The
    // second tells the decoder that the wait is over, which settles what is left: a lone ESC
    // becomes Esc, and ESC O becomes Alt-O.
    std::vector<key_code> keys;
    while (auto k = decoder.next(false)) keys.push_back(*k);
    while (auto k = decoder.next(true)) keys.push_back(*k);
    return keys;
}

TEST(terminal_keys, sequences_become_bios_codes) {
    struct row { std::string_view bytes; std::vector<key_code> keys; };
    const row rows[] = {
        {"\x1b[A\x1bOB\x1b[C\x1b[D", {key::up, key::down, key::right, key::left}},
        {"\x1bOP\x1b[11~\x1b[[A", {key::f1, key::f1, key::f1}},
        {"\x1b[15~\x1b[21~", {key::f5, key::f10}},
        {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {key::page_up, key::page_down, key::insert, key::del}},
        {"\x1b[1~\x1b[4~\x1b[H\x1bOF", {key::home, key::end, key::home, key::end}},
        {"\x1bx\x1bS", {key::alt_x, key::alt_s}},                  // ESC + letter is Alt
        {"\x1b", {key::esc}},                                        // a lone ESC
        {"\x1b\x1b[A", {key::esc, key::up}},
        {"\x1bO", {key::alt_o}},
        {"\x1b[1;5A1", {key_for_character('1')}},                   // unknown sequence dropped whole
        {"\x1b[200~", {}},
        {"\r\n\x7f\x08\t", {key::enter, key::enter, key::backspace, key::backspace, key::tab}},
        {"\x03", {key::ctrl_c}},
        {"Az", {0x1E41, 0x2C7A}},
        {"é", {0x0082}},                                             // UTF-8 typed: CP437 character
        {"日", {}},                                                  // no CP437 character: dropped
    };
    // PrintToString escapes the control bytes, so a failing row does not send its sequences to the
    // terminal.
    for (const row& r : rows) EXPECT_EQ(decode_all(r.bytes), r.keys) << testing::PrintToString(r.bytes);
}

TEST(terminal_keys, an_unfinished_sequence_waits_for_more) {
    // Each start can still grow into something longer; 0xC3 is the first byte of a two-byte UTF-8
    // character. No key may come out yet, and the bytes must stay pending.
    for (std::string_view start : {"\x1b", "\x1b[", "\x1b[1", "\x1b[15", "\x1bO", "\xC3"}) {
        key_decoder decoder;
        decoder.feed(start);
        EXPECT_FALSE(decoder.next(false).has_value()) << testing::PrintToString(start);
        EXPECT_TRUE(decoder.has_pending());
    }
    // The decoder keeps its bytes between feeds: ESC [ 1 followed by 5~ joins into the sequence
    // for F5.
    key_decoder decoder;
    decoder.feed("\x1b[1");
    EXPECT_FALSE(decoder.next(false));
    decoder.feed("5~");
    EXPECT_EQ(decoder.next(false), key::f5);
}

// Guards the table when rows are added: a sequence that clashes with another row would give the
// wrong key or be held back as unfinished.
TEST(terminal_keys, every_row_of_the_table_decodes_to_its_own_key) {
    for (const sequence_row& row : sequence_table()) {
        const decode_result r = decode_keys(row.sequence, false);
        EXPECT_EQ(r.what, decode_result::kind::key) << testing::PrintToString(row.sequence);
        EXPECT_EQ(r.key, row.key) << testing::PrintToString(row.sequence);
        // The whole sequence must be used up, since a shorter match would leave its tail to be
        // decoded as further keys.
        EXPECT_EQ(r.length, row.sequence.size());
    }
}

}  // namespace
}  // namespace platform
