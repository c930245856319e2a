// telmor, the PC end of the link to a KV-217 board.
//
// The command line is read before the terminal is taken over, so that the
// usage screen lands on the plain terminal; exit code 0 after Quit, 1 after
// the usage screen or when there is no terminal to run on.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"
#include "common/version.h"
#include "platform/process.h"
#include "platform/terminal_console.h"
#include "targetlink/command_line.h"
#include "targetlink/menus.h"
#include "targetlink/startup.h"
#include "targetlink/telmor_state.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("telmor");
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const std::optional<std::string> idioma = common::idioma_from_environment();
    const targetlink::telmor_options options = targetlink::parse_command_line(arguments, idioma);
    if (options.show_usage) {
        const std::string usage = targetlink::usage_text(options.language);
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        std::fflush(stdout);
        return 1;
    }

    platform::ignore_break_keys();  // Ctrl-C and Ctrl-\ never end telmor
    platform::terminal_console console;
    if (const platform::open_failure failure = console.open(); failure != platform::open_failure::none) {
        std::fprintf(stderr, "%s\n", targetlink::console_refusal(failure, options.language).c_str());
        return 1;
    }
    console.set_language(options.language);
    targetlink::telmor_state state(console);
    state.arguments.assign(argv + 1, argv + argc);
    state.options = options;
    state.ui.language = options.language;
    targetlink::start_up(state);
    targetlink::menu_loop(state.ui, [&state](targetlink::command which) {
        return targetlink::run_command(state, which);
    });
    targetlink::end_session(state);
    console.close();
    return 0;
}
