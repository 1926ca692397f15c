// The room templates: reading the rooms file at start-up, filing the templates by area, frequency and
// difficulty, their internal names, and the selection pools a game draws from.

#include <cstdio>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "Code/System/BuildFlags.h"

RoomManager::RoomManager() = default;
RoomManager::~RoomManager() = default;

// A missing or unreadable file ends with no templates at all and a message in m_sRoomsFileError.
// The clearing comes before the message is set, because ClearRoomTemplates_ empties that string
// too, and InitAvailableRooms then empties the selection pools to match.
void RoomManager::LoadRooms() {
    const std::optional<std::string> path = plat::Platform::Get().ResourcePath(kRoomsFile);
    const plat::FileContents file = path ? plat::Platform::ReadFile(*path) : plat::FileContents{};
    if (file.status != plat::ReadStatus::OK) {
        ClearRoomTemplates_();
        m_sRoomsFileError = std::string(kRoomsFile) + ": " +
                            (file.status == plat::ReadStatus::MISSING ? "the rooms file is missing from "
                                                                      : "the rooms file cannot be read in ") +
                            plat::Platform::Get().ResourcesDir();
        std::fprintf(stderr, "%s\n", m_sRoomsFileError.c_str());
        InitAvailableRooms();
        return;
    }
    LoadRoomsFromBytes(file.bytes, kRoomsFile);
}

// Loads all or nothing: on any refusal every list is empty, m_sRoomsFileError says why and the
// result is false. Templates of an earlier load are dropped before the new bytes are read, so a
// failed load does not bring them back.
bool RoomManager::LoadRoomsFromBytes(std::string_view bytes, const std::string& fileName) {
    ClearRoomTemplates_();
    RoomsFile::Contents contents = RoomsFile::Read(bytes, fileName);
    // The lists hold raw pointers to templates that contents still owns and frees on return, so
    // they must be emptied before leaving. The error is stored after the clearing, which would
    // otherwise wipe it.
    const auto refuse = [&](const std::string& error) {
        ClearRoomTemplates_();
        m_sRoomsFileError = error;
        std::fprintf(stderr, "%s\n", m_sRoomsFileError.c_str());
        InitAvailableRooms();
        return false;
    };
    if (!contents.error.empty()) {
        return refuse(contents.error);
    }

    std::map<int, int> trialLines;
    int startRoomLine = 0;
    for (size_t i = 0; i < contents.templates.size(); ++i) {
        RoomTemplate* roomTemplate = contents.templates[i].get();
        const int line = contents.categoryLines[i];
        const std::string where = fileName + ":" + std::to_string(line) + ": ";
        // Difficulty is tested before area, so a SECRET template is filed as its area's trial room
        // whatever that area is. Neither a trial room nor the bedroom enters _m_vRoomTemplates,
        // which keeps both out of the selection pools.
        if (roomTemplate->_m_nDifficulty == RoomTemplate::SECRET) {
            if (trialLines.count(roomTemplate->_m_nArea)) {
                return refuse(where + "a second trial room for area " +
                              std::to_string(roomTemplate->_m_nArea) + " (the first is at line " +
                              std::to_string(trialLines[roomTemplate->_m_nArea]) + ")");
            }
            trialLines[roomTemplate->_m_nArea] = line;
            _m_vSecretRoomTemplates[roomTemplate->_m_nArea] = roomTemplate;
            if (DEBUG) {
                std::printf("found secret room %d\n", roomTemplate->_m_nArea);
            }
        } else if (roomTemplate->_m_nArea == START_ROOM) {
            if (startRoomLine) {
                return refuse(where + "a second bedroom (the first is at line " +
                              std::to_string(startRoomLine) + ")");
            }
            startRoomLine = line;
            _m_pStartRoomTemplate = roomTemplate;
        } else {
            _m_vRoomTemplates[roomTemplate->_m_nArea][roomTemplate->_m_nFrequency].push_back(roomTemplate);
        }

        // Two rooms sharing a name would share one medal in the save slot, so every build makes the
        // name unique.
        std::string internalName = roomTemplate->_m_sName;
        // Earlier rooms in the file keep their name: three rooms called "Cave" become "Cave",
        // "Cave_" and "Cave__". Reordering equal names in the file therefore changes which room
        // answers to which internal name.
        while (_m_mRoomTemplateInternalNamesToRoomTemplates.count(internalName)) {
            internalName += "_";
        }
        const std::string area = std::to_string(roomTemplate->_m_nArea);
        const std::string frequency = std::to_string(roomTemplate->_m_nFrequency);
        if (internalName != roomTemplate->_m_sName) {
            // Only the first room called "Unnamed" gets the unnamed warning; a second one is
            // already "Unnamed_" here and is reported as a duplicate.
            m_vRoomsFileWarnings.push_back("WARNING: Duplicate room name: " + roomTemplate->_m_sName +
                                           " at area " + area + " and frequency " + frequency);
        } else if (internalName == "Unnamed") {
            m_vRoomsFileWarnings.push_back("WARNING: Unnamed room at area " + area + " and frequency " +
                                           frequency);
        }
        _m_vRoomTemplateInternalNames.push_back(internalName);
        _m_mRoomTemplateInternalNamesToRoomTemplates[internalName] = roomTemplate;
        roomTemplate->_m_sInternalName = internalName;
    }
    for (const std::string& warning : m_vRoomsFileWarnings) {
        std::printf("%s\n", warning.c_str());
    }
    // Ownership passes over only once every template has been accepted. Moving the vector leaves
    // the templates where they are, so the raw pointers filed above stay valid.
    m_vOwnedRoomTemplates = std::move(contents.templates);
    InitAvailableRooms();
    return true;
}

