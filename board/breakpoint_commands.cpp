// Breakpoints: Append (B), Display (b), Reset one (br), Clear (bi).
#include "board/monitor.h"

namespace board {

// An even address, then its counter (CR for 1); an address already set takes the new counter.
void monitor::append_breakpoint() {
    ask_line("address: ", [this](std::string_view a) {
        const auto address = parse_address(a);
        if (!address) return function_result(result::invalid_command, "not an address");
        if ((*address & 1) != 0) return function_result(result::cannot_be_odd, "a breakpoint cannot be odd");
        if (board_.breakpoints.find(*address) == nullptr && board_.breakpoints.entries.size() >= breakpoint_capacity)
            return function_result(result::no_more_breakpoints, "no more breakpoints");
        ask_line("counter (CR = 1): ", [this, address](std::string_view c) {
            const auto n = parse_hex_or(c, 1, 6);
            if (!n) return function_result(result::invalid_command, "not a counter");
            const std::uint32_t count = *n == 0 ? 1 : *n;
            if (breakpoint* b = board_.breakpoints.find(*address)) {
                b->count = count;
                b->passes = 0;
            } else {
                board_.breakpoints.entries.push_back({*address, count, 0});
            }
            ready();
        });
    });
}

// One line per breakpoint (no '>' in them: telmor cuts the listing at the prompt's).
void monitor::show_breakpoints() {
    const std::vector<breakpoint>& entries = board_.breakpoints.entries;
    if (entries.empty()) line("no breakpoints");
    for (const breakpoint& b : entries)
        line("breakpoint " + hex(b.address, 6) + "  counter " + hex(b.count, 6) + "  passes " + hex(b.passes, 6));
    ready();
}

void monitor::delete_breakpoint() {
    ask_line("address: ", [this](std::string_view a) {
        const auto address = parse_address(a);
        if (!address) return function_result(result::invalid_command, "not an address");
        if (!board_.breakpoints.remove(*address))
            return function_result(result::breakpoint_not_found, "breakpoint not found");
        ready();
    });
}

void monitor::clear_breakpoints() {
    board_.breakpoints.entries.clear();
    ready();
}

}  // namespace board
