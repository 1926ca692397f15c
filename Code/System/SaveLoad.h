#pragma once
// Whole tables kept as JSON files in the documents folder (the settings and the save slots).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SaveLoad {
public:
    enum LoadStatus : int {
        LOADED = 1,
        MISSING = 2,     // never written (or no documents folder to look in)
        UNREADABLE = 3,  // there, but not readable as a table: I/O error, not a regular file, empty, not
                         // JSON, not an object, nested deeper than any table of ours
    };

    // Writes through a temporary file that replaces the old one only once complete, so a crash, a
    // full disk or a table that cannot be encoded (text that is not UTF-8) leaves the old file as it
    // was. False on any failure. Only a JSON object is a table: anything else would not load back.
    static bool SaveTable(const nlohmann::json& table, const std::string& fileName);

    // The table, or nothing, in which case the caller keeps its defaults.
    static std::optional<nlohmann::json> LoadTable(const std::string& fileName);
    static std::optional<nlohmann::json> LoadTable(const std::string& fileName, LoadStatus& status);
    // The table a file's bytes hold, or nothing and why not.
    static std::optional<nlohmann::json> ParseTable(const std::string& bytes, const char*& why);
};
