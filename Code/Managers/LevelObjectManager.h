#pragma once
// Owner of every level object, by ID (0 stands for no object). Objects are filed in a spatial hash
// so that rect and point queries touch only nearby objects; the manager keeps the hero and the list
// of characters, frees objects a whole movement group at a time, runs the per-frame and per-step
// passes and keeps each object's scroll-in state (come into view at the top of the climbing screen,
// or dropped out of it at the bottom).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/LevelObjects/SolidObjects/SideWrapper.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"
#include "Code/System/DataStructures/Spacial2DHashTable.h"
#include "Code/System/Singleton.h"

class Character;
class ObjectMover;
class Player;

// The arguments every spatial query of LevelObjectManager shares after its rect or point. Cosmetic
// and destroyed objects are left out unless asked for.
struct LevelObjectQueryOptions {
    int nBoundingRectType = 0;                          // LevelObjectManager::BoundingRectType, visual
    std::optional<LevelObject::LevelObjectType> nType;  // any kind when none
    bool bFirstOnly = false;                            // then at most one result
    int nCoords = 1;                                    // LevelObjectManager::QueryCoords, world
    bool bCharactersOnly = false;
    bool bIncludeCosmetic = false;
    bool bIncludeDestroyed = false;
};

class LevelObjectManager : public Singleton<LevelObjectManager> {
public:
    // Which rectangle of an object a query or a group bound uses; any other value means visual.
    enum BoundingRectType : int {
        VISUAL_BOUNDING_RECT = 0,
        INTERACTION_BOUNDING_RECT = 1,
    };
    // Not the numbering of LevelObject::LevelObjectCoords.
    enum QueryCoords : int {
        SCREEN_COORDS = 0,
        WORLD_COORDS = 1,
    };
    enum DragDirection : int {
        UP = 1,
        DOWN = 2,
        LEFT = 3,
        RIGHT = 4,
    };

    static constexpr double kSpacialHashCellSize = 64;  // content units
    // The scroll-in band reaches this far below the full content area's bottom.
    static constexpr double kScrollInBandExtraBelow = 96;
    // Every strip of the scroll-in pass reaches this much further than the camera moved.
    static constexpr double kScrollStripMargin = 2;
    static constexpr double kScrollInBandWidth = 320;

    using QueryOptions = LevelObjectQueryOptions;

    // A trial clone filed in the spatial hash; however its owner goes, the clone leaves the hash.
    struct TestCloneDeleter {
        void operator()(LevelObject* clone) const;
    };
    using TestClone = std::unique_ptr<LevelObject, TestCloneDeleter>;

    LevelObjectManager();
    ~LevelObjectManager();

