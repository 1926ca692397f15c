#include "Code/System/SaveLoad.h"

#include <cstdio>

#include "Code/Platform/Platform.h"

namespace {
void ReportUnreadable(const std::string& path, const char* why) {
    std::fprintf(stderr, "SaveLoad: %s is unreadable (%s); keeping the defaults\n", path.c_str(), why);
}
}  // namespace

bool SaveLoad::SaveTable(const nlohmann::json& table, const std::string& fileName) {
    if (!table.is_object() || !plat::Platform::HasInstance()) {
        return false;
    }
    std::string bytes;
    try {
        bytes = table.dump(4);
    } catch (const nlohmann::json::exception& e) {
        // Text that is not valid UTF-8 cannot be written as JSON.
        std::fprintf(stderr, "SaveLoad: cannot encode %s: %s\n", fileName.c_str(), e.what());
        return false;
    }
    bytes += '\n';
    return plat::Platform::WriteFileAtomically(plat::Platform::Get().DocumentsPath(fileName), bytes);
}

std::optional<nlohmann::json> SaveLoad::LoadTable(const std::string& fileName) {
    LoadStatus status = MISSING;
    return LoadTable(fileName, status);
}

std::optional<nlohmann::json> SaveLoad::LoadTable(const std::string& fileName, LoadStatus& status) {
    status = MISSING;
    if (!plat::Platform::HasInstance()) {
        return std::nullopt;
    }
    const std::string path = plat::Platform::Get().DocumentsPath(fileName);
    const plat::FileContents contents = plat::Platform::ReadFile(path);
    if (contents.status == plat::ReadStatus::MISSING) {
        return std::nullopt;
    }
    status = UNREADABLE;
    if (contents.status != plat::ReadStatus::OK) {
        ReportUnreadable(path, "read error");
        return std::nullopt;
    }
    nlohmann::json table = nlohmann::json::parse(contents.bytes, nullptr, /*allow_exceptions=*/false);
    if (table.is_discarded()) {
        ReportUnreadable(path, contents.bytes.empty() ? "empty" : "not JSON");
        return std::nullopt;
    }
    if (!table.is_object()) {
        ReportUnreadable(path, "not a JSON object");
        return std::nullopt;
    }
    status = LOADED;
    return table;
}
