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
#include <unordered_map>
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

    // Registration: each kind's constructor makes the object (and its visuals, when asked for), the
    // manager gives it its ID and files it. The named operations are the kinds' own argument lists.
    template <class Kind, class... Args>
    int Add(Args&&... args) {
        return RegisterLevelObject(std::make_unique<Kind>(std::forward<Args>(args)...));
    }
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
    // font is a RectText::RectTextFont. The position comes first here, unlike the constructor's.
    int AddFloatingText(const Vec2D& pos, const std::string& text, int font, double fontSize);
    int AddBreakableBlock(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals);
    int AddDirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection,
                              bool limited, double lowerLimit, double upperLimit);
    int AddCrumblingBlock(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals);
    int AddLinkedFloor(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                       double length, bool inverseLinked, int orientation, bool linkDragAfterScrollOff);
    int AddLedge(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, double length,
                 int backgroundKind);
    int AddLadder(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals, double height,
                  int backgroundKind);
    // direction is a RollerBall::RollerBallDirection; the ball also joins the character list.
    int AddRollerBall(const Vec2D& pos, bool loadVisuals, int direction, double speedMultiplier,
                      bool keepUpdating);
    // Registers a made object under a new ID (the most recently freed one first) and files it in the
    // spatial hash; a character joins the character list.
    int RegisterLevelObject(std::unique_ptr<LevelObject> object);

    // Every member of the object's group loses its mover, then the object gets this one (or one made
    // from the settings).
    void AddObjectMoverToObject(int id, std::unique_ptr<ObjectMover> mover);
    void AddObjectMoverToObject(int id, int movementType, double speed, bool startsPositive, bool oscillates,
                                double maxPosOffset, double maxNegOffset);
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

    // Movement groups: touching objects that move, glow, scroll and are freed as one. Every group
    // operation takes an ungrouped ID as a group of itself.
    // The IDs must name registered objects that touch edge to edge, none a character or linked floor.
    void CreateGroup(const std::vector<int>& ids, LevelObject::Draggability draggability);
    // False for an ID in no group. The members keep their draggability but show no glow.
    bool DisbandGroup(int id, bool unused = false);
    // The destroyed member leaves; what still touches edge to edge regroups.
    void RemoveObjectFromGroup(int id);
    bool IsObjectIDInGroup(int id) const { return _m_vObjectGroups.count(id) > 0; }
    // A copy in the group's order, or the ID alone.
    std::vector<int> GetObjectIDsInGroup(int id) const;
    std::vector<LevelObject*> GetObjectsInGroup(int id) const;
    Rect GetGroupBoundingRect(int id, int boundingRectType = VISUAL_BOUNDING_RECT) const;
    void TranslateGroup(int id, const Vec2D& movement);
    // How far the whole group gets along the movement before its first contact, and the object met
    // last; the group's own members never block it.
    LevelObject::AllowedMovement GetGroupAllowedNonSlidingMovement(int id, const Vec2D& movement,
                                                                   bool ignoreCharacters = true);
    // Objects outside the group that overlap any member, each once.
    std::vector<LevelObject*> GetGroupPenetratingObjects(int id, bool firstOnly = false) const;
    // The IDs split into parts that touch edge to edge (corners do not count), grown depth first.
    std::vector<std::vector<int>> FindContiguousGroupsInObjectIDs(const std::vector<int>& ids) const;

    // Group movement. A group of several objects moves in steps whose larger component is at most
    // this; a single object moves in one step.
    static constexpr double kGroupMovementStepLimit = 11.999;          // content units
    static constexpr double kSingleObjectStepLimit = 999.999;          // content units
    static constexpr double _m_dMinimumMovementMagnitudeForThud = 13;  // content units
    static constexpr double _m_dMinimumHitSpeedForThud = 32;           // content units per second
    // A movement longer than this on either axis (ten screen heights) is taken for no movement.
    static constexpr double kMaxMovementPerCall = 4800;  // content units
    // A diagonal drag slides around corners in at most this many passes per finger movement.
    static constexpr int kMaxDraggingPasses = 11;
    // A straight drag that keeps pushing blockers aside continues at most this many times over.
    static constexpr int kMaxStraightDragRepeats = 11;
    static constexpr double kCornerProbeDistance = 0.1;  // content units
    // A step turned by the characters it meets is cut at blockers again at most this many times;
    // one that still does not settle is not made.
    static constexpr int kMaxCharacterRecuts = 3;
    // A drag this close to an axis (ratio of the small to the large component) slides along it.
    static constexpr double kNearAxisRatio = 0.19;

    // Moves the object's group by at most the movement over the time: cut at blockers (unless the
    // caller already cut it), pushing and carrying characters, and undone when a group of several
    // would leave a character inside something. Answers the movement made.
    Vec2D AttemptObjectMovement(int id, const Vec2D& movement, double time,
                                const std::vector<int>* excludedIDs = nullptr, bool limitsApplied = false);
    // A drag of the player's finger: held to the object's draggability axis, pushing blockers that
    // barely reach into the path aside, sliding a free drag around corners.
    void AttemptObjectDragging(int id, const Vec2D& movement, double time, bool ignoreDraggability = false);
    // Whether the blockers on that side (a DragDirection) of the object, a walking character included,
    // reach at most the push allowance into it and may be shoved sideways out of the way.
    static bool CheckIfCanPushObjectsOutOfWay(const LevelObject& object, int direction);
    // Only after CheckIfCanPushObjectsOutOfWay answered true for the same object and direction.
    static void PushObjectsOutOfWay(const LevelObject& object, int direction);
    // The thin strip just beyond the side of the object's visual rect that faces the direction, inset
    // at both ends; nothing for a value that is no DragDirection.
    static std::optional<Rect> GetBlockingRect_(const LevelObject& object, int direction);

