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

// A fresh directory under the system's temporary directory, removed at the end.
class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file in the directory.
    void write(std::string_view name, std::string_view contents) const;
    // Reads a file of the directory; empty when it is missing.
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Changes the current directory for the life of the object.
class current_directory_guard {
public:
    explicit current_directory_guard(const std::filesystem::path& to);
    ~current_directory_guard();
    current_directory_guard(const current_directory_guard&) = delete;
    current_directory_guard& operator=(const current_directory_guard&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace linker::testing
