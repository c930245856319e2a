// Files as the DOS programs saw them, on Linux: names are case-insensitive
// when a file must already exist, '\' separates directories like '/', text
// files are written with CR LF line ends and read with LF or CR LF.
//
//   native_name          '\' turned into '/'
//   resolve_existing     the name of an existing file, matched case-insensitively
//   file_exists          an existing regular file under that DOS name
//   creation_path        where a new file of that DOS name goes
//   read_problem, why_unreadable   why read_whole_file found no file to read
//   file_mode, file_handle, open_file   open for reading, writing, appending
//   remove_file          delete a file found under its DOS name
//   write_text           text-mode write: every '\n' is written as CR LF
//   write_line           the text and CR LF
//   line_status, line_reader   line reader with a maximum length
//   read_whole_file      the bytes of a file found under its DOS name
//   mask_matches         DOS wildcard match ('*', '?', case-insensitive)
//   list_directory       regular non-hidden files matching a mask, sorted
//   current_directory / change_directory
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name with every '\' turned into '/'.
std::string native_name(std::string_view dos_name);

// The path of an existing regular file for a DOS name: the exact name when it
// exists, else the one file of its directory whose name matches ignoring case
// (the directory part is resolved the same way, component by component);
// a name ending in a point that matches nothing is looked up without it, as
// DOS reads "PROG." as PROG. Nothing when no file matches.
std::optional<std::string> resolve_existing(std::string_view dos_name);

// True when resolve_existing finds a regular file.
bool file_exists(std::string_view dos_name);

// Where a new file of that DOS name is created: its existing directory (resolved
// ignoring case) and the last component as given, less the points that end it.
std::string creation_path(std::string_view dos_name);

enum class file_mode {
    read,          // an existing file, resolved ignoring case
    write,         // an existing file (resolved ignoring case) emptied, else created as given
    append,        // an existing file (resolved ignoring case), else created as given
    read_write,    // an existing file, resolved ignoring case, read and written
};

// Closes the file when the handle goes.
struct file_closer {
    void operator()(std::FILE* f) const { if (f != nullptr) std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// Opens a file in binary mode (text-mode line ends are the writer's and the
// reader's business); an empty handle when it cannot be opened.
file_handle open_file(std::string_view dos_name, file_mode mode);

// Deletes the file found under the DOS name; false when there was none or it
// could not be deleted.
bool remove_file(std::string_view dos_name);

// Writes text as a DOS text-mode file does: each '\n' becomes CR LF (a "\r\n"
// in the text stays one CR LF). False on a write error.
bool write_text(std::FILE* f, std::string_view text);
// Writes the text and CR LF. False on a write error.
bool write_line(std::FILE* f, std::string_view text);

// What line_reader::next found.
enum class line_status {
    line,          // a line, its end (LF or CR LF) removed
    too_long,      // a line longer than the maximum: the first `maximum` characters,
                   // the rest of the line skipped
    end_of_file,   // nothing more (also at a Ctrl-Z, as DOS text files end)
    error,         // a read error
};

// Reads text lines of at most `maximum` characters; never grows past it.
class line_reader {
public:
    line_reader(std::FILE* f, std::size_t maximum) : file_(f), maximum_(maximum) {}
    // The next line into `line`.
    line_status next(std::string& line);
    // 1-based number of the line last read.
    long line_number() const { return line_number_; }

private:
    std::FILE* file_;
    std::size_t maximum_;
    long line_number_ = 0;
    bool ended_ = false;
};

// The bytes of the file found under the DOS name, or nothing when it cannot be
// read; files longer than `limit` bytes are refused (nothing).
std::optional<std::string> read_whole_file(std::string_view dos_name, std::size_t limit);

// Why read_whole_file gave nothing.
enum class read_problem {
    missing,        // nothing of that name
    directory,      // a directory of that name
    not_regular,    // a device, a pipe or a socket of that name
    no_permission,  // a file that the user may not read
    too_large,      // a file longer than the limit
    read_error,     // a file that could not be read for another reason
};

// What kept read_whole_file from reading the DOS name with that limit.
read_problem why_unreadable(std::string_view dos_name, std::size_t limit);

// True when the file name (no directory) matches the DOS mask ignoring case:
// '*' any run of characters, '?' one character; "NAME.*" also matches "NAME",
// and a mask ending in a point ("*.") matches the names without an extension.
bool mask_matches(std::string_view mask, std::string_view name);

// The regular, non-hidden files of the mask's directory (the current one when
// the mask has none) whose names match the mask's last component, sorted by
// name ignoring case; an empty mask, or one naming a directory, lists
// everything there. Nothing when the directory cannot be read.
std::optional<std::vector<std::string>> list_directory(std::string_view mask);

// The current directory, or an empty text when it cannot be found.
std::string current_directory();
// Changes the current directory (the name resolved like an existing file's
// directory); false when it fails.
bool change_directory(std::string_view dos_name);

}  // namespace platform
