#pragma once
// What breakable and crumbling blocks share: a whole block that, once set off, plays its break
// sequence while still solid and at the sequence's end is broken, no longer solid and destroyed. A
// reset brings it back whole.

#include <memory>
#include <string>
#include <vector>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class AnimatedSprite;
class RectSprite;

class BreakingBlock : public SolidObject {
public:
    enum BreakState : int { SOLID = 1, BREAKING = 2, BROKEN = 3 };

    static constexpr Vec2D _v2dSize{32, 32};
    static inline const std::string _sBreakAnimName = "break";
    static inline const std::string _sResetAnimName = "reset";

    // How the kind is drawn: the sheet (frames counted from 1 across, then down), its break
    // sequence's frame time and the layer.
    struct Look {
        const char* sSheetFile;
        Vec2D v2dFrameSize;
        int nFrameCount;
        Vec2D v2dSheetSize;
        double dBreakAnimFrameDuration;  // ms
        const char* sDisabledImageFile;
        int nLayer;  // a SpriteManager layer
    };

    BreakingBlock(const Vec2D& pos, Draggability draggability, const Look& look);
    ~BreakingBlock() override;

    void Update(double timeStep) override;
    void Reset() override;
    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    // The end callback of the break sequence.
    static void OnEndBreaking(BreakingBlock* block);

    BreakState _m_nCurrentState = SOLID;
    std::unique_ptr<AnimatedSprite> _m_AnimSprite;
    std::unique_ptr<RectSprite> _m_pDisabledSprite;

protected:
    // SOLID to BREAKING with the sequence and the sound; nothing in any other state.
    void StartBreaking_(int soundEffect);
    virtual void OnEndBreaking_();

    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    double GetBreakDuration_() const;

    Look look_;
    // A block set off without its sequence playing (no visuals yet) breaks after the sequence's time.
    bool m_bBreakTimedByUpdate = false;
    double m_dBreakingTime = 0;  // s of physics time
};
