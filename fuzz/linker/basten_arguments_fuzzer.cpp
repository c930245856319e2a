// basten's command line: the input is split at NUL or newline bytes into
// arguments. Every line must give a link, the usage or a refusal with a text,
// and what a link takes must be what the run can type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "linker/basten_arguments.h"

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

    linker::link_arguments parsed;
    const linker::argument_error error = linker::parse_arguments(arguments, parsed);
    for (int l = 0; l < common::language_count; ++l) {
        const auto lang = static_cast<common::language>(l);
        if (linker::usage_text(lang).empty()) std::abort();
        if (error.fault != linker::argument_fault::none && linker::argument_message(lang, error).empty()) std::abort();
    }
    if (error.fault != linker::argument_fault::none || parsed.help) return 0;
    if (parsed.modules.empty()) std::abort();
    for (const linker::module_argument& m : parsed.modules) {
        if (m.name.empty() || m.name.size() > 60 || m.position.size() > 6) std::abort();
        for (const char c : m.name + m.position)
            if (c < 0x20 || c >= 0x7F) std::abort();
    }
    return 0;
}
