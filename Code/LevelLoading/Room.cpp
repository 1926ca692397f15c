#include "Code/LevelLoading/Room.h"

#include "Code/Managers/LevelObjectManager.h"

void LevelObjectHolder::TakeLevelObject(LevelObject& object) {
    object._m_pObjectAssociationType = m_nAssociationType;
    object._m_pContainingObject = this;
    m_vLevelObjects.push_back(object.GetHandle());
}

std::vector<LevelObject*> LevelObjectHolder::GetLevelObjects() const {
    std::vector<LevelObject*> objects;
    for (const LevelObjectHandle& handle : m_vLevelObjects) {
        if (LevelObject* object = handle.Get()) {
            objects.push_back(object);
        }
    }
    return objects;
}

std::vector<LevelObject*> LevelObjectHolder::GetLevelObjectsOfType(LevelObject::LevelObjectType type) const {
    std::vector<LevelObject*> objects;
    for (LevelObject* object : GetLevelObjects()) {
        if (object->_m_nType == type) {
            objects.push_back(object);
        }
    }
    return objects;
}
