/*
 * Sends the camera on a smooth scroll when the hero meets an invisible square. The character hooks
 * cover the ways the two can meet while something moves, and Update catches a hero who is already
 * inside. All of them end in Fire_, which sets _m_bActivated and so holds back later touches.
 * Reset arms the booster again, and Update does so for a positive height once the camera is far
 * enough above the requested position.
 */
#include "Code/LevelObjects/ScrollBooster.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"

namespace {

constexpr double kTolerance = 0.000001;
// The hero standing on the square at a step must overlap it by more than this.
constexpr double kStandingOverlapShrink = 0.00001;

// Null without a manager or without a player, so callers have to test it.
const LevelObject* Hero() {
    const LevelObjectManager* manager = LevelObjectManager::Instance;
    return manager ? manager->GetPlayer() : nullptr;
}

bool IsHero(const Character& character) {
    return character._m_nType == LevelObject::PLAYER;
}

}  // namespace

ScrollBooster::ScrollBooster(const Vec2D& pos, double scrollToHeight)
    : LevelObject(pos, NOT_DRAGGABLE), _m_dScrollToHeight(scrollToHeight) {
    _m_nType = SCROLL_BOOSTER;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    SetRectsFromSize_(v2dScrollBoosterSize_);
    FinishConstruction_(NOT_DRAGGABLE, false);
}

std::optional<int> ScrollBooster::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos,
                                              bool /*loadVisuals*/) {
    const double height = reader.ReadNumber();
    // Tested before anything is added, so a bad record leaves no booster behind.
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddScrollBooster(pos, height);
}

void ScrollBooster::SkipObject_(ObjectRecordReader& reader) {
    // Must match the single number that LoadObject_ reads, or the reader would be out of step for
    // whatever follows.
    reader.SkipFields(1);
}

// ---- firing -------------------------------------------------------------------------------------

double ScrollBooster::GetWantedUpperY_() const {
    // The height is relative to the square's top: a top at 400 with height -200 asks for the
    // camera position that suits a player at y 200.
    return ScrollingManager::GetUpperYToScrollToPlayerAtYPos(world::Top(_m_VisualBoundingRect) +
                                                             _m_dScrollToHeight);
}

// A pending target counts as the camera's position, so a booster touched in mid-scroll is compared
// with where the camera is heading. The manager must exist: both callers test for it first.
double ScrollBooster::GetReferenceUpperY_() {
    const ScrollingManager& camera = *ScrollingManager::Instance;
    return camera._m_dSmoothScrollTarget ? *camera._m_dSmoothScrollTarget : camera.GetCurrentUpperY();
}

void ScrollBooster::ScrollToTarget_() {
    ScrollingManager* camera = ScrollingManager::Instance;
    if (camera == nullptr) {
        return;
    }
    const double wanted = GetWantedUpperY_();
    const double reference = GetReferenceUpperY_();
    if (ScrollsUp_()) {
        // Already there or higher: an upward booster never pulls the camera down.
        if (reference < wanted) {
            return;
        }
        camera->SmoothScrollToUpperY(wanted);
        return;
    }
    // With wanted 500, a reference of 510 is refused because 500 is less than 505, while 503 is
    // within the allowance and goes ahead.
    if (wanted < reference - kDownwardScrollAllowance) {
        return;
    }
    camera->SmoothScrollToUpperY(wanted, true);
}

void ScrollBooster::Fire_() {
    ++m_nFireCount;
    ScrollToTarget_();
    // Set even when ScrollToTarget_ asked for nothing, so a touch uses the booster up either way.
    _m_bActivated = true;
}

