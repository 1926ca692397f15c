/*
 * Moves a self-moving object through a time step and settles what it stands on, climbs or is
 * pushed by. Update asks for the physics movement, finds the earliest object that interrupts it,
 * moves up to the contact, lets that object react, and spends the remaining time in further
 * passes. UpdatePhysics refreshes the movement state and the speeds along the way. Pushes take a
 * separate path: they are measured from _m_prePushingRect, tried on a clone or made for real, and
 * handed on to whatever blocks them. The searches start from the bounding rectangles, so these
 * must match position and size.
 */
#include "Code/LevelObjects/Characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/SolidObjects/SideWrapper.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"
#include "Code/System/Globals.h"

namespace {
using world::Bottom;
using world::ContainsID;
using world::Left;
using world::ObjectsInRect;
using world::Right;
using world::SweptRect;
using world::Top;

constexpr double kTolerance = GeneralMath::kDefaultTolerance;
// The interruption search looks this far around the swept rectangle, so that objects the move only
// touches still get their say.
constexpr double kInterruptionSearchMargin = 1;
// The free-path sweep shrinks by this, so that objects merely touching the path do not count.
constexpr double kFreePathShrink = 0.00001;
// A walker keeps a solid support that has moved away from its feet by up to this much.
constexpr double kSupportStripDepth = 2;
// Objects whose top lies in this band below the feet count as stood on for the walk-on report.
constexpr double kUnderfootStripTop = 0.1;
constexpr double kUnderfootStripBottom = 0.2;
// After stepping up, the walker is nudged this far forward so that it stands on the object it
// climbed rather than against its edge.
constexpr double kStepUpNudge = 0.0001;
// A rising character looks this far up past an edge before it drifts forward.
constexpr double kCrestingLookUp = 0.1;
// The shunt rounds coordinates this close to a whole number, and moves this far past the overlap.
constexpr double kShuntRounding = 0.00001;
constexpr double kShuntClearance = 0.000001;
constexpr int kMaxNestedShunts = 10;

using Manager = LevelObjectManager;

}  // namespace

Character::Character(const Vec2D& pos, Draggability draggability) : LevelObject(pos, draggability) {
    _m_nType = CHARACTER;
    _m_bIsCharacter = true;
    // Indexed by object type and read by the interruption search: while a type is off, its objects
    // cannot cut this character's own move short. The push and free-path code below does not
    // consult the table.
    _m_vObjectTypeInteractions.fill(true);
    _m_vObjectTypeInteractions[NIGHTMARE] = false;
    _m_vObjectTypeInteractions[FLOATING_TEXT] = false;
    _m_vObjectTypeInteractions[ARROW] = false;
    RefreshBoundingRects();
    // Pushes measure from this rectangle's corner; an empty rectangle at (0, 0) would make the first
    // push before any group move think the character had already moved by its whole position.
    _m_prePushingRect = _m_InteractionBoundingRect;
}

std::unique_ptr<LevelObject> Character::Clone() const {
    auto clone = std::make_unique<Character>(_m_v2dPos, _m_nDraggability);
    CopyCharacterStateTo_(*clone);
    return clone;
}

void Character::CopyCharacterStateTo_(Character& clone) const {
    // The size first: the base copy rebuilds the rectangles, which for a character come from it.
    clone._m_v2dSize = _m_v2dSize;
    CopyCloneStateTo_(clone);
    clone._m_nMovementState = _m_nMovementState;
    clone._m_dMovementDirectionCoefficient = _m_dMovementDirectionCoefficient;
    clone._m_dDownwardVelocity = _m_dDownwardVelocity;
    clone._m_dForwardVelocity = _m_dForwardVelocity;
    clone._m_dNormalForwardVelocity = _m_dNormalForwardVelocity;
    clone._m_dJustJumpedTime = _m_dJustJumpedTime;
    clone._m_bUpdateBegan = _m_bUpdateBegan;
    clone._m_bUpdateComplete = _m_bUpdateComplete;
    clone._m_bStuckLastFrame = _m_bStuckLastFrame;
    clone._m_dGravityAcceleration = _m_dGravityAcceleration;
    clone._m_dTerminalVelocity = _m_dTerminalVelocity;
    clone._m_dClimbingSpeed = _m_dClimbingSpeed;
    clone._m_bCanClimbLadders = _m_bCanClimbLadders;
    clone._m_dCurrentHorizontalBoostMultiple = _m_dCurrentHorizontalBoostMultiple;
    clone._m_vObjectTypeInteractions = _m_vObjectTypeInteractions;
    // A trial push runs on the clone and asks the clone how much of the push is still missing, so
    // it needs the original's starting rectangle.
    clone._m_prePushingRect = _m_prePushingRect;
    clone._m_pLadderClimbingOn = _m_pLadderClimbingOn;
    clone._m_pPlatformWalkingOn = _m_pPlatformWalkingOn;
    clone._m_vPlatformsOnTopOf = _m_vPlatformsOnTopOf;
}

void Character::Reset() {
    LevelObject::Reset();
    _m_bStuckLastFrame = false;
    BeginFalling();
    _m_dDownwardVelocity = 0;
    _m_dNormalForwardVelocity = _m_dDefaultWalkingSpeed;
    _m_vPlatformsOnTopOf.clear();
    _m_dJustJumpedTime = 0;
    _m_dCurrentHorizontalBoostMultiple = 1;
    _m_prePushingRect = _m_InteractionBoundingRect;
}

Character::Interruption Character::GetPercentTimeBeforeInterruption(double timeStep) {
    return GetPercentTimeBeforeInterruption(timeStep, GetCurrentPhysicsMovement(timeStep));
}

