// voskar as a program: its command line, its usage screen and its exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "simulator/ui/startup.h"

namespace {

using common::language;

// Runs the built voskar in a child process and compares its output and exit code with the expected
// ones. run_voskar gives it a pipe as standard output, reads that pipe to its end and only then
// collects the exit status into an outcome. An exit_code of -1 is what remains when no pipe could
// be made, and also stands for a child ended by a signal.
struct outcome {
    int exit_code = -1;
    std::string out;
};

// Runs voskar with the arguments, IDIOMA set or unset, stdin from /dev/null.
outcome run_voskar(std::vector<std::string> arguments, std::optional<std::string> idioma) {
    const std::string program = std::string(M68K_BIN_DIR) + "/voskar";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string idioma_entry = "IDIOMA=" + idioma.value_or("");
    // The child gets this environment and nothing else, so an IDIOMA set in the developer's shell
    // cannot change a result.
    std::vector<char*> envp;
    if (idioma) envp.push_back(idioma_entry.data());
    envp.push_back(nullptr);

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDERR_FILENO);
        close(pipe_ends[0]);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent's copy of the write end must be closed first: while it is open, read never
    // reports end of file and the loop below hangs.
    close(pipe_ends[1]);
    outcome result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(VoskarProgram, UsageScreenLanguageAndExitCode) {
    struct row {
        std::vector<std::string> arguments;
        std::optional<std::string> idioma;
        language usage;
        int exit_code;
    };
    const row rows[] = {
        {{"-h"}, std::nullopt, language::catalan, 0},
        {{"-h"}, "3", language::catalan, 0},  // IDIOMA plays no part in the usage screen
        {{"-i2", "-x"}, std::nullopt, language::english, 1},
        {{"-x", "-i2"}, std::nullopt, language::catalan, 1},
        {{"-i3", "-H"}, "1", language::french, 0},
        {{"-f"}, std::nullopt, language::catalan, 1},
    };
    for (const auto& r : rows) {
        const outcome o = run_voskar(r.arguments, r.idioma);
        EXPECT_EQ(o.exit_code, r.exit_code) << r.arguments.front();
        EXPECT_EQ(o.out, ui::usage_text(r.usage)) << r.arguments.front();
    }
}

TEST(VoskarProgram, WithoutATerminalItRefusesToStart) {
    // Standard input is /dev/null and standard output a pipe, so neither is a terminal; standard
    // error is discarded, so no message is checked here.
    const outcome o = run_voskar({}, std::nullopt);
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_TRUE(o.out.empty());
}

}  // namespace
