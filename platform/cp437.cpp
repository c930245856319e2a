// Code page 437 and Unicode.
#include "platform/cp437.h"

#include <array>

namespace platform {
namespace {

// The PC's glyphs of the control range 0x00..0x1F; 0x00 shows as a blank.
constexpr std::array<char32_t, 32> control_glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// The upper half, 0x80..0xFF.
constexpr std::array<char32_t, 128> upper_half = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Characters of our catalogs that CP437 lacks, shown as their nearest
// relative, as the PC programs wrote them (capitals without their accents).
struct fallback_row {
    char32_t unicode;
    std::uint8_t byte;
};
// unicode_to_cp437 looks here last, so a row for a character that CP437 has would never be
// reached. The mapping goes one way: U+00C0 becomes 'A', and 'A' comes back as U+0041.
constexpr std::array<fallback_row, 30> fallbacks = {{
    {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'},
    {0x00C8, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'},
    {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'},
    {0x00D2, 'O'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D5, 'O'},
    {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'}, {0x00DD, 'Y'},
    {0x00E3, 'a'}, {0x00F5, 'o'}, {0x0152, 'O'}, {0x0153, 'o'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'},
    {0x2013, '-'}, {0x2014, '-'}, {0x2026, '.'},
}};

}  // namespace

// The lead byte's high bits give the number of continuation bytes and its low bits start the
// value; each continuation byte then adds six bits. C3 A9 starts with 3 and gives (3 << 6) | 0x29
// = 0xE9, length 2. Byte 0 is read without a check, so the text must not be empty.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // Set before any return, so that a failed decode still moves the caller on by one byte; with a
    // length of 0 utf8_to_cp437 would loop forever.
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) { extra = 1; value = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; value = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; value = lead & 0x07; }
    else return std::nullopt;
    // Tested before the loop, which would otherwise read past the end of a cut sequence.
    if (text.size() < extra + 1) return std::nullopt;
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    length = extra + 1;
    return value;
}

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 0x20) return control_glyphs[byte];
    // Lies in neither table, and must come before the ASCII test, which would return 0x7F
    // unchanged.
    if (byte == 0x7F) return 0x2302;
    if (byte < 0x80) return byte;
    return upper_half[byte - 0x80];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
    // Control codes pass through here too, so a line feed stays 0x0A.
    if (ch < 0x80) return static_cast<std::uint8_t>(ch);
    for (std::size_t i = 0; i < upper_half.size(); ++i) {
        if (upper_half[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
    }
    // Starts at 1 because entry 0 is the blank, U+0020, which the first test has already returned
    // as 0x20.
    for (std::size_t i = 1; i < control_glyphs.size(); ++i) {
        if (control_glyphs[i] == ch) return static_cast<std::uint8_t>(i);
    }
    if (ch == 0x2302) return std::uint8_t{0x7F};
    for (const fallback_row& row : fallbacks) {
        if (row.unicode == ch) return row.byte;
    }
    return std::nullopt;
}

// Each pass adds one byte and takes at least one, so the result is never longer than the input and
// the reserve is enough. A three-byte sequence cut to E2 82 gives two '?': E2 fails with length 1,
// then 82 fails as a lead byte.
std::string utf8_to_cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> ch = decode_utf8(utf8, length);
        const std::optional<std::uint8_t> byte = ch ? unicode_to_cp437(*ch) : std::nullopt;
        out.push_back(static_cast<char>(byte.value_or('?')));
        utf8.remove_prefix(length);
    }
    return out;
}

// The size of the value picks the number of bytes, and the lead byte's marker says how many
// follow. U+20A7 takes three: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x27, that is E2 82 A7.
void append_utf8(std::string& out, char32_t ch) {
    const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xF0 | (ch >> 18));
        put(0x80 | ((ch >> 12) & 0x3F));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
}

// Control bytes become glyphs, line ends included: 0x0A gives U+25D9. Text must be split into
// lines before it comes here.
std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace platform
