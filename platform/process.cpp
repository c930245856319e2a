// The command interpreter, the print command, the break keys.
#include "platform/process.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Runs the program with the arguments and waits for it; the break keys reach
// the child as usual but not us meanwhile. -1 when it cannot be started.
int run_and_wait(const std::vector<std::string>& words) {
    if (words.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction normal {};
        normal.sa_handler = SIG_DFL;
        sigemptyset(&normal.sa_mask);
        ::sigaction(SIGINT, &normal, nullptr);
        ::sigaction(SIGQUIT, &normal, nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int result = -1;
    if (child > 0) {
        int status = 0;
        pid_t done = 0;
        do {
            done = ::waitpid(child, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == child) {
            if (WIFEXITED(status)) result = WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
            else result = 128 + WTERMSIG(status);
        }
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace

std::string command_interpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        std::string value = environment(name);
        if (!value.empty()) return value;
    }
    return "/bin/sh";
}

int run_command_interpreter(console& con) {
    con.suspend();
    const int result = run_and_wait({command_interpreter()});
    con.resume();
    return result;
}

std::vector<std::string> print_command() {
    std::vector<std::string> words;
    const std::string setting = environment("M68K_PRINT");
    std::size_t start = setting.find_first_not_of(" \t");
    while (start != std::string::npos) {
        const std::size_t end = setting.find_first_of(" \t", start);
        words.push_back(setting.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : setting.find_first_not_of(" \t", end);
    }
    if (words.empty()) words.emplace_back("lpr");
    return words;
}

int print_file(std::string_view file_name) {
    std::vector<std::string> words = print_command();
    words.emplace_back(file_name);
    return run_and_wait(words);
}

void ignore_break_keys() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, nullptr);
    ::sigaction(SIGQUIT, &ignore, nullptr);
}

bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

}  // namespace platform
