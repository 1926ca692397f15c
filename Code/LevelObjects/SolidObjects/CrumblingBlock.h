#pragma once
// A solid block that crumbles a while after the hero first stands on it.

#include <optional>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class CrumblingBlock : public SolidObject {
public:
    CrumblingBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals);

    void OnWalkOnThis(Character& character) override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& /*reader*/) {}

    bool _m_bCrumbleStarted = false;
};
