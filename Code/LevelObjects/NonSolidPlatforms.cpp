#include "Code/LevelObjects/NonSolidPlatforms.h"

#include <algorithm>
#include <cmath>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"
#include "Code/LevelObjects/RiderCarrying.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/System/DebugFunctions.h"

namespace {
using world::Bottom;
using world::Left;
using world::ObjectsInRect;
using world::Right;
using world::SweptRect;
using world::Top;

constexpr double kTolerance = GeneralMath::kDefaultTolerance;
// Vertical spans must overlap by more than this before a walker is stopped at a side.
constexpr double kSideOverlap = 0.0001;
// How far a walker stopped at a side is moved into the platform to walk through it.
constexpr double kWalkThroughNudge = 0.001;
// A character coming down counts as above the top up to this far below it.
constexpr double kAboveTopSlack = 0.00001;
// Characters whose feet are lower than this below the top are under the platform, not in its way.
constexpr double kBelowTopSlack = 0.0001;
// The pushing sweep shrinks by this, so that characters merely touching the path are left alone.
constexpr double kPushSweepShrink = 0.00001;

using Manager = LevelObjectManager;

}  // namespace

NonSolidPlatform::NonSolidPlatform(const Vec2D& pos, Draggability draggability, bool /*loadVisuals*/)
    : LevelObject(pos, draggability) {
    // Each kind sets its size and finishes construction (rectangles, then visuals) itself.
    _m_nType = NON_SOLID_PLATFORM;
    _m_bIsNonSolidPlatform = true;
    _m_bIsOverlappableByCharacters = true;
}

double NonSolidPlatform::GetPercentOfCharacterMovementAllowed(const Line2D& movement,
                                                              const Character& character) {
    const Rect& c = character._m_VisualBoundingRect;
    const Rect& p = _m_VisualBoundingRect;
    const double xBefore = movement.v2dPoint1.x;
    const double xAfter = movement.v2dPoint2.x;
    const double dx = xAfter - xBefore;
    const double dy = movement.v2dPoint2.y - movement.v2dPoint1.y;

    switch (character._m_nMovementState) {
        case Character::WALKING: {
            if (std::fabs(dx) <= kTolerance) {
                return 1;
            }
            if (!GeneralMath::ApproxEqual(Bottom(c), Top(p))) {
                // Stopped once at a side, so that the walker may step up before it walks through.
                const bool spansOverlap =
                    Top(c) < Bottom(p) - kSideOverlap && Bottom(c) > Top(p) + kSideOverlap;
                if (!spansOverlap) {
                    return 1;
                }
                if (Right(c) <= Left(p) + kTolerance && Right(c) + dx >= Left(p)) {
                    return (Left(p) - Right(c)) / dx;
                }
                if (Left(c) + kTolerance >= Right(p) && Left(c) + dx <= Right(p)) {
                    return (Left(c) - Right(p)) / -dx;
                }
                return 1;
            }
            if (!character.IsWalkingOn(*this)) {
                return 1;
            }
            if (character._m_dMovementDirectionCoefficient == 1) {
                const double e = Right(p);
                return xBefore < e && e < xAfter ? (e - xBefore) / dx : 1;
            }
            const double e = Left(p);
            const double w = c.GetWidth();
            return xAfter + w < e && e < xBefore + w ? (xBefore + w - e) / -dx : 1;
        }
        case Character::FALLING:
        case Character::CLIMBING: {
            if (dy <= 0 || !GeneralMath::ApproxLessOrEqual(Bottom(c), Top(p))) {
                return 1;
            }
            const double gap = Top(p) - Bottom(c);
            if (!(gap < dy)) {
                return 1;
            }
            const double f = gap / dy;
            const Rect moved = c.GetOffsetRect(movement.GetDisplacementVector() * f);
            // Meeting the top only at an end corner is a graze: the character falls past.
            if (GeneralMath::ApproxLessOrEqual(Right(moved), Left(p)) ||
                GeneralMath::ApproxGreaterOrEqual(Left(moved), Right(p))) {
                return 1;
            }
            return f;
        }
    }
    return 1;
}

void NonSolidPlatform::HandleInterruptingPhysicsChanges(Character& character) {
    const Rect c = character._m_InteractionBoundingRect;
    const Rect& p = _m_InteractionBoundingRect;

    switch (character._m_nMovementState) {
        case Character::WALKING: {
            if (GeneralMath::ApproxEqual(Bottom(c), Top(p))) {
                // Reached the end of this platform: on to the next support, or off the edge with the
                // speed it had.
                if (LevelObject* below = GetBelowPlatform_(c)) {
                    Character::HaveCharacterWalkOnSupport(*below, character);
                } else {
                    character.BeginFalling();
                }
                return;
            }
            if (GetBelowPlatform_(c) == nullptr) {
                character.BeginFalling();
                return;
            }
            if (character.AttemptStepUpOntoObject(*this)) {
                return;
            }
            const Vec2D nudge(kWalkThroughNudge * character._m_dMovementDirectionCoefficient, 0);
            if (GeneralMath::ApproxEqual(character.GetPercentAllowedMovement(nudge).dPercent, 1)) {
                // Inside the platform's side now, so the side rule no longer stops it.
                character.Translate(nudge);
            } else {
                character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
            }
            return;
        }
        case Character::FALLING:
            if (GeneralMath::ApproxEqual(Bottom(c), Top(p)) && !(Left(c) + kTolerance > Right(p)) &&
                !(Right(c) - kTolerance < Left(p))) {
                if (auto* ball = dynamic_cast<RollerBall*>(&character)) {
                    ball->PlayBounceSound();
                }
                Character::HaveCharacterWalkOnSupport(*this, character);
            }
            return;
        case Character::CLIMBING:
            break;
    }
    DebugAssert(false, "a pass-through platform stopped a climbing character");
}

