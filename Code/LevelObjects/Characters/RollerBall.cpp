/*
 * Rolls, spins and bounces a star ball on top of the character physics it inherits. The
 * constructor settles the starting motion and records it, and Reset brings that record back.
 * Contacts are answered by changing the direction and speed fields of the ball or of what it met,
 * and GetCurrentPhysicsMovement turns the ball's fields into its next movement. Update runs the
 * inherited step, spins both images by the distance covered and compares direction and normal
 * speed with the values saved one update earlier, which is how a turn or a start comes to be
 * heard.
 */
#include "Code/LevelObjects/Characters/RollerBall.h"

#include <utility>

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/System/DebugFunctions.h"

namespace {
constexpr double kTolerance = GeneralMath::kDefaultTolerance;
// The nudge a ball boxed in by walls is tested with before the hero may kick it.
constexpr double kKickTestDistance = 0.01;

bool Same(double a, double b) {
    return GeneralMath::ApproxEqual(a, b, kTolerance);
}

// Gives an empty list instead of a list holding null, so a caller can use every entry it gets.
std::vector<Renderable*> OneEntry(bool loaded, RectSprite* sprite) {
    if (!loaded || sprite == nullptr) {
        return {};
    }
    return {sprite};
}
}  // namespace

RollerBall::RollerBall(const Vec2D& pos, bool loadVisuals, int direction, double speedMultiplier,
                       bool keepUpdating)
    : Character(pos) {
    _m_nType = ROLLER_BALL;
    _m_bPostScrollOutUpdate = keepUpdating;
    _m_v2dSize = _m_v2dBallSize;
    _m_dNormalForwardVelocity = _m_dDefaultWalkingSpeed * speedMultiplier;
    if (direction == LEFT) {
        _m_dMovementDirectionCoefficient = -1;
    } else if (direction == STOPPED) {
        _m_dForwardVelocity = 0;
        _m_dNormalForwardVelocity = 0;
    }
    // The forward speed stays 45 otherwise: a rolling ball falls at it until its first landing gives
    // it its own.
    _m_bCanClimbLadders = false;
    // Not yet registered: the spatial hash learns the position when the ball is.
    _m_v2dPos = pos.GetRound();

    // The start values are recorded only here, after the direction has been applied. Recorded
    // earlier, a stopped ball would start rolling on its first Reset.
    _m_nInitialDirection = _m_dMovementDirectionCoefficient > 0 ? 1 : -1;
    _m_dInitialNormalForwardVelocity = _m_dNormalForwardVelocity;
    _m_dInitialForwardVelocity = _m_dForwardVelocity;
    _m_dPrevDirectionCoefficient = _m_dMovementDirectionCoefficient;
    _m_dPrevNormalForwardVelocity = _m_dNormalForwardVelocity;
    SetEnabled(false, 0, true);
    // The pushing rect below is a copy of the interaction rect, so the rects must first be brought
    // to the rounded position and the ball's size.
    RefreshBoundingRects();
    _m_prePushingRect = _m_InteractionBoundingRect;
    if (loadVisuals) {
        LoadVisuals();
    }
}

RollerBall::~RollerBall() = default;

std::optional<int> RollerBall::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const double direction = reader.ReadNumber();
    const double speedMultiplier = reader.ReadNumber();
    const bool keepUpdating = reader.ReadFlag();
    // Compared as numbers before the cast further down, so a field of 2.5 is refused instead of
    // being cut to 2 and taken for RIGHT.
    const bool knownDirection =
        direction == double(STOPPED) || direction == double(RIGHT) || direction == double(LEFT);
    // Both checks step aside when the reader has already failed, which keeps the first reason as
    // the one reported.
    if (!reader.Failed() && !knownDirection) {
        reader.Fail("star ball record with an unknown direction");
    }
    if (!reader.Failed() && speedMultiplier < 0) {
        // A negative speed would roll the ball against the way it faces.
        reader.Fail("star ball record with a negative speed multiplier");
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddRollerBall(pos, loadVisuals, static_cast<int>(direction),
                                                       speedMultiplier, keepUpdating);
}

void RollerBall::SkipObject_(ObjectRecordReader& reader) {
    // Must equal the number of fields LoadObject_ reads, or the reader would stand in the wrong
    // place for whatever follows.
    reader.SkipFields(3);
}

