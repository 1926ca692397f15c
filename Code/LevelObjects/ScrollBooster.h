#pragma once
// An invisible marker that scrolls the camera to a height when the hero first reaches it.

#include <optional>

#include "Code/LevelObjects/LevelObject.h"

class ScrollBooster : public LevelObject {
public:
    static constexpr Vec2D v2dScrollBoosterSize_{32, 32};

    ScrollBooster(const Vec2D& pos, double scrollToHeight);

    // Marks the booster used without scrolling, as if the hero had set it off.
    void MarkAsActivated() { _m_bActivated = true; }
    void Reset() override;

    // The load-visuals flag is ignored: boosters are never seen.
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // Signed distance from the booster's top to the height scrolled to: below 0 up, above 0 down.
    double _m_dScrollToHeight;
    bool _m_bActivated = false;
};
