#include "linker/placement.h"

#include <utility>

namespace linker {
namespace {

// Wrapping 32-bit sum, read back as the signed value the placement compares.
std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// First fit after the hint, for a relocatable module without a position.
void place_in_first_gap(std::vector<placement_entry>& placed, placement_entry entry) {
    // The module needs room for its assembled origin too.
    const std::int32_t span = add32(entry.length, entry.assembled_origin);
    // The gap before the first entry begins at 0; an empty list is all gap.
    std::int32_t c = -1;  // last address of the entry before the gap
    auto at = placed.begin();
    for (; at != placed.end(); ++at) {
        if (entry.hint < c && add32(at->origin, -c) > span) break;
        c = at->last;
    }
    entry.origin = add32(c, 1);
    entry.last = add32(entry.origin, add32(span, -1));
    placed.insert(at, entry);
}

}  // namespace

bool insert_segment(std::vector<placement_entry>& placed, placement_entry entry) {
    entry.last = add32(add32(entry.origin, entry.assembled_origin), add32(entry.length, -1));
    for (auto at = placed.begin(); at != placed.end(); ++at) {
        if (at->origin > entry.last) {
            placed.insert(at, entry);
            return true;
        }
        if (at->last >= entry.origin) return false;
    }
    placed.push_back(entry);
    return true;
}

link_fault place_segments(link_state& state) {
    state.placed.clear();
    state.placed.reserve(state.input.size());
    for (const placement_entry& e : state.input) {
        if (!e.relocatable && !insert_segment(state.placed, e)) return link_fault::overlapping;
    }
    for (const placement_entry& e : state.input) {
        if (!e.relocatable) continue;
        if (e.positioned) {  // FFFFFFFF typed is a position too, not "none"
            if (!insert_segment(state.placed, e)) return link_fault::overlapping;
        } else {
            place_in_first_gap(state.placed, e);
        }
    }
    state.input.clear();
    number_modules(state);
    return check_address_space(state);
}

void number_modules(link_state& state) {
    for (std::size_t k = 0; k < state.placed.size(); ++k) {
        const placement_entry& e = state.placed[k];
        if (e.segment == 1) state.files[static_cast<std::size_t>(e.file)].module = static_cast<int>(k + 1);
    }
}

link_fault check_address_space(link_state& state) {
    for (const placement_entry& e : state.placed) {
        const std::int64_t first = std::int64_t{e.origin} + e.assembled_origin;
        const std::int64_t last = first + e.length - 1;  // the true sum, never wrapped
        if (e.origin < 0 || first < 0 || first > top_address || last > top_address)
            return stop_link(state, link_fault::outside_memory,
                             state.files[static_cast<std::size_t>(e.file)].name);
    }
    return link_fault::none;
}

}  // namespace linker
