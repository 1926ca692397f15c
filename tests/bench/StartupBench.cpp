// Start-up: the game binary is launched as a player launches it (a window, on SDL's dummy video and
// audio drivers, a fresh documents folder) with --startup-report, which prints the time from the
// process's start to its first presented frame and the resident memory at that frame.

#include "StartupBench.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Code/App/StartupReport.h"

extern char** environ;

namespace {

struct Launch {
    double firstFrameMs = -1;
    long rssKiB = -1;
};

// One launch; nothing measured when the binary fails or says nothing.
Launch LaunchOnce(const std::string& binary, const std::string& documents) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::vector<std::string> args = {binary, "--startup-report", "--documents", documents};
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The stamp is taken as late as can be, just before the launch.
    const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    setenv(kLaunchStampVariable, std::to_string(stamp).c_str(), 1);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    unsetenv(kLaunchStampVariable);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    Launch launch;
    const size_t at = output.find("startup-report:");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "startup-report: first_frame_ms=%lf rss_kib=%ld",
                    &launch.firstFrameMs, &launch.rssKiB) != 2) {
        return {};
    }
    return launch;
}

}  // namespace

bool RunStartupBench(int launches) {
#ifdef GAME_BINARY
    const std::string binary = GAME_BINARY;
#else
    const std::string binary;
#endif
    if (binary.empty() || !std::filesystem::exists(binary)) {
        std::printf("%-24s no game binary\n", "start-up");
        return false;
    }
    // A window on the dummy drivers: the frame is drawn and presented as on a screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<double> ms;
    std::vector<long> kib;
    for (int i = 0; i < launches; ++i) {
        const std::filesystem::path documents =
            std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        const Launch launch = LaunchOnce(binary, documents.string());
        std::filesystem::remove_all(documents);
        if (launch.firstFrameMs < 0) {
            std::printf("%-24s the game did not report its first frame\n", "start-up");
            return false;
        }
        ms.push_back(launch.firstFrameMs);
        kib.push_back(launch.rssKiB);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(kib.begin(), kib.end());
    std::printf("%-24s launches %4d   first frame median %7.1f ms   worst %7.1f ms   resident %6.1f MiB\n",
                "start-up", launches, ms[ms.size() / 2], ms.back(), double(kib[kib.size() / 2]) / 1024.0);
    return true;
}
