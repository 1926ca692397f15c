#pragma once
// The star ball: a 32 by 32 ball that rolls by itself at a fixed speed, or lies still until something
// sets it rolling. It falls, lands, is pushed and carried like the hero and blocks other characters
// like a solid, but never climbs. The hero kicks a grounded ball away from him, two balls that meet
// head-on swap their motion, and a ball bounces audibly when it lands, hits a ceiling, turns or starts.

#include <memory>
#include <optional>
#include <vector>

#include "Code/LevelObjects/Characters/Character.h"

class ObjectRecordReader;
class RectSprite;

class RollerBall : public Character {
public:
    // The record's direction field.
    enum RollerBallDirection : int {
        STOPPED = 1,
        RIGHT = 2,
        LEFT = 3,
    };

    // Its size (the class constant kept apart from the size field every character carries).
    static constexpr Vec2D _m_v2dBallSize{32, 32};
    // Content units per second of a ball whose record gives multiplier 1; the hero's kick and angel
    // wings start from it too.
    static constexpr double _m_dDefaultWalkingSpeed = Character::_m_dDefaultWalkingSpeed;
    static constexpr double _m_dPlayerKickSpeedMultiplier = 2;
    // Content units rolled per full turn of the image.
    static constexpr double _m_dCircumference = 3.14159265358979323846 * 32;
    static constexpr double _m_dMinTimeBetweenBounceSounds = 0.25;  // seconds

    static constexpr const char* kImageFile = "Textures/Foreground/NonArea/RollerBall.png";
    static constexpr const char* kDisabledImageFile = "Textures/Foreground/NonArea/RollerBall_Disabled.png";

    // The position is rounded to whole units; the reset position is the one given.
    RollerBall(const Vec2D& pos, bool loadVisuals, int direction, double speedMultiplier, bool keepUpdating);
    ~RollerBall() override;

    // The record's fields after kind, x and y: direction, speed multiplier, keep-updating flag. Nothing
    // when a field is missing or malformed (the reader says why).
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // A clone for trial pushes has no images of its own.
    std::unique_ptr<LevelObject> Clone() const override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void Reset() override;
    Vec2D GetCurrentPhysicsMovement(double time) const override;
    // The ball stopped `character`: a walking ball or hero meeting it head-on gets the ball's own
    // answer, everything else the solid one.
    void HandleInterruptingPhysicsChanges(Character& character) override;
    void Update(double timeStep) override;
    // Silent within 0.25 s of the last bounce, and in the first 0.25 s after creation or reset.
    void PlayBounceSound();

    int _m_nInitialDirection;  // the direction coefficient, +1 or -1
    double _m_dInitialNormalForwardVelocity;
    double _m_dInitialForwardVelocity;
    double _m_dMostRecentWalkingAngularSpeed = 0;  // degrees per second
    double _m_dPrevDirectionCoefficient;
    double _m_dPrevNormalForwardVelocity;
    double _m_dTimeSinceLastBounceSound = 0;  // seconds of updates
    std::unique_ptr<RectSprite> _m_RectSprite;
    std::unique_ptr<RectSprite> _m_DisabledSprite;

protected:
    void LoadKindVisuals_() override;
    // Unlike floors and walls, a rolling ball is drawn where it is, not at whole units.
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    void RotateImages_(double degrees);
};
