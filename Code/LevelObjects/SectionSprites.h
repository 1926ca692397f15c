#pragma once
// Bars drawn as a row of 32-unit section images with an odd 16-unit piece at the far end: floors,
// walls, ledges and ladders (SectionedBar.h). Each section has an enabled image and a disabled twin;
// the two lists stay parallel, so the n-th disabled image always belongs to the n-th section.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Code/Math/Vec2D.h"

class Renderable;
class RectSprite;

// One section's two images and its upper-left corner relative to the bar's position.
struct SectionImage {
    std::string sFile;
    std::string sDisabledFile;
    Vec2D v2dOffset;

    bool operator==(const SectionImage&) const = default;
};

class SectionSprites {
public:
    static constexpr double kSectionLength = 32;
    static constexpr double kEndPieceLength = 16;

    // The way a bar runs from its position: to the right or down.
    enum BarAxis : int {
        ALONG_X = 1,
        ALONG_Y = 2,
    };

    // The offset of a point `along` units down the bar from its start.
    static Vec2D AlongAxis(BarAxis axis, double along) {
        return axis == ALONG_Y ? Vec2D(0, along) : Vec2D(along, 0);
    }

    SectionSprites();
    ~SectionSprites();
    SectionSprites(const SectionSprites&) = delete;
    SectionSprites& operator=(const SectionSprites&) = delete;

    // The sections of a bar of the given length (a multiple of 16) along the axis. sectionName gives
    // the image name of section i (from 0) and is asked once per section, in order, so any random
    // choice it makes is drawn section by section. Names are without ".png"; the disabled twin adds
    // "_Disabled" before it.
    static std::vector<SectionImage> LayOut(double length, BarAxis axis, const std::string& texturePrefix,
                                            const std::function<std::string(int section)>& sectionName,
                                            const std::string& endPieceName);

    // Makes the images at pos + offset and puts them into the level-object layer, enabled before
    // disabled, section by section. A section whose images cannot be loaded is left out whole.
    void Load(const std::vector<SectionImage>& sections, const Vec2D& pos);
    // Every section at the position rounded to whole units plus its offset.
    void SetToPosition(const Vec2D& pos);
    // Takes every image out of its layer and destroys it.
    void Free();

    std::vector<Renderable*> GetEnabled() const;
    std::vector<Renderable*> GetDisabled() const;
    int GetNumSections() const { return int(m_vOffsets.size()); }

    std::vector<std::unique_ptr<RectSprite>> _m_vRectSprites;
    std::vector<std::unique_ptr<RectSprite>> _m_vDisabledRectSprites;

private:
    std::vector<Vec2D> m_vOffsets;
};
