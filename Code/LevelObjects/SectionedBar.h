#pragma once
// What floors, walls, ledges and ladders share: a bar that runs from its position along one axis,
// drawn in sections. The bar gives both rectangles from its length and thickness and keeps its
// sections loaded, placed and released; a kind only names its images. Base is the kind's behaviour
// (a solid or a pass-through platform).

#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/SectionSprites.h"

class Renderable;

template <class Base, SectionSprites::BarAxis Axis>
class SectionedBar : public Base {
public:
    static constexpr SectionSprites::BarAxis kBarAxis = Axis;

    std::vector<Renderable*> GetEnabledSprites() override { return m_Sections.GetEnabled(); }
    std::vector<Renderable*> GetDisabledSprites() override { return m_Sections.GetDisabled(); }

protected:
    SectionedBar(const Vec2D& pos, LevelObject::Draggability draggability) : Base(pos, draggability, false) {}

    // Both rectangles: the length along the bar's axis, the thickness across it.
    void SetBarExtent_(double length, double thickness) {
        this->SetRectsFromSize_(Axis == SectionSprites::ALONG_Y ? Vec2D(thickness, length)
                                                                : Vec2D(length, thickness));
    }
    // The kind's images, from the bar's start (its left or top end) on.
    virtual std::vector<SectionImage> GetBarSectionImages_() const = 0;

    void LoadKindVisuals_() override { m_Sections.Load(GetBarSectionImages_(), this->_m_v2dPos); }
    void SetKindVisualsToPosition_() override { m_Sections.SetToPosition(this->_m_v2dPos); }
    void FreeKindVisuals_() override { m_Sections.Free(); }

private:
    // Holds _m_vRectSprites and _m_vDisabledRectSprites.
    SectionSprites m_Sections;
};
