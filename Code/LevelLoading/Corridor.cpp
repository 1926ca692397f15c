/*
 * Handles a corridor's pieces as one group: shifted, enabled and freed together.
 * LevelObjectManager owns the objects and the corridor only lists them, so AddLevelObjectID looks
 * each one up by ID and ignores an ID that finds nothing. The destructor frees no object itself;
 * FreeLevelObjects has to run first if they are to go.
 */
#include "Code/LevelLoading/Corridor.h"

#include <vector>

#include "Code/Managers/LevelObjectManager.h"

Corridor::~Corridor() {
    ForgetLevelObjects();
}

void Corridor::AddLevelObjectID(int id) {
    if (LevelObject* object = LevelObjectManager::Instance->GetLevelObject(id)) {
        TakeLevelObject(*object);
    }
}

void Corridor::TranslateY(double distance) {
    for (LevelObject* object : GetLevelObjects()) {
        object->Translate({0, distance});
        object->UpdateInitialPos();
    }
    // Top and bottom are both computed from this offset, so it must move with the objects.
    _m_dYOffset += distance;
}

void Corridor::FreeLevelObjects() {
    // By handle: freeing one object must not leave the next one named by a stale pointer.
    std::vector<LevelObjectHandle> handles;
    for (LevelObject* object : GetLevelObjects()) {
        handles.push_back(object->GetHandle());
    }
    for (const LevelObjectHandle& handle : handles) {
        if (LevelObject* object = handle.Get()) {
            LevelObjectManager::Instance->FreeLevelObject(object->_m_nID);
        }
    }
}

void Corridor::SetCorridorEnabled(bool enabled, double fadeTime, bool setAtStart) {
    _m_bEnabled = enabled;
    for (LevelObject* object : GetLevelObjects()) {
        object->SetEnabled(enabled, fadeTime, setAtStart);
    }
}
