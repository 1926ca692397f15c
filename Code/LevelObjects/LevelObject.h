#pragma once
// The base of every object that lives in a room: kind, ID, position, the two rectangles, the flags
// that decide who blocks whom, draggability with its arrow icon, the enable fades, destruction, reset,
// scroll state and the room or corridor that holds it. It also answers the characters' questions
// (how far a step may go, what happens on contact) and how far the object itself may move before
// others block it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Code/Color/Color.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class Character;
class DraggabilityLine;
class Line2D;
class LevelObjectHolder;
class LevelObjectManager;
class ObjectMover;
class ObjectRecordReader;
class RectSprite;
class Renderable;

class LevelObject {
public:
    // Each kind has its row in LevelObjectKinds.cpp (name, record, interaction priority, group order),
    // which the compiler checks against this list.
    enum LevelObjectType : int {
        LEVEL_OBJECT = 1,
        SOLID_OBJECT = 2,
        NON_SOLID_PLATFORM = 3,
        CHARACTER = 4,
        WALL = 5,
        FLOOR = 6,
        LEDGE = 7,
        LADDER = 8,
        PORTAL = 9,
        SPRING_BOX = 10,
        SIDE_WRAPPER = 11,
        PLAYER = 12,
        ROLLER_BALL = 13,
        SWITCH = 14,
        SWITCH_BLOCK = 15,
        NIGHTMARE = 16,
        FLOATING_TEXT = 17,
        ARROW = 18,
        SCROLL_BOOSTER = 19,
        BREAKABLE_BLOCK = 20,
        DIRECTIONAL_BOOSTER = 21,
        CRUMBLING_BLOCK = 22,
        LINKED_FLOOR = 23,
        NUM_TYPES = 23,
    };

    enum Draggability : int {
        NOT_DRAGGABLE = 1,
        HORIZONTAL = 2,
        VERTICAL = 3,
        FREE_MOVEMENT = 4,
    };

    // Where a randomly lengthened object sits within the extent its record allows.
    enum LengthAlignment : int {
        CENTER = 1,
        LEFT_OR_TOP = 2,
        RIGHT_OR_BOTTOM = 3,
        RANDOM = 4,
    };

    enum ObjectAssociationType : int {
        UNASSOCIATED = 1,
        ROOM = 2,
        CORRIDOR = 3,
    };

    enum EnableTransitionState : int {
        ENABLED = 1,
        DISABLED = 2,
        ENABLING = 3,
        DISABLING = 4,
    };

    enum ScrolledInState : int {
        NOT_SCROLLED_IN = 1,
        SCROLLED_IN = 2,
        SCROLLED_OUT = 3,
    };

    enum LevelObjectCoords : int {
        SCREEN_COORDS = 1,
        WORLD_COORDS = 2,
    };

    static constexpr Vec2D v2dBlockSize{32, 32};
    static constexpr double kEnabledIconAlpha = 0.75;
    static constexpr double kBlockSizedIconScale = 0.8;
    // Rectangles shrunk by this before an overlap test, so that touching edges do not count.
    static constexpr double kOverlapShrink = 0.0001;
    // A cut smaller than this changes no allowed movement.
    static constexpr double kMovementChangeTolerance = 0.000001;

    // Per draggability, the colour of the glow; NOT_DRAGGABLE has none (white).
    static Color GetDraggabilityColor(int draggability);
    static Color GetDisabledDraggabilityColor(int draggability);
    // Per BackgroundKind, the path prefix of the themed textures; "" for NO_BACKGROUND or another value.
    static std::string GetBackgroundAreaTexturePrefix(int backgroundKind);
    // "UNKNOWN" for a value that names no kind.
    static const char* GetTypeName(int type);
    // True for the kinds a room record can make.
    static bool HasObjectRecord(int type);

    // The result of a blocked-movement query: how far the object may go and what cut it last.
    struct AllowedMovement {
        Vec2D v2dMovement;
        LevelObject* pBlocker = nullptr;
    };

