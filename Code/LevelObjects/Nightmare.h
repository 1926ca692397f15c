#pragma once
// A nightmare: the hero dies when his rectangle reaches its inner 16 by 16 square, however the two
// meet. It blocks nothing and only the hero reacts to it. Golden ones fade away on a tap and stay
// gone until the room is reset. It blinks now and then, and one riding a sideways mover faces its way.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"

class AnimatedSprite;
class Character;
class RectSprite;

class Nightmare : public LevelObject {
public:
    enum BreakState : int { SOLID = 1, BREAKING = 2, BROKEN = 3 };

    static constexpr Vec2D _v2dNightmareSize{32, 32};
    static constexpr int _nInteractionRectShrinkage = 8;
    static constexpr double _dTapFadeOutTime = 0.35;  // s
    static inline const std::string _sIdleAnimName = "idle";
    static inline const std::string _sBlinkAnimName = "blink";
    static constexpr double _dBlinkAnimFrameDuration = 40;  // ms
    static constexpr double _dMinTimeBetweenBlinks = 3;     // s
    static constexpr double _dMaxTimeBetweenBlinks = 15;    // s

    static constexpr const char* kAnimSheetFile = "Textures/Foreground/NonArea/NightmareAnim.png";
    static constexpr const char* kDisabledImageFile = "Textures/Foreground/NonArea/Nightmare_Disabled.png";

    Nightmare(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool tapDestroyable);
    ~Nightmare() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    void OnTap() override;
    void Update(double timeStep) override;
    void Reset() override;
    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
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

    // The end callback of the blink sequence.
    static void OnBlinkEnd_(Nightmare* nightmare);

    bool _m_bTapDestroyable;
    BreakState _m_nCurrentState = SOLID;
    double _m_dFadeOutTimer = 0;  // s
    double _m_dBlinkTimer = 0;    // s until the next blink
    bool _m_bBlinking = false;
    std::unique_ptr<AnimatedSprite> _m_AnimSprite;
    std::unique_ptr<RectSprite> _m_DisabledSprite;

protected:
    void OnObjectMoverHorizontalFlip_(double direction) override;
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    // Kills the character when it is the hero; nobody else reacts to nightmares.
    static void KillIfHero_(Character& character);
    static double DrawBlinkPause_(double lowest);
    void SetSpritesAlpha_(double alpha);
};
