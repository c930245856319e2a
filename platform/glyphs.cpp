// The CP437 pictures in the user's locale.
#include "platform/glyphs.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

// The VT100 line-drawing letter of each CP437 byte that has one, 0 for none.
// Lines and corners (double ones become single), shades and the full block,
// then the symbols of the set (used only when the locale lacks them).
struct line_row {
    std::uint8_t byte;
    char letter;
};
constexpr line_row line_rows[] = {
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},                    // │ ║ ─ ═
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},                    // ┌ ╔ ╒ ╓
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},                    // ┐ ╗ ╕ ╖
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},                    // └ ╚ ╘ ╙
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},                    // ┘ ╝ ╛ ╜
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},                    // ├ ╠ ╞ ╟
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},                    // ┤ ╣ ╡ ╢
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},                    // ┴ ╩ ╧ ╨
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},                    // ┬ ╦ ╤ ╥
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'},                    // ┼ ╬ ╪ ╫
    {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},                    // ░ ▒ ▓ █
};
constexpr line_row symbol_rows[] = {
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'},       // ° ± ≤ ≥ π
    {0x9C, '}'}, {0xFA, '~'}, {0xF9, '~'}, {0x07, '~'},                    // £ · ∙ •
    {0x1B, ','}, {0x1A, '+'}, {0x18, '-'}, {0x19, '.'}, {0x11, ','}, {0x10, '+'},  // ← → ↑ ↓ ◄ ►
};

// ASCII stand-ins: the control range's pictures, then the upper half.
constexpr std::string_view control_stand_ins = " oo****oooo*****><|!PS-|^v><L-^v";
constexpr std::string_view upper_stand_ins =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "#:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_||~"   // D0
    "asGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
static_assert(control_stand_ins.size() == 32 && upper_stand_ins.size() == 128);

char stand_in(std::uint8_t byte) {
    if (byte < 0x20) return control_stand_ins[byte];
    if (byte == 0x7F) return '^';
    if (byte < 0x80) return static_cast<char>(byte);
    return upper_stand_ins[byte - 0x80u];
}

char letter_in(const auto& rows, std::uint8_t byte) {
    for (const line_row& row : rows) {
        if (row.byte == byte) return row.letter;
    }
    return 0;
}

// The character in the locale's encoding; empty when the locale has no such character.
std::string encoded(char32_t ch, locale_t locale) {
    const locale_t previous = ::uselocale(locale);
    char out[MB_LEN_MAX] = {};
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(out, static_cast<wchar_t>(ch), &state);
    ::uselocale(previous);
    if (length == static_cast<std::size_t>(-1) || length == 0) return {};
    return std::string(out, length);
}

}  // namespace

glyph_set unicode_glyph_set() {
    glyph_set set;
    for (int byte = 0; byte < 256; ++byte) {
        glyph& g = set.glyphs[static_cast<std::size_t>(byte)];
        g.character = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        append_utf8(g.bytes, g.character);
    }
    return set;
}

glyph_set make_glyph_set(const char* locale_name) {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, locale_name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) locale = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    if (std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0) {
        ::freelocale(locale);
        return unicode_glyph_set();
    }
    glyph_set set;
    set.unicode = false;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        glyph& g = set.glyphs[b];
        g.character = cp437_to_unicode(b);
        if (const char letter = letter_in(line_rows, b); letter != 0) {
            g.line_letter = letter;
            g.bytes.assign(1, stand_in(b));
            continue;
        }
        // Printable ASCII is the same everywhere; beyond it, the locale's own
        // character, else the set's symbol, else the stand-in.
        g.bytes = g.character >= 0x20 && g.character < 0x7F ? std::string(1, static_cast<char>(g.character))
                                                             : encoded(g.character, locale);
        if (!g.bytes.empty()) continue;
        g.line_letter = letter_in(symbol_rows, b);
        g.character = static_cast<char32_t>(static_cast<unsigned char>(stand_in(b)));
        g.bytes.assign(1, stand_in(b));
    }
    ::freelocale(locale);
    return set;
}

}  // namespace platform
