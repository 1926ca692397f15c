#pragma once
// A switch: a character passing over it turns the switch blocks of its colour.

#include <optional>

#include "Code/LevelObjects/LevelObject.h"

class Switch : public LevelObject {
public:
    enum SwitchFlavor : int { YELLOW = 1, GREEN = 2 };

    Switch(const Vec2D& pos, Draggability draggability, bool loadVisuals, SwitchFlavor flavor);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    SwitchFlavor _m_nFlavor;
};
