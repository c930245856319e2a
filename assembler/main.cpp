// ordila, the 68000 cross assembler.
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "assembler/messages.h"
#include "assembler/program.h"
#include "assembler/screen_report.h"
#include "common/language.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::optional<std::string> idioma = common::idioma_from_environment();
    common::language lang = common::ordila_basten_language(idioma ? std::optional<std::string_view>(*idioma)
                                                                  : std::nullopt);
    const char* quiet = std::getenv("M68K_QUIET");
    bool terminal = platform::stdout_is_terminal();
    assembler::screen_report screen(stdout, terminal, quiet != nullptr && std::string_view(quiet) == "1");
    assembler::ordila_io io{.screen = screen,
                            .input = stdin,
                            .echo_answers = !terminal || !platform::stdin_is_terminal()};
    try {
        return assembler::run_ordila(args, lang, io);
    } catch (const std::bad_alloc&) {
        screen.write(assembler::say(assembler::text::out_of_memory, lang), assembler::ink::failure);
        screen.write("\n", assembler::ink::failure);
        return 1;
    }
}
