#pragma once
// Angel wings: a winged arrow fixed in place that the finger turns. A character reaching its 2 by 2
// centre is launched along the arrow, and must leave the centre before these wings boost it again;
// each boost flares the wings.

#include <memory>
#include <optional>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"

class Character;
class RectSprite;

class DirectionalBooster : public LevelObject {
public:
    static constexpr Vec2D _v2dDirectionalBoosterSize{32, 32};
    static constexpr Vec2D _v2dArrowSpriteSize{32, 32};
    static constexpr double _dInteractionRectExpansion = -15;
    static constexpr double _dArrowCircleRadius = 2.5;
    static constexpr double _dSnapToVerticalAllowance = 8;    // degrees
    static constexpr double _dSnapToHorizontalAllowance = 8;  // degrees
    static constexpr double _dNormalBoosterInitialVertVelocity = 260;
    static constexpr double _dNormalBoosterInitialHorVelocityMultiplier = 3;
    static constexpr double _m_dMinTimeBetweenSounds = 0.5;   // s
    static constexpr double _dWingsExpansionDuration = 1.2;   // s
    static constexpr double _dWingsBeginFadeOutTime = 0.5;    // s
    static constexpr double _dWingsBeginReFadeInTime = 0.75;  // s
    static constexpr double _dWingsExpansionSize = 3.5;

    static constexpr const char* kBodyFilePrefix = "Textures/Foreground/NonArea/DirectionalBoosterBody";
    static constexpr const char* kWingsFile = "Textures/Foreground/NonArea/DirectionalBoosterWings.png";
    static constexpr const char* kArrowFile = "Textures/Foreground/NonArea/DirectionalBoosterArrow.png";
    static constexpr const char* kDisabledArrowFile =
        "Textures/Foreground/NonArea/DirectionalBoosterArrow_Disabled.png";

    // Directions are degrees from +x toward +y: 0 right, 90 down, 180 left, 270 up. The limits count
    // only when limited: the arc runs from the lower limit toward growing angles to the upper one.
    DirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection, bool limited,
                       double lowerLimit, double upperLimit);
    ~DirectionalBooster() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // Snaps to the four main directions, keeps a limited booster on its arc, and turns the images.
    void SetAimDirection(double direction);
    // Whether the angle lies on the arc from lower to upper: the upper end does, the lower end not.
    static bool IsAngleWithinLimits_(double angle, double lowerLimit, double upperLimit);

    void OnPreDrag(const Vec2D& prevTouchPoint, const Vec2D& newTouchPoint) override;
    void Update(double timeStep) override;
    void Reset() override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs, bool testOnly,
                                                     bool preferVerticalAtCorners) override;
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly) override;
    double HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                  double timeStep) override;
    void HandlePassOverCharacterInteraction(Character& character) override;

    // Whether the character was boosted here and has not yet left the centre.
    bool IsRecentlyBoosted(const Character& character) const;

    int _m_nFlavor;  // kept from the record; every flavour behaves alike
    double _m_dStartingDirection;
    double _m_dCurrentDirection;
    bool _m_bLimited;
    double _m_dLowerLimit = 0;
    double _m_dUpperLimit = 0;
    // Handles, so that a character freed first (a star ball of another group) simply drops out.
    std::vector<LevelObjectHandle> _m_vRecentlyBoostedCharacters;
    double _m_dTimeSinceLastSound = 0;
    bool _m_bExpandingWings = false;
    double _m_dWingsTimer = 0;
    Vec2D _m_v2dArrowOffset;
    std::unique_ptr<RectSprite> _m_BodySprite;
    std::unique_ptr<RectSprite> _m_DisabledBodySprite;
    std::unique_ptr<RectSprite> _m_WingsSprite;
    std::unique_ptr<RectSprite> _m_ArrowSprite;
    std::unique_ptr<RectSprite> _m_DisabledArrowSprite;
    // Every boost, whether or not it played the sound.
    int m_nBoostCount = 0;

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    void SetBodySprite_();
    void BoostCharacter_(Character& character);
    void PlayWingsExpansion_();
    void StopWingsExpansion_();
    bool MeetsCentre_(const Character& character, double shrink) const;
};
