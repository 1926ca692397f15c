#pragma once
// A nightmare: the hero dies on touching it; some can be tapped away.

#include <optional>

#include "Code/LevelObjects/LevelObject.h"

class Nightmare : public LevelObject {
public:
    Nightmare(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool tapDestroyable);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    bool _m_bTapDestroyable;
};
