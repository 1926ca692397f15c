#pragma once
// A piece of text placed in the world, drawn in the hints layer and scrolling with the level. It takes
// no part in physics or input, and no room record makes one.

#include <memory>
#include <string>

#include "Code/LevelObjects/LevelObject.h"

class RectText;

class FloatingText : public LevelObject {
public:
    // font is a RectText::RectTextFont.
    FloatingText(const std::string& text, int font, double fontSize, const Vec2D& pos);
    ~FloatingText() override;

    void RefreshBoundingRects() override;

    // Made with the object, as its size is the text's; shown from when its visuals load.
    std::unique_ptr<RectText> _m_RectText;

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;
};
