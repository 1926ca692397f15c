#pragma once
// A cracked solid block that breaks when tapped.

#include <optional>

#include "Code/LevelObjects/SolidObjects/BreakingBlock.h"

class BreakableBlock : public BreakingBlock {
public:
    static constexpr double _dBreakAnimFrameDuration = 27;  // ms

    BreakableBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& /*reader*/) {}

    void OnTap() override;
    void Reset() override;

    // Every tap that reached the block, whether or not it broke it.
    int m_nTapCount = 0;
};