void ScrollBooster::Update(double timeStep) {
    LevelObject::Update(timeStep);
    if (_m_bActivated) {
        // With wanted 500 the booster arms again once the reference is below 404. Touching is not
        // tested in that same step, because the branch returns first.
        if (_m_dScrollToHeight > 0 && ScrollingManager::Instance &&
            GetReferenceUpperY_() < GetWantedUpperY_() - _dCurrentYAboveDownwardScrollBoosterToReactivate) {
            _m_bActivated = false;
        }
        return;
    }
    // Also catches a hero put down onto the booster (a teleport, a respawn).
    const LevelObject* hero = Hero();
    // The shrunk square keeps a hero who only touches its edge from firing it.
    if (hero && hero->_m_InteractionBoundingRect.IntersectsRect(
                    _m_InteractionBoundingRect.GetExpandedRect(-kStandingOverlapShrink))) {
        Fire_();
    }
}

void ScrollBooster::Reset() {
    LevelObject::Reset();
    // The firing count is kept across resets.
    _m_bActivated = false;
}

void ScrollBooster::DescribeState(nlohmann::json& state) const {
    state["activated"] = _m_bActivated;
    state["scroll_to_height"] = _m_dScrollToHeight;
}

// ---- character hooks ----------------------------------------------------------------------------

double ScrollBooster::GetPercentOfCharacterMovementAllowed(const Line2D& movement,
                                                           const Character& character) {
    // 1 means the whole movement is allowed. While armed, the booster cuts the hero's movement off
    // at its edge; after Fire_ it lets the hero through.
    if (_m_bActivated || !IsHero(character)) {
        return 1;
    }
    return character._m_InteractionBoundingRect.GetPercentMovementBeforeIntersectRect(
        movement.GetDisplacementVector(), _m_InteractionBoundingRect.GetExpandedRect(-kTolerance));
}

// Unlike the other hooks this tests neither the flag nor the character, so every call is a firing.
void ScrollBooster::HandleInterruptingPhysicsChanges(Character& /*character*/) {
    Fire_();
}

Vec2D ScrollBooster::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double /*timeStep*/,
                                                                const std::vector<int>& /*excludedIDs*/,
                                                                bool testOnly,
                                                                bool /*preferVerticalAtCorners*/) {
    const LevelObject* hero = Hero();
    if (_m_bActivated || testOnly || hero == nullptr) {
        return movement;
    }
    const Rect& square = _m_InteractionBoundingRect;
    const Rect& h = hero->_m_InteractionBoundingRect;
    // Here the square moves and the hero stands still. The swept box is a coarse first test: a
    // square moving (100, 100) also sweeps corners it never enters, so the second test asks
    // whether the hero is met before the full movement is done.
    if (world::SweptRect(square, movement).IntersectsRect(h) &&
        !GeneralMath::ApproxEqual(square.GetPercentMovementBeforeIntersectRect(movement, h), 1, kTolerance)) {
        Fire_();
    }
    return movement;
}

Vec2D ScrollBooster::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                    const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    // A test-only push must leave no trace, so it does not fire. The push itself is never
    // shortened.
    if (!_m_bActivated && !testOnly && IsHero(character)) {
        Fire_();
    }
    return movement;
}

double ScrollBooster::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                             double /*timeStep*/) {
    const double dx = distance;
    // Characters whose switch for boosters is off, and carries too small to matter, leave the
    // booster alone.
    if (!character._m_vObjectTypeInteractions[SCROLL_BOOSTER] || std::fabs(dx) <= kTolerance) {
        return dx;
    }
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& square = _m_InteractionBoundingRect;
    // Tests only the edge the character comes from, so it relies on being asked about objects in
    // the way of the carry. Moving right by 10 with the right side at 95 reaches 105, past a
    // square starting at 100.
    const bool pastNearEdge =
        dx > 0 ? world::Right(c) + dx > world::Left(square) : world::Left(c) + dx < world::Right(square);
    if (IsHero(character) && !_m_bActivated && pastNearEdge) {
        Fire_();
    }
    // A scroll booster never stops a carry.
    return dx;
}

void ScrollBooster::HandlePassOverCharacterInteraction(Character& character) {
    // No overlap is tested here: the call itself is taken as the contact.
    if (!_m_bActivated && IsHero(character)) {
        Fire_();
    }
}
