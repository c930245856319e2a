// kv217 started by a test on a pseudo-terminal of its own: the device it
// names is where telmor's COM1 goes. The board is ended (by its process id)
// when the object goes.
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
        const std::size_t eq = line.find('=');
        const std::size_t blank = line.find(' ');
        if (eq != std::string::npos && blank != std::string::npos && blank > eq) device_ = line.substr(eq + 1, blank - eq - 1);
    }
    ~kv217_process() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    kv217_process(const kv217_process&) = delete;
    kv217_process& operator=(const kv217_process&) = delete;

    bool ok() const { return !device_.empty(); }
    // The pseudo-terminal to give telmor as TELMOR_COM1.
    const std::string& device() const { return device_; }

private:
    pid_t pid_ = -1;
    std::string device_;
};

}  // namespace test_support
