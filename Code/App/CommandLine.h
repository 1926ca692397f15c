#pragma once
// The game binary's flags.

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    bool help = false;
    bool headless = false;
    long frames = -1;  // -1 runs until the game quits
    double frameMs = 15.625;
    std::optional<uint32_t> seed;
    std::string inputFile;
    std::string screenshotFile;
    std::string dumpStateFile;
    std::string resourcesDir;
    std::string documentsDir;
    std::string scene;  // "list" names the scenes
    int startArea = 2;  // of the climb scene
    // The window's size in pixels, and with --headless the picture's; 0 for the default.
    int windowWidth = 0;
    int windowHeight = 0;
    // After the first frame is presented, print how long it took and the memory held, then exit.
    bool startupReport = false;
};

// Parses argv. On a bad flag or value, returns nothing and puts a one-line message in error.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error);
const char* CommandLineHelp();
