/*
 * Computes the camera height for each step and shifts the stage to match. Requests only leave
 * state behind, namely a smooth-scroll target, a flag marking it as a scroll-down and the hero's
 * height at that request; ProcessEndOfFramePlayerPosY later turns them into movement. Direct
 * placement goes through SetCurrentUpperY instead and takes effect at once. Both ways end in
 * MoveStage_, which is what brings the display in line with _m_dCurrentUpperY. The camera
 * arithmetic also runs without a platform, in which case no stage is touched.
 */
#include "Code/Managers/ScrollingManager.h"

#include <algorithm>
#include <cmath>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/System/Globals.h"

namespace {

// The hero's top y; nothing only before start-up has made him.
std::optional<double> PlayerTopY() {
    const LevelObjectManager* objects = LevelObjectManager::Instance;
    const Player* player = objects ? objects->GetPlayer() : nullptr;
    if (!player) {
        return std::nullopt;
    }
    return player->_m_InteractionBoundingRect.v2dUpperLeft.y;
}

double BaseHeight() {
    return ScreenMetrics::BaseContentResolution.y;
}
double BaseWidth() {
    return ScreenMetrics::BaseContentResolution.x;
}
Vec2D FullContentMargin() {
    return ScreenMetrics::_m_v2dHalfBaseToFullContentDifference;
}

}  // namespace

ScrollingManager::ScrollingManager() {
    if (plat::Platform::HasInstance()) {
        _m_pStage = plat::Platform::Get().Display().Stage();
    }
}

void ScrollingManager::Init(double upperY) {
    SetCurrentUpperY(upperY);
}

void ScrollingManager::ResetScrolling() {
    SetCurrentUpperY(0);
}

// A pending smooth scroll and the manual hold survive a direct placement, so the next step carries
// on from the new position.
void ScrollingManager::SetCurrentUpperY(double upperY) {
    _m_dCurrentUpperY = upperY;
    MoveStage_();
}

// Jumps in one go, without the speed limits of the per-step movement; without a hero the camera
// stays put.
void ScrollingManager::ScrollToPlayer() {
    if (const std::optional<double> top = PlayerTopY()) {
        SetCurrentUpperY(GetUpperYToScrollToPlayerAtYPos(*top));
    }
}

// Outside a scroll-down, three candidate rises are worked out and one is applied, not their sum:
// with automatic 1, manual 8 and smooth 4 the camera rises by 8. Speeds are per second, so at a
// step of 1/60 s the default manual limit of 480 allows 8 units.
void ScrollingManager::ProcessEndOfFramePlayerPosY(double playerY, double physicsTime) {
    if (IsScrollDownPending_()) {
        // A scroll-down owns the camera until it arrives: neither the automatic rate nor the hero moves
        // it. The hold and the flag outlive the target so the hero is not followed straight back up.
        const double step = _m_dMaxSmoothScrollDownRate * physicsTime;
        if (_m_dCurrentUpperY + step > *_m_dSmoothScrollTarget) {
            // Also covers a target slightly above the camera, which is taken in a single step:
            // from 100 to 97, since 100 plus any step already exceeds 97.
            _m_dCurrentUpperY = *_m_dSmoothScrollTarget;
            _m_dSmoothScrollTarget.reset();
        } else {
            _m_dCurrentUpperY += step;
        }
    } else {
        const double autoAmount = _m_dAutoScrollRate * physicsTime;

        // The hero's distance above the manual-scroll line, negative while he is below it. Only a
        // positive distance is capped, as a negative one never moves the camera.
        double manualAmount = (_m_dCurrentUpperY + (BaseHeight() - _m_dManualScrollThreshold)) - playerY;
        if (manualAmount > 0) {
            manualAmount = std::min(manualAmount, _m_dMaxManualScrollRate * physicsTime);
        }

        double smoothAmount = 0;
        if (_m_dSmoothScrollTarget) {
            smoothAmount = _m_dCurrentUpperY - *_m_dSmoothScrollTarget;
            if (smoothAmount < 0) {
                // Already above the target: the request is spent.
                smoothAmount = 0;
                _m_dSmoothScrollTarget.reset();
            } else if (smoothAmount != 0) {
                smoothAmount = std::min(smoothAmount, _m_dMaxSmoothScrollUpRate * physicsTime);
            }
        }

        if (std::isfinite(_m_dLastScrollDownPlayerY)) {
            if (playerY >=
                _m_dLastScrollDownPlayerY - _m_dDistanceAboveScrollDownToReactivateManualScrolling) {
                // With the request made at y 500, the hold lasts while the hero's top is at
                // 371.9999 or lower down the world. Once he climbs past that, the manual amount
                // computed above counts in the same step.
                manualAmount = 0;
            } else {
                EndManualHold_();
            }
        }

        // The largest of the three wins, and the camera never sinks here.
        if (manualAmount > 0 && manualAmount > autoAmount && manualAmount > smoothAmount) {
            _m_dCurrentUpperY -= manualAmount;
        } else if (smoothAmount > autoAmount) {
            _m_dCurrentUpperY -= smoothAmount;
        } else {
            _m_dCurrentUpperY -= autoAmount;
        }
    }

    // Also brings the camera down when a direct placement put it above the limit.
    if (_m_dMaxUpperY && _m_dCurrentUpperY < *_m_dMaxUpperY) {
        _m_dCurrentUpperY = *_m_dMaxUpperY;
    }
    // The branches above write the field directly, so the stage has to be brought along here.
    MoveStage_();
}