LevelObject* NonSolidPlatform::GetBelowPlatform_(const Rect& rect) {
    return SolidObject::GetBelowPlatform_(rect);
}

void NonSolidPlatform::HaveCharacterWalkOnThis(Character& character) {
    SolidObject::MakeCharacterWalkOn(*this, character);
}

void NonSolidPlatform::OnPreDrag(const Vec2D& prevTouchPoint, const Vec2D& newTouchPoint) {
    const bool sideways = (_m_nDraggability == HORIZONTAL && prevTouchPoint.x != newTouchPoint.x) ||
                          (_m_nDraggability == FREE_MOVEMENT && prevTouchPoint.y == newTouchPoint.y);
    if (!sideways) {
        return;
    }
    // A walker standing level on it but registered on a neighbour rides the drag too.
    for (Character* walker : WalkersStandingLevelOn(*this)) {
        HaveCharacterWalkOnThis(*walker);
    }
}

Vec2D NonSolidPlatform::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                       const std::vector<int>& /*excludedIDs*/,
                                                       bool testOnly) {
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& p = _m_InteractionBoundingRect;
    Vec2D granted = movement;
    // Only a character pushed down onto the top stops there, keeping its sideways movement.
    if (movement.y > -kAboveTopSlack && Bottom(c) <= Top(p) + kAboveTopSlack) {
        const double f = c.GetPercentMovementBeforeIntersectRect(movement, p);
        if (!GeneralMath::ApproxEqual(f, 1) && GeneralMath::ApproxEqual(Bottom(c) + f * movement.y, Top(p))) {
            granted = c.GetAllowedSlidingMovementToRect(movement, p);
        }
    }
    if (!testOnly) {
        character.Translate(granted);
    }
    return granted;
}

Vec2D NonSolidPlatform::HandleObjectPushingCharacter_(const Vec2D& movement, Character& character,
                                                      const std::vector<int>& excludedIDs, bool testOnly) {
    const Rect& p = _m_VisualBoundingRect;
    const Rect& q = character._m_prePushingRect;
    // Only a rising platform pushes, and only characters whose feet were on or above its top.
    if (movement.y >= kAboveTopSlack || Bottom(q) > Top(p) + kAboveTopSlack) {
        return movement;
    }
    if (!SweptRect(p, movement).IntersectsRect(q)) {
        return movement;
    }
    const double f = p.GetPercentMovementBeforeIntersectRect(movement, character._m_VisualBoundingRect);
    if (GeneralMath::ApproxEqual(f, 1)) {
        return movement;
    }
    const Vec2D contact = movement * f;
    Vec2D answer = movement;
    if (GeneralMath::ApproxEqual(Top(p) + contact.y, Bottom(q))) {
        const Vec2D rest(0, movement.y - contact.y);
        const Vec2D pushed = character.AttemptPushing(rest, excludedIDs, testOnly);
        // Upward moves are negative: pushed less far means a larger y.
        if (pushed.y > rest.y) {
            answer.y = contact.y + pushed.y;
        }
        if (!testOnly) {
            HaveCharacterWalkOnThis(character);
        }
    }
    return answer;
}

Vec2D NonSolidPlatform::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                                   const std::vector<int>& excludedIDs,
                                                                   bool testOnly,
                                                                   bool /*preferVerticalAtCorners*/) {
    const Rect& r = _m_InteractionBoundingRect;
    const Rect sweep = SweptRect(r, movement).GetExpandedRect(-kPushSweepShrink);
    std::vector<Character*> inTheWay;
    for (LevelObject* object : ObjectsInRect(sweep, Manager::INTERACTION_BOUNDING_RECT, true)) {
        if (Bottom(object->_m_InteractionBoundingRect) <= Top(r) + kBelowTopSlack) {
            inTheWay.push_back(static_cast<Character*>(object));
        }
    }

    Vec2D allowed = movement;
    if (inTheWay.size() == 1) {
        allowed = HandleObjectPushingCharacter_(movement, *inTheWay[0], excludedIDs, testOnly);
    } else if (inTheWay.size() > 1) {
        // A cut by a later character may cut what an earlier one can take: walk the list again.
        for (size_t i = 0; i < inTheWay.size(); ++i) {
            const Vec2D answer = HandleObjectPushingCharacter_(movement, *inTheWay[i], excludedIDs, true);
            const Vec2D accumulated = Vec2D::GetAccumulatedAllowedMovement(movement, answer, allowed);
            if (!accumulated.ApproxEqual(allowed)) {
                allowed = accumulated;
                if (i != 0) {
                    i = size_t(-1);
                }
            }
        }
        if (!testOnly) {
            for (Character* character : inTheWay) {
                const Vec2D answer = HandleObjectPushingCharacter_(allowed, *character, excludedIDs, false);
                if (answer != allowed) {
                    allowed = Vec2D::GetCombinedMinMagnitudeVector(answer, allowed);
                }
            }
        }
    }

    if (!testOnly) {
        CarryRiders(*this, allowed, timeStep, excludedIDs, RiderCarryRules{false});
    }
    return allowed;
}
