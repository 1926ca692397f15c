#pragma once
// A vertical bar that blocks, carries and pushes characters like every solid. It is 32 wide (16 in its
// half-width form) and drawn in 32-unit sections of its theme's textures from the top down, with a
// 16-unit piece at its bottom when its height is an odd number of 16s.

#include <optional>
#include <string>
#include <vector>

#include "Code/LevelObjects/SectionedBar.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class ObjectRecordReader;

class Wall : public SectionedBar<SolidObject, SectionSprites::ALONG_Y> {
public:
    static constexpr Vec2D v2dSectionSize_{32, 32};
    static constexpr Vec2D v2dHalfWidthSectionSize_{16, 32};
    static constexpr double dHeightIncrement_ = 16;

    // The height is brought to the nearest multiple of 16 (halves away from zero).
    Wall(const Vec2D& pos, Draggability draggability, bool loadVisuals, double height, bool isHalfWidth,
         int backgroundKind);

    // The record's fields after kind, x and y: height, random extra range, alignment, half-width flag.
    // Nothing when a field is missing or malformed (the reader says why).
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                          int backgroundKind);
    static void SkipObject_(ObjectRecordReader& reader);

    // The section images of a wall, top to bottom. drawVariant gives a whole number from lo to hi.
    static std::vector<SectionImage> GetSectionImages(double height, bool isHalfWidth, int backgroundKind,
                                                      const RandomWholeNumber& drawVariant);

    double _m_dHeight;
    bool _m_bIsHalfWidth;
    int _m_nBackgroundArea;  // a BackgroundManager::BackgroundKind

protected:
    std::vector<SectionImage> GetBarSectionImages_() const override;
};
