#pragma once
// The climb: rooms loaded ahead of the camera, corridors between them, completion at exit ladders.

#include <map>
#include <vector>

#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/System/Singleton.h"

class LevelObject;
class Room;

class RoomManager : public Singleton<RoomManager> {
public:
    enum AreaId : int { UNDEFINED_AREA = 0, START_ROOM = 1 };

    // Reads "Rooms/rooms.dat"; until rooms are built, nothing is read and a missing file is no error.
    void LoadRooms();
    void LoadTestRoom();
    void Update(double frameTime, double physicsTime);
    Room* GetCurrentRoom() const { return _m_pCurrentRoom; }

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
};