Character::Interruption Character::GetPercentTimeBeforeInterruption(double /*timeStep*/,
                                                                    const Vec2D& movement) {
    const Line2D line(_m_v2dPos, _m_v2dPos + movement);
    Rect swept = SweptRect(_m_InteractionBoundingRect, movement);
    swept.ExpandThis(kInterruptionSearchMargin);

    // Answers are fractions of the move, 1 meaning that the object lets it all through. With
    // answers 0.6, 0.4 and 0.4 the second object displaces the first; the third then wins only by
    // a higher type priority or, within the same type, if the standing winner gives way to it.
    double smallest = 1;
    LevelObject* winner = nullptr;
    for (LevelObject* candidate : ObjectsInRect(swept, Manager::INTERACTION_BOUNDING_RECT)) {
        // By ID: a trial clone of this character shares it.
        if (candidate->_m_nID == _m_nID || !_m_vObjectTypeInteractions[candidate->_m_nType]) {
            continue;
        }
        const double f = candidate->GetPercentOfCharacterMovementAllowed(line, *this);
        // Answers near 1 must stay out of the tie branch: the search starts at 1 with no winner
        // yet, and the branch reads the winner's type.
        if (!GeneralMath::ApproxEqual(f, 1) && GeneralMath::ApproxEqual(f, smallest)) {
            const bool higherPriority = GetObjectTypeInteractionPriority(candidate->_m_nType) >
                                        GetObjectTypeInteractionPriority(winner->_m_nType);
            if (higherPriority || (candidate->_m_nType == winner->_m_nType &&
                                   winner->ShouldSameTypeObjectInteractBeforeTie(*candidate, *this, line))) {
                winner = candidate;
            }
        } else if (f + kTolerance < smallest) {
            smallest = f;
            winner = candidate;
        }
    }

    // Update compares the result with 0 and 1 exactly, so values within the tolerance are snapped
    // to them here.
    if (GeneralMath::ApproxEqual(smallest, 0)) {
        smallest = 0;
    } else if (GeneralMath::ApproxEqual(smallest, 1)) {
        smallest = 1;
    } else if (smallest < 0 || smallest > 1 || std::isnan(smallest)) {
        if (DEBUG) {
            std::printf("dSmallestPercentAllowed = %.17g\n", smallest);
        }
        // A stop a hair behind the contact (a side rule's tolerance lets the edge sit just past the
        // solid's face) must stay a stop: moving the whole step would carry the character into the
        // solid and, with the side rule no longer applying, on through it.
        smallest = smallest < 0 ? 0 : 1;
    }
    return {smallest, winner};
}

// Runs once per step: after _m_bUpdateComplete is set further calls return at once, so both update
// flags have to be cleared before the next step. A time step of about zero returns without
// touching either flag.
void Character::Update(double timeStep) {
    if (_m_bUpdateComplete || GeneralMath::ApproxEqual(timeStep, 0)) {
        return;
    }
    // Set before anything moves, because a character that runs into this one updates it first if
    // the flag is still off. Two characters blocking each other would otherwise call each other's
    // Update without end.
    _m_bUpdateBegan = true;
    LevelObject::Update(timeStep);

    const Room* currentRoom = RoomManager::Instance ? RoomManager::Instance->GetCurrentRoom() : nullptr;
    const LevelObjectHolder* currentHolder = currentRoom;
    // A disabled character, or one that is not held by the current room and is far enough below
    // the death threshold, counts as updated without moving. Its just-jumped time is cleared too,
    // so that it cannot refuse a later BeginWalking.
    if (!_m_bEnabled ||
        (_m_pContainingObject != currentHolder &&
         _m_v2dPos.y > Player::GetCurrentDeathThreshold() + DistancePastPlayerDeathToStopUpdating_)) {
        _m_dJustJumpedTime = 0;
        _m_bUpdateComplete = true;
        return;
    }

    double remaining = timeStep;
    const double startDirection = _m_dMovementDirectionCoefficient;
    bool zeroSeen = false;
    const LevelObject* zeroObject = nullptr;
    MovementState zeroState = _m_nMovementState;
    bool stuck = false;

    // Each pass ends at one contact. If the passes run out before the time does, the remaining
    // time of this step is dropped.
    for (int pass = 0; pass <= _m_nMaxUpdateIterations; ++pass) {
        const Vec2D move = GetCurrentPhysicsMovement(remaining);
        Interruption hit = GetPercentTimeBeforeInterruption(remaining, move);
        // A blocking character that has not moved yet this step moves first, so that this one
        // meets it where it will be.
        for (int updates = 0; hit.pObject && hit.pObject->_m_bIsCharacter &&
                              !static_cast<Character*>(hit.pObject)->_m_bUpdateBegan;
             ++updates) {
            if (updates > _m_nMaxRecursiveUpdates) {
                if (DEBUG) {
                    std::printf("RECURSIVE FAILSAFE\n");
                }
                break;
            }
            // The blocker takes its own whole step, hence timeStep and not the time this character
            // has left. Its move may open the way or leave another object in front, so the same
            // move is then tested again.
            static_cast<Character*>(hit.pObject)->Update(timeStep);
            hit = GetPercentTimeBeforeInterruption(remaining, move);
        }

        const double f = hit.dPercent;
        // One stop without progress is accepted, since the object's reaction may change the
        // direction or the state and free the next pass. Being stopped at 0 again by that same
        // object in that same state means more passes would repeat the stop, so the loop ends and
        // the step counts as stuck.
        if (f == 0) {
            if (!zeroSeen) {
                zeroSeen = true;
                zeroObject = hit.pObject;
                zeroState = _m_nMovementState;
            } else if (hit.pObject == zeroObject && _m_nMovementState == zeroState) {
                // The first stuck step only puts back the direction the step began with, undoing
                // turns made by reactions in between. If the step before was stuck as well, the
                // character turns round, provided that a trial step the other way is allowed in
                // full.
                if (_m_bStuckLastFrame) {
                    const Vec2D back(-_m_dMovementDirectionCoefficient, 0);
                    if (GetAllowedMovement(back, nullptr, false).v2dMovement.ApproxEqual(back)) {
                        _m_dMovementDirectionCoefficient = -_m_dMovementDirectionCoefficient;
                    }
                } else {
                    _m_dMovementDirectionCoefficient = startDirection;
                }
                stuck = true;
                break;
            }
        }
        if (f == 1) {
            Translate(move);
            UpdatePhysics(remaining);
            break;
        }
        // The order matters: the object reacts to a character already at the contact, and
        // UpdatePhysics then works from the state the reaction left. Time is spent in proportion
        // to the move: with 0.02 left and f = 0.25, this pass uses 0.005 and leaves 0.015. An f
        // below 1 comes with an object, so the pointer is set here.
        Translate(move * f);
        hit.pObject->HandleInterruptingPhysicsChanges(*this);
        UpdatePhysics(remaining * f);
        remaining -= remaining * f;
    }

    _m_bStuckLastFrame = stuck;
    if (_m_dJustJumpedTime > 0) {
        _m_dJustJumpedTime = std::max(0.0, _m_dJustJumpedTime - timeStep);
    }
    if (_m_nMovementState == WALKING) {
        ReportObjectsUnderFeet_();
    }
    _m_bUpdateComplete = true;
}

