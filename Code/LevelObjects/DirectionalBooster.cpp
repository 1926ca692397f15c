/*
 * Throws characters in the direction of an arrow that the finger turns around a centre square.
 * SetAimDirection snaps and limits the aim, and BoostCharacter_ turns it into vertical speed,
 * horizontal boost and facing. Several hooks, one for each way a character and the square can
 * meet, lead to BoostCharacter_. They share a list of characters already boosted, which stops a
 * second boost during the same pass; a character leaves the list when it is stopped on its way out
 * or when Update finds it clear of the centre. Each boost also starts the wings' flare, which
 * Update animates.
 */
#include "Code/LevelObjects/DirectionalBooster.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/Renderables/RectSprite.h"

namespace {

constexpr double kTolerance = 0.000001;
// A leaving character is free once wholly outside the centre grown by this.
constexpr double kLeaveMargin = 0.0001;
// Below this the arrow has no horizontal sense and turns nobody round.
constexpr double kHorizontalSenseTolerance = 0.001;
// A stopped star ball sent sideways rolls at this share of its default walking speed.
constexpr double kStoppedBallSpeedMultiplier = 1.5;
// The flare's fade: down over this span from its start (to about 0.64 by the re-fade), then back in
// over the rest of the flare.
constexpr double kWingsFadeOutSpan = 0.7;
// The fade back in lasts exactly until the flare ends, so the wings approach full opacity just as
// StopWingsExpansion_ takes over.
constexpr double kWingsFadeInSpan =
    DirectionalBooster::_dWingsExpansionDuration - DirectionalBooster::_dWingsBeginReFadeInTime;

// Distance round the circle between two directions, 0 to 180.
double CircularDistance(double a, double b) {
    // For 350 and 10 the normalized difference is 340, which is more than half a circle, so the
    // result is 20.
    const double d = GeneralMath::NormalizeAngleDegrees(a - b);
    return d > 180 ? 360 - d : d;
}

// Forward distance (toward growing angles) from an angle to a limit, both in [0, 360).
double ForwardDistance(double angle, double limit) {
    // From 350 to a limit of 10 the way passes zero: 360 - 350 + 10 = 20. From 10 to 350 it is
    // 340.
    return angle <= limit ? limit - angle : 360 - angle + limit;
}

}  // namespace

DirectionalBooster::DirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection,
                                       bool limited, double lowerLimit, double upperLimit)
    : LevelObject(pos, NOT_DRAGGABLE),
      _m_nFlavor(flavor),
      _m_dStartingDirection(startDirection),
      _m_dCurrentDirection(startDirection),
      _m_bLimited(limited) {
    _m_nType = DIRECTIONAL_BOOSTER;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    // Not draggable, yet the finger turns it.
    _m_bAlwaysRecievesDragging = true;
    // Without limits the two fields keep their defaults, and the code here reads them only when
    // the limited flag is set.
    if (limited) {
        _m_dLowerLimit = lowerLimit;
        _m_dUpperLimit = upperLimit;
    }
    const Rect visual({0, 0}, _v2dDirectionalBoosterSize);
    SetRectsRelativeToPos_(visual, visual.GetExpandedRect(_dInteractionRectExpansion));
    // Stays last, because loading the pictures reads the limits, the starting direction and the
    // position set up before it.
    FinishConstruction_(NOT_DRAGGABLE, loadVisuals);
}

DirectionalBooster::~DirectionalBooster() = default;

std::optional<int> DirectionalBooster::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos,
                                                   bool loadVisuals) {
    const auto flavor = static_cast<int>(reader.ReadNumber());
    const double direction = reader.ReadNumber();
    const bool limited = reader.ReadFlag();
    // The two limits are in the record only when the flag is set. Otherwise these zeros are passed
    // on and the constructor ignores them.
    double lower = 0;
    double upper = 0;
    if (limited) {
        lower = reader.ReadNumber();
        upper = reader.ReadNumber();
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddDirectionalBooster(pos, loadVisuals, flavor, direction, limited,
                                                               lower, upper);
}

void DirectionalBooster::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(2);
    // The flag has to be read, not skipped, since it decides whether two more fields follow, just
    // as in LoadObject_.
    if (reader.ReadFlag()) {
        reader.SkipFields(2);
    }
}

// ---- aiming -------------------------------------------------------------------------------------

