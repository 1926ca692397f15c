/*
 * Flies one small sprite from a portal to the portal it links to, again and again, as a state
 * machine stepped by Update. Each spark copies a shared sprite template and waits INACTIVE until
 * Activate ties it to a portal and leaves it hidden for a random wait. BeginLifeCycle_ then
 * launches it and EndLifeCycle_ hides it on arrival and draws the next wait. The link is read from
 * the emitting portal at every step, so a flight bends toward a new exit, and a lost link fades
 * the spark out until Deactivate.
 */
#include "Code/LevelObjects/PortalSpark.h"

#include <algorithm>
#include <cmath>

#include "Code/LevelObjects/Portal.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/AnimatedSprite.h"

namespace {

constexpr double kAngleTolerance = 0.000001;  // degrees

// min + r x (max - min), r uniform in [0, 1).
double RandomBetween(double min, double max) {
    return min + plat::Platform::Get().Rng().Random01() * (max - min);
}

// Degrees from +x toward +y; a zero vector gives 0.
double AngleInDegrees(const Vec2D& v) {
    return v.GetAngleFromPositiveX() * 180 / math::pi;
}

}  // namespace

PortalSpark::PortalSpark(std::unique_ptr<AnimatedSprite> sprite) : _m_pAnimSprite(std::move(sprite)) {}

PortalSpark::~PortalSpark() = default;

std::unique_ptr<AnimatedSprite>& PortalSpark::AnimatedSpriteTemplate_() {
    // Never destroyed by the process exit: the managers' teardown, which may come later, resets it.
    static auto* sparkTemplate = new std::unique_ptr<AnimatedSprite>();
    return *sparkTemplate;
}

const AnimatedSprite& PortalSpark::GetTemplate_() {
    std::unique_ptr<AnimatedSprite>& sparkTemplate = AnimatedSpriteTemplate_();
    // Built on first use, and again after ResetClassState has emptied the slot.
    if (!sparkTemplate) {
        sparkTemplate = AnimatedSprite::New(kSheetFile, _m_v2dBodySize, 12, {32, 32}, {0, 0});
        sparkTemplate->AddAnimation(kSpinAnimation, 1, 12, 100, 0, true);
        sparkTemplate->FinalizeAnimations();
        sparkTemplate->SetVisible(false);
    }
    return *sparkTemplate;
}

void PortalSpark::ResetClassState() {
    AnimatedSpriteTemplate_().reset();
}

std::unique_ptr<PortalSpark> PortalSpark::New() {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<PortalSpark> spark(new PortalSpark(AnimatedSprite::New(GetTemplate_())));
    spark->_m_pAnimSprite->PlayAnimation(kSpinAnimation);
    // The spark keeps ownership and the layer gets only the raw pointer. Without a manager the
    // spark still works but is in no layer.
    if (SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(spark->_m_pAnimSprite.get(),
                                                      SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES);
    }
    // The animation was started above, so pausing it here lets BeginLifeCycle_ simply resume it.
    spark->Deactivate();
    return spark;
}

Vec2D PortalSpark::GetSparkPoint(const Portal& portal) {
    // Half the body is taken off the centre: a visual rectangle from (100, 200) to (132, 264) has
    // its centre at (116, 232) and gives (112, 228).
    return portal.GetVisualBoundingRect().GetCenter() - _m_v2dBodySize * 0.5;
}

const Portal* PortalSpark::GetLinkedPortal_() const {
    if (_m_pEmittingPortal == nullptr) {
        return nullptr;
    }
    // The cast relies on the room storing nothing but portals in this handle.
    return static_cast<const Portal*>(_m_pEmittingPortal->_pConnectingPortal.Get());
}

void PortalSpark::Activate(Portal& portal, const Color& color) {
    // A spark in use ignores the call entirely, colour included; Deactivate has to come first.
    if (_m_nLifeCycleState != INACTIVE) {
        return;
    }
    SetColor(color);
    _m_pAnimSprite->SetPos(GetSparkPoint(portal));
    _m_pEmittingPortal = &portal;
    if (const Portal* linked = GetLinkedPortal_()) {
        _m_dOrientationAngle = AngleInDegrees(GetSparkPoint(*linked) - GetSparkPoint(portal));
        CalculateOffset_();
    }
    _m_dFadeOutTimer = 0;
    // Starting with a random wait spreads out sparks that are activated together, instead of
    // launching them as one clump.
    EndLifeCycle_();
}

void PortalSpark::Deactivate() {
    _m_pAnimSprite->SetVisible(false);
    _m_pAnimSprite->SetAlpha(0);
    // From here on GetLinkedPortal_ gives nothing, so the spark no longer reaches a portal that
    // may be freed next.
    _m_pEmittingPortal = nullptr;
    _m_nLifeCycleState = INACTIVE;
    _m_dInvisibilityTimer = 0;
    _m_dCurrentInvisiblityDuration = 0;
    _m_dFadeOutTimer = 0;
    _m_dCurrentSpeed = 0;
    _m_dCurrentTurningSpeed = 0;
    _m_pAnimSprite->PauseAnimation();
}

void PortalSpark::SetColor(const Color& color) {
    m_Color = color;
    _m_pAnimSprite->SetColor(color);
}

void PortalSpark::CalculateOffset_() {
    const Portal* linked = GetLinkedPortal_();
    // Mutually linked portals have opposite headings, so the same quarter turn puts their streams
    // on opposite sides of the centre line, 8 units each and 16 apart. A one-way link has no
    // opposing stream and stays on the line.
    if (linked && linked->_pConnectingPortal.Get() == _m_pEmittingPortal) {
        _m_v2dPositionOffset = Vec2D::VectorFromAngle(_m_dOrientationAngle).GetOrthogonalVector() *
                               _m_dBiDirectionalOffsetMagnitude;
    } else {
        _m_v2dPositionOffset = Vec2D::v2dZero;
    }
}

