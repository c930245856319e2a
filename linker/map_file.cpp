#include "linker/map_file.h"

#include <cstdio>
#include <string_view>

#include "linker/basten_messages.h"

namespace linker {
namespace {

constexpr std::string_view line_end = "\r\n";

void add_line(std::string& map, std::string_view line) {
    map += line;
    map += line_end;
}

}  // namespace

std::string write_map(const link_state& state) {
    const common::language lang = state.language;
    std::string map;
    char line[256];

    add_line(map, "");
    add_line(map, "  " + std::string(text(lang, text_id::map_segment_header)));
    add_line(map, std::string(72, '='));
    for (std::size_t k = 0; k < state.placed.size(); ++k) {
        const placement_entry& e = state.placed[k];
        std::snprintf(line, sizeof line, "   %02d    %-34s    %2d    %08X  %08X", static_cast<int>(k + 1),
                      state.files[static_cast<std::size_t>(e.file)].name.c_str(), e.segment,
                      static_cast<unsigned>(e.origin), static_cast<unsigned>(e.last));
        add_line(map, line);
    }

    add_line(map, "");
    add_line(map, "");
    add_line(map, "");
    add_line(map, "         " + std::string(text(lang, text_id::label_listing)) + " ");
    add_line(map, text(lang, text_id::map_label_header));
    add_line(map, std::string(50, '='));
    const std::string local(text(lang, text_id::local_label));
    const std::string global(text(lang, text_id::global_label));
    for (const auto& [key, value] : state.labels.labels) {
        // Two module digits; a link of more than 99 entries shows all of them.
        std::snprintf(line, sizeof line, "%s     %02d    %-20s     %08X",
                      (key.scope == 'G' ? global : local).c_str(), key.module, key.name.c_str(),
                      static_cast<unsigned>(value));
        add_line(map, line);
    }
    return map;
}

}  // namespace linker