private:
    // Sets the state on every member of the object's group.
    void SetGroupScrolledInState_(int id, int state);
    Rect GetScrollInBand_() const;
    // The objects the query finds, in the hash's candidate order.
    std::vector<LevelObject*> Query_(const Rect& rect, bool isPoint, const QueryOptions& options) const;
    // A snapshot of the character list: a character freed during a pass is skipped, not reached.
    std::vector<std::pair<int, Character*>> CharacterSnapshot_() const;
    bool IsRegistered_(int id, const void* object) const;

    struct NonSlidingGroupLimit_ {
        double dPercent = 1;
        int nMemberID = 0;
        int nBlockerID = 0;
    };
    struct SlidingGroupMovement_ {
        Vec2D v2dMovement;
        double dPercent = 0;
        int nDirection = 0;
    };

    void AddGroupOutlineGlow_(const std::vector<int>& ids, LevelObject::Draggability draggability);
    // The movement cut at the first blocker of any member (characters aside), sliding along it.
    Vec2D CutAtMembersBlockers_(const std::vector<LevelObject*>& members, const Vec2D& movement,
                                const std::vector<int>& excludedIDs);
    Vec2D AccumulateCharacterMovementRestriction_(const Vec2D& step, double stepTime,
                                                  const std::vector<LevelObject*>& members,
                                                  const std::vector<int>& excludedIDs, bool preferVertical);
    // The group members without blocking character interaction get to react to the characters
    // they pass over in a step of a group of several.
    void HandleGroupPassOverCharacters_(const std::vector<LevelObject*>& members,
                                        const std::vector<Rect>& sweeps, const std::vector<int>& excludedIDs);
    bool RecursiveMoveTest_(LevelObject& object, const Vec2D& push);
    bool RecursiveMoveTestImpl_(LevelObject& object, const Vec2D& push);
    void RecursiveTranslate_(LevelObject& object, const Vec2D& push);
    void RecursiveTranslateImpl_(LevelObject& object, const Vec2D& push);
    void AttemptObjectDragging_(int id, const Vec2D& movement, double time, bool ignoreDraggability,
                                int repeat);
    void AttemptStraightDragging_(LevelObject& object, const Vec2D& movement, double time, int repeat);
    void AttemptDiagonalDragging_(LevelObject& object, const Vec2D& movement, double time);
    NonSlidingGroupLimit_ GetPercentOfNonSlidingAllowedGroupMovement_(
        const std::vector<LevelObject*>& members, const Vec2D& movement) const;
    SlidingGroupMovement_ GetSlidingAllowedGroupMovement_(const std::vector<LevelObject*>& members,
                                                          const LevelObject& blocker, LevelObject& member,
                                                          const Vec2D& movement, int previousDirection);
    // The side or corner of the member at which the blocker touches it, and the way to slide.
    std::pair<int, int> GetSideOtherRectTouchesAndSlidingDirection_(LevelObject& member,
                                                                    const Rect& blockerRect,
                                                                    const Vec2D& movement,
                                                                    int previousDirection);
    static double GetSlidingDistanceBeforeEnd_(const Rect& memberRect, const Rect& blockerRect,
                                               int direction);
    // Registered objects whose visual rect meets the rect, each once; a trial clone's hit names its
    // original.
    std::vector<LevelObject*> GetObjectsMeetingRect_(const Rect& rect) const;

    IndexRecyclingArray<LevelObject> _m_LevelObjectsRecyclingArray;
    Spacial2DHashTable<LevelObject> _m_Spacial2DHashTable{{kSpacialHashCellSize, kSpacialHashCellSize}};
    std::vector<Character*> _m_vCharacters;
    Player* _m_pPlayer = nullptr;
    std::optional<double> _m_PrevBaseScreenUpperY;
    // By ID: how many times that ID was freed, which tells its handles apart.
    std::vector<uint32_t> m_vIDGenerations;
    std::unordered_set<const LevelObject*> m_sTestClones;
    // Per grouped ID its group's member list, shared by all members and replaced, never changed.
    std::unordered_map<int, std::shared_ptr<const std::vector<int>>> _m_vObjectGroups;
    // An entirely blocked drag movement was judged for the block-hit sound; the next movement that
    // is not entirely blocked, of any object, clears it.
    bool _m_bThudPlayedForThisStop = false;
    std::vector<const LevelObject*> _m_vMoveTestChecked;
    std::vector<const LevelObject*> _m_vRecursiveTranslated;
};
