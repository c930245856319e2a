/*
 * Turns short specifications into object file text and enters it in a link state, so tests can
 * start from a module without an assembler. Strings from symbol_line go into object_text, whose
 * result goes to enter. There the header is parsed from the text before both reach add_module.
 */
#include "link_fixture.h"

#include <cstdio>
#include <stdexcept>

#include "linker/module_list.h"

namespace linker::testing {

std::string object_text(bool relocatable, const std::vector<segment_spec>& segments,
                        const std::vector<std::string>& symbols, std::string_view code) {
    std::string text = (relocatable ? "1\r\n" : "0\r\n") + std::to_string(segments.size()) + "\r\n";
    for (const segment_spec& s : segments)
        text += std::to_string(s.length) + "\r\n" + std::to_string(s.origin) + "\r\n";
    for (const std::string& line : symbols) text += line + "\r\n";
    text += ";\r\n";
    text += code;
    return text;
}

std::string symbol_line(std::string_view name, std::uint32_t value, int kind) {
    char line[64];
    // The precision stops the read at the end of the view, which need not be zero-terminated.
    std::snprintf(line, sizeof line, "%-15.*s %08X %d", static_cast<int>(name.size()), name.data(),
                  static_cast<unsigned>(value), kind);
    return line;
}

void enter(link_state& state, std::string name, std::string text, std::optional<std::int32_t> position) {
    objfile::object_header header;
    if (!read_module_header(text, header)) throw std::runtime_error("bad header in fixture " + name);
    add_module(state, object_file{.name = std::move(name), .text = std::move(text)}, header, position);
}

}  // namespace linker::testing
