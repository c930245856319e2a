// voskar, the 68000 execution simulator.
//
// The command line is read before the terminal is taken over, so that the
// usage screen lands on the plain terminal; exit code 0 after a normal end
// or -h, 1 after a bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"
#include "common/version.h"
#include "platform/terminal_console.h"
#include "simulator/ui/main_screen.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/startup.h"
#include "simulator/ui/voskar_state.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("voskar");
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ui::command_line line = ui::parse_command_line(arguments);
    if (line.result != ui::command_line_result::run) {
        const std::string usage = ui::usage_text(ui::usage_language(line));
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        std::fflush(stdout);
        return line.result == ui::command_line_result::help ? 0 : 1;
    }

    const std::optional<std::string> idioma = common::idioma_from_environment();
    const common::language lang = common::voskar_language(line.language_option, idioma);
    platform::terminal_console console;
    if (const platform::open_failure failure = console.open(); failure != platform::open_failure::none) {
        const ui::startup_row why = failure == platform::open_failure::not_a_terminal ? ui::startup_row::not_a_terminal
                                    : failure == platform::open_failure::cannot_place_cursor
                                        ? ui::startup_row::cursor_not_placed
                                        : ui::startup_row::terminal_not_set_up;
        const char* type = std::getenv("TERM");
        const std::string text = common::fill_in(ui::startup_text(why, lang), type != nullptr ? type : "");
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    }
    console.set_language(lang);  // its own "too small" notice speaks the run's language
    ui::voskar_state state(console);
    const ui::voskar_ports ports(state);  // attached to the memory while it lives
    ui::start_up(state, line, idioma);
    ui::draw_main_screen(state);
    ui::main_loop(state);
    ui::end_session(state);
    console.close();
    return 0;
}
