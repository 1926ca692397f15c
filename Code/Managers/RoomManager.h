#pragma once
// The climb: rooms loaded ahead of the camera, corridors between them, completion at exit ladders.

#include "Code/System/Singleton.h"

class Room;

class RoomManager : public Singleton<RoomManager> {
public:
    enum AreaId : int { UNDEFINED_AREA = 0, START_ROOM = 1 };

    // Reads "Rooms/rooms.dat"; until rooms are built, nothing is read and a missing file is no error.
    void LoadRooms();
    void LoadTestRoom();
    void Update(double frameTime, double physicsTime);
    Room* GetCurrentRoom() const { return _m_pCurrentRoom; }

    Room* _m_pCurrentRoom = nullptr;
    bool _m_bInCorridor = false;
};
