#pragma once
// What --startup-report tells: how long the process took to show its first frame, and how much
// memory it holds then.

#include <string>

// Milliseconds from the process's start: from the launcher's clock stamp when the environment
// carries one (kLaunchStampVariable, CLOCK_MONOTONIC nanoseconds taken just before the launch),
// else from the start time the kernel keeps for the process, which counts in 10 ms steps.
inline constexpr const char* kLaunchStampVariable = "DREAMCLIMB_LAUNCH_NS";
double MillisecondsSinceProcessStart();
// The resident set in KiB; -1 when it cannot be read.
long ResidentMemoryKiB();
// One line: "startup-report: first_frame_ms=... rss_kib=... clock=launcher|kernel".
std::string StartupReportLine();
