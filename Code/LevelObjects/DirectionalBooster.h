#pragma once
// Angel wings: a booster that the finger turns, launching characters that pass it.

#include <optional>

#include "Code/LevelObjects/LevelObject.h"

class DirectionalBooster : public LevelObject {
public:
    DirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection, bool limited,
                       double lowerLimit, double upperLimit);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    int _m_nFlavor;
    double _m_dDirection;  // degrees
    bool _m_bLimited;
    double _m_dLowerLimit;  // degrees, only when limited
    double _m_dUpperLimit;
};