    // The length and the shift along the long axis that a record's base length, extra range and
    // alignment give.
    struct RandomExtraLength {
        double dLength = 0;
        double dOffset = 0;
    };
    // A whole number drawn uniformly from lo to hi, both included.
    using RandomWholeNumber = std::function<int(int lo, int hi)>;

    LevelObject(const Vec2D& pos, Draggability draggability);
    virtual ~LevelObject();
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;

    // Life cycle and visuals. The upkeep of the drawables is the same for every kind and kept here; a
    // kind brings its own drawables through the hooks below and never repeats the guards or the order.
    // Makes the kind's drawables, then the arrow and glow, and gives them the enabled or disabled look.
    void LoadVisuals();
    // A trial copy: same ID, position and rectangles, no holder and no visuals. The mover is shared,
    // never owned by the copy.
    virtual std::unique_ptr<LevelObject> Clone() const;
    // The object owns its mover, which moves the object's whole group; a horizontal one tells the
    // object its direction at once.
    void AddObjectMover(std::unique_ptr<ObjectMover> mover);
    void AddObjectMover(int movementType, double speed, bool startsPositive, bool oscillates,
                        double maxPosOffset, double maxNegOffset);
    void RemoveObjectMover();
    virtual void SetPos(const Vec2D& pos);
    Vec2D GetPos() const { return _m_v2dPos; }
    // Once per frame, for an object moved since the last time and only with its visuals loaded.
    void SetVisualsToPosition();
    void Translate(const Vec2D& offset);
    virtual std::vector<Renderable*> GetEnabledSprites() { return {}; }
    virtual std::vector<Renderable*> GetDisabledSprites() { return {}; }
    virtual void Reset();
    Rect GetVisualBoundingRect() const { return _m_VisualBoundingRect; }
    Rect GetInteractionBoundingRect() const { return _m_InteractionBoundingRect; }
    virtual void RefreshBoundingRects();
    void SetDraggability(Draggability draggability, bool rebuildVisuals = true, bool force = false);
    void ClearDraggabilityVisuals();
    void ClearDraggabilityLines();
    // A line along the whole of that side of the visual rect, in the draggability's colour.
    void AddTopDraggabilityLine(Draggability draggability);
    void AddBottomDraggabilityLine(Draggability draggability);
    void AddLeftDraggabilityLine(Draggability draggability);
    void AddRightDraggabilityLine(Draggability draggability);
    // A line made elsewhere (a stretch of a movement group's outline); the object owns it from now on.
    void AddDraggabilityLine(std::unique_ptr<DraggabilityLine> line);
    double GetDistanceToLevelObjectSquared(const LevelObject& other) const;
    virtual void OnTap() {}
    // What the state dump shows of a kind's own state (break state, solidity, links...); nothing for
    // the plain kinds.
    virtual void DescribeState(nlohmann::json& /*state*/) const {}
    virtual void OnPreDrag(const Vec2D& /*prevTouchPoint*/, const Vec2D& /*newTouchPoint*/) {}
    virtual void OnDrag(const Vec2D& movement, double physicsTime);
    virtual void OnPostDrag(const Vec2D& /*posBefore*/, const Vec2D& /*posAfter*/) {}
    virtual void OnPause() {}
    virtual void OnUnPause() {}
    virtual void OnChangePhysicsSpeedMultiplier(double /*multiplier*/) {}
    virtual void Update(double timeStep);
    virtual void UpdateVisuals(double timeStep);
    virtual void SetEnabled(bool enabled, double duration, bool setNow);
    void UpdateInitialPos() { _m_v2dInitialPos = _m_v2dPos; }
    // Lets go of what the kind holds elsewhere, then of the drawables (the kind's before the glow).
    void Free();
    void Destroy();
    void FadeOutAndDestroy(double duration);
    void Undestroy();
    std::vector<int> GetObjectsIDInGroup() const;
    // A handle that reads as nothing once this object is freed.
    LevelObjectHandle GetHandle() const;