// Tells an object once when it comes underfoot, not on each step: the handles kept from the last
// report are the memory, and objects already among them are passed over. The strip is a little
// narrower than the character, so that neighbours touching its sides do not count. Only walkers
// get here, so the list outlasts a jump, and landing again on the object just left gives no second
// report.
void Character::ReportObjectsUnderFeet_() {
    const Rect& r = _m_InteractionBoundingRect;
    const Rect strip = Rect::New(Bottom(r) + kUnderfootStripTop, Bottom(r) + kUnderfootStripBottom,
                                 Left(r) + kTolerance, Right(r) - kTolerance);
    std::vector<LevelObjectHandle> underFeet;
    for (LevelObject* object : ObjectsInRect(strip)) {
        if (!object->_m_bIsClone && GeneralMath::ApproxEqual(object->_m_v2dPos.y, Bottom(r))) {
            underFeet.push_back(object->GetHandle());
        }
    }
    for (const LevelObjectHandle& handle : underFeet) {
        const bool known = std::find(_m_vPlatformsOnTopOf.begin(), _m_vPlatformsOnTopOf.end(), handle) !=
                           _m_vPlatformsOnTopOf.end();
        // A walk-on reaction may free objects; the handle then reads as nothing.
        if (LevelObject* object = handle.Get(); object && !known) {
            object->OnWalkOnThis(*this);
        }
    }
    _m_vPlatformsOnTopOf = std::move(underFeet);
}

// The y axis points down, so climbing moves by a negative y. The vertical speed is taken as it
// stands, and gravity is added by UpdatePhysics only after the move. Each pass is therefore a
// straight line, which the interruption search and its swept rectangle rely on.
Vec2D Character::GetCurrentPhysicsMovement(double time) const {
    const double horizontal =
        _m_dForwardVelocity * _m_dMovementDirectionCoefficient * _m_dCurrentHorizontalBoostMultiple * time;
    switch (_m_nMovementState) {
        case WALKING:
            return {horizontal, 0};
        case FALLING:
            return {horizontal, _m_dDownwardVelocity * time};
        case CLIMBING:
            return {0, -_m_dClimbingSpeed * time};
    }
    DebugAssert(false, "character in an unknown movement state");
    return {0, 0};
}

void Character::UpdatePhysics(double time) {
    // Comes before gravity, so that a walker that has just lost its support starts to gain speed
    // in this same call.
    UpdateMovementState();
    if (_m_nMovementState == FALLING) {
        _m_dDownwardVelocity =
            std::min(_m_dDownwardVelocity + _m_dGravityAcceleration * time, _m_dTerminalVelocity);
        if (_m_dDownwardVelocity < 0 && GeneralMath::ApproxEqual(_m_dForwardVelocity, 0)) {
            // Launched straight up beside a ledge: once its edge is cleared, drift onto it.
            const AllowedPercent ahead =
                GetPercentAllowedMovement({_m_dMovementDirectionCoefficient, -kCrestingLookUp});
            const bool clear = GeneralMath::ApproxEqual(ahead.dPercent, 1);
            // A side wrapper ahead may carry the character round the screen edge instead.
            auto* wrapper =
                ahead.vBlockers.empty() ? nullptr : dynamic_cast<SideWrapper*>(ahead.vBlockers[0]);
            if (clear || (wrapper && wrapper->AttemptWrapTouchingCharacter_(*this))) {
                // A forward speed other than zero also switches this check off for the passes that
                // follow.
                _m_dForwardVelocity = _m_dNormalForwardVelocity * _m_dObjectCrestingForwardSpeedCoefficient;
            }
        }
    }
    if (_m_dCurrentHorizontalBoostMultiple != 1) {
        const double rate = _m_nMovementState == FALLING ? _m_dBoostMultiplierFallingReductionRate
                                                         : _m_dBoostMultiplierWalkingReductionRate;
        // The boost fades evenly and stops at 1: a multiple of 3 at a rate of 2 is down to 2 after
        // 0.5 of time. The rate depends on whether the character is falling at that moment.
        _m_dCurrentHorizontalBoostMultiple = std::max(1.0, _m_dCurrentHorizontalBoostMultiple - rate * time);
    }
    // BeginWalking and BeginFalling let go of the ladder to keep this true. Setting
    // _m_nMovementState directly, without them, could leave the handle behind.
    DebugAssert(_m_nMovementState == CLIMBING || !_m_pLadderClimbingOn, "ladder held while not climbing");
}

