#pragma once
// A spring box: a tap launches the characters standing on it.

#include <optional>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class SpringBox : public SolidObject {
public:
    enum SpringFlavor : int { NORMAL = 1, SUPER = 2 };

    SpringBox(const Vec2D& pos, Draggability draggability, bool loadVisuals, SpringFlavor flavor);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // Counts the taps it gets.
    void OnTap() override { ++m_nTapCount; }

    SpringFlavor _m_nFlavor;
    int m_nTapCount = 0;
};
