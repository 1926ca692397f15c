#pragma once
// A spring box: a tap launches the characters standing on it (and those riding on them) straight up,
// at a speed set by its flavour. A spring fires at most once every 0.35 s of game time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class AnimatedSprite;
class RectSprite;

class SpringBox : public SolidObject {
public:
    // Any value other than NORMAL and SUPER behaves as MYTHIC.
    enum SpringFlavor : int { NORMAL = 1, SUPER = 2, MYTHIC = 3 };

    static constexpr double _dNormalSpringInitialVelocity = 243.310501212;
    static constexpr double _dSuperSpringInitialVelocity = 327.414110875;
    static constexpr double _dMythicSpringInitialVelocity = 501.198563446;
    static constexpr Vec2D _v2dSize{32, 32};
    static constexpr double _dWidthInsideBoxToBounce = 1;
    static constexpr double _dMaxHeightAboveBoxToBounce = 8;
    static inline const std::string _sIdleAnimName = "idle";
    static inline const std::string _sBounceAnimName = "bounce";
    static constexpr double _dBounceAnimFrameDuration = 60;  // ms
    static constexpr Vec2D _v2dVisualOffset{0, -16};
    static constexpr double _dDelayBetweenBounce = 0.35;  // s of physics time

    SpringBox(const Vec2D& pos, Draggability draggability, bool loadVisuals, SpringFlavor flavor);
    ~SpringBox() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // The upward speed (a positive number) the flavour launches with.
    static double GetLaunchSpeed(int flavor);
    // The sheet of the flavour's spring animation.
    static std::string GetAnimSheetFile(int flavor);

    void OnTap() override;
    void Update(double timeStep) override;
    void Reset() override;
    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    SpringFlavor _m_nSpringFlavor;
    double _m_dTimeSinceLastActivation = _dDelayBetweenBounce;
    std::unique_ptr<AnimatedSprite> _m_pAnimSprite;
    std::unique_ptr<RectSprite> _m_pDisabledSprite;
    // Every tap that reached the spring, whether or not it fired.
    int m_nTapCount = 0;

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    static void OnBounceAnimEnd_(SpringBox* spring);
};