// An upward request for a place below the camera has nothing to do and instead cancels whatever
// was pending, a scroll-down included. A scroll-down is kept as such only with a hero present and
// a target less than 4 above the camera: at camera 100, target 97 qualifies, while 96 becomes an
// ordinary upward scroll.
void ScrollingManager::SmoothScrollToUpperY(double targetUpperY, bool asScrollDown) {
    if (targetUpperY > _m_dCurrentUpperY && !asScrollDown) {
        _m_dSmoothScrollTarget.reset();
        _m_bSmoothScrollDown = false;
        EndManualHold_();
        return;
    }
    const std::optional<double> top = PlayerTopY();
    if (asScrollDown && top &&
        targetUpperY >
            _m_dCurrentUpperY - _m_dSmoothScrollDownPastCurrentYAllowanceToStillSupressManualScroll) {
        _m_dLastScrollDownPlayerY = *top;
        _m_bSmoothScrollDown = true;
    } else {
        EndManualHold_();
        _m_bSmoothScrollDown = false;
    }
    _m_dSmoothScrollTarget = targetUpperY;
}

// _m_bSmoothScrollDown may stay set, which has no effect without a target; the next request
// rewrites it.
void ScrollingManager::CancelSmoothScrollRequest() {
    _m_dSmoothScrollTarget.reset();
    EndManualHold_();
}

void ScrollingManager::SetMaxFullContentUpperY(std::optional<double> fullContentUpperY) {
    if (fullContentUpperY) {
        // The limit is stored for the base screen's top, which lies one margin below the full
        // content's top. With a margin of 40, a full-content limit of 0 becomes 40.
        _m_dMaxUpperY = *fullContentUpperY + FullContentMargin().y;
    } else {
        _m_dMaxUpperY.reset();
    }
}

bool ScrollingManager::IsScrollDownUseAvailable() const {
    const Room* room = RoomManager::Instance ? RoomManager::Instance->GetCurrentRoom() : nullptr;
    if (!room || !room->_m_pRoomTemplate || room->_m_pRoomTemplate->_m_nArea == RoomManager::START_ROOM) {
        return false;
    }
    if (IsScrollDownPending_()) {
        return false;
    }
    const std::optional<double> top = PlayerTopY();
    if (!top) {
        return false;
    }
    // This difference is how far the hero's top lies below the manual-scroll line, so he must be
    // at least 64 units under it.
    if (GetUpperYToScrollToPlayerAtYPos(*top) - _m_dCurrentUpperY < _m_dMinAvailableScrollDownDistance) {
        return false;
    }
    const double roomBottom = room->GetRoomBottom();
    if (GetUpperYToScrollToPlayerAtYPos(roomBottom) - _m_dCurrentUpperY <
        _m_dMinAvailableScrollDownDistance) {
        return false;
    }
    // A hero who has dropped below the room's bottom cannot call the camera down.
    return *top <= roomBottom;
}

