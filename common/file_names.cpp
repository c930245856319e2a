// File-name helpers.
#include "common/file_names.h"

namespace common {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Index of the '.' that starts the extension of the last component, or npos.
std::size_t extension_start(std::string_view name) {
    for (std::size_t i = name.size(); i > 0; --i) {
        if (is_separator(name[i - 1])) return std::string_view::npos;
        if (name[i - 1] == '.') return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool add_default_extension(std::string& name, std::string_view extension, std::size_t capacity) {
    // Only the last four characters are looked at: "PROG.ASMX" counts as
    // having no extension.
    const std::size_t look = name.size() < 4 ? name.size() : 4;
    for (std::size_t i = 0; i < look; ++i) {
        const char c = name[name.size() - 1 - i];
        if (c == '.') return false;
        if (is_separator(c)) break;
    }
    if (name.size() + extension.size() >= capacity) return false;
    name += extension;
    return true;
}

bool has_extension(std::string_view name) { return extension_start(name) != std::string_view::npos; }

std::string replace_extension(std::string_view name, std::string_view extension) {
    const std::size_t dot = extension_start(name);
    std::string out(name.substr(0, dot));
    out += extension;
    return out;
}

std::string_view file_name_part(std::string_view name) {
    for (std::size_t i = name.size(); i > 0; --i) {
        if (is_separator(name[i - 1])) return name.substr(i);
    }
    return name;
}

}  // namespace common
