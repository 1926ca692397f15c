/*
 * Builds a template from the text of its header line. The twelve fields are read in one fixed
 * order, each checked for its range as it is read, and the reader keeps the first failure, so a
 * single check at the end covers them all. The objects line is only stored: RoomsFile::Read checks
 * it against the height read here, and Load parses it.
 */
#include "Code/LevelLoading/RoomTemplate.h"

#include "Code/LevelLoading/RoomsFile.h"
#include "Code/StandardLibExtensions/StringExtensions.h"

std::unique_ptr<RoomTemplate> RoomTemplate::New(std::string_view headerLine,
                                                std::string_view groupsAndObjectsLine, std::string* error) {
    auto roomTemplate = std::make_unique<RoomTemplate>();
    RoomsFileLineReader header(headerLine);
    roomTemplate->_m_sName = parseMultiLineString(header.ReadText("name"));
    // Directions are whole numbers from 1 (ANY) to 4 (LEFT); 0 or 5 fails the header.
    roomTemplate->_m_nEntranceDirection = header.ReadWholeIn("entrance direction", ANY, LEFT);
    roomTemplate->_m_nExitDirection = header.ReadWholeIn("exit direction", ANY, LEFT);
    roomTemplate->_m_dScrollSpeed = header.ReadNumberIn("scroll speed", -1000, 1000);
    roomTemplate->_m_bUseHiResPhysicss = header.ReadFlag("hi-res physics flag");
    roomTemplate->_m_dSilverTime = header.ReadNumberIn("silver time", 0, 1e5);
    roomTemplate->_m_dGoldTime = header.ReadNumberIn("gold time", 0, 1e5);
    roomTemplate->_m_dHeight = header.ReadNumberIn("height", kMinHeight, RoomsFile::kMaxRoomHeight);
    roomTemplate->_m_dEntranceLadderX =
        header.ReadNumberIn("entrance ladder x", RoomsFile::kLowestObjectX, RoomsFile::kHighestObjectX);
    roomTemplate->_m_dMaxEntranceXOffset = header.ReadNumberIn("max entrance x offset", 0, 320);
    roomTemplate->_m_dExitLadderX =
        header.ReadNumberIn("exit ladder x", RoomsFile::kLowestObjectX, RoomsFile::kHighestObjectX);
    roomTemplate->_m_dMaxExitXOffset = header.ReadNumberIn("max exit x offset", 0, 320);
    header.ExpectEnd("the header's twelve fields");
    if (header.Failed()) {
        if (error) {
            *error = header.GetFailure();
        }
        return nullptr;
    }
    // Copied, since the view points into the caller's text while every later Load parses this
    // string again.
    roomTemplate->_m_sGroupsAndObjectsString = std::string(groupsAndObjectsLine);
    return roomTemplate;
}
