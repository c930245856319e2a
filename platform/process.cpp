// The command interpreter, the print command, the break keys.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_files.h"

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Gives both break keys (SIGINT and SIGQUIT) the handler; the actions they
// had go to `old_int` and `old_quit` when given. Safe between fork and exec.
void set_break_keys(void (*handler)(int), struct sigaction* old_int = nullptr,
                    struct sigaction* old_quit = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, old_int);
    ::sigaction(SIGQUIT, &action, old_quit);
}

}  // namespace

int run_program(const std::vector<std::string>& words) {
    if (words.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    struct sigaction old_int {}, old_quit {};
    set_break_keys(SIG_IGN, &old_int, &old_quit);

    // A close-on-exec pipe tells a program that could not be started from
    // one that ran and failed.
    int report[2] = {-1, -1};
    const bool reporting = ::pipe2(report, O_CLOEXEC) == 0;
    const pid_t child = ::fork();
    if (child == 0) {
        set_break_keys(SIG_DFL);
        ::execvp(argv[0], argv.data());
        if (reporting) {
            const char failed = 1;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &failed, 1);
        }
        ::_exit(127);
    }
    bool started = child > 0;
    if (reporting) {
        ::close(report[1]);
        char failed = 0;
        ssize_t got = 0;
        do {
            got = ::read(report[0], &failed, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 1) started = false;
        ::close(report[0]);
    }
    int result = -1;
    if (child > 0) {
        int status = 0;
        pid_t done = 0;
        do {
            done = ::waitpid(child, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == child && started) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

std::string command_interpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        std::string value = environment(name);
        if (!value.empty()) return value;
    }
    return "/bin/sh";
}

int run_command_interpreter(console& con, std::string_view greeting) {
    con.suspend();
    if (!greeting.empty() && stdout_is_terminal()) {
        std::size_t at = 0;
        while (at < greeting.size()) {
            const ssize_t put = ::write(STDOUT_FILENO, greeting.data() + at, greeting.size() - at);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
    }
    const int result = run_program({command_interpreter()});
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
    // The command knows no DOS names: give it the file as it is on disk.
    const std::string path = resolve_existing(file_name).value_or(native_name(file_name));
    // A name that starts with '-' would reach the command as an option
    // ("-P..." picks a printer, "-" reads standard input): name it by path.
    words.push_back(path.starts_with('-') ? "./" + path : path);
    return run_program(words);
}

void ignore_break_keys() { set_break_keys(SIG_IGN); }

bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

}  // namespace platform