bool DirectionalBooster::IsAngleWithinLimits_(double angle, double lowerLimit, double upperLimit) {
    const double a = GeneralMath::NormalizeAngleDegrees(angle);
    const double lower = GeneralMath::NormalizeAngleDegrees(lowerLimit);
    const double upper = GeneralMath::NormalizeAngleDegrees(upperLimit);
    // Equal limits allow a single direction. The comparison below would reject even that one,
    // because both distances would be the same. Limits of 0 and 360 also end up here once
    // normalized.
    if (std::fabs(lower - upper) <= kTolerance) {
        return std::fabs(a - lower) <= kTolerance;
    }
    // The allowed arc runs from the lower limit toward growing angles up to the upper one, so an
    // angle inside it reaches the upper limit first. With limits 300 and 60, angle 350 is 70 from
    // the upper and 310 from the lower: inside. Angle 100 is 320 and 200 away: outside. The lower
    // limit itself gives false, but SetAimDirection then picks the nearer end, which is that same
    // angle.
    return ForwardDistance(a, upper) < ForwardDistance(a, lower);
}

// Snaps first and limits second, so a snapped angle can't escape the allowed arc. World y grows
// downward, which makes 0 right, 90 down, 180 left and 270 up.
void DirectionalBooster::SetAimDirection(double direction) {
    double a = GeneralMath::NormalizeAngleDegrees(direction);
    if (a >= 270 - _dSnapToVerticalAllowance && a <= 270 + _dSnapToVerticalAllowance) {
        a = 270;
    } else if (a >= 90 - _dSnapToVerticalAllowance && a <= 90 + _dSnapToVerticalAllowance) {
        a = 90;
    }
    // Right is the one direction with neighbours at both ends of the range, just above 0 and just
    // below 360, so it needs an "or" where the others need an "and".
    if (a <= _dSnapToHorizontalAllowance || a >= 360 - _dSnapToHorizontalAllowance) {
        a = 0;
    } else if (a >= 180 - _dSnapToHorizontalAllowance && a <= 180 + _dSnapToHorizontalAllowance) {
        a = 180;
    }
    // With limits 300 and 60 an aim of 180 is 120 away from both, and the tie gives 60.
    if (_m_bLimited && !IsAngleWithinLimits_(a, _m_dLowerLimit, _m_dUpperLimit)) {
        // The nearer end; a tie goes to the upper one.
        a = CircularDistance(a, _m_dLowerLimit) < CircularDistance(a, _m_dUpperLimit) ? _m_dLowerLimit
                                                                                      : _m_dUpperLimit;
    }
    _m_dCurrentDirection = a;
    // The aim itself is already stored, so a booster without pictures still turns and boosts
    // correctly.
    if (_m_WingsSprite && _m_ArrowSprite && _m_DisabledArrowSprite) {
        const double radians = a * GeneralMath::dDegreesToRadians;
        // The offset is kept in a field so that SetKindVisualsToPosition_ can move the arrow along
        // with the booster without working it out again.
        _m_v2dArrowOffset = Vec2D(std::cos(radians), std::sin(radians)) * _dArrowCircleRadius;
        const Vec2D at = _m_v2dPos.GetRound() + _m_v2dArrowOffset;
        for (RectSprite* sprite :
             {_m_WingsSprite.get(), _m_ArrowSprite.get(), _m_DisabledArrowSprite.get()}) {
            sprite->SetRotation(a);
            sprite->SetPos(at);
        }
    }
}

void DirectionalBooster::OnPreDrag(const Vec2D& /*prevTouchPoint*/, const Vec2D& newTouchPoint) {
    // Touches arrive in screen coordinates, while the booster's rects are in world coordinates
    // that differ once the view has scrolled.
    const Vec2D finger = ScrollingManager::Instance->ScreenCoordsToWorldCoords(newTouchPoint);
    const Vec2D toFinger = finger - _m_VisualBoundingRect.GetCenter();
    const double degrees = toFinger.x == 0 && toFinger.y == 0
                               ? 0
                               : std::atan2(toFinger.y, toFinger.x) * GeneralMath::dRadiansToDegrees;
    // The arctangent lies between -180 and 180 and is normalized by the call: a finger straight
    // above the centre gives -90, which becomes 270. The aim depends only on where the finger is
    // now, not on how far it moved.
    SetAimDirection(degrees);
}

// ---- boosting -----------------------------------------------------------------------------------

