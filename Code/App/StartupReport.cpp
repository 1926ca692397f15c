#include "Code/App/StartupReport.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

double NowMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

const char* LaunchStamp() {
    const char* stamp = std::getenv(kLaunchStampVariable);
    return stamp && *stamp ? stamp : nullptr;
}

// The kernel's start time of this process, in milliseconds of the boot clock; negative when unknown.
double KernelStartMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name, in parentheses, may hold spaces; the fields after it are plain.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 (the state) to 22 (the start time, in clock ticks after boot).
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 22) {
            return std::strtod(field.c_str(), nullptr) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

}  // namespace

double MillisecondsSinceProcessStart() {
    if (const char* stamp = LaunchStamp()) {
        return NowMs(CLOCK_MONOTONIC) - std::strtod(stamp, nullptr) / 1e6;
    }
    const double start = KernelStartMs();
    return start < 0 ? -1 : NowMs(CLOCK_BOOTTIME) - start;
}

long ResidentMemoryKiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(in >> size >> resident)) {
        return -1;
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string StartupReportLine() {
    const double ms = MillisecondsSinceProcessStart();
    char line[160];
    std::snprintf(line, sizeof line, "startup-report: first_frame_ms=%.1f rss_kib=%ld clock=%s", ms,
                  ResidentMemoryKiB(), LaunchStamp() ? "launcher" : "kernel");
    return line;
}