    // Character hooks: the protocol between the characters and everything else. The defaults let
    // characters through unchanged.
    virtual double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character);
    virtual void HandleInterruptingPhysicsChanges(Character& /*character*/) {}
    virtual Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                             const std::vector<int>& excludedIDs,
                                                             bool testOnly, bool preferVerticalAtCorners);
    virtual Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                 const std::vector<int>& excludedIDs, bool testOnly);
    virtual double HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                          double timeStep);
    virtual void HandlePassOverCharacterInteraction(Character& /*character*/) {}
    virtual void OnWalkOnThis(Character& character);
    virtual bool ShouldSameTypeObjectInteractBeforeTie(const LevelObject& other, const Character& character,
                                                       const Line2D& movement);

    // How far this object may move by `movement` before other objects stop it, sliding along what it
    // touches; excluded objects and (by default) characters never stop it.
    virtual AllowedMovement GetAllowedMovement(const Vec2D& movement,
                                               const std::vector<int>* excludedIDs = nullptr,
                                               bool ignoreCharacters = true);
    // The same without sliding: the whole movement is scaled down to the first contact.
    virtual AllowedMovement GetAllowedNonSlidingMovement(const Vec2D& movement,
                                                         const std::vector<int>* excludedIDs = nullptr,
                                                         bool ignoreCharacters = true);
    static Vec2D GetAllowedSlidingMovementToSolidSwitchBlock_(const Vec2D& movement, const Rect& rect,
                                                              const Rect& blockRect);
    static Vec2D GetAllowedNonSlidingMovementToSolidSwitchBlock_(const Vec2D& movement, const Rect& rect,
                                                                 const Rect& blockRect);
    static int GetObjectTypeInteractionPriority(int type);
    // Portals, then switches, then ladders, then the rest, nightmares last; a strict weak order.
    static bool ShouldObjectBeGroupMovedBeforeOtherObject(const LevelObject& a, const LevelObject& b);
    bool IsPenetratingObject(bool excludeOwnGroup = true) const;
    std::vector<LevelObject*> GetPenetratingObjects(bool excludeOwnGroup = true,
                                                    bool firstOnly = false) const;
    bool CheckIfStillInsideSolidSwitchBlocks_();

    // Whether `other` stops this object when this one moves into it.
    bool IsBlockedBy(const LevelObject& other, bool ignoreCharacters) const;
    // Whether this object, as it stands, overlaps `other` in a way the rules forbid.
    bool Penetrates(const LevelObject& other) const;

    // Room object records. LoadObject makes the object of one record and gives its ID; nothing when
    // the record cannot be read (an unknown kind or a bad field), after which the rest of the line
    // cannot be trusted. SkipObject consumes one record and answers whether it could.
    static std::optional<int> LoadObject(ObjectRecordReader& reader, double yOffset, int backgroundKind,
                                         bool loadVisuals);
    static bool SkipObject(ObjectRecordReader& reader);
    // A RandomWholeNumber that draws from the platform's random numbers.
    static int DrawRandomWholeNumber(int lo, int hi);
    // Draws from the room load's current draws (RoomDraws).
    static RandomExtraLength GetRandomExtraLength(double baseLength, double extraRange, int alignment);
    static RandomExtraLength GetRandomExtraLength(double baseLength, double extraRange, int alignment,
                                                  const RandomWholeNumber& randomWholeNumber);

    int _m_nID = -1;
    LevelObjectType _m_nType = LEVEL_OBJECT;
    Vec2D _m_v2dPos;
    Vec2D _m_v2dInitialPos;
    Rect _m_VisualBoundingRect;
    Rect _m_InteractionBoundingRect;
    Draggability _m_nDraggability = NOT_DRAGGABLE;
    std::unique_ptr<RectSprite> _m_DraggabilityIconSprite;
    std::unique_ptr<RectSprite> _m_DisabledDraggabilityIconSprite;
    Vec2D _m_v2dDraggabilityIconSpriteOffset;
    std::vector<std::unique_ptr<DraggabilityLine>> _m_vDraggabilityLines;  // the glow this object emits
    bool _m_bVisualsLoaded = false;
    bool _m_bMovedThisFrame = false;
    bool _m_bEnabled = false;
    EnableTransitionState _m_nEnableTransitionState = DISABLED;
    double _m_dEnableTransitionDuration = 0;  // seconds
    double _m_dEnableTransitionTime = 0;      // seconds
    bool _m_bSetEnableAtEndTransition = false;
    bool _m_bDestroyed = false;
    bool _m_bDestroyFading = false;
    double _m_dDestroyFadeDuration = 0;         // seconds
    double _m_dDestroyFadeTimer = 0;            // seconds
    int _m_bScrolledInState = NOT_SCROLLED_IN;  // a ScrolledInState, whatever the prefix says
    bool _m_bPreScrollInUpdate = false;
    bool _m_bPostScrollOutUpdate = false;
    bool _m_bInsideSolidSwitchBlocks = false;
    bool _m_bInObjectMoverMovement = false;
    bool _m_bInUserDraggingMovement = false;
    bool _m_bIsClone = false;
    ObjectMover* _m_pObjectMover = nullptr;  // never owned by a clone
    std::vector<int> _m_vInitialGroupIDs;    // empty unless loaded as a member of a group
    ObjectAssociationType _m_pObjectAssociationType = UNASSOCIATED;
    LevelObjectHolder* _m_pContainingObject = nullptr;
    bool _m_bReceivesTaps = false;
    bool _m_bAllowsMultiTap = true;
    bool _m_bAlwaysRecievesDragging = false;  // spelt so
    bool _m_bIsSolid = false;
    bool _m_bIsNonSolidPlatform = false;
    bool _m_bIsCharacter = false;
    bool _m_bIsCosmetic = false;
    bool _m_bIsOverlappableByNonCharacters = false;
    bool _m_bIsOverlappableByCharacters = false;
    bool _m_bHasNonBlockingCharacterInteraction = false;

    // Limits one debug report of overlapping objects to the first in a run.
    static inline bool bInterpenetrationAsserted = false;

