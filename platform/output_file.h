// A text file written through one buffer (ordila's object file and listing).
//
//   output_file     text on its way to one file
//     open          writes to this file from now on (nullptr: kept in text())
//     put           appends text; the buffer goes to the file past 64 KiB
//     close         writes what is buffered and closes; false on a write error
//     text          what is buffered: everything, when there is no file (tests)
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class output_file {
  public:
    output_file() = default;
    ~output_file() { close(); }
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // The file takes what is buffered from now on, and is closed by close().
    void open(std::FILE* file) { file_ = file; }
    // Appends the text.
    void put(std::string_view s);
    // Writes the buffer and closes the file; false when any write or the close failed.
    bool close();
    // What has not been written to a file yet.
    const std::string& text() const { return buffer_; }

  private:
    void write_out();

    std::FILE* file_ = nullptr;
    bool write_failed_ = false;
    std::string buffer_;
};

}  // namespace platform