// Checks whether the present state still fits the place. A walker needs something level under its
// feet, otherwise it takes a ladder in line with it or falls; a climber needs its ladder. A
// falling character goes through unchanged.
void Character::UpdateMovementState() {
    const Rect& v = _m_VisualBoundingRect;
    if (_m_nMovementState == WALKING) {
        const Rect strip =
            Rect::New(Bottom(v), Bottom(v) + kSupportStripDepth, Left(v) + kTolerance, Right(v) - kTolerance);
        const std::vector<LevelObject*> found = ObjectsInRect(strip);
        LevelObject* platform = _m_pPlatformWalkingOn.Get();
        // A solid support that sank a little still holds the walker; ledges and characters must
        // stay level with its feet.
        if (platform && platform->_m_bIsSolid &&
            std::find(found.begin(), found.end(), platform) != found.end()) {
            return;
        }
        for (LevelObject* object : found) {
            // Compared by ID and not by pointer, because a clone shares the ID of its original and
            // must not stand on it.
            if (object->_m_nID == _m_nID) {
                continue;
            }
            if ((object->_m_bIsSolid || object->_m_bIsNonSolidPlatform || object->_m_bIsCharacter) &&
                GeneralMath::ApproxEqual(Top(object->_m_VisualBoundingRect), Bottom(v))) {
                // Staying on the same support needs no new walk-on; it is called only when the
                // support changes.
                if (object != platform) {
                    HaveCharacterWalkOnSupport(*object, *this);
                }
                return;
            }
        }
        _m_pPlatformWalkingOn = {};
        // A walker with no support grabs a ladder it stands in line with (the last one found wins).
        if (_m_bCanClimbLadders) {
            Ladder* grabbed = nullptr;
            // The rectangle is shrunk so that a ladder which only touches the walker's edge is not
            // a candidate.
            for (LevelObject* object : ObjectsInRect(v.GetExpandedRect(-kOverlapShrink))) {
                if (object->_m_nType != LADDER) {
                    continue;
                }
                auto* ladder = static_cast<Ladder*>(object);
                // The x positions must agree, and the feet may be below the ladder's lower end by
                // at most the grab distance. With the ladder ending at y = 200 and a distance of
                // 5, feet at 204 still reach it and feet at 206 do not.
                if (GeneralMath::ApproxEqual(ladder->_m_v2dPos.x, _m_v2dPos.x) &&
                    Bottom(v) - Ladder::MaxDistanceAboveGroundToGrabLadder_ <=
                        Bottom(ladder->_m_InteractionBoundingRect) &&
                    ladder->IsLadderClimbableByCharacter_(*this)) {
                    ladder->HaveCharacterClimbThis_(*this);
                    grabbed = ladder;
                }
            }
            if (grabbed) {
                return;
            }
        }
        _m_dDownwardVelocity = 0;
        BeginFalling();
        return;
    }
    if (_m_nMovementState == CLIMBING) {
        LevelObject* ladder = _m_pLadderClimbingOn.Get();
        if (ladder == nullptr) {
            // The ladder was freed under the climber.
            BeginFalling();
            return;
        }
        const Rect& l = ladder->_m_VisualBoundingRect;
        bool stays = v.IntersectsRect(l);
        // A climber whose sides no longer line up with the ladder's keeps hold only if both are
        // equally tall and there is free room just above it. Otherwise it leaves the ladder even
        // though the two still overlap.
        if (stays &&
            (!GeneralMath::ApproxEqual(Left(v), Left(l)) || !GeneralMath::ApproxEqual(Right(v), Right(l)))) {
            stays = GeneralMath::ApproxEqual(l.GetHeight(), v.GetHeight()) &&
                    GeneralMath::ApproxEqual(GetPercentAllowedMovement({0, -kCrestingLookUp}).dPercent, 1);
        }
        if (!stays) {
            // With its feet level with the ladder's top the climber has come out above it and
            // stands on the ladder itself. In other places there is nothing to stand on, so it
            // falls.
            if (GeneralMath::ApproxEqual(Bottom(v), Top(l))) {
                HaveCharacterWalkOnSupport(*ladder, *this);
            } else {
                BeginFalling();
            }
        }
    }
}

// Does nothing while the just-jumped time runs, since the support a character is leaving is still
// in contact at take-off and would end the launch at once. Callers can therefore not count on the
// state being WALKING afterwards. A null support is allowed: the next state check then looks for
// an object level with the feet.
void Character::BeginWalking(const LevelObject* support) {
    if (_m_dJustJumpedTime > 0) {
        return;
    }
    _m_nMovementState = WALKING;
    _m_pPlatformWalkingOn = support ? support->GetHandle() : LevelObjectHandle();
    _m_pLadderClimbingOn = {};
    _m_dForwardVelocity = _m_dNormalForwardVelocity;
    _m_dDownwardVelocity = 0;
}

// Lets go of ladder and platform but keeps both speeds. Launch sets its upward speed before
// calling this, and a walker leaving an edge carries its forward speed into the fall. A caller
// that wants a fall from rest has to clear _m_dDownwardVelocity itself.
void Character::BeginFalling() {
    _m_nMovementState = FALLING;
    _m_pLadderClimbingOn = {};
    _m_pPlatformWalkingOn = {};
}

// Has no just-jumped check, unlike BeginWalking, so a ladder can be taken right after a launch.
// The forward speed goes to 0 and stays there if the climber then falls; BeginWalking brings it
// back.
void Character::BeginClimbing(const LevelObject* ladder) {
    _m_nMovementState = CLIMBING;
    _m_pPlatformWalkingOn = {};
    _m_pLadderClimbingOn = ladder ? ladder->GetHandle() : LevelObjectHandle();
    _m_dForwardVelocity = 0;
    _m_dDownwardVelocity = 0;
    SetHorizontalBoostMultiplier(1);
}

