#include "Code/Managers/RoomManager.h"

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/LevelObject.h"

void RoomManager::LoadTestRoom() {}

void RoomManager::Update(double, double) {}

void RoomManager::OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(LevelObject& object) {
    m_vObjectsReachedOutOfCurrentRoom.push_back(object.GetHandle());
}

void RoomManager::OnHeroReachedObject(LevelObject& object) {
    const LevelObjectHolder* expected =
        _m_bInCorridor ? static_cast<const LevelObjectHolder*>(
                             _m_pCurrentRoom ? _m_pCurrentRoom->_m_pAboveCorridor : nullptr)
                       : static_cast<const LevelObjectHolder*>(_m_pCurrentRoom);
    if (object._m_pContainingObject != nullptr && object._m_pContainingObject != expected) {
        OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(object);
    }
}

void RoomManager::OnFreeEntranceLadder(LevelObject& ladder) {
    _m_mEntranceLaddersToRestorePointIDs.erase(ladder._m_nID);
}

LevelObject* RoomManager::GetLastEntranceLadderPassed() const {
    return m_LastEntranceLadderPassed.Get();
}