    // Registration: each kind's constructor makes the object, the manager gives it its ID.
    int AddPortal(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, int flavor);
    int AddSpringBox(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, int flavor);
    int AddSwitch(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, int flavor);
    int AddSwitchBlock(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                       bool initiallySolid, int flavor);
    int AddWall(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, double height,
                bool isHalfWidth, int backgroundKind);
    int AddFloor(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, double length,
                 bool isHalfHeight, int backgroundKind);
    int AddSideWrapper(SideWrapper::WrapperSide side);
    int AddPlayer(const Vec2D& pos);
    int AddNightmare(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                     bool tapDestroyable);
    int AddScrollBooster(const Vec2D& pos, double scrollToHeight);
    int AddBreakableBlock(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals);
    int AddDirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection,
                              bool limited, double lowerLimit, double upperLimit);
    int AddCrumblingBlock(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals);
    int AddLinkedFloor(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                       double length, bool inverseLinked, int orientation, bool linkDragAfterScrollOff);
    // Registers a made object under a new ID (the most recently freed one first) and files it in the
    // spatial hash; a character joins the character list.
    int RegisterLevelObject(std::unique_ptr<LevelObject> object);

    // Every member of the object's group loses its mover, then the object gets this one.
    void AddObjectMoverToObject(int id, ObjectMover* mover);
    // Frees the object with its whole movement group. An ID not registered is ignored.
    void FreeLevelObject(int id);
    // Frees every object, the hero included; IDs start again from 1.
    void ClearAllObjects(bool freeObjects = true);
    // A clone of the object for a trial move, met by queries until the returned owner lets it go.
    TestClone GetTestClone(const LevelObject& object);
    void FreeTestClone(LevelObject* clone);
    void RefreshObjectInSpacialHash(LevelObject& object);

    Player* GetPlayer() const { return _m_pPlayer; }
    LevelObject* GetLevelObject(int id) const;
    LevelObject* GetLevelObject(const LevelObjectHandle& handle) const;
    // A handle that reads as nothing once the object under the ID is freed; an empty one for an ID
    // that is not registered.
    LevelObjectHandle GetHandle(int id) const;
    std::vector<LevelObject*> GetLevelObjects(const std::vector<int>& ids) const;
    std::vector<int> GetLevelObjectIDs(const std::vector<LevelObject*>& objects) const;
    // Every registered object in ascending ID order.
    std::vector<LevelObject*> GetAllLevelObjects() const;
    const std::vector<Character*>& GetCharacters() const { return _m_vCharacters; }
    int GetNumTestClones() const { return static_cast<int>(m_sTestClones.size()); }

    // Spatial queries; touching edges count as meeting. With bFirstOnly the list holds at most the
    // first hit (empty for none).
    std::vector<LevelObject*> GetLevelObjectsInRect(const Rect& rect, const QueryOptions& options = {}) const;
    std::vector<int> GetLevelObjectIDsInRect(const Rect& rect, const QueryOptions& options = {}) const;
    std::vector<LevelObject*> GetLevelObjectsOnPoint(const Vec2D& point,
                                                     const QueryOptions& options = {}) const;
    std::vector<int> GetLevelObjectIDsOnPoint(const Vec2D& point, const QueryOptions& options = {}) const;
    std::vector<Character*> GetAllScrolledInCharacters() const;

    // Passes, in the order one game step runs them.
    void UpdateAllObjectVisuals(double physicsTime);
    void UpdateAllObjects(double stepTime);
    void PhysicsIterationCleanup();
    void ShuntCharactersOutOfSolidObjects();
    void InitObjectsScrollInStatus();
    void UpdateObjectsScrollInStatus();
    void SetAllObjectVisualsPositions();
    void UpdateAllCharacterMovementStates();
    // One UnPauseAllObjects undoes any number of PauseAllObjects.
    void PauseAllObjects();
    void UnPauseAllObjects();
    void OnChangePhysicsSpeedMultiplier(double multiplier);

    // Whether the object takes part in the update passes: not destroyed, and scrolled in (or past
    // the band on a side it is asked to keep moving on).
    static bool IsActive(const LevelObject& object);

    // Movement groups. Until groups are built every object is a group of itself.
    std::vector<int> GetObjectIDsInGroup(int id) const { return {id}; }
    bool IsObjectIDInGroup(int /*id*/) const { return false; }
    bool DisbandGroup(int /*id*/) { return false; }
    void RemoveObjectFromGroup(int /*id*/) {}

    // Moves the object's group by at most the movement over the time, cut at blockers (unless the
    // caller already cut it) and by the characters in the way; answers the movement made.
    Vec2D AttemptObjectMovement(int id, const Vec2D& movement, double time,
                                const std::vector<int>* excludedIDs = nullptr, bool limitsApplied = false);
    // A drag of the player's finger, kept on the object's draggability axis.
    void AttemptObjectDragging(int id, const Vec2D& movement, double time, bool ignoreDraggability = false);
    // Pushing blockers aside arrives with group movement; until then nothing gives way.
    static bool CheckIfCanPushObjectsOutOfWay(const LevelObject& /*object*/, int /*direction*/) {
        return false;
    }

private:
    // Sets the state on every member of the object's group.
    void SetGroupScrolledInState_(int id, int state);
    Rect GetScrollInBand_() const;
    // The objects the query finds, in the hash's candidate order.
    std::vector<LevelObject*> Query_(const Rect& rect, bool isPoint, const QueryOptions& options) const;
    // A snapshot of the character list: a character freed during a pass is skipped, not reached.
    std::vector<std::pair<int, Character*>> CharacterSnapshot_() const;
    bool IsRegistered_(int id, const void* object) const;

    IndexRecyclingArray<LevelObject> _m_LevelObjectsRecyclingArray;
    Spacial2DHashTable<LevelObject> _m_Spacial2DHashTable{{kSpacialHashCellSize, kSpacialHashCellSize}};
    std::vector<Character*> _m_vCharacters;
    Player* _m_pPlayer = nullptr;
    std::optional<double> _m_PrevBaseScreenUpperY;
    // By ID: how many times that ID was freed, which tells its handles apart.
    std::vector<uint32_t> m_vIDGenerations;
    std::unordered_set<const LevelObject*> m_sTestClones;
};