// A negative speed points up. The forward speed is left alone, and the timer set here holds off
// BeginWalking until Update has counted it down.
void Character::Launch(double downwardVelocity) {
    _m_dDownwardVelocity = downwardVelocity;
    BeginFalling();
    _m_dJustJumpedTime = _m_dJustJumpedDuration;
}

// The position is the upper left corner, and both rectangles cover the same area. After a direct
// change to _m_v2dPos or _m_v2dSize this must run, or searches and contact tests go on using the
// old place.
void Character::RefreshBoundingRects() {
    _m_VisualBoundingRect = Rect(_m_v2dPos, _m_v2dPos + _m_v2dSize);
    _m_InteractionBoundingRect = _m_VisualBoundingRect;
}

// Gives the fraction of the movement that is free and the objects met at that fraction, without
// moving anything. Blockers at 0.5, 0.3 and 0.3 give 0.3 with the last two listed. Callers should
// look at dPercent before vBlockers, because an object whose answer ties with the starting value
// is listed as well.
Character::AllowedPercent Character::GetPercentAllowedMovement(const Vec2D& movement,
                                                               const std::vector<int>& excludedIDs) const {
    const Rect& v = _m_VisualBoundingRect;
    const Rect swept = SweptRect(v, movement).GetExpandedRect(-kFreePathShrink);
    std::vector<LevelObject*> candidates;
    for (LevelObject* object : ObjectsInRect(swept, Manager::INTERACTION_BOUNDING_RECT)) {
        if (object->_m_nID != _m_nID && !ContainsID(excludedIDs, object->_m_nID)) {
            candidates.push_back(object);
        }
    }

    AllowedPercent result;
    for (LevelObject* object : candidates) {
        // While the character is inside switch blocks, the plain test would hold it fast in them.
        // They are judged by their own rule after this loop.
        if (_m_bInsideSolidSwitchBlocks && object->_m_nType == SWITCH_BLOCK) {
            continue;
        }
        // A non-solid platform blocks only downward moves that start with the feet at or above its
        // top. With the top at y = 100, feet at 100 are held, while feet at 105 are already past
        // it and fall on through.
        const bool platformBelow =
            object->_m_bIsNonSolidPlatform && movement.y > 0 &&
            Bottom(_m_InteractionBoundingRect) - kOverlapShrink <= Top(object->_m_InteractionBoundingRect);
        if (!object->_m_bIsSolid && !object->_m_bIsCharacter && !platformBelow) {
            continue;
        }
        const double f = v.GetPercentMovementBeforeIntersectRect(movement, object->_m_VisualBoundingRect);
        if (GeneralMath::ApproxEqual(f, result.dPercent)) {
            result.vBlockers.push_back(object);
        } else if (f < result.dPercent) {
            result.dPercent = f;
            result.vBlockers = {object};
        }
    }
    if (_m_bInsideSolidSwitchBlocks) {
        const AllowedPercent blocks =
            GetPercentAllowedMovementThroughSolidSwitchBlocks_(movement, excludedIDs, candidates);
        // Without blockers the answer says nothing about the move and is ignored. Otherwise the
        // nearer stop wins, and on a tie both sets are kept, so that a push has to satisfy all of
        // them.
        if (!blocks.vBlockers.empty()) {
            if (GeneralMath::ApproxEqual(blocks.dPercent, result.dPercent)) {
                result.vBlockers.insert(result.vBlockers.end(), blocks.vBlockers.begin(),
                                        blocks.vBlockers.end());
            } else if (blocks.dPercent < result.dPercent) {
                result = blocks;
            }
        }
    }
    return result;
}

Character::AllowedPercent Character::GetPercentAllowedMovementThroughSolidSwitchBlocks_(
    const Vec2D& movement, const std::vector<int>& /*excludedIDs*/,
    const std::vector<LevelObject*>& candidates) const {
    // Blocks the character is leaving let it pass; a block it would newly enter stops it.
    AllowedPercent result{1, {}};
    const Rect& v = _m_VisualBoundingRect;
    for (LevelObject* object : candidates) {
        if (object->_m_nType != SWITCH_BLOCK) {
            continue;
        }
        const auto* block = dynamic_cast<const SwitchBlock*>(object);
        const Rect& b = object->_m_InteractionBoundingRect;
        // A block overlapped by more than a hair before the move is one the character is leaving,
        // so it is passed over, as are blocks that are not solid now.
        if (block == nullptr || !block->_m_bCurrentlySolid ||
            v.IntersectsRect(b.GetExpandedRect(-kOverlapShrink))) {
            continue;
        }
        const double f = v.GetPercentMovementBeforeIntersectRect(movement, b);
        if (GeneralMath::ApproxEqual(f, 1)) {
            continue;
        }
        // The rectangle is placed where it would first touch the block. If it is still inside a
        // solid switch block there, this one merely continues the blocks already occupied, and a
        // row of adjoining blocks does not stop the character at each seam.
        const Rect atContact = v.GetOffsetRect(movement * f).GetExpandedRect(-kOverlapShrink);
        if (SwitchBlock::IsRectInsideSolidSwitchBlock(atContact)) {
            continue;
        }
        if (GeneralMath::ApproxEqual(f, result.dPercent)) {
            result.vBlockers.push_back(object);
        } else if (f < result.dPercent) {
            result.dPercent = f;
            result.vBlockers = {object};
        }
    }
    return result;
}

// Towards other characters this one acts as a solid: the contact rule here and the reaction below
// both come from the static helpers of SolidObject, with this character passed in as the solid.
double Character::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    DebugAssert(&character != this, "a character asked about its own move");
    return SolidObject::GetPercentOfCharacterMovementAllowedBySolid(*this, movement, character);
}

void Character::HandleInterruptingPhysicsChanges(Character& character) {
    DebugAssert(&character != this, "a character asked about its own move");
    SolidObject::HandleInterruptingPhysicsChangesOfSolid(*this, character);
}

