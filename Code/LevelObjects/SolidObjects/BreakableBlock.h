#pragma once
// A solid block that breaks when tapped.

#include <optional>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class BreakableBlock : public SolidObject {
public:
    BreakableBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& /*reader*/) {}

    // Counts the taps it gets.
    void OnTap() override { ++m_nTapCount; }

    int m_nTapCount = 0;
};
