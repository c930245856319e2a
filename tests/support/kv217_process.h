// kv217 started by a test or a benchmark on a pseudo-terminal of its own: the
// line it prints first ("TELMOR_COM1=/dev/pts/N telmor") names the device
// where telmor's COM1 goes. The board is ended with SIGTERM (by its process
// id) when the object goes, or at terminate().
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace test_support {

class kv217_process {
public:
    explicit kv217_process(const std::string& program) {
        if (!std::filesystem::exists(program)) return;
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return;
        }
        // "TELMOR_COM1=/dev/pts/N telmor"
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        printed_ = line;
        const std::size_t eq = line.find('=');
        const std::size_t blank = line.find(' ');
        if (eq != std::string::npos && blank != std::string::npos && blank > eq) device_ = line.substr(eq + 1, blank - eq - 1);
    }
    ~kv217_process() { terminate(); }
    kv217_process(const kv217_process&) = delete;
    kv217_process& operator=(const kv217_process&) = delete;

    bool ok() const { return !device_.empty(); }
    // The pseudo-terminal to give telmor as TELMOR_COM1.
    const std::string& device() const { return device_; }
    // The first line the board printed.
    const std::string& printed() const { return printed_; }
    // Ends the board with SIGTERM; its wait status (-1 when it was not running).
    int terminate() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    std::string device_;
    std::string printed_;
};

}  // namespace test_support