// The rise is the height of the object's top above the feet: feet at y = 200 and a top at 196 give
// 4. A top below the feet gives a negative rise and is refused, as is one above the step limit.
// The way up must be free, and after the lift so must a small nudge forward.
bool Character::AttemptStepUpOntoObject(LevelObject& object) {
    const double rise = Bottom(_m_InteractionBoundingRect) - object._m_v2dPos.y;
    if (rise < 0 || rise > MaxStepUpDistance_) {
        return false;
    }
    if (!GeneralMath::ApproxEqual(GetPercentAllowedMovement({0, -rise}).dPercent, 1)) {
        return false;
    }
    Translate({0, -rise});
    Vec2D nudge(kStepUpNudge * _m_dMovementDirectionCoefficient, 0);
    if (object._m_bIsCharacter) {
        // Land ahead of a character that has yet to make its own move this frame.
        const auto& other = static_cast<const Character&>(object);
        if (other._m_dMovementDirectionCoefficient == _m_dMovementDirectionCoefficient &&
            !other._m_bUpdateComplete) {
            nudge.x += other._m_dForwardVelocity * g_dFrameTime * other._m_dMovementDirectionCoefficient;
        }
    }
    if (GeneralMath::ApproxEqual(GetPercentAllowedMovement(nudge).dPercent, 1)) {
        Translate(nudge);
        HaveCharacterWalkOnSupport(object, *this);
        return true;
    }
    // The lift was already made, so a blocked nudge has to take it back; a failed attempt leaves
    // the character at its old height.
    Translate({0, rise});
    return false;
}

void Character::HaveCharacterWalkOnThis(Character& character) {
    SolidObject::MakeCharacterWalkOn(*this, character);
}

// Walking on is handled by the kind of the support, found by casts tried in this order. A support
// that is none of these gets the common routine directly, so the call works for other level
// objects too.
void Character::HaveCharacterWalkOnSupport(LevelObject& support, Character& walker) {
    if (auto* solid = dynamic_cast<SolidObject*>(&support)) {
        solid->HaveCharacterWalkOnThis(walker);
    } else if (support._m_bIsCharacter) {
        static_cast<Character&>(support).HaveCharacterWalkOnThis(walker);
    } else if (auto* platform = dynamic_cast<NonSolidPlatform*>(&support)) {
        platform->HaveCharacterWalkOnThis(walker);
    } else {
        SolidObject::MakeCharacterWalkOn(support, walker);
    }
}

// ---- pushed, carried, launched and shunted ---------------------------------------------------------

Vec2D Character::GetNeededPushingMovement(const Vec2D& movement) const {
    // What the character has moved since _m_prePushingRect was taken counts towards the push, on
    // each axis by itself. A push of 5 with 2 already done needs 3 more, with 7 done it needs
    // none, and with 1 done the opposite way it needs 6. Two pushers that both ask for 5 thus move
    // it by 5, not by 10.
    const Vec2D done = _m_InteractionBoundingRect.v2dUpperLeft - _m_prePushingRect.v2dUpperLeft;
    const auto needed = [](double want, double have) {
        return (want > 0 && want > have) || (want < 0 && want < have) ? want - have : 0.0;
    };
    return {needed(movement.x, done.x), needed(movement.y, done.y)};
}

// Returns how much of the movement the character gets, including what it had already made before
// the call. With testOnly the answer is worked out on a clone, and this character stays where it
// is. A disabled character cannot be pushed and answers zero.
Vec2D Character::AttemptPushing(const Vec2D& movement, const std::vector<int>& excludedIDs, bool testOnly,
                                bool linkOfChain) {
    if (!_m_bEnabled) {
        return {0, 0};
    }
    // The list of pushed IDs covers one chain of pushes. The first link clears it and the later
    // ones add themselves; a character reached a second time answers zero, which keeps characters
    // in contact from pushing each other round and round.
    if (linkOfChain) {
        if (ContainsID(_m_vCharacterIDsAlreadyPushed, _m_nID)) {
            return {0, 0};
        }
    } else {
        _m_vCharacterIDsAlreadyPushed.clear();
    }
    _m_vCharacterIDsAlreadyPushed.push_back(_m_nID);

    // The clone leaves the spatial hash on every way out of this function.
    Manager::TestClone clone;
    Character* mover = this;
    if (testOnly) {
        clone = Manager::Instance->GetTestClone(*this);
        mover = static_cast<Character*>(clone.get());
    }

    // A later link is handed only the rest of a push, so it takes the movement whole. The first
    // link subtracts what is already done, and that part is added back to the results below.
    const Vec2D needed = linkOfChain ? movement : mover->GetNeededPushingMovement(movement);
    const Vec2D done = movement - needed;
    const AllowedPercent allowed = mover->GetPercentAllowedMovement(needed, excludedIDs);

    if (GeneralMath::ApproxEqual(allowed.dPercent, 1)) {
        if (!testOnly) {
            Translate(needed);
            HandlePassOverInteractionFromMovement(needed, excludedIDs);
        }
        return movement;
    }

    // For a push of 5 with 2 already done, 3 are needed. If half of that is free, the part is 1.5
    // and the blocker is asked for the other 1.5; if it grants 1, the result is 2 + 1.5 + 1 = 4.5.
    const Vec2D part = needed * allowed.dPercent;
    mover->Translate(part);
    const Vec2D rest = needed - part;

    if (allowed.vBlockers.size() == 1) {
        // The blocker's handler does the remaining move too: a character, for one, moves the
        // pusher after itself and returns the distance made. Translating here again would count it
        // twice.
        const Vec2D result =
            done + part +
            allowed.vBlockers[0]->HandleCharacterPushingIntoThis(*mover, rest, excludedIDs, testOnly);
        if (!testOnly) {
            HandlePassOverInteractionFromMovement(result - done, excludedIDs);
        }
        return result;
    }

    // Several blockers at once: the push gets only what every one of them lets through.
    Vec2D granted = rest;
    for (size_t i = 0; i < allowed.vBlockers.size(); ++i) {
        // Asked as a trial even in a real push, because no blocker may move before all of them
        // have answered.
        const Vec2D answer =
            allowed.vBlockers[i]->HandleCharacterPushingIntoThis(*mover, rest, excludedIDs, true);
        const Vec2D next = Vec2D::GetAccumulatedAllowedMovement(rest, answer, granted);
        // When a later blocker changes the grant, the round starts again at the first one: the
        // largest size_t wraps to 0 at the ++i. A change by the first blocker needs no restart, as
        // nobody answered before it.
        if (next != granted) {
            granted = next;
            if (i != 0) {
                i = static_cast<size_t>(-1);
            }
        }
        if (granted.ApproxEqual(Vec2D::v2dZero)) {
            return done + part;
        }
    }

    // A side wrapper or portal among the blockers takes over the whole granted push, the nearest
    // one if there are several. Squared distances are enough to compare them.
    LevelObject* carrier = nullptr;
    double nearest = std::numeric_limits<double>::infinity();
    for (LevelObject* blocker : allowed.vBlockers) {
        if (blocker->_m_nType == SIDE_WRAPPER || blocker->_m_nType == PORTAL) {
            const double d = mover->GetDistanceToLevelObjectSquared(*blocker);
            if (d < nearest) {
                nearest = d;
                carrier = blocker;
            }
        }
    }
    if (carrier) {
        return done + part + carrier->HandleCharacterPushingIntoThis(*mover, granted, excludedIDs, testOnly);
    }
    if (!testOnly) {
        RecursivePush_(granted, excludedIDs);
        // The free part was already moved above, so the look back must cover it as well as the
        // grant. What had been done before this call is left out.
        HandlePassOverInteractionFromMovement(part + granted, excludedIDs);
    }
    return done + part + granted;
}

