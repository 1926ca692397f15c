#include "Code/Managers/RoomManager.h"

#include "Code/LevelObjects/LevelObject.h"

void RoomManager::LoadTestRoom() {}

void RoomManager::Update(double, double) {}

void RoomManager::OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(LevelObject& object) {
    m_vObjectsReachedOutOfCurrentRoom.push_back(object.GetHandle());
}

void RoomManager::OnFreeEntranceLadder(LevelObject& ladder) {
    _m_mEntranceLaddersToRestorePointIDs.erase(ladder._m_nID);
}

LevelObject* RoomManager::GetLastEntranceLadderPassed() const {
    return m_LastEntranceLadderPassed.Get();
}
