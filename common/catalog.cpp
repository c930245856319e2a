// Helpers for the texts of the catalogs.
#include "common/catalog.h"

namespace common {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
constexpr bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string fill_in(std::string_view text, std::string_view value) {
    std::string out(text);
    // The inserted value is not searched again, so a "%s" inside it stays.
    if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

std::string right_aligned(std::string_view text, std::size_t min, std::size_t max) {
    std::size_t characters = 0;
    std::size_t end = 0;
    // Stops at the first byte of character max + 1, so no character is split: "año" with max 2
    // ends at byte 3.
    for (; end < text.size(); ++end) {
        if (continues_character(text[end])) continue;
        if (characters == max) break;
        ++characters;
    }
    // The test prevents the unsigned subtraction from wrapping.
    std::string out(characters < min ? min - characters : 0, ' ');
    out += text.substr(0, end);
    return out;
}

std::size_t character_count(std::string_view text) {
    std::size_t characters = 0;
    for (char c : text) characters += continues_character(c) ? 0 : 1;
    return characters;
}

}  // namespace common