bool DirectionalBooster::IsRecentlyBoosted(const Character& character) const {
    return std::any_of(_m_vRecentlyBoostedCharacters.begin(), _m_vRecentlyBoostedCharacters.end(),
                       [&](const LevelObjectHandle& h) { return h.Get() == &character; });
}

// A positive shrink makes the test stricter, so a character that merely touches the edge of the
// centre does not count as meeting it.
bool DirectionalBooster::MeetsCentre_(const Character& character, double shrink) const {
    return character._m_InteractionBoundingRect.IntersectsRect(
        _m_InteractionBoundingRect.GetExpandedRect(-shrink));
}

void DirectionalBooster::BoostCharacter_(Character& c) {
    // More than one hook can report the same meeting, so the check sits here, where all of them
    // pass.
    if (IsRecentlyBoosted(c)) {
        return;
    }
    const double t = _m_dCurrentDirection;
    const double radians = t * GeneralMath::dDegreesToRadians;
    const Vec2D d(std::cos(radians), std::sin(radians));
    const double vy = _dNormalBoosterInitialVertVelocity * d.y;
    // A downward arrow only speeds a fall up, an upward one only makes a rise steeper.
    double downward = c._m_dDownwardVelocity;
    // Negative is upward. If the arrow gives -200, a character rising at -300 keeps its speed,
    // while one falling at 100 is turned to -200. The tolerance matters for an arrow pointing
    // left, where the sine of 180 degrees comes out as a tiny positive number instead of zero.
    if ((vy > kTolerance && downward < vy) || (vy < 0 && vy < downward)) {
        downward = vy;
    }
    // The sideways share of the arrow scales the extra speed: none when it points straight up or
    // down, half at 60 degrees, all of it when level. A stronger boost the character already has
    // is kept.
    const double multiplier = 1 + _dNormalBoosterInitialHorVelocityMultiplier * std::fabs(d.x);
    if (c.GetHorizontalBoostMultiplier() < multiplier) {
        c.SetHorizontalBoostMultiplier(multiplier);
    }
    // A still ball has a normal speed of zero, and the assignments below would copy that zero into
    // its forward speed. Under a vertical arrow the ball stays still and is only moved up or down.
    if (c._m_nType == ROLLER_BALL && std::fabs(c._m_dNormalForwardVelocity) <= kTolerance &&
        std::fabs(d.x) > kTolerance) {
        c._m_dNormalForwardVelocity = RollerBall::_m_dDefaultWalkingSpeed * kStoppedBallSpeedMultiplier;
    }
    if (d.x > kHorizontalSenseTolerance) {
        c._m_dMovementDirectionCoefficient = 1;
        c._m_dForwardVelocity = c._m_dNormalForwardVelocity;
    } else if (d.x < -kHorizontalSenseTolerance) {
        c._m_dMovementDirectionCoefficient = -1;
        c._m_dForwardVelocity = c._m_dNormalForwardVelocity;
    }
    // Covers the lower half of the circle with both horizontals. A walker met by such an arrow
    // keeps walking, since the arrow does not lift it off the ground.
    const bool level = t >= -kTolerance && t <= 180 + kTolerance;
    // A climber is taken off its ladder by any direction, a walker off the ground only by an arrow
    // that points upward.
    const bool fallsOff =
        c._m_nMovementState == Character::CLIMBING || (c._m_nMovementState == Character::WALKING && !level);
    if (d.y < 0 && (fallsOff || c._m_nMovementState == Character::FALLING)) {
        // Thrown up: landings wait a moment so that it leaves what it stood on.
        c.Launch(downward);
    } else {
        c._m_dDownwardVelocity = downward;
        if (fallsOff) {
            c.BeginFalling();
        }
        if (d.y < 0) {
            c._m_dJustJumpedTime = Character::_m_dJustJumpedDuration;
        }
    }

    // From here on the character is on its way out: GetPercentOfCharacterMovementAllowed now
    // measures to the point where it leaves, not where it enters.
    _m_vRecentlyBoostedCharacters.push_back(c.GetHandle());
    ++m_nBoostCount;
    PlayWingsExpansion_();
    // Boosts that follow too closely are silent but complete in every other way, and they do not
    // restart the wait.
    if (_m_dTimeSinceLastSound >= _m_dMinTimeBetweenSounds) {
        if (SoundEffectsManager::Instance) {
            SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::DIRECTIONAL_BOOSTER);
        }
        _m_dTimeSinceLastSound = 0;
    }
}