void RollerBall::LoadKindVisuals_() {
    _m_RectSprite = RectSprite::New(kImageFile, _m_v2dPos);
    _m_DisabledSprite = RectSprite::New(kDisabledImageFile, _m_v2dPos);
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledSprite.get()}) {
        if (sprite) {
            SpriteManager::Instance->AddRenderableToLayer(sprite, SpriteManager::CHARACTERS);
        }
    }
}

std::unique_ptr<LevelObject> RollerBall::Clone() const {
    // RIGHT and 1 only satisfy the constructor; the start values it derives from them are
    // overwritten below.
    auto clone = std::make_unique<RollerBall>(_m_v2dPos, false, RIGHT, 1, _m_bPostScrollOutUpdate);
    // The constructor rounds; a trial starts exactly where the ball stands.
    clone->_m_v2dPos = _m_v2dPos;
    CopyCharacterStateTo_(*clone);
    clone->_m_nInitialDirection = _m_nInitialDirection;
    clone->_m_dInitialNormalForwardVelocity = _m_dInitialNormalForwardVelocity;
    clone->_m_dInitialForwardVelocity = _m_dInitialForwardVelocity;
    clone->_m_dMostRecentWalkingAngularSpeed = _m_dMostRecentWalkingAngularSpeed;
    clone->_m_dPrevDirectionCoefficient = _m_dPrevDirectionCoefficient;
    clone->_m_dPrevNormalForwardVelocity = _m_dPrevNormalForwardVelocity;
    clone->_m_dTimeSinceLastBounceSound = _m_dTimeSinceLastBounceSound;
    return clone;
}

void RollerBall::SetKindVisualsToPosition_() {
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledSprite.get()}) {
        if (sprite) {
            sprite->SetPos(_m_v2dPos);
        }
    }
}

std::vector<Renderable*> RollerBall::GetEnabledSprites() {
    return OneEntry(_m_bVisualsLoaded, _m_RectSprite.get());
}

std::vector<Renderable*> RollerBall::GetDisabledSprites() {
    return OneEntry(_m_bVisualsLoaded, _m_DisabledSprite.get());
}

void RollerBall::Reset() {
    Character::Reset();
    _m_dMovementDirectionCoefficient = _m_nInitialDirection;
    _m_dNormalForwardVelocity = _m_dInitialNormalForwardVelocity;
    _m_dForwardVelocity = _m_dInitialForwardVelocity;
    // Setting the remembered values to the start values as well keeps the return to the start
    // motion from counting as a turn or a start in the next Update.
    _m_dPrevDirectionCoefficient = _m_nInitialDirection;
    _m_dPrevNormalForwardVelocity = _m_dInitialNormalForwardVelocity;
    _m_dTimeSinceLastBounceSound = 0;
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledSprite.get()}) {
        if (sprite) {
            sprite->SetRotation(0);
        }
    }
}

Vec2D RollerBall::GetCurrentPhysicsMovement(double time) const {
    const double horizontal =
        _m_dForwardVelocity * _m_dMovementDirectionCoefficient * _m_dCurrentHorizontalBoostMultiple * time;
    switch (_m_nMovementState) {
        case WALKING:
            return {horizontal, 0};
        case FALLING:
            return {horizontal, _m_dDownwardVelocity * time};
        case CLIMBING:
            break;
    }
    DebugAssert(false, "a star ball never climbs");
    return {0, 0};
}

