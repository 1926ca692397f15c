/*
 * Works out how far a moving character gets before a solid stops it, how it reacts there, and how
 * a moving solid pushes and carries characters. For a character's step, a share of the movement is
 * computed first; the reaction code then compares edges at the contact to tell top, underside and
 * side apart. For a solid's step, characters in the swept path are asked how far they yield, and
 * riders then follow the granted movement. Y grows downward, so a positive downward velocity is a
 * fall.
 */
#include "Code/LevelObjects/SolidObjects/SolidObject.h"

#include <algorithm>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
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
// Vertical spans must overlap by more than this before a walker is stopped at a side: a walker
// whose feet only graze a solid's top corner walks on.
constexpr double kSideOverlap = 0.0001;
// The support search below the feet: from just under them to this far down.
constexpr double kBelowProbeTop = 0.00001;
constexpr double kBelowProbeBottom = 0.001;
// The probe for a solid right behind a walker that was stopped.
constexpr double kBehindProbeOffset = 0.001;
// The pushing sweep shrinks by this, so that characters merely touching the path are left alone.
constexpr double kPushSweepShrink = 0.00001;

using Manager = LevelObjectManager;

// Spans that merely meet do not count: they must overlap by about kTolerance. A character falling
// along a wall therefore fails this test and is handled as a side hit, not as a landing.
bool HorizontalSpansOverlap(const Rect& c, const Rect& s) {
    return !(Left(c) + kTolerance > Right(s)) && !(Right(c) - kTolerance < Left(s));
}

int DirectionOf(const Character& character) {
    return character._m_dMovementDirectionCoefficient == 1 ? Manager::RIGHT : Manager::LEFT;
}

int Opposite(int direction) {
    return direction == Manager::RIGHT ? Manager::LEFT : Manager::RIGHT;
}

// Pushes the blockers in the walker's way aside when they may give way; false when they may not.
bool PushObjectsOutOfWayIfAllowed(Character& character, int direction) {
    if (!Manager::CheckIfCanPushObjectsOutOfWay(character, direction)) {
        return false;
    }
    Manager::PushObjectsOutOfWay(character, direction);
    return true;
}
}  // namespace

// The visuals flag is ignored because virtual calls made from a base constructor do not reach a
// derived override, so a kind's own visuals could not be loaded here.
SolidObject::SolidObject(const Vec2D& pos, Draggability draggability, bool /*loadVisuals*/)
    : LevelObject(pos, draggability) {
    // Each kind sets its size and finishes construction (rectangles, then visuals) itself.
    _m_nType = SOLID_OBJECT;
    _m_bIsSolid = true;
}

double SolidObject::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    return GetPercentOfCharacterMovementAllowedBySolid(*this, movement, character);
}