// ---- character hooks ----------------------------------------------------------------------------

double DirectionalBooster::GetPercentOfCharacterMovementAllowed(const Line2D& movement,
                                                                const Character& character) {
    const Vec2D m = movement.GetDisplacementVector();
    const Rect& c = character._m_InteractionBoundingRect;
    if (IsRecentlyBoosted(character)) {
        // On its way out it stops once more where it leaves the centre, which frees it.
        return c.GetPercentMovementBeforeOutsideRect(
            m, _m_InteractionBoundingRect.GetExpandedRect(kLeaveMargin));
    }
    // A character not yet boosted may move only until it touches the centre, the point at which
    // HandleInterruptingPhysicsChanges can boost it.
    return c.GetPercentMovementBeforeIntersectRect(m, _m_InteractionBoundingRect);
}

void DirectionalBooster::HandleInterruptingPhysicsChanges(Character& character) {
    // The same call serves both stops. A character in the list has reached the outer edge and is
    // forgotten, so it can be boosted again on its next visit; one not in the list has just
    // arrived.
    if (IsRecentlyBoosted(character)) {
        std::erase_if(_m_vRecentlyBoostedCharacters,
                      [&](const LevelObjectHandle& h) { return h.Get() == &character; });
        return;
    }
    BoostCharacter_(character);
}

// Here the booster itself is moving, so its square is swept along the movement and the characters
// it runs into are boosted. The movement comes back whole because characters do not hold the
// booster up.
Vec2D DirectionalBooster::HandleCharacterInteractionFromThisMovement(const Vec2D& movement,
                                                                     double /*timeStep*/,
                                                                     const std::vector<int>& /*excludedIDs*/,
                                                                     bool testOnly,
                                                                     bool /*preferVerticalAtCorners*/) {
    if (testOnly) {
        return movement;
    }
    const Rect& square = _m_InteractionBoundingRect;
    // The meetings are collected before any boost changes a character's motion. Each handle is
    // resolved again afterwards, and a character that no longer exists is passed over.
    std::vector<LevelObjectHandle> met;
    for (LevelObject* object : world::ObjectsInRect(world::SweptRect(square, movement),
                                                    LevelObjectManager::INTERACTION_BOUNDING_RECT, true)) {
        auto* character = static_cast<Character*>(object);
        // The search returns candidates near the path. A share of 1 means the whole movement fits
        // in before contact, so that character is not met.
        if (character->_m_vObjectTypeInteractions[DIRECTIONAL_BOOSTER] &&
            !GeneralMath::ApproxEqual(
                square.GetPercentMovementBeforeIntersectRect(movement, character->_m_InteractionBoundingRect),
                1, kTolerance)) {
            met.push_back(character->GetHandle());
        }
    }
    for (const LevelObjectHandle& handle : met) {
        if (auto* character = static_cast<Character*>(handle.Get())) {
            BoostCharacter_(*character);
        }
    }
    return movement;
}

Vec2D DirectionalBooster::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                         const std::vector<int>& /*excludedIDs*/,
                                                         bool testOnly) {
    // A trial push must leave no trace, so it boosts nobody and reports the movement as free.
    if (!testOnly) {
        BoostCharacter_(character);
    }
    return movement;
}

double DirectionalBooster::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                                  double /*timeStep*/) {
    const double dx = distance;
    if (!character._m_vObjectTypeInteractions[DIRECTIONAL_BOOSTER] || std::fabs(dx) <= kTolerance) {
        return dx;
    }
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& square = _m_InteractionBoundingRect;
    // Tells whether the leading edge would pass the near side of the square. With the character's
    // right edge at 98, the square's left edge at 100 and a distance of 5, it reaches 103 and
    // does.
    const bool pastNearEdge =
        dx > 0 ? world::Right(c) + dx > world::Left(square) : world::Left(c) + dx < world::Right(square);
    // A character already inside the centre is let through; stopping it at the near edge would
    // pull it back out.
    if (!pastNearEdge || c.IntersectsRect(square.GetExpandedRect(-kLeaveMargin))) {
        return dx;
    }
    BoostCharacter_(character);
    const double t = _m_dCurrentDirection;
    // Walking right is against an arrow in the left half of the circle and walking left against
    // one in the right half. Straight up and straight down oppose neither.
    const bool againstArrow = dx > 0 ? (t > 90 && t < 270) : (t < 90 || t > 270);
    if (!againstArrow) {
        return dx;
    }
    // Cuts the walk so that it ends exactly at the near edge. In the case of edges at 98 and 100
    // the character moves 2 units, not 5, before it turns.
    return dx > 0 ? world::Left(square) - world::Right(c) : world::Right(square) - world::Left(c);
}

