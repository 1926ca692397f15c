/*
 * Wraps characters around the screen by teleporting them from one off-screen wall to just inside
 * the other. Contact arrives either as an interrupted physics move or as a push, and both routes
 * try the same wrap first, falling back to the plain solid's response when it fails. The wrap
 * tests an arrival rect at the far side, pushing characters out of it or stepping up onto low
 * objects where possible, and moves the character only once that spot is free. Each update
 * realigns the wall with the camera's height.
 */
#include "Code/LevelObjects/SolidObjects/SideWrapper.h"

#include <algorithm>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/System/Globals.h"

namespace {
constexpr double kTolerance = GeneralMath::kDefaultTolerance;

double ScreenWidth() {
    return ScreenMetrics::BaseContentResolution.x;
}

// The left wall spans x -52 to -20; the right one starts 20 past the screen width.
Vec2D StartPosition(SideWrapper::WrapperSide side) {
    const double x = side == SideWrapper::LEFT ? -SideWrapper::dWidthOffScreen_ - SideWrapper::_v2dSize.x
                                               : ScreenWidth() + SideWrapper::dWidthOffScreen_;
    return {x, -SideWrapper::dHeightAboveScreen_};
}

// The objects at the arrival spot; touching its edges does not count.
std::vector<LevelObject*> ObjectsAt(const Rect& arrival) {
    return LevelObjectManager::Instance->GetLevelObjectsInRect(arrival.GetExpandedRect(-kTolerance));
}
}  // namespace

SideWrapper::SideWrapper(WrapperSide side)
    : SolidObject(StartPosition(side), NOT_DRAGGABLE, false), _m_nSide(side) {
    // Set before finishing construction, which runs here in the body so that virtual calls reach
    // this class's overrides.
    _m_nType = SIDE_WRAPPER;
    FinishConstruction_(NOT_DRAGGABLE, false);
}

void SideWrapper::RefreshBoundingRects() {
    _m_VisualBoundingRect = Rect::New2Points(_m_v2dPos, _m_v2dPos + _v2dSize);
    _m_InteractionBoundingRect = _m_VisualBoundingRect;
}

void SideWrapper::HandleInterruptingPhysicsChanges(Character& character) {
    if (!AttemptWrapTouchingCharacter_(character)) {
        SolidObject::HandleInterruptingPhysicsChanges(character);
    }
}

bool SideWrapper::AttemptWrapTouchingCharacter_(Character& character) {
    const Rect& c = character._m_VisualBoundingRect;
    const double width = c.GetWidth();
    // Leaves a gap of 1 to the opposite wall: wrapping from the left, the character's right edge
    // lands at screen width + 19, while that wall starts at + 20.
    const double arrivalLeft = _m_nSide == LEFT
                                   ? ScreenWidth() + dWidthOffScreen_ - dTeleportationArrivalBuffer_ - width
                                   : -dWidthOffScreen_ + dTeleportationArrivalBuffer_;
    Rect arrival = Rect::New(c.v2dUpperLeft.y, c.v2dLowerRight.y, arrivalLeft, arrivalLeft + width);

    bool possible = true;
    double stepUp = 0;
    for (LevelObject* object : ObjectsAt(arrival)) {
        if (object->_m_nID == character._m_nID) {
            continue;
        }
        bool cleared = false;
        if (object->_m_bIsCharacter) {
            cleared = AttemptHandleCharacterInteractionAtTarget_(character, static_cast<Character&>(*object),
                                                                 arrival);
        }
        // Non-solid objects are ignored, except platforms, which may serve as a step, and
        // characters that could not be pushed clear.
        if (!object->_m_bIsSolid && !object->_m_bIsNonSolidPlatform &&
            !(object->_m_bIsCharacter && !cleared)) {
            continue;
        }
        const double rise = arrival.v2dLowerRight.y - object->_m_VisualBoundingRect.v2dUpperLeft.y;
        // Only a walking character may step up; for one in any other state, every solid overlap
        // blocks the wrap.
        if (rise > Character::MaxStepUpDistance_ || character._m_nMovementState != Character::WALKING) {
            // Ledges and ladders never stand in the way: a character passes through them anyway.
            if (object->_m_bIsNonSolidPlatform) {
                continue;
            }
            possible = false;
            break;
        }
        // The highest step wins: rises of 3 and 8 lift the arrival by 8, clearing both.
        stepUp = std::max(stepUp, rise);
    }

    if (possible && stepUp > 0) {
        // Arriving on a step: the room above the step must be free as well.
        arrival.OffsetThis({0, -stepUp});
        for (LevelObject* object : ObjectsAt(arrival)) {
            if (object->_m_nID != character._m_nID && (object->_m_bIsSolid || object->_m_bIsCharacter)) {
                possible = false;
                break;
            }
        }
    }
    if (!possible) {
        return false;
    }
    // Relies on a character's position being the upper-left corner of its visual rect. The
    // movement state is updated afterwards so that it is judged at the new place.
    character.SetPos(arrival.v2dUpperLeft);
    character.UpdateMovementState();
    return true;
}

bool SideWrapper::AttemptHandleCharacterInteractionAtTarget_(Character& wrapping, Character& other,
                                                             const Rect& arrival) {
    if (wrapping._m_nType == ROLLER_BALL && other._m_nType != ROLLER_BALL) {
        // A star ball never pushes the hero; it knocks him off a ladder and he stays in its way.
        if (other._m_nMovementState == Character::CLIMBING) {
            other.BeginFalling();
        }
        return false;
    }
    // For the left wall, an arrival rect starting at 700 and a character ending at 710 give a push
    // of -10, to the left.
    const Rect& o = other._m_InteractionBoundingRect;
    // Just far enough to clear the arrival spot, the way the wrapping character travels.
    const Vec2D push = _m_nSide == LEFT ? Vec2D(arrival.v2dUpperLeft.x - o.v2dLowerRight.x, 0)
                                        : Vec2D(arrival.v2dLowerRight.x - o.v2dUpperLeft.x, 0);
    other._m_prePushingRect = o;
    // Tried as a test first, so a character that cannot go the full distance is not left partly
    // pushed.
    if (!other.AttemptPushing(push, {}, true).ApproxEqual(push)) {
        return false;
    }
    return other.AttemptPushing(push).ApproxEqual(push);
}

Vec2D SideWrapper::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                  const std::vector<int>& excludedIDs, bool testOnly) {
    if (testOnly) {
        return movement;
    }
    if (!movement.ApproxEqual(Vec2D::v2dZero) && !AttemptWrapTouchingCharacter_(character)) {
        return SolidObject::HandleCharacterPushingIntoThis(character, movement, excludedIDs, false);
    }
    // After a wrap the character is already in place, so no movement remains to be applied.
    return Vec2D::v2dZero;
}

void SideWrapper::Update(double timeStep) {
    SolidObject::Update(timeStep);
    if (ScrollingManager::Instance == nullptr) {
        return;
    }
    // Only the height follows the camera: a view top of 1000 puts the wall's top at 800. Without a
    // scrolling manager the wall stays put.
    SetPos({_m_v2dPos.x, ScrollingManager::Instance->GetCurrentUpperY() - dHeightAboveScreen_});
}