void ScrollingManager::HandleScrollDownUse() {
    // Passing this check also guarantees a hero and a current room, which the code below
    // dereferences without testing.
    if (!IsScrollDownUseAvailable()) {
        return;
    }
    const double top = *PlayerTopY();
    SmoothScrollToUpperY(GetUpperYToScrollToPlayerAtYPos(top), true);

    // Upward boosters at the hero's height or below would send the camera straight back up as he
    // walks over them again, so they count as used.
    const double lowestUsedTop = top - ScrollBooster::v2dScrollBoosterSize_.y + 1;
    for (LevelObject* object :
         RoomManager::Instance->GetCurrentRoom()->GetLevelObjectsOfType(LevelObject::SCROLL_BOOSTER)) {
        auto* booster = dynamic_cast<ScrollBooster*>(object);
        if (booster && booster->_m_dScrollToHeight < 0 &&
            booster->_m_VisualBoundingRect.v2dUpperLeft.y >= lowestUsedTop) {
            booster->MarkAsActivated();
        }
    }
}

double ScrollingManager::GetCurrentLowerY() const {
    return _m_dCurrentUpperY + BaseHeight();
}

double ScrollingManager::GetCurrentFullContentUpperY() const {
    return _m_dCurrentUpperY - FullContentMargin().y;
}

double ScrollingManager::GetCurrentFullContentLowerY() const {
    return _m_dCurrentUpperY + BaseHeight() + FullContentMargin().y;
}

Rect ScrollingManager::GetCurrentBaseScreenRect() const {
    return Rect::New(_m_dCurrentUpperY, GetCurrentLowerY(), 0, BaseWidth());
}

Rect ScrollingManager::GetCurrentActualScreenRect() const {
    const double originY = plat::Platform::HasInstance() ? plat::Platform::Get().ScreenOriginY() : 0;
    // A negative origin widens the rectangle at both ends: -20 adds 20 units above and 20 below.
    // Without a platform the result equals the base screen.
    return Rect::New(_m_dCurrentUpperY + originY, GetCurrentLowerY() - originY, 0, BaseWidth());
}

Rect ScrollingManager::GetCurrentFullContentScreenRect() const {
    return Rect::New(GetCurrentFullContentUpperY(), GetCurrentFullContentLowerY(), -FullContentMargin().x,
                     BaseWidth() + FullContentMargin().x);
}

// If the base screen is 480 high, the line lies 190 below its top, so y 1000 gives a camera at
// 810.
double ScrollingManager::GetUpperYToScrollToPlayerAtYPos(double y) {
    return y - (ScreenMetrics::BaseContentResolution.y - _m_dManualScrollThreshold);
}

Vec2D ScrollingManager::WorldCoordsToScreenCoords(const Vec2D& point) const {
    return {point.x, point.y - GeneralMath::Round(_m_dCurrentUpperY)};
}

Vec2D ScrollingManager::ScreenCoordsToWorldCoords(const Vec2D& point) const {
    return {point.x, point.y + GeneralMath::Round(_m_dCurrentUpperY)};
}

// The stage moves opposite to the camera, and the shift must be measured before SetY overwrites
// the old position. Changes that round to the same unit return early: from -10.2 to -10.4 the
// stage stays at 10, and at -10.6 it goes to 11 and the layers receive a difference of 1.
void ScrollingManager::MoveStage_() {
    if (!plat::Platform::HasInstance()) {
        return;
    }
    plat::DisplayList& display = plat::Platform::Get().Display();
    const double stageY = GeneralMath::Round(-_m_dCurrentUpperY);
    const double difference = stageY - display.GetY(_m_pStage);
    if (difference == 0) {
        return;
    }
    display.SetY(_m_pStage, stageY);
    // Layers that do not scroll, or scroll with parallax, undo all or part of the stage's move.
    if (SpriteManager::Instance) {
        SpriteManager::Instance->ApplyStageMovementY(difference);
    }
}