protected:
    // Movers turn the object to face their way.
    friend class ObjectMover;

    // The kind's own drawables, beside the arrow and glow that every object has: made before the look
    // is set, placed at the position after a move, released when the object is freed.
    virtual void LoadKindVisuals_() {}
    virtual void SetKindVisualsToPosition_() {}
    virtual void FreeKindVisuals_() {}
    // What a kind holds outside its drawables, given up when it is freed.
    virtual void OnFree_() {}

    virtual void SetEnableTransitionFraction_(double fraction, bool enabling);
    virtual void FinalizeTransition_();
    void UpdateDestroyFading_(double timeStep);
    virtual void OnObjectMoverHorizontalFlip_(double /*direction*/) {}
    // The end of every placed kind's constructor: stored draggability, disabled look, rectangles,
    // and the visuals when asked for.
    void FinishConstruction_(Draggability draggability, bool loadVisuals);
    // What every trial copy takes over from its original (Clone of each class starts with it).
    void CopyCloneStateTo_(LevelObject& clone) const;
    // Both rectangles of the given size at the current position, following it from then on.
    void SetRectsFromSize_(const Vec2D& size);
    // The rectangles relative to the position; RefreshBoundingRects places them at each move.
    void SetRectsRelativeToPos_(const Rect& visual, const Rect& interaction);

private:
    bool IsDraggableWithIcon_() const;

    std::unique_ptr<ObjectMover> m_pOwnedObjectMover;  // what _m_pObjectMover points to, except in a clone

    bool m_bHasRelativeRects = false;
    Rect m_RelativeVisualRect;
    Rect m_RelativeInteractionRect;

    void SetDraggabilityLook_(bool enabledLook);
    void AddSideDraggabilityLine_(int side, Draggability draggability);
    // Colour and particle opacity of every line, for a draggable object only.
    void SetDraggabilityLinesLook_(const Color& color, double particleAlpha);
    // The walk shared by both movement queries.
    AllowedMovement GetAllowedMovement_(const Vec2D& movement, const std::vector<int>* excludedIDs,
                                        bool ignoreCharacters, bool sliding);
};