void DirectionalBooster::HandlePassOverCharacterInteraction(Character& character) {
    BoostCharacter_(character);
}

// ---- the step -----------------------------------------------------------------------------------

void DirectionalBooster::Update(double timeStep) {
    LevelObject::Update(timeStep);
    // Boosting, the flare and the sound spacing go on whether or not the wings are enabled.
    std::erase_if(_m_vRecentlyBoostedCharacters, [&](const LevelObjectHandle& h) {
        // Drops handles whose character is gone as well as characters outside the centre. This
        // also frees those that left in a way that never stopped them at the edge.
        const auto* character = static_cast<const Character*>(h.Get());
        return character == nullptr || !MeetsCentre_(*character, kLeaveMargin);
    });

    if (_m_bExpandingWings && _m_bVisualsLoaded && _m_WingsSprite && _m_ArrowSprite) {
        _m_dWingsTimer += timeStep;
        const double timer = _m_dWingsTimer;
        if (timer >= _dWingsExpansionDuration) {
            StopWingsExpansion_();
        } else {
            // During the growing phase the opacity falls in a straight line, to one half at 0.35
            // seconds into the fade. At the re-fade it starts again from zero.
            if (timer > _dWingsBeginFadeOutTime && timer < _dWingsBeginReFadeInTime) {
                _m_WingsSprite->SetAlpha(1 - (timer - _dWingsBeginFadeOutTime) / kWingsFadeOutSpan);
            } else if (timer > _dWingsBeginReFadeInTime) {
                _m_WingsSprite->SetAlpha((timer - _dWingsBeginReFadeInTime) / kWingsFadeInSpan);
            }
            // The wings grow steadily to their full size until the re-fade begins, then return to
            // normal size at once. Their opacity is near zero at that moment, so they come back in
            // at the right size.
            const double scale = timer < _dWingsBeginReFadeInTime
                                     ? 1 + (_dWingsExpansionSize - 1) * timer / _dWingsBeginReFadeInTime
                                     : 1;
            _m_WingsSprite->SetScale({scale, scale});
            const double r = _m_ArrowSprite->GetRotation() * GeneralMath::dDegreesToRadians;
            // The radius grows with the scale, which carries the wings outward along the arrow's
            // direction while they expand.
            _m_v2dArrowOffset = Vec2D(std::cos(r), std::sin(r)) * (_dArrowCircleRadius * scale);
            _m_WingsSprite->SetPos(_m_v2dPos.GetRound() + _m_v2dArrowOffset);
        }
    }
    _m_dTimeSinceLastSound += timeStep;
}

void DirectionalBooster::PlayWingsExpansion_() {
    _m_bExpandingWings = true;
    // A boost during a running flare starts it over from the beginning.
    _m_dWingsTimer = 0;
}

void DirectionalBooster::StopWingsExpansion_() {
    _m_bExpandingWings = false;
    _m_dWingsTimer = 0;
    if (_m_WingsSprite) {
        _m_WingsSprite->SetAlpha(1);
        _m_WingsSprite->SetScale({1, 1});
    }
}

void DirectionalBooster::Reset() {
    // The boosted list and the sound spacing run on through a reset.
    LevelObject::Reset();
    // Stopped before the aim is restored, so that SetAimDirection places the wings at normal size
    // and on the plain circle.
    if (_m_bExpandingWings) {
        StopWingsExpansion_();
    }
    SetAimDirection(_m_dStartingDirection);
}

// ---- visuals ------------------------------------------------------------------------------------

