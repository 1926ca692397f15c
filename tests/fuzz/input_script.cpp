// Input scripts as any file might hold them: parsing never crashes, overflows or runs away, and the
// events of any frame come out of a script that parsed.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "Code/App/InputScript.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<std::string> text = FuzzText(data, size, 64 * 1024);
    if (!text) {
        return 0;
    }
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(*text, error);
    if (!script) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();  // the error is one line naming what went wrong
        }
        return 0;
    }
    const long last = script->LastFrame();
    const long afterLast = last < std::numeric_limits<long>::max() ? last + 1 : last;
    for (const long frame : {1L, 2L, last / 2, last - 1, last, afterLast}) {
        script->EventsOfFrame(frame);
    }
    if (last > 0 && script->EventsOfFrame(last).empty()) {
        __builtin_trap();  // the last frame is one that has events
    }
    return 0;
}
