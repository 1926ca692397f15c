#pragma once
// A solid block that crumbles a fixed time after a character first walks onto it.

#include <optional>

#include "Code/LevelObjects/SolidObjects/BreakingBlock.h"

class CrumblingBlock : public BreakingBlock {
public:
    static constexpr double _dBreakAnimFrameDuration = 50;  // ms
    // The block's width and 10 units more at the default walking speed.
    static constexpr double _dWalkOnToCrumbleTime = (32.0 + 10.0) / 45.0;  // s

    CrumblingBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& /*reader*/) {}

    void OnWalkOnThis(Character& character) override;
    void Update(double timeStep) override;
    void Reset() override;
    void Crumble();

    bool _m_bHasBeenWalkedOn = false;
    double _m_dTimeSinceWalkedOn = 0;  // s of physics time

protected:
    void OnEndBreaking_() override;
};
