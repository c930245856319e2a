// telmor's command line: the input is split at NUL or newline bytes into
// arguments; the first argument is IDIOMA's value. Every line gives options
// or the usage screen, in one of the four languages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "targetlink/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0' || input[i] == '\n') {
            words.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::string_view idioma = words.front();
    const std::vector<std::string_view> arguments(words.begin() + 1, words.end());
    const targetlink::telmor_options o = targetlink::parse_command_line(arguments, idioma);
    const int lang = static_cast<int>(o.language);
    if (lang < 0 || lang >= common::language_count) std::abort();
    if (targetlink::usage_text(o.language).empty()) std::abort();
    if ((o.com1.parameters() & 0x10) != 0 && (o.com1.parameters() & 0x08) == 0) std::abort();  // parity 10 never made
    return 0;
}
