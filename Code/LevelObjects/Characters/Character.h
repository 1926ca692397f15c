#pragma once
// A level object that moves by itself: it walks the way it faces, falls under gravity or climbs the
// ladder it holds, and whatever it runs into decides what happens next. Each physics step is cut into
// passes at the first object that interrupts the move; that object then reacts (stops, lands, turns
// the character back, lets it step up...). The world moves characters too: pushes, carries, launches
// and the end-of-frame shunt out of solids live here as well.

#include <array>
#include <memory>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/Math/Line2D.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class Character : public LevelObject {
public:
    enum MovementState : int {
        WALKING = 0,
        FALLING = 1,
        CLIMBING = 2,
    };

    // Speeds in content units per second, accelerations in units per second squared.
    static constexpr double _m_dDefaultWalkingSpeed = 45;
    static constexpr double _m_dDefaultGravityAcceleration = 250;
    static constexpr double _m_dDefaultTerminalVeocity = 300;  // spelt so
    static constexpr double _m_dDefaultClimbingSpeed = 45;
    // Share of the normal speed a rising character with no forward speed gets once its way is clear.
    static constexpr double _m_dObjectCrestingForwardSpeedCoefficient = 0.2;
    // Decay of the horizontal boost multiplier, per second.
    static constexpr double _m_dBoostMultiplierFallingReductionRate = 1;
    static constexpr double _m_dBoostMultiplierWalkingReductionRate = 3;
    static constexpr double _m_dJustJumpedDuration = 0.001;  // seconds
    static constexpr Vec2D _m_v2dDefaultSize{0, 0};
    // A step makes at most this many passes plus one.
    static constexpr int _m_nMaxUpdateIterations = 6;
    // At most this many blocking characters plus one are updated in a row before a pass goes on.
    static constexpr int _m_nMaxRecursiveUpdates = 5;
    static constexpr double MaxStepUpDistance_ = 8.0001;
    // Riders follow a platform that sinks at up to this speed.
    static constexpr double MaxStickyDownwardVelocity_ = 999999.9;
    // Below the hero's death line by this much, characters of other rooms stop updating.
    static constexpr double DistancePastPlayerDeathToStopUpdating_ = 138;

    // How much of a move a character can make before something interrupts it, and what does.
    struct Interruption {
        double dPercent = 1;
        LevelObject* pObject = nullptr;
    };
    // How much of a straight move is free, and the objects that stop it at that fraction.
    struct AllowedPercent {
        double dPercent = 1;
        std::vector<LevelObject*> vBlockers;
    };

    // Characters are never dragged; the draggability only feeds the base's bookkeeping.
    explicit Character(const Vec2D& pos, Draggability draggability = NOT_DRAGGABLE);

    std::unique_ptr<LevelObject> Clone() const override;
    void Reset() override;

    Interruption GetPercentTimeBeforeInterruption(double timeStep);
    Interruption GetPercentTimeBeforeInterruption(double timeStep, const Vec2D& movement);
    void Update(double timeStep) override;
    virtual Vec2D GetCurrentPhysicsMovement(double time) const;
    void UpdatePhysics(double time);
    virtual void UpdateMovementState();

    // Entering a movement state. These are the only writers of the state, each with the resets that
    // come with it: supports, ladders, launchers and scenes all go through them.
    // Walks on the support (none: until its next support check finds one) at its resting forward
    // speed with no vertical speed. A character launched a moment ago does not land.
    void BeginWalking(const LevelObject* support);
    // Falls with its vertical speed unchanged, forgetting its support and its ladder.
    void BeginFalling();
    // Climbs the ladder (none: it falls at its next support check) from a standstill.
    void BeginClimbing(const LevelObject* ladder);
    // Thrown into the air with the vertical speed (negative: up); landings are ignored for a moment
    // so that it leaves what it stood on.
    void Launch(double downwardVelocity);

    Vec2D GetSize() const { return _m_v2dSize; }
    void RefreshBoundingRects() override;
    AllowedPercent GetPercentAllowedMovement(const Vec2D& movement,
                                             const std::vector<int>& excludedIDs = {}) const;

    // To another character, a character stands in the way as a solid block does.
    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;

    // Pushes this character by a movement, everything in its way taking its share; answers the
    // movement made, counted from where the current push began.
    Vec2D AttemptPushing(const Vec2D& movement, const std::vector<int>& excludedIDs = {},
                         bool testOnly = false, bool linkOfChain = false);
    void HandlePassOverInteractionFromMovement(const Vec2D& movement,
                                               const std::vector<int>& excludedIDs = {});
    // Launches the characters and everything riding on them, sharing the upward speed (negative).
    static void BounceMultipleCharacters(const std::vector<Character*>& characters, double upwardVelocity);
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly) override;
    bool AttemptStepUpOntoObject(LevelObject& object);
    // The part of a push or carry still to be made in the current sub-move.
    Vec2D GetNeededPushingMovement(const Vec2D& movement) const;
    // Another character lands or steps on this one and walks on it.
    virtual void HaveCharacterWalkOnThis(Character& character);
    double GetHorizontalBoostMultiplier() const { return _m_dCurrentHorizontalBoostMultiple; }
    void SetHorizontalBoostMultiplier(double multiplier) { _m_dCurrentHorizontalBoostMultiple = multiplier; }
    // Called without arguments; the two arguments are for its own nested calls (direction of the
    // previous shunt, 0 for none, and the count of shunts so far).
    void ShuntOutOfSolidObjects(int previousDirection = 0, int shuntCount = 0);

    // Makes `walker` walk on `support`, whichever kind of support it is.
    static void HaveCharacterWalkOnSupport(LevelObject& support, Character& walker);
    bool IsWalkingOn(const LevelObject& object) const { return _m_pPlatformWalkingOn.Get() == &object; }

    MovementState _m_nMovementState = FALLING;
    double _m_dMovementDirectionCoefficient = 1;  // +1 right, -1 left
    double _m_dForwardVelocity = _m_dDefaultWalkingSpeed;
    double _m_dNormalForwardVelocity = _m_dDefaultWalkingSpeed;
    double _m_dDownwardVelocity = 0;  // y downward, negative while rising
    double _m_dGravityAcceleration = _m_dDefaultGravityAcceleration;
    double _m_dTerminalVelocity = _m_dDefaultTerminalVeocity;
    double _m_dClimbingSpeed = _m_dDefaultClimbingSpeed;
    bool _m_bCanClimbLadders = true;
    double _m_dCurrentHorizontalBoostMultiple = 1;
    // While above 0 no support can make the character walk.
    double _m_dJustJumpedTime = 0;  // seconds
    Vec2D _m_v2dSize = _m_v2dDefaultSize;
    // Links read as nothing once the object is freed.
    LevelObjectHandle _m_pPlatformWalkingOn;
    LevelObjectHandle _m_pLadderClimbingOn;  // only while CLIMBING
    std::vector<LevelObjectHandle> _m_vPlatformsOnTopOf;
    // Indexed by LevelObjectType: whether objects of that kind may interrupt this character's move.
    std::array<bool, NUM_TYPES + 1> _m_vObjectTypeInteractions{};
    Rect _m_prePushingRect;
    bool _m_bUpdateBegan = false;
    bool _m_bUpdateComplete = false;
    bool _m_bStuckLastFrame = false;

    // The characters pushed so far in the current push chain.
    static inline std::vector<int> _m_vCharacterIDsAlreadyPushed;

protected:
    // Copies the character state that a trial move needs into a fresh clone.
    void CopyCharacterStateTo_(Character& clone) const;

private:
    static void DivideBounceVelocityAmongCharacters_(const std::vector<Character*>& characters,
                                                     double velocity);
    void GetCharactersWalkingOnRecursive_(const std::vector<Character*>& characters,
                                          std::vector<Character*>& walkers) const;
    void RecursivePush_(const Vec2D& movement, const std::vector<int>& excludedIDs);
    void RecursivePush_(const Vec2D& movement, const std::vector<int>& excludedIDs,
                        std::vector<int>& pushedIDs);
    AllowedPercent GetPercentAllowedMovementThroughSolidSwitchBlocks_(
        const Vec2D& movement, const std::vector<int>& excludedIDs,
        const std::vector<LevelObject*>& candidates) const;
    void ReportObjectsUnderFeet_();
};
