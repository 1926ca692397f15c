#pragma once
// The glow along the sides across which a draggable object slides: a row of tinted beams laid along
// the edge, and sparks born at random points of it that fade in, hold, drift away from the object and
// fade out, over and over.
//
// Sparks are pooled. Every line takes its sparks from one pool made at first use and gives them back
// when freed; no spark is ever destroyed during a game run. The pool and the spark template belong to
// one run on one platform: ResetClassState drops both, and lines made before it leave the new pool
// alone when they are freed.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Code/Color/Color.h"
#include "Code/Math/Vec2D.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"

class AnimatedSprite;
class LevelObject;
class RectSprite;

// One spark. It owns its sheet sprite rather than being one: sheet sprites are made only through
// AnimatedSprite's template copy, which derived kinds cannot reach.
class DraggabilityParticle {
public:
    // A particle of a top or bottom line drifts in y, one of a left or right line in x.
    enum ParticleOrientation : int {
        HORIZONTAL = 1,
        VERTICAL = 2,
    };
    // Always away from the object: bottom and right lines drift toward +y or +x.
    enum ParticleDirection : int {
        POSITIVE = 1,
        NEGATIVE = 2,
    };
    enum ParticleLifeCycleState : int {
        INACTIVE = 1,  // waiting in the pool
        INVISIBLE = 2,
        FADE_IN = 3,
        SOLID = 4,
        FADE_OUT = 5,
    };

    // Seconds.
    static constexpr double _m_dMinFadeInOutTime = 0.2;
    static constexpr double _m_dMaxFadeInOutTime = 0.4;
    static constexpr double _m_dMinSolidTime = 0;
    static constexpr double _m_dMaxSolidTime = 1.5;
    static constexpr double _m_dMinInvisibleTime = 0;
    static constexpr double _m_dMaxInvisibleTime = 1;
    // Content units per second.
    static constexpr double _m_dMinMovementSpeed = 0;
    static constexpr double _m_dMaxMovementSpeed = 10;
    static constexpr double _m_dMinScale = 0.1;
    static constexpr double _m_dMaxScale = 0.8;
    // Content units, inward from the edge.
    static constexpr double _m_dMaxPerpindicularVariance = 0;

    static constexpr const char* kSparkSheetFile = "Textures/Animations/White32 Brighten Anim.png";
    static constexpr const char* kSpinAnimation = "Spin";

    // A copy of the spark template, spinning but at once deactivated.
    static std::unique_ptr<DraggabilityParticle> New();
    ~DraggabilityParticle();
    DraggabilityParticle(const DraggabilityParticle&) = delete;
    DraggabilityParticle& operator=(const DraggabilityParticle&) = delete;

    // Only an INACTIVE particle takes a line; one already serving keeps its line. baseOffset is the
    // start of its cell of the edge relative to the emitter's position, range the cell's length.
    void Activate(LevelObject* emitter, const Vec2D& baseOffset, ParticleOrientation orientation,
                  ParticleDirection direction, double range, double red, double green, double blue);
    void Deactivate();
    // Time left over when a state ends is handed on to the next, so one call may pass several states.
    void Update(double timeStep);
    // Ends the current cycle at once; the particle waits afresh.
    void Reset();

    AnimatedSprite& GetSprite() { return *m_pSprite; }
    const AnimatedSprite& GetSprite() const { return *m_pSprite; }

    // The template belongs to one platform's sheets.
    static void ResetClassState();

    LevelObject* _m_pEmittingLevelObject = nullptr;
    Vec2D _m_v2dBasePositionOffset;
    ParticleOrientation _m_nOrientation = HORIZONTAL;
    ParticleDirection _m_nMovementDirection = POSITIVE;
    double _m_dRange = 0;
    ParticleLifeCycleState _m_nLifeCycleState = INACTIVE;
    double _m_dCurrentStateTimer = 0;                  // seconds
    double _m_dCurrentStateDuration = 0;               // seconds
    double _m_dCurrentCycleFadeInFadeOutDuration = 0;  // seconds
    double _m_dCurrentSpeed = 0;                       // content units per second

private:
    explicit DraggabilityParticle(std::unique_ptr<AnimatedSprite> sprite);

