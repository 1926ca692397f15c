#pragma once
// Rooms-file lines written by hand in tests: fields joined by the separator byte.

#include <string>
#include <vector>

#include "Code/LevelLoading/RoomsFile.h"

inline const std::string kSep(1, static_cast<char>(RoomsFile::kFieldSeparator));

inline std::string Fields(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() ? "" : kSep) + field;
    }
    return line;
}