void RollerBall::HandleInterruptingPhysicsChanges(Character& character) {
    const Rect& m = character._m_InteractionBoundingRect;
    const Rect& b = _m_InteractionBoundingRect;
    // Contact is read from edges that coincide: a right edge at 132 against a left edge at 132 is
    // sideways contact. Two boxes meeting exactly at a corner count as both sideways and vertical,
    // and the step up is then not tried.
    const bool sideways =
        Same(m.v2dLowerRight.x, b.v2dUpperLeft.x) || Same(b.v2dLowerRight.x, m.v2dUpperLeft.x);
    const bool vertically =
        Same(m.v2dLowerRight.y, b.v2dUpperLeft.y) || Same(b.v2dLowerRight.y, m.v2dUpperLeft.y);
    const bool bothWalking = character._m_nMovementState == WALKING && _m_nMovementState == WALKING;
    // A low enough step between the two lets one roll or walk up onto the other instead.
    const auto climbsOnto = [&] {
        // The other character is tried first; this ball tries to step up only when that attempt
        // fails.
        return sideways && !vertically &&
               (character.AttemptStepUpOntoObject(*this) || AttemptStepUpOntoObject(character));
    };

    if (character._m_nType == ROLLER_BALL && bothWalking) {
        if (climbsOnto()) {
            return;
        }
        if (vertically) {
            Character::HandleInterruptingPhysicsChanges(character);
            return;
        }
        // Head-on: the balls swap their motion, so a rolling ball that hits a still one stops and the
        // still one rolls on.
        std::swap(_m_dMovementDirectionCoefficient, character._m_dMovementDirectionCoefficient);
        // Current and normal speed cross over together with the direction. A ball going right at
        // 45 that meets one going left at 90 leaves to the left at 90, and the other leaves to the
        // right at 45.
        std::swap(_m_dForwardVelocity, character._m_dForwardVelocity);
        std::swap(_m_dNormalForwardVelocity, character._m_dNormalForwardVelocity);
        return;
    }

    if (character._m_nType == PLAYER && bothWalking && !Same(m.v2dLowerRight.y, b.v2dUpperLeft.y)) {
        if (climbsOnto()) {
            return;
        }
        _m_prePushingRect = b;
        const Vec2D test =
            AttemptPushing({character._m_dMovementDirectionCoefficient * kKickTestDistance, 0}, {}, true);
        if (test.ApproxEqual(Vec2D::v2dZero)) {
            // Boxed in: the hero turns back instead.
            character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
            return;
        }
        // A hero whose right edge is at the ball's left edge stands on its left, so the ball goes
        // right. With the ball at x 100 and the hero spanning 68 to 100 the result is 1; otherwise
        // it is -1.
        _m_dMovementDirectionCoefficient = Same(m.v2dLowerRight.x, _m_v2dPos.x) ? 1 : -1;
        // The kick speed replaces whatever speed the ball had, including its record's multiplier.
        // Setting the normal speed too lets Update notice that a still ball has started.
        _m_dNormalForwardVelocity = _m_dDefaultWalkingSpeed * _m_dPlayerKickSpeedMultiplier;
        _m_dForwardVelocity = _m_dNormalForwardVelocity;
        return;
    }

    Character::HandleInterruptingPhysicsChanges(character);
}

void RollerBall::Update(double timeStep) {
    // Taken before the inherited step moves the ball, because the spin below needs the distance
    // really covered, which may differ from what the speed alone would give.
    const double xBefore = _m_v2dPos.x;
    Character::Update(timeStep);

    if (_m_bVisualsLoaded) {
        if (_m_nMovementState == FALLING) {
            // In the air the ball keeps the spin it last had on the ground, however it moves
            // sideways.
            RotateImages_(_m_dMostRecentWalkingAngularSpeed * timeStep);
        } else if (_m_nMovementState == WALKING) {
            // One circumference is a full turn, so 32 units to the right give about 114.6 degrees
            // and the same distance to the left gives -114.6.
            const double degrees = (_m_v2dPos.x - xBefore) / _m_dCircumference * 360;
            RotateImages_(degrees);
            // A step of zero length has no angular speed, and dividing by it would spoil the value
            // used for the next fall.
            if (timeStep != 0) {
                _m_dMostRecentWalkingAngularSpeed = degrees / timeStep;
            }
        }
    }

    // A change of direction on a ball with no forward speed stays silent. When a ball both turns
    // and starts in one update, the first sound zeroes the timer and the second request is
    // dropped.
    if (_m_dMovementDirectionCoefficient != _m_dPrevDirectionCoefficient && _m_dForwardVelocity != 0) {
        PlayBounceSound();
    }
    if (_m_dPrevNormalForwardVelocity == 0 && _m_dNormalForwardVelocity != 0) {
        PlayBounceSound();
    }
    _m_dTimeSinceLastBounceSound += timeStep;
    // Saved after both comparisons; saved before them, no change would ever be found.
    _m_dPrevDirectionCoefficient = _m_dMovementDirectionCoefficient;
    _m_dPrevNormalForwardVelocity = _m_dNormalForwardVelocity;
}

void RollerBall::RotateImages_(double degrees) {
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledSprite.get()}) {
        if (sprite) {
            sprite->Rotate(degrees);
        }
    }
}

void RollerBall::FreeKindVisuals_() {
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledSprite.get()}) {
        // The manager may already be gone, and a sprite may be in no layer, so both are checked
        // before removal.
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

void RollerBall::PlayBounceSound() {
    if (_m_dTimeSinceLastBounceSound < _m_dMinTimeBetweenBounceSounds) {
        return;
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::BALL_BOUNCE);
    }
    _m_dTimeSinceLastBounceSound = 0;
}
