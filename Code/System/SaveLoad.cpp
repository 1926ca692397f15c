#include "Code/System/SaveLoad.h"

#include <cstdio>

#include "Code/Platform/Platform.h"

namespace {
// Levels of tables and lists, the outer table the first. The settings and save slots nest a few;
// anything far deeper is no table of ours, and writing it back (which recurses per level) could run
// out of stack.
constexpr int kMaxNesting = 64;

struct NestedTooDeep {};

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

std::optional<nlohmann::json> SaveLoad::ParseTable(const std::string& bytes, const char*& why) {
    nlohmann::json table;
    try {
        table = nlohmann::json::parse(
            bytes,
            [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                // depth counts the levels around the one that starts.
                if (depth >= kMaxNesting && (event == nlohmann::json::parse_event_t::object_start ||
                                             event == nlohmann::json::parse_event_t::array_start)) {
                    throw NestedTooDeep{};
                }
                return true;
            },
            /*allow_exceptions=*/false);
    } catch (const NestedTooDeep&) {
        why = "nested too deep";
        return std::nullopt;
    }
    if (table.is_discarded()) {
        why = bytes.empty() ? "empty" : "not JSON";
        return std::nullopt;
    }
    if (!table.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return table;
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
        ReportUnreadable(path, "not a readable file");
        return std::nullopt;
    }
    const char* why = nullptr;
    std::optional<nlohmann::json> table = ParseTable(contents.bytes, why);
    if (!table) {
        ReportUnreadable(path, why);
        return std::nullopt;
    }
    status = LOADED;
    return table;
}
