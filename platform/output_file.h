// A text file written through one buffer (ordila's object file and listing), and the
// file it goes to: a temporary one beside the final name, which takes that name only
// when complete.
//
//   output_file     text on its way to one file
//     open          writes to this file from now on (nullptr: kept in text())
//     put           appends text; the buffer goes to the file past 64 KiB
//     close         writes what is buffered and closes; false on a write error
//     text          what is buffered: everything, when there is no file (tests)
//   staged_file     a file written under a temporary name in the folder of its final name
//     create        makes the temporary file and returns its stream
//     commit        gives the finished file its final name in one step
//     discard       removes the temporary file
//     temporary_name  where the file is being written
//
// A staged file's temporary is removed on every way out: by commit or discard, by the
// destructor, and by the signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE and the fatal faults), after which the signal goes on to the handler that was
// there before (the terminal rescue) or ends the program as it would have.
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
    // Appends the text. Inline: the listing calls it several times for every row.
    void put(std::string_view s) {
        buffer_.append(s);
        // Large runs are written as they go, so that a big listing needs no big buffer.
        if (file_ != nullptr && buffer_.size() > (1u << 16)) write_out();
    }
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

class staged_file {
  public:
    staged_file() = default;
    ~staged_file() { discard(); }
    staged_file(const staged_file&) = delete;
    staged_file& operator=(const staged_file&) = delete;

    // Creates a temporary file in the folder where a new file of the DOS name goes
    // (platform/dos_files.h); its stream is the caller's to write and close (an
    // output_file closes it). nullptr when it cannot be created. Nothing of that name
    // is touched yet.
    std::FILE* create(std::string_view dos_name);
    // Renames the closed temporary file to the final name; an old file of that name in
    // another case goes, as a file created anew replaces it. False when the rename
    // failed: the temporary is removed and the old file stays.
    bool commit();
    // Removes the temporary file, if any; the old file stays as it was.
    void discard();
    // The temporary file being written (empty before create and after commit or discard).
    const std::string& temporary_name() const { return temporary_; }

  private:
    std::string dos_name_;
    std::string temporary_;
    int slot_ = -1;  // its entry in the list of paths the signal handlers remove
};

}  // namespace platform
