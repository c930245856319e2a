/*
 * Turns an object file's header into entries of state.input, passing state.hint along so that each
 * entry records the position known just before its own. add_module neither validates the header
 * nor looks for repeats, and needs at least one segment.
 */
#include "linker/module_list.h"

#include <algorithm>
#include <utility>

namespace linker {

bool read_module_header(std::string_view text, objfile::object_header& header) {
    if (objfile::read_object_header(text, header) != objfile::object_status::ok) return false;
    // A zero length passes; only negative ones are refused.
    return std::none_of(header.segments.begin(), header.segments.end(),
                        [](const objfile::object_segment& s) { return s.length < 0; });
}

bool is_repeated(const link_state& state, std::string_view name) {
    return std::any_of(state.files.begin(), state.files.end(),
                       [&](const object_file& f) { return f.name == name; });
}

void add_module(link_state& state, object_file file, const objfile::object_header& header,
                std::optional<std::int32_t> position) {
    // Taken before the push, so it is the new file's own index.
    const int index = static_cast<int>(state.files.size());
    state.files.push_back(std::move(file));

    const objfile::object_segment& first = header.segments.front();
    placement_entry entry{.file = index, .segment = 1, .length = first.length};
    if (header.relocatable) {
        entry.relocatable = true;
        entry.assembled_origin = first.origin;
        entry.hint = state.hint;
        // Without a typed position state.hint stays unchanged, since this origin is unknown until
        // placement.
        if (position) {
            entry.positioned = true;
            entry.origin = *position;
            state.hint = *position;
        }
    } else {
        entry.origin = first.origin;
        entry.hint = state.hint;
        state.hint = first.origin;
    }
    state.input.push_back(entry);

    // Later segments always keep their assembled origins.
    for (std::size_t n = 1; n < header.segments.size(); ++n) {
        const objfile::object_segment& s = header.segments[n];
        state.input.push_back(placement_entry{.file = index,
                                              .segment = static_cast<int>(n + 1),
                                              .origin = s.origin,
                                              .hint = state.hint,
                                              .length = s.length});
        // The hint is the latest origin, not the highest: absolute segments at 0x800 and 0x100
        // leave 0x100.
        state.hint = s.origin;
    }
}

}  // namespace linker
