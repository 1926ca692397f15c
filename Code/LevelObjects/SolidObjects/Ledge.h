#pragma once
// A horizontal pass-through platform, 32 thick, drawn as a row of 32-unit sections of its theme's
// ledge texture with a 16-unit piece at its right end when its length is an odd number of 16s.

#include <optional>
#include <vector>

#include "Code/LevelObjects/NonSolidPlatforms.h"
#include "Code/LevelObjects/SectionedBar.h"

class ObjectRecordReader;

class Ledge : public SectionedBar<NonSolidPlatform, SectionSprites::ALONG_X> {
public:
    static constexpr Vec2D v2dSectionSize_{32, 32};
    static constexpr double dLengthIncrement_ = 16;

    // The length is brought to the nearest multiple of 16 (halves away from zero).
    Ledge(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length, int backgroundKind);

    // The record's fields after kind, x and y: length, random extra range, alignment. Nothing when a
    // field is missing or malformed (the reader says why).
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                          int backgroundKind);
    static void SkipObject_(ObjectRecordReader& reader);

    // The section images of a ledge, left to right.
    static std::vector<SectionImage> GetSectionImages(double length, int backgroundKind);

    double _m_dLength;
    int _m_nBackgroundArea;  // a BackgroundManager::BackgroundKind

protected:
    std::vector<SectionImage> GetBarSectionImages_() const override {
        return GetSectionImages(_m_dLength, _m_nBackgroundArea);
    }
};