Vec2D Character::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                const std::vector<int>& excludedIDs, bool testOnly) {
    // In a trial the pushing character is not moved; the answer is only how far this one could
    // give way. The chain flag keeps the list of pushed IDs going.
    if (testOnly) {
        Manager::TestClone clone = Manager::Instance->GetTestClone(*this);
        return static_cast<Character*>(clone.get())->AttemptPushing(movement, excludedIDs, true, true);
    }
    // This character moves first to make room, and only then does the pusher follow. If it gives
    // way by 3 of a push of 4, the pusher tries those 3, and what it really makes is returned.
    const Vec2D pushed = AttemptPushing(movement, excludedIDs, false, true);
    const Vec2D made = character.GetAllowedNonSlidingMovement(pushed, nullptr, false).v2dMovement;
    character.Translate(made);
    return made;
}

void Character::RecursivePush_(const Vec2D& movement, const std::vector<int>& excludedIDs) {
    std::vector<int> pushedIDs{_m_nID};
    RecursivePush_(movement, excludedIDs, pushedIDs);
}

// Carries out a push that trials have already granted: it moves up to the contact, sends the rest
// into the blocking characters, and then follows. The shared ID list starts with the first pusher,
// so the recursion visits each character at most once.
void Character::RecursivePush_(const Vec2D& movement, const std::vector<int>& excludedIDs,
                               std::vector<int>& pushedIDs) {
    const AllowedPercent allowed = GetPercentAllowedMovement(movement, excludedIDs);
    Translate(movement * allowed.dPercent);
    if (GeneralMath::ApproxEqual(allowed.dPercent, 1)) {
        return;
    }
    const Vec2D rest = movement - movement * allowed.dPercent;
    // The first blocker that is not a character is kept for last, after the characters in front
    // have moved away.
    LevelObject* firstSolid = nullptr;
    for (LevelObject* blocker : allowed.vBlockers) {
        if (!blocker->_m_bIsCharacter) {
            firstSolid = firstSolid ? firstSolid : blocker;
            continue;
        }
        // Two characters that overlap would otherwise push each other back and forth for ever.
        if (ContainsID(pushedIDs, blocker->_m_nID)) {
            continue;
        }
        pushedIDs.push_back(blocker->_m_nID);
        static_cast<Character*>(blocker)->RecursivePush_(rest, excludedIDs, pushedIDs);
    }
    if (firstSolid) {
        firstSolid->HandleCharacterPushingIntoThis(*this, rest, excludedIDs, false);
    } else {
        // The rest is made without another free-path test, so a call with a movement that was not
        // granted beforehand could end inside an object.
        Translate(rest);
    }
}

// Has to be called after the move, with the distance really made: it looks back along the path
// from the present place and reports the objects the character came across. Passing the wished-for
// movement instead would report objects it never reached.
void Character::HandlePassOverInteractionFromMovement(const Vec2D& movement,
                                                      const std::vector<int>& excludedIDs) {
    const Rect& r = _m_InteractionBoundingRect;
    // Shrunk a little, so that objects whose edges the path only brushes are not reported.
    const Rect swept = SweptRect(r, -movement).GetExpandedRect(-kOverlapShrink);
    std::vector<LevelObjectHandle> passed;
    for (LevelObject* object : ObjectsInRect(swept, Manager::INTERACTION_BOUNDING_RECT)) {
        if (object->_m_bHasNonBlockingCharacterInteraction && !ContainsID(excludedIDs, object->_m_nID) &&
            !GeneralMath::ApproxEqual(
                r.GetPercentMovementBeforeIntersectRect(-movement, object->_m_InteractionBoundingRect), 1)) {
            passed.push_back(object->GetHandle());
        }
    }
    // A pass-over reaction (a portal, a nightmare) may free other objects.
    for (const LevelObjectHandle& handle : passed) {
        if (LevelObject* object = handle.Get()) {
            object->HandlePassOverCharacterInteraction(*this);
        }
    }
}

