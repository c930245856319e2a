// The toolchain's version and its installed data folder, both set in the top CMakeLists.txt.
//
//   version_line         "ordila 0.1.0": the one line that --version prints
//   asks_for_version     the command line is "--version" alone
//   print_version        writes the version line on standard output; gives exit code 0
//   installed_data_file  a file of the installed data folder (PREFIX/share/m68k-toolchain),
//                        found from the running executable's folder
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

// The toolchain's version, as "0.1.0".
std::string_view toolchain_version();

// The program's name, a blank and the version, without a line end.
std::string version_line(std::string_view program);

// True when the one argument after the program's name is "--version".
bool asks_for_version(int argc, const char* const* argv);

// Writes version_line(program) and a line end on standard output; returns 0, the exit code.
int print_version(std::string_view program);

// The path of that file in the data folder of the installation the running executable
// belongs to (its folder's ../share/m68k-toolchain/NAME), when such a file exists; so a
// prefix moved elsewhere still finds its data. Nothing outside Linux's /proc.
std::optional<std::string> installed_data_file(std::string_view name);

}  // namespace common
