// Table files (settings and save slots) as any file might hold them: loading never crashes, and a
// table that loads can be saved and reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/System/SaveLoad.h"

namespace {
constexpr size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const char* why = nullptr;
    const std::optional<nlohmann::json> table = SaveLoad::ParseTable(bytes, why);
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
