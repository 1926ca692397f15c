// Room sources as a designer might mistype them: the compiler reports each fault with its file and
// line and never crashes or hangs; what it accepts it writes as a rooms file and a test room file,
// read back through the game's reader, and as a solutions file that reads back whole.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/LevelLoading/RoomsFile.h"
#include "FuzzInput.h"
#include "tools/roomc/RoomCompiler.h"
#include "tools/roomc/RoomSolutions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<std::string> text = FuzzText(data, size, 16384);
    if (!text) {
        return 0;
    }
    roomc::RoomCompiler compiler;
    compiler.AddSource("fuzz.rooms", *text);
    for (const roomc::Diagnostic& d : compiler.GetDiagnostics()) {
        if (d.file != "fuzz.rooms" || d.line < 1) {
            __builtin_trap();  // a parse fault that does not say where
        }
    }
    if (compiler.HasErrors() || !compiler.Check()) {
        return 0;
    }
    // What the game's reader refuses the compiler reports as an error of its own; the fuzzer looks
    // for crashes and hangs on the way.
    compiler.VerifyReadBack(compiler.EmitRoomsFile(), "rooms.dat");
    if (!compiler.GetRooms().empty()) {
        const std::optional<std::string> single = compiler.EmitTestRoom(compiler.GetRooms()[0].name);
        if (!single) {
            __builtin_trap();
        }
        compiler.VerifyReadBack(*single, "test.room");
    }
    std::string error;
    const auto solutions = roomc::ReadSolutions(compiler.EmitSolutions(), error);
    if (!solutions || solutions->size() != compiler.GetRooms().size()) {
        __builtin_trap();  // the solutions file does not read back
    }
    return 0;
}
