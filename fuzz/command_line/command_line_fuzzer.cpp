// The command lines of voskar and ordila: the input is split at NUL or
// newline bytes into arguments. Every line must be parsed into a run, a help
// request or a refusal, and the usage screen must come out in a language.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "assembler/command_line.h"
#include "simulator/ui/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0' || input[i] == '\n') {
            arguments.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }

    const ui::command_line line = ui::parse_command_line(arguments);
    if (line.files.code_files.size() > ui::max_code_files) std::abort();
    const auto lang = static_cast<int>(ui::usage_language(line));
    if (lang < 0 || lang >= common::language_count) std::abort();
    if (ui::usage_text(ui::usage_language(line)).empty()) std::abort();

    for (int l = 0; l < common::language_count; ++l)
        (void)assembler::parse_arguments(arguments, static_cast<common::language>(l));
    return 0;
}
