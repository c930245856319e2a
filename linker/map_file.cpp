#include "linker/map_file.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "linker/basten_messages.h"

namespace linker {
namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view hex_digits = "0123456789ABCDEF";

// The longest line kept, as the fixed line buffer of the map always kept it.
constexpr std::size_t longest_line = 255;

void add_line(std::string& map, std::string_view line) {
    map += line;
    map += line_end;
}

// A map line built in place, with the few conversions the map needs; cheaper than
// formatting each of a large link's many lines through a format string.
class line_builder {
  public:
    // Text as C prints a string: up to its first NUL.
    line_builder& text(std::string_view s) {
        line_.append(s.substr(0, s.find('\0')));
        return *this;
    }
    // Text padded on the right with blanks to `width`, never cut.
    line_builder& left(std::string_view s, std::size_t width) {
        const std::size_t start = line_.size();
        text(s);
        if (line_.size() - start < width) line_.append(width - (line_.size() - start), ' ');
        return *this;
    }
    // A decimal number, padded on the left to `width` with `fill` (a sign goes first).
    line_builder& decimal(int value, std::size_t width, char fill) {
        char digits[12];
        std::size_t n = 0;
        auto magnitude = static_cast<std::uint32_t>(value);
        if (value < 0) magnitude = 0u - magnitude;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        const std::size_t used = n + (value < 0 ? 1 : 0);
        if (fill == ' ' && used < width) line_.append(width - used, ' ');
        if (value < 0) line_ += '-';
        if (fill == '0' && used < width) line_.append(width - used, '0');
        while (n > 0) line_ += digits[--n];
        return *this;
    }
    // Eight upper-case hexadecimal digits.
    line_builder& hex8(std::uint32_t value) {
        for (int shift = 28; shift >= 0; shift -= 4) line_ += hex_digits[(value >> shift) & 0xF];
        return *this;
    }
    // Adds the line and its end to the map and starts the next one.
    void end_line(std::string& map) {
        add_line(map, std::string_view(line_).substr(0, longest_line));
        line_.clear();
    }

  private:
    std::string line_;
};

}  // namespace

std::string write_map(const link_state& state) {
    const common::language lang = state.language;
    std::string map;
    line_builder line;

    add_line(map, "");
    add_line(map, "  " + std::string(text(lang, text_id::map_segment_header)));
    add_line(map, std::string(72, '='));
    for (std::size_t k = 0; k < state.placed.size(); ++k) {
        const placement_entry& e = state.placed[k];
        line.text("   ")
            .decimal(static_cast<int>(k + 1), 2, '0')
            .text("    ")
            .left(state.files[static_cast<std::size_t>(e.file)].name, 34)
            .text("    ")
            .decimal(e.segment, 2, ' ')
            .text("    ")
            .hex8(static_cast<std::uint32_t>(e.origin))
            .text("  ")
            .hex8(static_cast<std::uint32_t>(e.last))
            .end_line(map);
    }

    add_line(map, "");
    add_line(map, "");
    add_line(map, "");
    add_line(map, "         " + std::string(text(lang, text_id::label_listing)) + " ");
    add_line(map, text(lang, text_id::map_label_header));
    add_line(map, std::string(50, '='));
    const std::string_view local = text(lang, text_id::local_label);
    const std::string_view global = text(lang, text_id::global_label);
    // About 60 bytes a label: the map is made its size once.
    map.reserve(map.size() + 64 * state.labels.labels.size());
    for (const auto& [key, value] : state.labels.labels) {
        // Two module digits; a link of more than 99 entries shows all of them.
        line.text(key.scope == 'G' ? global : local)
            .text("     ")
            .decimal(key.module, 2, '0')
            .text("    ")
            .left(key.name, 20)
            .text("     ")
            .hex8(value)
            .end_line(map);
    }
    return map;
}

}  // namespace linker