    // The class-wide _m_pAnimatedSpriteTemplate, made by the first particle. Held in a function's
    // static so that it goes at exit before the sheet bookkeeping it reports to.
    static std::unique_ptr<AnimatedSprite>& AnimatedSpriteTemplate_();
    static const AnimatedSprite& GetTemplate_();
    void BeginLifeCycle_();
    void EndLifeCycle_();
    void EnterState_(ParticleLifeCycleState state, double duration);
    // Unit vector of the drift, away from the object.
    Vec2D GetDriftDirection_() const;

    std::unique_ptr<AnimatedSprite> m_pSprite;
};

class DraggabilityLine {
public:
    // The side of the emitter's visual rect along which the line runs.
    enum DraggabilityLineSide : int {
        TOP = 1,
        BOTTOM = 2,
        LEFT = 3,
        RIGHT = 4,
    };

    static constexpr int _m_nNumInitialParticles = 400;
    static constexpr int _m_nCellSize = 12;  // content units of edge served by one particle at most
    static constexpr int _m_nNumUpdateGroups = 3;

    static constexpr const char* kHorizontalBeamFile = "Textures/Animations/BeamHor.png";
    static constexpr const char* kVerticalBeamFile = "Textures/Animations/BeamVert.png";
    static constexpr double kBeamAlpha = 0.65;
    // Across the edge, content units: beams straddle the edge, overlapping the object slightly.
    static constexpr double kTopLeftBeamOffset = -1;
    static constexpr double kBottomRightBeamOffset = -3;

    // A line along `side` of the emitter's visual rect from startOffset to endOffset, both measured
    // along the side from the rect's upper-left corner; without an end it runs to the side's end.
    // A line of no length (or less) has neither particles nor beams.
    static std::unique_ptr<DraggabilityLine> New(LevelObject& emitter, DraggabilityLineSide side,
                                                 const Color& color, double startOffset = 0,
                                                 std::optional<double> endOffset = std::nullopt);
    // Frees the line if nobody did.
    ~DraggabilityLine();
    DraggabilityLine(const DraggabilityLine&) = delete;
    DraggabilityLine& operator=(const DraggabilityLine&) = delete;

    void SetColor(const Color& color);
    // Opacity 0 to 1 of beams and particles.
    void SetAlpha(double alpha);
    // Particles only (spelt so); a particle's own fades overwrite it at their next step.
    void SetPartciclesAlpha(double alpha);
    // Serves one update group per call, each with three times the step, so that a frame costs a third
    // of the particles while each particle still runs at the game's pace.
    void Update(double timeStep);
    // Beams follow the emitter; particles stay where they were born and the next cycle starts at the
    // emitter's new place.
    void OnEmitterPosChange();
    void Reset();
    // Gives every particle back to the pool and removes the beams. Safe to repeat.
    void Free();

    // The pool, made at first use; nothing before.
    static IndexRecyclingArray<DraggabilityParticle>* GetParticleAlloc() { return ParticleAlloc_().get(); }
    // Starts a new game run: the pool and the spark template go (the next line makes them again).
    static void ResetClassState();

    LevelObject* _m_pEmittingObject = nullptr;
    std::vector<int> _m_vParticleIDs;  // in order along the line
    std::array<std::vector<int>, _m_nNumUpdateGroups> _m_vParticleUpdateGroups;
    int _m_nCurrentUpdateGroup = 1;  // 1 to _m_nNumUpdateGroups
    std::vector<std::unique_ptr<RectSprite>> _m_vBeamSprites;
    Vec2D _m_v2dLastEmittingObjectPos;

private:
    DraggabilityLine() = default;

    static void InitStaticMembers_();
    // Nothing once the pool was reset under the line.
    DraggabilityParticle* GetParticle_(int id) const;
    // The pool for this line's IDs, or nothing when the pool was reset since the line was made.
    IndexRecyclingArray<DraggabilityParticle>* OwnPool_() const;

    // The class-wide _m_ParticleAlloc, in a function's static for the same reason as the template.
    static std::unique_ptr<IndexRecyclingArray<DraggabilityParticle>>& ParticleAlloc_();

    unsigned m_nPoolGeneration = 0;

    // Counts resets, so that a line outliving its pool never frees IDs into a later one.
    static inline unsigned s_nPoolGeneration = 0;
};
