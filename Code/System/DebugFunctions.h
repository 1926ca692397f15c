#pragma once
// Debug aids: the call-stack trace that checks print just before they fail, the memory report, and
// the assertion those checks use. All of them are silent unless DEBUG is set.

#include <string>
#include <string_view>

class DebugFunctions {
public:
    // One line per frame from the innermost (level 1, this function) outward: frames of the game's
    // own binary as "[function]:0xoffset" (the offset is what addr2line takes), frames in system
    // libraries as "level: [native code in library]". Printed, or with toLog appended to the
    // named log ("default" when no name is given).
    static void TraceBack(bool toLog = false, const std::string& logName = "");
    // Heap in use by the program and the texture memory, both in megabytes.
    static void PrintMemoryUsage();
};

// A broken precondition: with DEBUG set it prints the message and a trace, then aborts. Without DEBUG
// it does nothing, and the caller carries on with its safe fallback.
void DebugAssert(bool condition, std::string_view message);