void PortalSpark::BeginLifeCycle_() {
    const Portal* linked = GetLinkedPortal_();
    const Vec2D start = GetSparkPoint(*_m_pEmittingPortal);
    const Vec2D target = linked ? GetSparkPoint(*linked) : start;
    // Aimed between the two points without the offset. The offset shifts start and destination
    // alike, so the heading is right for the shifted path too.
    _m_dOrientationAngle = AngleInDegrees(target - start);
    CalculateOffset_();
    _m_pAnimSprite->SetPos(start + _m_v2dPositionOffset);
    _m_pAnimSprite->ResumeAnimation();
    _m_pAnimSprite->SetAlpha(0);
    _m_pAnimSprite->SetVisible(true);
    _m_dCurrentSpeed = RandomBetween(_m_dMinMovementSpeed, _m_dMaxMovementSpeed);
    // Tied to speed so that slow and fast sparks curve alike: at 150 units per second this is 135
    // degrees per second, and the 100 units that take 2/3 s allow 90 degrees.
    _m_dCurrentTurningSpeed = 90 * _m_dCurrentSpeed / _m_dDistanceToTurn90;
    _m_nLifeCycleState = VISIBLE;
}

void PortalSpark::EndLifeCycle_() {
    _m_pAnimSprite->PauseAnimation();
    _m_nLifeCycleState = INVISIBLE;
    _m_pAnimSprite->SetAlpha(0);
    _m_pAnimSprite->SetVisible(false);
    _m_dCurrentInvisiblityDuration = RandomBetween(_m_dMinInvisibleTime, _m_dMaxInvisibleTime);
    _m_dInvisibilityTimer = 0;
}

void PortalSpark::Update(double timeStep) {
    // A step that is not a number would never let a wait end.
    if (_m_nLifeCycleState == INACTIVE || !std::isfinite(timeStep)) {
        return;
    }
    const Portal* linked = GetLinkedPortal_();
    // Overrides both waiting and flying, which also guarantees that linked is not null wherever
    // the code below uses it. A link that comes back does not revive a fading spark.
    if (linked == nullptr && _m_nLifeCycleState != FADED_OUT) {
        _m_nLifeCycleState = FADING_OUT;
    }
    switch (_m_nLifeCycleState) {
        case INACTIVE:
        case FADED_OUT:
            return;
        case FADING_OUT:
            _m_dFadeOutTimer += timeStep;
            if (_m_dFadeOutTimer > _m_dFadeInOutTime) {
                _m_pAnimSprite->SetAlpha(0);
                _m_pAnimSprite->SetVisible(false);
                _m_nLifeCycleState = FADED_OUT;
            } else {
                // With 0.05 s of the 0.2 s gone, alpha is 0.75.
                _m_pAnimSprite->SetAlpha(1 - _m_dFadeOutTimer / _m_dFadeInOutTime);
            }
            return;
        case INVISIBLE:
            _m_dInvisibilityTimer += timeStep;
            if (_m_dInvisibilityTimer >= _m_dCurrentInvisiblityDuration) {
                const double leftOver = _m_dInvisibilityTimer - _m_dCurrentInvisiblityDuration;
                BeginLifeCycle_();
                // The state is VISIBLE by now, so this goes one call deep at most. A wait of 0.5 s
                // that reaches 0.53 s flies for the remaining 0.03 s.
                Update(leftOver);
            }
            return;
        case VISIBLE:
            break;
    }

    // Worked out at every step so that a moved or changed exit is followed; the offset stays the
    // one chosen at launch.
    const Vec2D destination = GetSparkPoint(*linked) + _m_v2dPositionOffset;
    const Vec2D v = destination - _m_pAnimSprite->GetPos();
    double turn = AngleInDegrees(v) - _m_dOrientationAngle;
    // Brings the difference into (-180, 180] so that the spark turns the short way: from heading
    // 170 to -170 the raw -340 becomes 20. The stored heading is never wrapped itself.
    while (turn > 180) {
        turn -= 360;
    }
    while (turn <= -180) {
        turn += 360;
    }
    if (!GeneralMath::ApproxEqual(turn, 0, kAngleTolerance)) {
        // At 135 degrees per second a 0.1 s step turns at most 13.5 degrees, so a needed 20 is
        // spread over two steps.
        const double limit = _m_dCurrentTurningSpeed * timeStep;
        turn = std::clamp(turn, -limit, limit);
        _m_dOrientationAngle += turn;
        _m_pAnimSprite->Rotate(turn);
    }
    const double step = _m_dCurrentSpeed * timeStep;
    const double toGo = v.Magnitude();
    if (toGo <= step) {
        // It vanishes where it is: the last bit of the way would only overshoot.
        EndLifeCycle_();
        return;
    }
    _m_pAnimSprite->Translate(Vec2D::VectorFromAngle(_m_dOrientationAngle) * step);
    const double fromStart = GetSparkPoint(*_m_pEmittingPortal).DistanceToPoint(_m_pAnimSprite->GetPos());
    // Distance to the nearer end divided by speed is travel time, compared with the fade time. At
    // speed 150, 15 units away is 0.1 s and gives alpha 0.5; from 30 units on it is 1.
    _m_pAnimSprite->SetAlpha(std::min(1.0, std::min(fromStart, toGo) / _m_dCurrentSpeed / _m_dFadeInOutTime));
}
