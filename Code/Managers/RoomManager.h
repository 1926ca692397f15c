#pragma once
// The climb: rooms loaded ahead of the camera, corridors between them, completion at exit ladders.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/System/Singleton.h"

class LevelObject;
class Room;
class RoomTemplate;

class RoomManager : public Singleton<RoomManager> {
public:
    enum AreaId : int { UNDEFINED_AREA = 0, START_ROOM = 1, NUM_AREAS = 21 };

    static constexpr int _m_nCurrentVersionNum = 6;  // of the rooms file
    static constexpr const char* kRoomsFile = "Rooms/rooms.dat";

    RoomManager();
    ~RoomManager();

    // Reads "Rooms/rooms.dat" once at start-up. A missing or bad file is told in one line naming file,
    // line and field, and leaves the game with no rooms.
    void LoadRooms();
    // The same from the file's bytes; false, with the stores empty, when the file is refused.
    bool LoadRoomsFromBytes(std::string_view bytes, const std::string& fileName);
    // Fills the selection pools anew from the templates, for a new game.
    void InitAvailableRooms();
    // Why the rooms file was refused; "" when it was read.
    const std::string& GetRoomsFileError() const { return m_sRoomsFileError; }
    // The warnings of the last read (duplicate and unnamed rooms), as printed.
    const std::vector<std::string>& GetRoomsFileWarnings() const { return m_vRoomsFileWarnings; }

    RoomTemplate* GetStartRoomTemplate() const { return _m_pStartRoomTemplate; }
    // An area's templates of one frequency, in file order; nothing outside areas 2 to 21.
    const std::vector<RoomTemplate*>& GetRoomTemplates(int area, int frequency) const;
    // The pool a draw takes from and removes from; a fixed empty list outside the stores' ranges.
    std::vector<RoomTemplate*>& GetAvailableRoomTemplates(int area, int frequency, int difficulty);
    RoomTemplate* GetSecretRoomTemplate(int area) const;
    RoomTemplate* GetRoomTemplateFromInternalName(const std::string& internalName) const;
    const std::vector<std::string>& GetRoomTemplateInternalNames() const {
        return _m_vRoomTemplateInternalNames;
    }
    void LoadTestRoom();
    void Update(double frameTime, double physicsTime);
    Room* GetCurrentRoom() const { return _m_pCurrentRoom; }
    // One entry per room loaded into the area in this game; empty outside areas 1 to 21.
    const std::vector<RoomTemplate*>& GetRoomTemplatesLoadedIntoAreaThisGame(int area) const {
        return area >= START_ROOM && area <= NUM_AREAS ? _m_vRoomTemplatesLoadedIntoAreaThisGame[area]
                                                       : m_vNoRoomTemplates;
    }

    // The hero stood on or grabbed an object of a room or corridor above the one he is in. The object
    // is noted.
    void OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(LevelObject& object);
    // The hero walked onto or grabbed the object: reported as above when its holder is neither the
    // current room nor, in a corridor, the corridor above it. An object with no holder (a side
    // wrapper, the final ladder) belongs to no room to climb into and is never reported.
    void OnHeroReachedObject(LevelObject& object);
    // An entrance ladder is being freed: the background restore point made for it goes with it.
    void OnFreeEntranceLadder(LevelObject& ladder);

    // The entrance ladder the hero climbed last in this game, or nothing before the first one.
    LevelObject* GetLastEntranceLadderPassed() const;
    // Until rooms are built these only count their calls: with no room loaded there is nothing to
    // reset, and nowhere to place the hero.
    void ResetCurrentRoomObjectsAndInterface() { ++m_nRoomResets; }
    void MovePlayerToCurrentRoomEntrance() { ++m_nPlayerPlacements; }

    Room* _m_pCurrentRoom = nullptr;
    bool _m_bInCorridor = false;
    std::vector<LevelObjectHandle> m_vObjectsReachedOutOfCurrentRoom;
    LevelObjectHandle m_LastEntranceLadderPassed;
    // By entrance ladder ID: the background restore point made once the camera reached that ladder.
    std::map<int, int> _m_mEntranceLaddersToRestorePointIDs;
    int m_nRoomResets = 0;
    int m_nPlayerPlacements = 0;

    // The template stores: filled once by LoadRooms, kept for the whole run. Lists are indexed by area
    // (1 to 21) and then frequency and difficulty (from 1), with index 0 unused.
    using FrequencyLists = std::array<std::vector<RoomTemplate*>, 4>;
    RoomTemplate* _m_pStartRoomTemplate = nullptr;
    std::array<FrequencyLists, NUM_AREAS + 1> _m_vRoomTemplates;
    std::map<int, RoomTemplate*> _m_vSecretRoomTemplates;
    std::vector<std::string> _m_vRoomTemplateInternalNames;
    std::map<std::string, RoomTemplate*> _m_mRoomTemplateInternalNamesToRoomTemplates;
    std::array<std::array<std::array<std::vector<RoomTemplate*>, 6>, 4>, NUM_AREAS + 1>
        _m_vAvailableRoomTemplates;
    std::array<std::vector<RoomTemplate*>, NUM_AREAS + 1> _m_vRoomTemplatesLoadedIntoAreaThisGame;

private:
    void ClearRoomTemplates_();

    std::vector<std::unique_ptr<RoomTemplate>> m_vOwnedRoomTemplates;  // in file order
    std::string m_sRoomsFileError;
    std::vector<std::string> m_vRoomsFileWarnings;
    std::vector<RoomTemplate*> m_vNoRoomTemplates;  // handed out for areas outside the stores
};