// Launches the given characters with all those standing on them, directly or on top of one
// another. Each is taken once even if several chains contain it, because the number of characters
// decides how the launch energy is divided.
void Character::BounceMultipleCharacters(const std::vector<Character*>& characters, double upwardVelocity) {
    DebugAssert(upwardVelocity < 0, "a launch speed must point up");
    const std::vector<Character*> scrolledIn = Manager::Instance->GetAllScrolledInCharacters();
    std::vector<Character*> launched;
    for (Character* character : characters) {
        std::vector<Character*> chain{character};
        character->GetCharactersWalkingOnRecursive_(scrolledIn, chain);
        for (Character* c : chain) {
            if (std::find(launched.begin(), launched.end(), c) == launched.end()) {
                launched.push_back(c);
            }
        }
    }
    DivideBounceVelocityAmongCharacters_(launched, upwardVelocity);
}

void Character::DivideBounceVelocityAmongCharacters_(const std::vector<Character*>& characters,
                                                     double velocity) {
    if (characters.empty()) {
        return;
    }
    // A launch at -200 shared by four leaves 0.5 * 40000 / 4 = 5000 for each, and the root of 2 *
    // 5000 gives -100. The root is positive, so the minus sign is put back to point up. A single
    // character keeps the speed exactly as given.
    const double n = static_cast<double>(characters.size());
    // The launch energy is shared out: each of n characters gets 1/n of 0.5 v^2.
    const double shared = characters.size() == 1 ? velocity : -std::sqrt(2 * (0.5 * velocity * velocity / n));
    for (Character* character : characters) {
        character->Launch(shared);
    }
}

// Adds those walking on this character, then those walking on them, depth first. The list is both
// the result and the record of who was visited, so the caller puts the starting character into it.
void Character::GetCharactersWalkingOnRecursive_(const std::vector<Character*>& characters,
                                                 std::vector<Character*>& walkers) const {
    for (Character* c : characters) {
        if (c == this || !c->IsWalkingOn(*this)) {
            continue;
        }
        // Tested before going deeper: characters walking on one another in a ring would otherwise
        // recurse without end.
        if (std::find(walkers.begin(), walkers.end(), c) != walkers.end()) {
            DebugAssert(false, "characters walk on one another in a ring");
            return;
        }
        walkers.push_back(c);
        c->GetCharactersWalkingOnRecursive_(characters, walkers);
    }
}

// Moves the character out of each solid it overlaps by the shortest way, then repeats from the new
// place in case that made another overlap. The way straight back to where the last shunt came from
// is barred, so two solids close together cannot throw it to and fro. The count limits the nesting
// where no free place is found.
void Character::ShuntOutOfSolidObjects(int previousDirection, int shuntCount) {
    if (shuntCount > kMaxNestedShunts) {
        return;
    }
    // Removes small drift first: 99.999995 becomes 100, so that a character resting against a
    // solid does not count as overlapping it.
    Vec2D pos = _m_v2dPos;
    for (double* c : {&pos.x, &pos.y}) {
        const double whole = GeneralMath::Round(*c);
        if (GeneralMath::ApproxEqual(*c, whole, kShuntRounding)) {
            *c = whole;
        }
    }
    SetPos(pos);

    std::vector<LevelObjectHandle> solids;
    for (LevelObject* object : ObjectsInRect(_m_VisualBoundingRect.GetExpandedRect(-kShuntClearance))) {
        if (object->_m_bIsSolid && object->_m_nID != _m_nID &&
            !(object->_m_nType == SWITCH_BLOCK && _m_bInsideSolidSwitchBlocks)) {
            solids.push_back(object->GetHandle());
        }
    }

    // The values minus one index both the distances and the direction vectors below, so the three
    // have to keep the same order.
    enum ShuntDirection : int { NONE = 0, RIGHT = 1, LEFT = 2, UP = 3, DOWN = 4 };
    constexpr double kNever = std::numeric_limits<double>::infinity();
    int count = shuntCount;
    for (const LevelObjectHandle& handle : solids) {
        LevelObject* solid = handle.Get();
        const Rect a = _m_VisualBoundingRect;
        // An earlier shunt of this scan may already have cleared this solid: shunting from it again
        // would throw the character past it.
        if (solid == nullptr ||
            !a.GetExpandedRect(-kShuntClearance).IntersectsRect(solid->_m_VisualBoundingRect)) {
            continue;
        }
        const Rect& b = solid->_m_VisualBoundingRect;
        // How far the character must go to clear the solid on each side. For x from 90 to 110
        // against a solid from 100 to 200, right takes 200 - 90 = 110 and left 110 - 100 = 10. If
        // up and down both take 50, it goes left. A barred direction is infinite and cannot win.
        const double distances[] = {
            previousDirection == LEFT ? kNever : Right(b) - Left(a),
            previousDirection == RIGHT ? kNever : Right(a) - Left(b),
            previousDirection == DOWN ? kNever : Bottom(a) - Top(b),
            previousDirection == UP ? kNever : Bottom(b) - Top(a),
        };
        // Only a strictly shorter distance replaces the choice, so ties go to the earlier
        // direction: right, left, up, down.
        int direction = RIGHT;
        for (int d = LEFT; d <= DOWN; ++d) {
            if (distances[d - 1] < distances[direction - 1]) {
                direction = d;
            }
        }
        // The extra clearance takes the character just past the edge, so that rounding does not
        // leave it overlapping the solid it was moved out of.
        const double distance = distances[direction - 1] + kShuntClearance;
        static const Vec2D kDirections[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
        Translate(kDirections[direction - 1] * distance);
        ++count;
        ShuntOutOfSolidObjects(direction, count);
        // The shunt may have taken the character off its support or ladder, so its state is
        // matched to the new place before the next solid is looked at. That can set off walk-on
        // reactions, and the solids are therefore held by handle.
        UpdateMovementState();
    }
}
