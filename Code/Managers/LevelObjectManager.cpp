#include "Code/Managers/LevelObjectManager.h"

#include <algorithm>

#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/LevelObject.h"

LevelObjectManager::LevelObjectManager() = default;

LevelObjectManager::~LevelObjectManager() { ClearAllObjects(); }

int LevelObjectManager::RegisterLevelObject(std::unique_ptr<LevelObject> object) {
    int id;
    if (!m_vFreedIDs.empty()) {
        id = m_vFreedIDs.back();
        m_vFreedIDs.pop_back();
    } else {
        id = m_nNextID++;
    }
    object->_m_nID = id;
    if (object->_m_bIsCharacter) {
        _m_vCharacters.push_back(static_cast<Character*>(object.get()));
    }
    _m_LevelObjectsRecyclingArray[id] = std::move(object);
    return id;
}

int LevelObjectManager::AddPlayer(const Vec2D& pos) {
    auto player = std::make_unique<Player>(pos);
    Player* raw = player.get();
    const int id = RegisterLevelObject(std::move(player));
    _m_pPlayer = raw;
    return id;
}

int LevelObjectManager::AddSideWrapper(SideWrapper::WrapperSide side) {
    return RegisterLevelObject(std::make_unique<SideWrapper>(side));
}

LevelObject* LevelObjectManager::GetLevelObject(int id) const {
    auto it = _m_LevelObjectsRecyclingArray.find(id);
    return it == _m_LevelObjectsRecyclingArray.end() ? nullptr : it->second.get();
}

std::vector<LevelObject*> LevelObjectManager::GetAllLevelObjects() const {
    std::vector<LevelObject*> all;
    for (const auto& [id, obj] : _m_LevelObjectsRecyclingArray) {
        all.push_back(obj.get());
    }
    return all;
}

void LevelObjectManager::FreeLevelObject(int id) {
    auto it = _m_LevelObjectsRecyclingArray.find(id);
    if (it == _m_LevelObjectsRecyclingArray.end()) {
        return;
    }
    LevelObject* obj = it->second.get();
    std::erase(_m_vCharacters, static_cast<Character*>(obj));
    if (obj == _m_pPlayer) {
        _m_pPlayer = nullptr;
    }
    obj->Free();
    _m_LevelObjectsRecyclingArray.erase(it);
    m_vFreedIDs.push_back(id);
}

void LevelObjectManager::ClearAllObjects(bool) {
    for (auto& [id, obj] : _m_LevelObjectsRecyclingArray) {
        obj->Free();
    }
    _m_LevelObjectsRecyclingArray.clear();
    _m_vCharacters.clear();
    _m_pPlayer = nullptr;
    m_vFreedIDs.clear();
    m_nNextID = 1;
}

void LevelObjectManager::UpdateAllObjectVisuals(double physicsTime) {
    for (LevelObject* obj : GetAllLevelObjects()) {
        obj->UpdateVisuals(physicsTime);
    }
}

void LevelObjectManager::UpdateAllObjects(double stepTime) {
    for (LevelObject* obj : GetAllLevelObjects()) {
        if (!obj->_m_bDestroyed) {
            obj->Update(stepTime);
        }
    }
}

void LevelObjectManager::PhysicsIterationCleanup() {
    for (LevelObject* obj : GetAllLevelObjects()) {
        obj->PhysicsIterationCleanup();
    }
}

void LevelObjectManager::ShuntCharactersOutOfSolidObjects() {
    for (Character* c : _m_vCharacters) {
        c->ShuntOutOfSolidObjects();
    }
}

void LevelObjectManager::UpdateObjectsScrollInStatus() {}

void LevelObjectManager::SetAllObjectVisualsPositions() {
    for (LevelObject* obj : GetAllLevelObjects()) {
        if (obj->_m_bMovedThisFrame) {
            obj->SetVisualsToPosition();
            obj->_m_bMovedThisFrame = false;
        }
    }
}

void LevelObjectManager::UpdateAllCharacterMovementStates() {
    for (Character* c : _m_vCharacters) {
        c->UpdateMovementState();
    }
}
