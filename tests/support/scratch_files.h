// Files for the tests: a fresh temporary directory removed with all it holds, and
// whole files read and written in one call (bytes as they are: no line ends changed).
//
//   read_file                  every byte of a file; empty when it cannot be read
//   write_file                 a file of the bytes given, replacing what it held
//   scratch_directory          a fresh directory under the temporary one, removed after
//     path                       the directory
//     file                       the full path of a name in it
//     write / read / exists      a file of it
//   current_directory          another directory is the current one for the object's life
//   current_scratch_directory  a scratch directory that is the current one for its life
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

// Every byte of the file; empty when it is missing or cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes the file hold exactly the bytes given.
inline void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

class scratch_directory {
public:
    // A new directory of the temporary one, named the prefix and six random characters;
    // throws when none can be made.
    explicit scratch_directory(std::string_view prefix = "m68k-test-") {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory: " + pattern);
        path_ = pattern;
    }
    // Removes the directory and everything in it.
    ~scratch_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    // The directory.
    const std::filesystem::path& path() const { return path_; }
    // The full path of a name in the directory.
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Makes a file of the directory hold exactly the bytes given.
    void write(std::string_view name, std::string_view bytes) const { write_file(path_ / name, bytes); }
    // Every byte of a file of the directory; empty when it is missing.
    std::string read(std::string_view name) const { return read_file(path_ / name); }
    // Whether the directory holds the name.
    bool exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

class current_directory {
public:
    // Makes the directory the current one.
    explicit current_directory(const std::filesystem::path& to) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    // Makes the previous current directory the current one again.
    ~current_directory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    current_directory(const current_directory&) = delete;
    current_directory& operator=(const current_directory&) = delete;

private:
    std::filesystem::path previous_;
};

class current_scratch_directory : public scratch_directory {
public:
    // A new scratch directory (see scratch_directory), made the current one; the previous
    // one is current again before the directory is removed.
    explicit current_scratch_directory(std::string_view prefix) : scratch_directory(prefix), current_(path()) {}

private:
    current_directory current_;
};

}  // namespace test_support
