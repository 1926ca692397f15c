#pragma once
// Owner of every level object, by ID. The passes that the frame loop runs over all objects live here.

#include <map>
#include <memory>
#include <vector>

#include "Code/LevelObjects/SolidObjects/SideWrapper.h"
#include "Code/Math/Vec2D.h"
#include "Code/System/Singleton.h"

class LevelObject;
class Character;
class Player;

class LevelObjectManager : public Singleton<LevelObjectManager> {
public:
    LevelObjectManager();
    ~LevelObjectManager();

    int AddPlayer(const Vec2D& pos);
    int AddSideWrapper(SideWrapper::WrapperSide side);
    // Registers a made object and hands out its ID (the most recently freed ID first).
    int RegisterLevelObject(std::unique_ptr<LevelObject> object);

    Player* GetPlayer() const { return _m_pPlayer; }
    LevelObject* GetLevelObject(int id) const;
    // Every registered object in ascending ID order.
    std::vector<LevelObject*> GetAllLevelObjects() const;
    void FreeLevelObject(int id);
    void ClearAllObjects(bool unused = true);

    // Passes, in the order one game step runs them.
    void UpdateAllObjectVisuals(double physicsTime);
    void UpdateAllObjects(double stepTime);
    void PhysicsIterationCleanup();
    void ShuntCharactersOutOfSolidObjects();
    void UpdateObjectsScrollInStatus();
    void SetAllObjectVisualsPositions();
    void UpdateAllCharacterMovementStates();
    void PauseAllObjects() {}
    void UnPauseAllObjects() {}
    void OnChangePhysicsSpeedMultiplier(double /*multiplier*/) {}

private:
    std::map<int, std::unique_ptr<LevelObject>> _m_LevelObjectsRecyclingArray;
    std::vector<int> m_vFreedIDs;
    int m_nNextID = 1;
    std::vector<Character*> _m_vCharacters;
    Player* _m_pPlayer = nullptr;
};