void DirectionalBooster::SetBodySprite_() {
    const Vec2D at = _m_v2dPos.GetRound();
    double rotation = 0;
    if (_m_bLimited) {
        double span = _m_dUpperLimit - _m_dLowerLimit;
        // An arc that passes zero has its upper limit below the lower one: 300 to 60 gives -240,
        // and adding 360 makes it 120. The small tolerance keeps equal limits with a rounding
        // difference at about 0 instead of 360.
        if (span < -0.001) {
            span += 360;
        }
        // The drawn arc starts straight up; turned, it starts at the lower limit.
        rotation = _m_dLowerLimit - 270;
        // Brings the turn into the positive range: a lower limit of 0 gives -270 and so 90, while
        // 300 gives 30 directly.
        if (rotation < -0.0001) {
            rotation += 360;
        }
        // The picture is chosen by the span in whole degrees, so the 120 degree arc looks for a
        // name ending in 120.
        const std::string name = kBodyFilePrefix + std::to_string(static_cast<int>(GeneralMath::Round(span)));
        _m_BodySprite = RectSprite::New(name + ".png", at);
        _m_DisabledBodySprite = RectSprite::New(name + "_Disabled.png", at);
    }
    // If either picture is missing, both are replaced, which keeps the enabled and disabled looks
    // the same shape. An unlimited booster skips the block above and gets its full circle here.
    if (!_m_BodySprite || !_m_DisabledBodySprite) {
        // No picture for this span: the full circle stands in.
        _m_BodySprite = RectSprite::New(std::string(kBodyFilePrefix) + "360.png", at);
        _m_DisabledBodySprite = RectSprite::New(std::string(kBodyFilePrefix) + "360_Disabled.png", at);
    }
    for (RectSprite* sprite : {_m_BodySprite.get(), _m_DisabledBodySprite.get()}) {
        if (sprite) {
            sprite->SetRotation(rotation);
            SpriteManager::Instance->AddRenderableToLayer(sprite, SpriteManager::SPRINGS);
        }
    }
}

void DirectionalBooster::LoadKindVisuals_() {
    SetBodySprite_();
    const Vec2D at = _m_v2dPos.GetRound();
    _m_WingsSprite = RectSprite::New(kWingsFile, at);
    _m_ArrowSprite = RectSprite::New(kArrowFile, at);
    _m_DisabledArrowSprite = RectSprite::New(kDisabledArrowFile, at);
    for (RectSprite* sprite : {_m_WingsSprite.get(), _m_ArrowSprite.get(), _m_DisabledArrowSprite.get()}) {
        if (sprite) {
            SpriteManager::Instance->AddRenderableToLayer(sprite, SpriteManager::SPRINGS);
        }
    }
    // Has to follow the creation of all three sprites, because SetAimDirection places them only
    // when each exists. Until then they sit at the centre, unturned.
    SetAimDirection(_m_dStartingDirection);
}

void DirectionalBooster::SetKindVisualsToPosition_() {
    const Vec2D at = _m_v2dPos.GetRound();
    for (RectSprite* sprite : {_m_BodySprite.get(), _m_DisabledBodySprite.get()}) {
        if (sprite) {
            sprite->SetPos(at);
        }
    }
    for (RectSprite* sprite : {_m_WingsSprite.get(), _m_ArrowSprite.get(), _m_DisabledArrowSprite.get()}) {
        // These pieces ride on the circle, so they get the stored offset on top of the rounded
        // position that the body uses.
        if (sprite) {
            sprite->SetPos(at + _m_v2dArrowOffset);
        }
    }
}

void DirectionalBooster::FreeKindVisuals_() {
    for (RectSprite* sprite : {_m_BodySprite.get(), _m_DisabledBodySprite.get(), _m_WingsSprite.get(),
                               _m_ArrowSprite.get(), _m_DisabledArrowSprite.get()}) {
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> DirectionalBooster::GetEnabledSprites() {
    // The wings belong to neither look: they show in both.
    if (!_m_bVisualsLoaded) {
        return {};
    }
    return {_m_BodySprite.get(), _m_ArrowSprite.get()};
}

std::vector<Renderable*> DirectionalBooster::GetDisabledSprites() {
    if (!_m_bVisualsLoaded) {
        return {};
    }
    return {_m_DisabledBodySprite.get(), _m_DisabledArrowSprite.get()};
}

void DirectionalBooster::DescribeState(nlohmann::json& state) const {
    state["aim_angle"] = _m_dCurrentDirection;
    state["limited"] = _m_bLimited;
    // The limits are written only where they apply, so a reader of the state should check the flag
    // before looking for them.
    if (_m_bLimited) {
        state["lower_limit"] = _m_dLowerLimit;
        state["upper_limit"] = _m_dUpperLimit;
    }
    state["flaring"] = _m_bExpandingWings;
}
