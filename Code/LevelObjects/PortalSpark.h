#pragma once
// One spark of a portal's stream: a small glowing animation in the portal's colour that, after a
// random wait, flies from its portal to the linked one, fading in as it leaves and out as it arrives,
// then waits again. It shows the player where each portal leads. Sparks are drawn only and take no
// part in physics; they live in one pool of Portal's and are never destroyed during a run.

#include <memory>

#include "Code/Color/Color.h"
#include "Code/Math/Vec2D.h"

class AnimatedSprite;
class Portal;

class PortalSpark {
public:
    enum SparkLifeCycleState : int {
        INACTIVE = 1,    // waiting in the pool
        INVISIBLE = 2,   // waiting between trips
        VISIBLE = 3,     // flying
        FADING_OUT = 4,  // its portal lost its link
        FADED_OUT = 5,   // out until deactivated
    };

    static constexpr Vec2D _m_v2dBodySize{8, 8};
    static constexpr double _m_dFadeInOutTime = 0.2;  // seconds
    // Content units per second.
    static constexpr double _m_dMinMovementSpeed = 100;
    static constexpr double _m_dMaxMovementSpeed = 200;
    // Content units travelled over which the heading may turn by 90 degrees.
    static constexpr double _m_dDistanceToTurn90 = 100;
    // Seconds.
    static constexpr double _m_dMinInvisibleTime = 0.1;
    static constexpr double _m_dMaxInvisibleTime = 1;
    // Content units sideways between the line a spark follows and the straight one, for portals
    // linked to each other, so that the two streams do not run over each other.
    static constexpr double _m_dBiDirectionalOffsetMagnitude = 8;

    static constexpr const char* kSheetFile = "Textures/Animations/White32 Brighten Anim.png";
    static constexpr const char* kSpinAnimation = "Spin";

    // A copy of the spark template, spinning, and at once deactivated.
    static std::unique_ptr<PortalSpark> New();
    ~PortalSpark();
    PortalSpark(const PortalSpark&) = delete;
    PortalSpark& operator=(const PortalSpark&) = delete;

    // Only an INACTIVE spark takes a portal. It starts hidden and waiting.
    void Activate(Portal& portal, const Color& color);
    void Deactivate();
    void SetColor(const Color& color);
    // The tint last given.
    Color GetColor() const { return m_Color; }
    // A wait that ends hands the time left over to the trip it starts.
    void Update(double timeStep);

    AnimatedSprite& GetSprite() { return *_m_pAnimSprite; }
    const AnimatedSprite& GetSprite() const { return *_m_pAnimSprite; }

    // Where an 8 by 8 spark stands centred on the portal.
    static Vec2D GetSparkPoint(const Portal& portal);
    // The template belongs to one platform's sheets.
    static void ResetClassState();

    std::unique_ptr<AnimatedSprite> _m_pAnimSprite;
    // Never left pointing at a freed portal: a portal deactivates its sparks when it is freed.
    Portal* _m_pEmittingPortal = nullptr;
    SparkLifeCycleState _m_nLifeCycleState = INACTIVE;
    double _m_dOrientationAngle = 0;  // degrees: 0 right, 90 down
    Vec2D _m_v2dPositionOffset;
    double _m_dCurrentSpeed = 0;                // content units per second
    double _m_dCurrentTurningSpeed = 0;         // degrees per second
    double _m_dInvisibilityTimer = 0;           // seconds
    double _m_dCurrentInvisiblityDuration = 0;  // seconds (spelt so)
    double _m_dFadeOutTimer = 0;                // seconds

private:
    Color m_Color;

    explicit PortalSpark(std::unique_ptr<AnimatedSprite> sprite);

    // The class-wide _m_pAnimatedSpriteTemplate, made by the first spark; held in a function's static
    // so that it goes at exit before the sheet bookkeeping it reports to.
    static std::unique_ptr<AnimatedSprite>& AnimatedSpriteTemplate_();
    static const AnimatedSprite& GetTemplate_();
    const Portal* GetLinkedPortal_() const;
    void CalculateOffset_();
    void BeginLifeCycle_();
    void EndLifeCycle_();
};
