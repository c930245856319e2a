// ordila, the 68000 cross assembler.
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "assembler/ordila_messages.h"
#include "assembler/program.h"
#include "assembler/screen_report.h"
#include "common/language.h"
#include "common/version.h"
#include "platform/process.h"

// The arguments and the language are settled before the screen exists, and the screen is made
// outside the try block so that the out of memory handler can still write to it.
int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("ordila");
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::optional<std::string> idioma = common::idioma_from_environment();
    // The optional view borrows the characters of idioma, which is why that string has a name of
    // its own and is not a temporary.
    common::language lang = common::ordila_basten_language(idioma ? std::optional<std::string_view>(*idioma)
                                                                  : std::nullopt);
    const char* quiet = std::getenv("M68K_QUIET");
    // The terminal's driver echoes what is typed at it: the answers are written only
    // when the input or the output is no terminal.
    const bool echoed = platform::stdout_is_terminal() && platform::stdin_is_terminal();
    // Only the exact value "1" counts as quiet: unset, empty or "0" leaves it off.
    assembler::screen_report screen(stdout, platform::line_style::of_terminal(STDOUT_FILENO),
                                    quiet != nullptr && std::string_view(quiet) == "1", true);
    assembler::ordila_io io{.screen = screen, .input = stdin, .echo_answers = !echoed};
    try {
        return assembler::run_ordila(args, lang, io);
    } catch (const std::bad_alloc&) {
        // Other exceptions are not caught here.
        screen.write(assembler::say(assembler::text::out_of_memory, lang), assembler::ink::failure);
        screen.write("\n", assembler::ink::failure);
        return 1;
    }
}
