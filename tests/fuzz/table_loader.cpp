// Table files (settings and save slots) as any file might hold them: loading never crashes, and a
// table that loads can be saved and reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/System/SaveLoad.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<std::string> bytes = FuzzText(data, size, 256 * 1024);
    if (!bytes) {
        return 0;
    }
    const char* why = nullptr;
    const std::optional<nlohmann::json> table = SaveLoad::ParseTable(*bytes, why);
    if (!table) {
        return 0;
    }
    // What a save writes.
    const std::string saved = table->dump(4) + "\n";
    const std::optional<nlohmann::json> again = SaveLoad::ParseTable(saved, why);
    if (!again || *again != *table) {
        __builtin_trap();
    }
    return 0;
}
