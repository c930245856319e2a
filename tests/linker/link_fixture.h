// Object files written by hand for the linker's tests, a scratch directory,
// and the link of a few files in one call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linker/link_state.h"
#include "tests/support/scratch_files.h"

namespace linker::testing {

// One segment of a header: length and origin.
struct segment_spec {
    std::int32_t length;
    std::int32_t origin;
};

// An object file's text: the header, the symbol lines (already formatted) and
// ";", then the code stream as given. Lines end with CR LF.
std::string object_text(bool relocatable, const std::vector<segment_spec>& segments,
                        const std::vector<std::string>& symbols, std::string_view code);

// One symbol line: the name padded to 15, the value as 8 hex digits, the kind.
std::string symbol_line(std::string_view name, std::uint32_t value, int kind);

// A module of the state built from a text, as if entered with that position.
void enter(link_state& state, std::string name, std::string text,
           std::optional<std::int32_t> position = std::nullopt);

// A scratch directory (see tests/support/scratch_files.h) named basten-test-XXXXXX.
struct scratch_directory : test_support::scratch_directory {
    scratch_directory() : test_support::scratch_directory("basten-test-") {}
};

}  // namespace linker::testing
