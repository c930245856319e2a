// simrun's readers of outside input: the state file and the command line.
// Input: the text of a state file; the same bytes split at NULs are also
// given to the option parser as the words of a command line. Neither may
// crash, hang or take what it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simrun/session.h"
#include "tools/simrun/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    tools::machine_setup setup;
    std::string error;
    if (!tools::parse_state_file(text, setup, error) && error.empty()) std::abort();
    for (const tools::register_setting& r : setup.registers) {
        if (r.slot < 0 || r.slot > 18) std::abort();
        // SR and the PC are refused when they do not fit, never cut.
        if (r.slot == tools::register_by_name("SR") && r.value > 0xFFFF) std::abort();
        if (r.slot == tools::register_by_name("PC") && r.value > 0xFFFFFF) std::abort();
    }
    for (const tools::block_declaration& b : setup.blocks)
        if (b.size == 0 || b.name.size() > 10) std::abort();

    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size && words.size() < 64; ++i) {
        if (i == size || data[i] == 0) {
            words.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    tools::run_options options;
    error.clear();
    if (!tools::parse_arguments(args, options, error) && error.empty()) std::abort();
    for (const auto& [first, last] : options.dumps)
        if (first > last || last > 0xFFFFFF) std::abort();
    return 0;
}
