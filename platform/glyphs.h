// How the CP437 characters of the screen model reach a terminal of the user's
// locale. In a UTF-8 locale every character goes as its Unicode picture. In any
// other locale the lines, corners and shades go through the terminal's own
// line-drawing set (the VT100 alternate character set, single lines standing
// for the double ones it lacks), and the other pictures as the locale's own
// 8-bit character when it has one, else as a plain ASCII stand-in, so that no
// frame shows as mojibake on a Latin-1 or ASCII terminal. The two console
// backends (platform/terminal_console.h, platform/line_console.h) both draw
// from this table.
//
//   glyph              one CP437 character as sent: locale bytes, or a line-drawing letter
//   glyph_set          the 256 glyphs of a locale
//   make_glyph_set     the glyphs of a locale ("" the user's)
//   unicode_glyph_set  the glyphs of every UTF-8 locale
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// One CP437 character as a terminal of the locale gets it.
struct glyph {
    char32_t character = ' ';   // the character sent (its Unicode value), when line_letter is 0
    char line_letter = 0;       // else the VT100 letter of the line-drawing set ('l' is the top-left corner)
    std::string bytes;          // `character` in the locale's encoding; the ASCII stand-in for a line letter
};

// The pictures of the 256 CP437 characters in one locale.
struct glyph_set {
    bool unicode = true;                 // a UTF-8 locale
    std::array<glyph, 256> glyphs{};
    // The glyph of a CP437 byte.
    const glyph& of(std::uint8_t byte) const { return glyphs[byte]; }
};

// The glyphs of the locale of that name ("" the user's, from LC_ALL, LC_CTYPE,
// LANG); a locale that does not exist counts as C.
glyph_set make_glyph_set(const char* locale_name);

// The glyphs of a UTF-8 locale: every character as its Unicode picture.
glyph_set unicode_glyph_set();

}  // namespace platform
