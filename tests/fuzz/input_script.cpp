// Input scripts as any file might hold them: parsing never crashes, overflows or runs away, and the
// events of any frame come out of a script that parsed.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "Code/App/InputScript.h"

namespace {
// Scripts far longer than this only repeat what shorter ones try, and slow every run.
constexpr size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(text, error);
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
