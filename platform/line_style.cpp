// The styles of the console's line mode. The terminal's capabilities come from
// the terminal database, in a file of their own: its header names the
// capabilities as macros (bell, clear ...), which the line console's own
// functions are called too.
#include "platform/line_console.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {
namespace {

// A string capability of the terminal set up last; empty when it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

}  // namespace

line_style line_style::plain() { return line_style{}; }

line_style line_style::ansi() {
    line_style style;
    style.escapes = true;
    style.colours = true;
    return style;
}

line_style line_style::of_terminal(int descriptor) {
    if (::isatty(descriptor) != 1) return plain();
    TERMINAL* previous = cur_term;
    int status = 0;
    if (setupterm(nullptr, descriptor, &status) != OK) {
        set_curterm(previous);
        return plain();   // no TERM, or one the terminal database does not know
    }
    TERMINAL* ours = cur_term;
    line_style style;
    // A terminal that cannot place its cursor (dumb, an editor's buffer)
    // shows escape sequences as litter: plain lines there.
    style.escapes = !capability("cup").empty();
    style.colours = style.escapes && tigetnum("colors") >= 8;
    style.bright = tigetnum("colors") >= 16;
    style.glyphs = make_glyph_set("");
    style.enter_lines = capability("smacs");
    style.leave_lines = capability("rmacs");
    style.enable_lines = capability("enacs");
    const std::string pairs = capability("acsc");
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(pairs[i]);
        if (letter < style.line_chars.size()) style.line_chars[letter] = pairs[i + 1];
    }
    if (const std::string sgr0 = capability("sgr0"); !sgr0.empty()) style.reset = sgr0;
    set_curterm(previous);
    del_curterm(ours);
    if (!style.escapes) return plain();
    return style;
}

}  // namespace platform
