#pragma once
// A horizontal bar that blocks, carries and pushes characters like every solid. It is 32 tall (16 in
// its half-height form) and drawn in 32-unit sections of its theme's textures, with a 16-unit piece at
// its right end when its length is an odd number of 16s.

#include <optional>
#include <string>
#include <vector>

#include "Code/LevelObjects/SectionedBar.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class ObjectRecordReader;

class Floor : public SectionedBar<SolidObject, SectionSprites::ALONG_X> {
public:
    static constexpr Vec2D v2dSectionSize_{32, 32};
    static constexpr Vec2D v2dHalfHeightSectionSize_{32, 16};
    static constexpr double dLengthIncrement_ = 16;

    // The length is brought to the nearest multiple of 16 (halves away from zero).
    Floor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length, bool isHalfHeight,
          int backgroundKind);

    // The record's fields after kind, x and y: length, random extra range, alignment, half-height flag.
    // Nothing when a field is missing or malformed (the reader says why).
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                          int backgroundKind);
    static void SkipObject_(ObjectRecordReader& reader);

    // The section images of a floor, left to right. drawVariant gives a whole number from lo to hi.
    static std::vector<SectionImage> GetSectionImages(double length, bool isHalfHeight, int backgroundKind,
                                                      const RandomWholeNumber& drawVariant);

    double _m_dLength;
    bool _m_bIsHalfHeight;
    int _m_nBackgroundArea;  // a BackgroundManager::BackgroundKind

protected:
    std::vector<SectionImage> GetBarSectionImages_() const override;
};
