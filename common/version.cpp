/*
 * Supplies the version text and locates installed data from where the running program lies, not
 * from a fixed prefix. Both rest on macros that the build must define, or compilation stops.
 * print_version takes its text from version_line, so the two cannot differ, and flushes before it
 * returns the exit code.
 */
#include "common/version.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef M68K_VERSION
#error "M68K_VERSION comes from the top CMakeLists.txt (project VERSION)"
#endif
#ifndef M68K_DATA_FROM_BIN
#error "M68K_DATA_FROM_BIN comes from common/CMakeLists.txt"
#endif

namespace common {

std::string_view toolchain_version() { return M68K_VERSION; }

std::string version_line(std::string_view program) {
    std::string line(program);
    line += ' ';
    line += toolchain_version();
    return line;
}

bool asks_for_version(int argc, const char* const* argv) {
    return argc == 2 && argv[1] != nullptr && std::string_view(argv[1]) == "--version";
}

int print_version(std::string_view program) {
    const std::string line = version_line(program) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 0;
}

std::optional<std::string> installed_data_file(std::string_view name) {
    namespace fs = std::filesystem;
    // With an error_code the file system calls report failure here instead of throwing, so a
    // missing /proc or data file ends as nothing.
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec || executable.empty()) return std::nullopt;
    const fs::path file = executable.parent_path() / M68K_DATA_FROM_BIN / fs::path(name);
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    // Folds the ".." away by text alone: /opt/t/bin/../share/x becomes /opt/t/share/x.
    return file.lexically_normal().string();
}

}  // namespace common
