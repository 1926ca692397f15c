#pragma once
// Runs one of this build's programs as a player or a script would, and hands back what it said.

#include <chrono>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit by itself (a signal, or the time ran out)
    bool timedOut = false;
    std::string output;  // stdout and stderr together, as a terminal shows them
};

struct ProgramRunOptions {
    std::vector<std::string> unsetEnvironment = {};  // variables the program must not see
    // A program that hangs is killed at this point, so that one fault cannot stall the whole suite.
    std::chrono::milliseconds timeout{60000};
};

// args are passed as they are, with no shell in between.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramRunOptions& options = {});
// The game binary of this build.
std::string GameBinaryPath();
ProgramRun RunGame(const std::vector<std::string>& args, const ProgramRunOptions& options = {});
