#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>

#include "platform/dos_files.h"

namespace platform {

void output_file::write_out() {
    if (file_ == nullptr || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) write_failed_ = true;
    buffer_.clear();
}

bool output_file::close() {
    write_out();
    if (file_ != nullptr) {
        if (std::fclose(file_) != 0) write_failed_ = true;
        file_ = nullptr;
    }
    return !write_failed_;
}

namespace {

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV,
                                   SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// The temporary files that a signal handler must remove. It lives outside any object:
// a signal arrives with no object at hand. Only plain bytes, changed with the signals
// blocked, so the handler stays async-signal-safe.
struct pending_paths {
    static constexpr int slots = 8;
    char path[slots][PATH_MAX] = {};
    volatile sig_atomic_t used[slots] = {};
    int count = 0;  // slots in use; the handlers are installed while it is not zero
    struct sigaction previous[std::size(cleanup_signals)] = {};
    bool installed[std::size(cleanup_signals)] = {};
};
pending_paths pending;

void on_ending_signal(int number) {
    const int saved_errno = errno;
    for (int i = 0; i < pending_paths::slots; ++i)
        if (pending.used[i] != 0) ::unlink(pending.path[i]);
    // The signal goes on to what was there before (the terminal rescue, or the default
    // end of the program) as soon as this handler returns.
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        if (cleanup_signals[i] != number || !pending.installed[i]) continue;
        ::sigaction(number, &pending.previous[i], nullptr);
        pending.installed[i] = false;
    }
    ::raise(number);
    errno = saved_errno;
}

// Blocks the cleanup signals while the list changes; unblocks them when it goes.
class signals_blocked {
  public:
    signals_blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : cleanup_signals) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~signals_blocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    signals_blocked(const signals_blocked&) = delete;
    signals_blocked& operator=(const signals_blocked&) = delete;

  private:
    sigset_t old_{};
};

void install_handlers() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        ::sigaction(cleanup_signals[i], nullptr, &pending.previous[i]);
        // A signal the program chose to ignore stays ignored: it ends nothing.
        if (pending.previous[i].sa_handler == SIG_IGN) continue;
        pending.installed[i] = ::sigaction(cleanup_signals[i], &action, nullptr) == 0;
    }
}

void remove_handlers() {
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        if (pending.installed[i]) ::sigaction(cleanup_signals[i], &pending.previous[i], nullptr);
        pending.installed[i] = false;
    }
}

// Records a path (signals blocked); -1 when every slot is taken or it is too long.
int record(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < pending_paths::slots; ++i) {
        if (pending.used[i] != 0) continue;
        std::memcpy(pending.path[i], path.c_str(), path.size() + 1);
        pending.used[i] = 1;
        if (pending.count++ == 0) install_handlers();
        return i;
    }
    return -1;
}

// Forgets a recorded path (signals blocked).
void forget(int slot) {
    if (slot < 0) return;
    pending.used[slot] = 0;
    if (--pending.count == 0) remove_handlers();
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string last_part(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::FILE* staged_file::create(std::string_view dos_name) {
    discard();
    const std::string target = creation_path(dos_name);
    if (last_part(target).empty()) return nullptr;
    // A hidden name beside the final one: the same file system, so the rename is one
    // step, and no directory listing of the programs shows it.
    const std::string stem = directory_of(target) + "." + last_part(target) + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + "-" + std::to_string(attempt) + ".tmp";
        signals_blocked blocked;
        int slot = record(name);
        if (slot < 0) return nullptr;
        // 0666 less the umask, as a file created anew gets.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int failure = errno;
            forget(slot);
            if (failure == EEXIST) continue;
            return nullptr;
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        if (stream == nullptr) {
            ::close(fd);
            ::unlink(name.c_str());
            forget(slot);
            return nullptr;
        }
        dos_name_ = std::string(dos_name);
        temporary_ = std::move(name);
        slot_ = slot;
        return stream;
    }
    return nullptr;
}

bool staged_file::commit() {
    if (temporary_.empty()) return false;
    const std::string target = creation_path(dos_name_);
    const std::optional<std::string> old = resolve_existing(dos_name_);
    bool renamed = false;
    {
        signals_blocked blocked;
        renamed = std::rename(temporary_.c_str(), target.c_str()) == 0;
        if (!renamed) ::unlink(temporary_.c_str());
        forget(slot_);
    }
    slot_ = -1;
    temporary_.clear();
    if (!renamed) return false;
    // The same DOS file under another case ("prog.obj" for PROG.OBJ) is replaced too.
    std::error_code ec;
    if (old && *old != target && !std::filesystem::equivalent(*old, target, ec)) std::remove(old->c_str());
    return true;
}

void staged_file::discard() {
    if (temporary_.empty()) return;
    {
        signals_blocked blocked;
        ::unlink(temporary_.c_str());
        forget(slot_);
    }
    slot_ = -1;
    temporary_.clear();
}

}  // namespace platform