// Returns the share of the movement that may be made: 1 means that this solid does not stop the
// character, 0 that it is already at the contact. The movement line follows the character's left
// edge, which is why the width is added for a leftward walker below.
double SolidObject::GetPercentOfCharacterMovementAllowedBySolid(const LevelObject& solid,
                                                                const Line2D& movement,
                                                                const Character& character) {
    const Rect& c = character._m_VisualBoundingRect;
    const Rect& s = solid._m_VisualBoundingRect;
    const double xBefore = movement.v2dPoint1.x;
    const double xAfter = movement.v2dPoint2.x;
    const double dx = xAfter - xBefore;

    switch (character._m_nMovementState) {
        case Character::WALKING: {
            // A step with next to no horizontal part is granted whole, which also keeps the
            // divisions by dx away from zero.
            if (std::fabs(dx) <= kTolerance) {
                return 1;
            }
            if (!GeneralMath::ApproxEqual(Bottom(c), Top(s))) {
                const bool spansOverlap =
                    Top(c) < Bottom(s) - kSideOverlap && Bottom(c) > Top(s) + kSideOverlap;
                if (!spansOverlap) {
                    return 1;
                }
                // Walking right into the left side: Right(c) = 100, Left(s) = 103 and dx = 5 give
                // 3 / 5 = 0.6. The leftward case below divides by -dx so that its share stays
                // positive.
                if (Right(c) <= Left(s) + kTolerance && Right(c) + dx >= Left(s)) {
                    return (Left(s) - Right(c)) / dx;
                }
                if (Left(c) + kTolerance >= Right(s) && Left(c) + dx <= Right(s)) {
                    return (Left(c) - Right(s)) / -dx;
                }
                return 1;
            }
            if (!character.IsWalkingOn(solid)) {
                // Level with the top of something else: the walker passes over it.
                return 1;
            }
            // On its own support the walker is stopped once its trailing edge leaves the end.
            if (character._m_dMovementDirectionCoefficient == 1) {
                // With the support ending at 200 and the left edge going from 198 to 203, the
                // share is 2 / 5 = 0.4. The comparisons are strict, so a walker whose left edge is
                // exactly at the end is not stopped there again.
                const double e = Right(s);
                return xBefore < e && e < xAfter ? (e - xBefore) / dx : 1;
            }
            const double e = Left(s);
            const double w = c.GetWidth();
            // Walking left, the right edge trails: x from 82 to 77 with width 20 takes it from 102
            // to 97, so a support starting at 100 gives 2 / 5 = 0.4.
            return xAfter + w < e && e < xBefore + w ? (xBefore + w - e) / -dx : 1;
        }
        case Character::FALLING:
        case Character::CLIMBING:
            return c.GetPercentMovementBeforeIntersectRect(movement.GetDisplacementVector(), s);
    }
    DebugAssert(false, "character in an unknown movement state");
    return 1;
}

void SolidObject::HandleInterruptingPhysicsChanges(Character& character) {
    HandleInterruptingPhysicsChangesOfSolid(*this, character);
}

void SolidObject::HandleInterruptingPhysicsChangesOfSolid(LevelObject& solid, Character& character) {
    // Both rectangles are copies, so the support search and the probe behind use the position at
    // the stop, whatever the attempts in between do to the character.
    const Rect c = character._m_InteractionBoundingRect;
    const Rect s = solid._m_InteractionBoundingRect;

    switch (character._m_nMovementState) {
        case Character::WALKING: {
            // Feet level with this top mean that the walker ran off the end of its support and not
            // into a side.
            if (GeneralMath::ApproxEqual(Bottom(c), Top(s))) {
                // Reached the end of its support: on to the next one, or off the edge.
                if (LevelObject* below = GetBelowPlatform_(c)) {
                    Character::HaveCharacterWalkOnSupport(*below, character);
                } else {
                    character.BeginFalling();
                }
                return;
            }
            // The order sets the priority: step onto the obstacle, then push it aside, then fall
            // if nothing holds the feet, and turn back last. Each of the first three returns when
            // it applies, so they never combine.
            if (character.AttemptStepUpOntoObject(solid)) {
                return;
            }
            const int direction = DirectionOf(character);
            if (PushObjectsOutOfWayIfAllowed(character, direction)) {
                return;
            }
            if (GetBelowPlatform_(c) == nullptr) {
                character.BeginFalling();
                return;
            }
            // Turn back, unless a solid right behind can be neither stepped onto nor pushed aside.
            Rect probe =
                c.GetOffsetRect({-kBehindProbeOffset * character._m_dMovementDirectionCoefficient, 0});
            // Shrinking keeps objects that only touch the walker, such as the floor under it, out
            // of the search.
            probe.ExpandThis(-kOverlapShrink);
            LevelObject* behind = nullptr;
            for (LevelObject* object : ObjectsInRect(probe)) {
                if (object->_m_bIsSolid) {
                    behind = object;
                    break;
                }
            }
            bool turn = true;
            if (behind) {
                // The direction is reversed just for the step-up attempt, so that it is made
                // facing the other way, and is restored before a push is tried. If neither works,
                // the walker is shut in on both sides and keeps its direction.
                character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
                const bool steppedUp = character.AttemptStepUpOntoObject(*behind);
                character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
                turn = steppedUp || PushObjectsOutOfWayIfAllowed(character, Opposite(direction));
            }
            if (turn) {
                character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
                character.SetHorizontalBoostMultiplier(1);
            }
            return;
        }
        case Character::FALLING: {
            const bool spansOverlap = HorizontalSpansOverlap(c, s);
            auto* ball = dynamic_cast<RollerBall*>(&character);
            // Landing and ceiling hits both need horizontal overlap. What fits neither is a side
            // hit, which stops the forward motion but leaves the downward velocity alone.
            if (GeneralMath::ApproxEqual(Bottom(c), Top(s)) && spansOverlap) {
                if (ball) {
                    ball->PlayBounceSound();
                }
                Character::HaveCharacterWalkOnSupport(solid, character);
            } else if (GeneralMath::ApproxEqual(Top(c), Bottom(s)) && spansOverlap) {
                if (ball) {
                    ball->PlayBounceSound();
                }
                character._m_dDownwardVelocity = -character._m_dDownwardVelocity;
            } else {
                character._m_dForwardVelocity = 0;
                character.SetHorizontalBoostMultiplier(1);
            }
            return;
        }
        case Character::CLIMBING:
            character.BeginFalling();
            // Set after BeginFalling, so that this value stands whatever the change of state does
            // to the forward velocity.
            character._m_dForwardVelocity = character._m_dNormalForwardVelocity;
            return;
    }
    DebugAssert(false, "character in an unknown movement state");
}

