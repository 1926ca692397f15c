/*
 * Forks a child whose stdout and stderr share one pipe, and gathers what it writes until the pipe
 * ends or the deadline passes, then reaps it. A failed pipe or fork comes back as text in the
 * output, with the exit code left at -1. RunGame is the same path with the game binary filled in.
 */
#include "tests/ProgramRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramRunOptions& options) {
    ProgramRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.output = "pipe failed";
        return run;
    }
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        run.output = "fork failed";
        return run;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const std::string& name : options.unsetEnvironment) {
            unsetenv(name.c_str());
        }
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // While the parent held this write end, read could not report end of file, and each run would
    // last until its timeout.
    close(fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    std::array<char, 4096> buf{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd pfd{fds[0], POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;  // interrupted, or out of time: the check above decides
        }
        const ssize_t n = read(fds[0], buf.data(), buf.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // every writer closed its end
        }
        run.output.append(buf.data(), static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A shell ending with "exit 3" gives 3; a child ended by a signal gives -1. After a timeout
    // the status is ignored.
    run.exitCode = !run.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string GameBinaryPath() {
    return std::string(GAME_TEST_BINARY_DIR) + "/game";
}

ProgramRun RunGame(const std::vector<std::string>& args, const ProgramRunOptions& options) {
    return RunProgram(GameBinaryPath(), args, options);
}
