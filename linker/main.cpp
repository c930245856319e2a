// basten, the linker: object files in, an S28 file and a map file out.
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

#include "common/language.h"
#include "common/version.h"
#include "linker/argument_dialogue.h"
#include "linker/driver.h"
#include "linker/screen_dialogue.h"
#include "platform/process.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("basten");
    linker::link_state state;
    const auto idioma = common::idioma_from_environment();
    state.language = common::ordila_basten_language(idioma ? std::optional<std::string_view>(*idioma)
                                                           : std::nullopt);

    // With arguments, the link they describe, without a question.
    if (argc > 1) {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        return linker::run_with_arguments(args, state, std::cout, std::cerr);
    }

    // On a terminal, the screen; from a script, answers and texts as plain lines.
    if (platform::stdin_is_terminal() && platform::stdout_is_terminal()) {
        platform::terminal_console terminal;
        if (terminal.open() == platform::open_failure::none) {
            linker::screen_dialogue ui(terminal);
            const linker::exit_code code = linker::run_basten(ui, state);
            terminal.flush();
            // The last screen, with the run's messages, stays on the terminal.
            terminal.close();
            return static_cast<int>(code);
        }
    }
    linker::line_dialogue ui(std::cin, std::cout);
    return static_cast<int>(linker::run_basten(ui, state));
}