LevelObject* SolidObject::GetBelowPlatform_(const Rect& rect) {
    // For feet at y = 100 the probe spans 100.00001 to 100.001. Pulling both sides in by
    // kTolerance leaves out a neighbour that only touches the walker's edge.
    const Rect probe = Rect::New(Bottom(rect) + kBelowProbeTop, Bottom(rect) + kBelowProbeBottom,
                                 Left(rect) + kTolerance, Right(rect) - kTolerance);
    for (LevelObject* object : ObjectsInRect(probe)) {
        // Solids and characters count wherever the probe meets them, but a non-solid platform only
        // with its top level with the feet, so one that the rectangle is passing through is no
        // support. The first match in query order wins.
        if (object->_m_bIsSolid || object->_m_bIsCharacter ||
            (object->_m_bIsNonSolidPlatform &&
             GeneralMath::ApproxEqual(Top(object->_m_InteractionBoundingRect), Bottom(rect)))) {
            return object;
        }
    }
    return nullptr;
}

void SolidObject::HaveCharacterWalkOnThis(Character& character) {
    MakeCharacterWalkOn(*this, character);
}

void SolidObject::MakeCharacterWalkOn(LevelObject& support, Character& character) {
    character.BeginWalking(&support);
}

void SolidObject::OnPreDrag(const Vec2D& prevTouchPoint, const Vec2D& newTouchPoint) {
    if ((_m_nDraggability != HORIZONTAL && _m_nDraggability != FREE_MOVEMENT) ||
        prevTouchPoint.x == newTouchPoint.x) {
        return;
    }
    // A walker standing level on it but registered on a neighbour rides the drag too.
    for (Character* walker : WalkersStandingLevelOn(*this)) {
        HaveCharacterWalkOnThis(*walker);
    }
}

Vec2D SolidObject::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                  const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    const Vec2D granted =
        character._m_VisualBoundingRect.GetAllowedSlidingMovementToRect(movement, _m_VisualBoundingRect);
    if (!testOnly) {
        character.Translate(granted);
    }
    return granted;
}

