// DOS-style file names and text files on Linux.
#include "platform/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform {
namespace {

// What a lookup accepts under a name. With `any`, why_unreadable finds out what sits under a name
// that is not a regular file.
enum class entry_kind { any, regular, directory };

// Folds ASCII letters only, whatever the locale; bytes from 0x80 up stay as they are, so accented
// letters in UTF-8 names must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

// stat follows symbolic links, so a link counts as what it points to, and a dangling link as
// nothing.
bool is_kind(const std::string& path, entry_kind kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    switch (kind) {
        case entry_kind::regular: return S_ISREG(info.st_mode);
        case entry_kind::directory: return S_ISDIR(info.st_mode);
        case entry_kind::any: return true;
    }
    return false;
}

std::string join(const std::string& directory, std::string_view name) {
    // An empty directory stands for the current one; putting a '/' in front of the name would make
    // it a path from the root.
    if (directory.empty()) return std::string(name);
    if (directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

// The names of a directory's entries, "." and ".." left out; nothing when it
// cannot be read.
std::optional<std::vector<std::string>> entries_of(const std::string& directory) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order. Sorting makes find_entry choose the same file each time when
    // several names differ only in case: DATA.TXT comes before data.txt.
    std::sort(names.begin(), names.end());
    return names;
}

// The entry `name` of the directory: the exact one when it exists with the
// kind, else the first one (in byte order) that matches ignoring case.
std::optional<std::string> find_entry(const std::string& directory, std::string_view name,
                                      entry_kind kind) {
    const std::string exact = join(directory, name);
    if (is_kind(exact, kind)) return exact;
    // entries_of leaves these two out, so a search could not find them.
    if (name == "." || name == "..") return std::nullopt;
    const auto names = entries_of(directory);
    if (!names) return std::nullopt;
    for (const std::string& candidate : *names) {
        if (!same_ignoring_case(candidate, name)) continue;
        std::string path = join(directory, candidate);
        if (is_kind(path, kind)) return path;
    }
    return std::nullopt;
}

// Splits a native name into its directory part (kept with a trailing '/', or
// empty) and its last component.
std::pair<std::string, std::string> split_last(const std::string& native) {
    const std::size_t slash = native.rfind('/');
    if (slash == std::string::npos) return {std::string(), native};
    return {native.substr(0, slash + 1), native.substr(slash + 1)};
}

// The directory part resolved component by component, ignoring case where
// the exact name does not exist; nothing when a component is missing.
std::optional<std::string> resolve_directory(const std::string& directory) {
    // Empty means the current directory, which is a success and differs from the empty optional
    // for a missing one.
    if (directory.empty()) return std::string();
    if (is_kind(directory, entry_kind::directory)) return directory;
    std::string resolved = directory.front() == '/' ? "/" : "";
    std::size_t start = 0;
    // Each component is looked up in the path found so far. With src/lib on disk, "SRC/LIB/" finds
    // "src" in the current directory and then "src/lib" in it. The result then has no trailing
    // '/', which join puts back.
    while (start < directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        const std::string_view part(directory.data() + start, end - start);
        start = end + 1;
        // A leading, doubled or trailing '/' gives an empty part, which names nothing.
        if (part.empty()) continue;
        auto next = find_entry(resolved, part, entry_kind::directory);
        if (!next) return std::nullopt;
        resolved = *next;
    }
    return resolved;
}

// Tries the cheapest reading first: the name as given, then the directory and the last component
// ignoring case, then the last component without its final points. The kind is part of each test,
// so a directory called PROG does not hide a file called prog from a search for regular files.
std::optional<std::string> resolve(std::string_view dos_name, entry_kind kind) {
    const std::string native = native_name(dos_name);
    if (native.empty()) return std::nullopt;
    if (is_kind(native, kind)) return native;
    const auto [directory, last] = split_last(native);
    const auto resolved = resolve_directory(directory);
    if (!resolved) return std::nullopt;
    // A name ending in '/' has no last component and means the directory itself, which cannot
    // satisfy a search for a regular file.
    if (last.empty()) return kind == entry_kind::regular ? std::nullopt : resolved;
    if (auto found = find_entry(*resolved, last, kind)) return found;
    // DOS reads a name ending in a point as the name without an extension:
    // that is how a user keeps the default extension off ("PROG." is PROG).
    const std::size_t bare = last.find_last_not_of('.');
    // Gives up when the component is all points, as in "..", or does not end in one, since the
    // same search has just failed. For "PROG." bare is 3, so the first 4 characters are looked up.
    if (bare == std::string::npos || bare + 1 == last.size()) return std::nullopt;
    return find_entry(*resolved, std::string_view(last).substr(0, bare + 1), kind);
}

bool put_bytes(std::FILE* f, std::string_view bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

std::string native_name(std::string_view dos_name) {
    std::string out(dos_name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Where a new file of that name goes: the existing directory (resolved
// ignoring case) and the last component as given, less the points that end
// it: "OUT." is OUT, as reading takes it.
std::string creation_path(std::string_view dos_name) {
    const std::string native = native_name(dos_name);
    auto [directory, last] = split_last(native);
    const std::size_t bare = last.find_last_not_of('.');
    // A component made up of points alone is kept, as cutting them would leave no name.
    if (bare != std::string::npos) last.erase(bare + 1);
    const auto resolved = resolve_directory(directory);
    // When the directory does not exist the path is built as given; no directory is created here,
    // so opening that path for writing fails.
    return resolved ? join(*resolved, last) : join(directory, last);
}

std::optional<std::string> resolve_existing(std::string_view dos_name) {
    return resolve(dos_name, entry_kind::regular);
}

bool file_exists(std::string_view dos_name) { return resolve_existing(dos_name).has_value(); }

file_handle open_file(std::string_view dos_name, file_mode mode) {
    // Resolved once for all modes: reading needs the file to exist, while writing and appending
    // fall back to creation_path.
    const std::optional<std::string> existing = resolve_existing(dos_name);
    switch (mode) {
        case file_mode::read:
            return existing ? file_handle(std::fopen(existing->c_str(), "rb")) : file_handle();
        case file_mode::read_write:
            return existing ? file_handle(std::fopen(existing->c_str(), "r+b")) : file_handle();
        case file_mode::write:
            // An existing file of that name in any case is the same DOS file.
            return file_handle(std::fopen(existing ? existing->c_str() : creation_path(dos_name).c_str(), "wb"));
        case file_mode::append:
            // The temporary string from creation_path lives until the whole expression ends, so
            // its c_str() is still valid inside fopen.
            return file_handle(std::fopen(existing ? existing->c_str() : creation_path(dos_name).c_str(), "ab"));
    }
    return file_handle();
}

bool remove_file(std::string_view dos_name) {
    // Only regular files are found here, which matters because std::remove would also delete an
    // empty directory.
    const std::optional<std::string> existing = resolve_existing(dos_name);
    return existing && std::remove(existing->c_str()) == 0;
}

bool write_text(std::FILE* f, std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        // A last piece without '\n' is written as it is, with no line end added.
        if (lf == std::string_view::npos) return put_bytes(f, text.substr(start));
        std::size_t end = lf;
        // Drops the CR of a "\r\n" so that it is not doubled: "a\r\nb\n" comes out as
        // "a\r\nb\r\n". The test against start keeps the look back within this line.
        if (end > start && text[end - 1] == '\r') --end;
        if (!put_bytes(f, text.substr(start, end - start)) || !put_bytes(f, "\r\n")) return false;
        start = lf + 1;
    }
    return true;
}

bool write_line(std::FILE* f, std::string_view text) { return put_bytes(f, text) && put_bytes(f, "\r\n"); }

// Reads byte by byte up to LF, Ctrl-Z or the end of the file. Characters past the maximum are read
// and dropped, so the next call starts on a new line. With a maximum of 3, "abc\r\n" is a line,
// while "abcd\n" gives "abc" and too_long.
line_status line_reader::next(std::string& line) {
    line.clear();
    if (ended_) return line_status::end_of_file;
    ++line_number_;
    bool too_long = false;
    // Holding the CR back keeps it from counting against the maximum. If something other than LF
    // follows, it is stored as an ordinary character.
    bool pending_cr = false;   // a CR that ends the line if LF follows
    const auto keep = [&](char c) {
        if (line.size() < maximum_) line.push_back(c); else too_long = true;
    };
    for (;;) {
        const int c = std::fgetc(file_);
        if (c == EOF || c == 0x1A) {
            if (c == EOF && std::ferror(file_)) return line_status::error;
            // Remembered because bytes may follow a Ctrl-Z; without it the next call would read on
            // past the end mark.
            ended_ = true;
            // Nothing was read, so the count taken at the start is undone. A last line without LF
            // still counts as a line, even if it held only a CR.
            if (line.empty() && !too_long && !pending_cr) {
                --line_number_;
                return line_status::end_of_file;
            }
            break;
        }
        if (c == '\n') break;
        if (pending_cr) keep('\r');
        pending_cr = c == '\r';
        if (!pending_cr) keep(static_cast<char>(c));
    }
    return too_long ? line_status::too_long : line_status::line;
}

std::optional<std::string> read_whole_file(std::string_view dos_name, std::size_t limit) {
    const file_handle f = open_file(dos_name, file_mode::read);
    if (!f) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, f.get());
        if (got == 0) break;
        // Tested before appending, so the text never exceeds the limit; a file of exactly `limit`
        // bytes is accepted.
        if (bytes.size() + got > limit) return std::nullopt;
        bytes.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells a complete file from a
    // broken read.
    if (std::ferror(f.get())) return std::nullopt;
    return bytes;
}

read_problem why_unreadable(std::string_view dos_name, std::size_t limit) {
    struct stat info {};
    if (const std::optional<std::string> file = resolve_existing(dos_name)) {
        // Size is tested before permission, so a file that is both too long and unreadable is
        // reported as too_large.
        if (::stat(file->c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > limit)
            return read_problem::too_large;
        if (::access(file->c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM))
            return read_problem::no_permission;
        return read_problem::read_error;
    }
    // No regular file was found, so the name is searched again for an entry of any kind.
    const std::optional<std::string> other = resolve(dos_name, entry_kind::any);
    if (!other || ::stat(other->c_str(), &info) != 0) return read_problem::missing;
    return S_ISDIR(info.st_mode) ? read_problem::directory : read_problem::not_regular;
}

bool mask_matches(std::string_view mask, std::string_view name) {
    // Iterative wildcard match: on a mismatch, go back to the last '*' and let
    // it take one more character.
    std::size_t m = 0, n = 0;
    // star is the place of the last '*' in the mask, and star_n the place in the name where the
    // text after it is being tried.
    std::size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            // For "*.c" and "a.b.c", '.' fits the first point but 'c' does not fit 'b'; the star
            // then takes more of the name until ".c" fits at its end.
            m = star + 1;
            n = ++star_n;
        } else {
            break;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    if (n == name.size() && m == mask.size()) return true;
    // DOS: "NAME.*" also finds "NAME", which has no extension, and a mask
    // ending in a point ("*.") finds the names without an extension.
    if (name.find('.') != std::string_view::npos) return false;
    // The mask gets shorter with each call, so the recursion ends. "*.*" becomes "*" and so finds
    // README.
    if (mask.ends_with(".*")) return mask_matches(mask.substr(0, mask.size() - 2), name);
    if (mask.ends_with('.')) return mask_matches(mask.substr(0, mask.size() - 1), name);
    return false;
}

std::optional<std::vector<std::string>> list_directory(std::string_view mask) {
    std::string directory;
    std::string pattern = "*";
    // A mask that names a directory lists its contents, so "SRC" works like "SRC\*". An empty mask
    // takes the other branch, where the empty directory part and the default pattern list the
    // current directory.
    if (const auto whole = resolve(mask, entry_kind::directory); whole && !mask.empty()) {
        directory = *whole;
    } else {
        const auto [dir_part, last] = split_last(native_name(mask));
        const auto resolved = resolve_directory(dir_part);
        if (!resolved) return std::nullopt;
        directory = *resolved;
        if (!last.empty()) pattern = last;
    }
    auto names = entries_of(directory);
    if (!names) return std::nullopt;
    std::vector<std::string> out;
    for (const std::string& name : *names) {
        if (name.front() == '.') continue;
        if (!mask_matches(pattern, name)) continue;
        // Comes last because it costs a stat call for each name.
        if (is_kind(join(directory, name), entry_kind::regular)) out.push_back(name);
    }
    // entries_of sorted by byte, which puts "Zeta" before "alpha"; this order ignores case.
    std::sort(out.begin(), out.end(), less_ignoring_case);
    return out;
}

std::string current_directory() {
    std::string buffer(PATH_MAX, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
    // getcwd ends the path with a NUL; the rest of the PATH_MAX buffer is cut off so that the
    // length is right.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// Changes the directory of the whole process, so every relative name resolved afterwards starts
// from the new place.
bool change_directory(std::string_view dos_name) {
    const auto resolved = resolve(dos_name, entry_kind::directory);
    return resolved && ::chdir(resolved->empty() ? "." : resolved->c_str()) == 0;
}

}  // namespace platform