// Rebuilds the pools from the filed lists, which undoes every removal made by
// SelectRoomTemplateFromArea_. Clearing first keeps a repeated call from listing a room twice.
void RoomManager::InitAvailableRooms() {
    for (auto& area : _m_vAvailableRoomTemplates) {
        for (auto& frequency : area) {
            for (auto& difficulty : frequency) {
                difficulty.clear();
            }
        }
    }
    for (int area = START_ROOM + 1; area <= NUM_AREAS; ++area) {
        for (int frequency = RoomTemplate::COMMON; frequency <= RoomTemplate::NUM_FREQUENCIES; ++frequency) {
            for (RoomTemplate* roomTemplate : _m_vRoomTemplates[area][frequency]) {
                _m_vAvailableRoomTemplates[area][frequency][roomTemplate->_m_nDifficulty].push_back(
                    roomTemplate);
            }
        }
    }
}

// Out-of-range arguments give an empty list instead of an invalid index. Areas and frequencies
// index the arrays by their own value, so both upper bounds are inclusive.
const std::vector<RoomTemplate*>& RoomManager::GetRoomTemplates(int area, int frequency) const {
    if (area <= START_ROOM || area > NUM_AREAS || frequency < RoomTemplate::COMMON ||
        frequency > RoomTemplate::NUM_FREQUENCIES) {
        return m_vNoRoomTemplates;
    }
    return _m_vRoomTemplates[area][frequency];
}

// The reference is to the live pool, and room selection erases picked rooms through it.
// Out-of-range arguments share one list, emptied on each such call so that nothing a caller put
// there shows up later.
std::vector<RoomTemplate*>& RoomManager::GetAvailableRoomTemplates(int area, int frequency, int difficulty) {
    if (area <= START_ROOM || area > NUM_AREAS || frequency < RoomTemplate::COMMON ||
        frequency > RoomTemplate::NUM_FREQUENCIES || difficulty < RoomTemplate::FIRST ||
        difficulty > RoomTemplate::NUM_DIFFICULTIES) {
        m_vNoRoomTemplates.clear();
        return m_vNoRoomTemplates;
    }
    return _m_vAvailableRoomTemplates[area][frequency][difficulty];
}

// Null when the area has no trial room.
RoomTemplate* RoomManager::GetSecretRoomTemplate(int area) const {
    const auto found = _m_vSecretRoomTemplates.find(area);
    return found == _m_vSecretRoomTemplates.end() ? nullptr : found->second;
}

// Expects the unique name, with any underscores added while loading; an unknown name gives null.
RoomTemplate* RoomManager::GetRoomTemplateFromInternalName(const std::string& internalName) const {
    const auto found = _m_mRoomTemplateInternalNamesToRoomTemplates.find(internalName);
    return found == _m_mRoomTemplateInternalNamesToRoomTemplates.end() ? nullptr : found->second;
}

// Leaves _m_vAvailableRoomTemplates alone, although its pointers lead to templates freed here.
// Each path that calls this must therefore run InitAvailableRooms before anyone draws a room.
void RoomManager::ClearRoomTemplates_() {
    _m_pStartRoomTemplate = nullptr;
    for (FrequencyLists& area : _m_vRoomTemplates) {
        for (std::vector<RoomTemplate*>& list : area) {
            list.clear();
        }
    }
    _m_vSecretRoomTemplates.clear();
    _m_vRoomTemplateInternalNames.clear();
    _m_mRoomTemplateInternalNamesToRoomTemplates.clear();
    m_vOwnedRoomTemplates.clear();
    m_sRoomsFileError.clear();
    m_vRoomsFileWarnings.clear();
}