// Returns how much of the solid's movement this character leaves possible, pushing it along unless
// testOnly is set. The early returns of the full movement mean that the character does not hold
// the solid back.
Vec2D SolidObject::HandleObjectPushingCharacter_(const Vec2D& movement, Character& character,
                                                 const std::vector<int>& excludedIDs, bool testOnly,
                                                 bool preferVerticalAtCorners) {
    const Rect& s = _m_VisualBoundingRect;
    const Rect& p = character._m_prePushingRect;
    // Already overlapping before this sub-step: pass through rather than fling the character out.
    if (p.IntersectsRect(s.GetExpandedRect(-kOverlapShrink))) {
        return movement;
    }
    if (!SweptRect(s, movement).IntersectsRect(p)) {
        return movement;
    }
    const double f = s.GetPercentMovementBeforeIntersectRect(movement, character._m_VisualBoundingRect);
    if (GeneralMath::ApproxEqual(f, 1)) {
        return movement;
    }
    // For a solid moving 10 to the right across a gap of 4, f is 0.4, contact.x is 4 and rest.x is
    // 6. If the character can go only 2, the answer is 4 + 2 = 6.
    const Vec2D contact = movement * f;
    const bool horizontal = GeneralMath::ApproxEqual(Right(s) + contact.x, Left(p)) ||
                            GeneralMath::ApproxEqual(Left(s) + contact.x, Right(p));
    const bool vertical = GeneralMath::ApproxEqual(Bottom(s) + contact.y, Top(p)) ||
                          GeneralMath::ApproxEqual(Top(s) + contact.y, Bottom(p));

    Vec2D answer = movement;
    // At an exact corner both flags hold, and horizontal wins unless preferVerticalAtCorners is
    // set. Only the chosen axis can be cut; the solid keeps its full movement on the other.
    if (horizontal && (!vertical || !preferVerticalAtCorners)) {
        const Vec2D rest(movement.x - contact.x, 0);
        const Vec2D pushed = character.AttemptPushing(rest, excludedIDs, testOnly);
        if ((movement.x > 0 && pushed.x < rest.x) || (movement.x < 0 && pushed.x > rest.x)) {
            answer.x = contact.x + pushed.x;
        }
    } else if (vertical) {
        const Vec2D rest(0, movement.y - contact.y);
        const Vec2D pushed = character.AttemptPushing(rest, excludedIDs, testOnly);
        if ((movement.y > 0 && pushed.y < rest.y) || (movement.y < 0 && pushed.y > rest.y)) {
            answer.y = contact.y + pushed.y;
        }
    }
    return answer;
}

Vec2D SolidObject::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                              const std::vector<int>& excludedIDs,
                                                              bool testOnly, bool preferVerticalAtCorners) {
    const Rect sweep = SweptRect(_m_InteractionBoundingRect, movement).GetExpandedRect(-kPushSweepShrink);
    std::vector<Character*> inTheWay;
    for (LevelObject* object : ObjectsInRect(sweep, Manager::INTERACTION_BOUNDING_RECT, true)) {
        // The unchecked cast relies on the query returning characters only.
        inTheWay.push_back(static_cast<Character*>(object));
    }

    Vec2D allowed = movement;
    if (inTheWay.size() == 1) {
        allowed = HandleObjectPushingCharacter_(movement, *inTheWay[0], excludedIDs, testOnly,
                                                preferVerticalAtCorners);
    } else if (inTheWay.size() > 1) {
        // With several characters, a dry run over all of them first narrows the movement to what
        // they jointly allow. Pushing for real straight away could move the first one the full
        // distance before a later one turned out to be blocked.
        for (Character* character : inTheWay) {
            const Vec2D answer = HandleObjectPushingCharacter_(movement, *character, excludedIDs, true,
                                                               preferVerticalAtCorners);
            allowed = Vec2D::GetAccumulatedAllowedMovement(movement, answer, allowed);
        }
        if (!testOnly) {
            for (Character* character : inTheWay) {
                const Vec2D answer = HandleObjectPushingCharacter_(allowed, *character, excludedIDs, false,
                                                                   preferVerticalAtCorners);
                // If a real push grants less than the dry run did, the smaller result applies to
                // the characters that follow and to the riders.
                if (answer != allowed) {
                    allowed = Vec2D::GetCombinedMinMagnitudeVector(answer, allowed);
                }
            }
        }
    }

    if (!testOnly) {
        // Riders come last because they follow the movement finally allowed, not the one asked
        // for. The solid itself is not moved here; its allowed movement is returned to the caller.
        CarryRiders(*this, allowed, timeStep, excludedIDs, RiderCarryRules{});
    }
    return allowed;
}
