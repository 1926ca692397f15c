#include "Code/Interface/MenuLayout.h"

#include <algorithm>

#include "Code/Color/Color.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"

Rect GetMenuScreenRect() {
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const Vec2D base = ScreenMetrics::BaseContentResolution;
    return Rect::New(std::min(device.v2dUpperLeft.y, 0.0), std::max(device.v2dLowerRight.y, base.y), 0,
                     base.x);
}

std::unique_ptr<Button> NewMenuTextButton(const std::string& label, double fontSize, const Vec2D& pos,
                                          int layer, Button::TapCallback onTap) {
    std::unique_ptr<RectText> text = RectText::New(label, RectText::OMG_WRITE_LIKE_TOLVANE, fontSize, pos);
    text->SetColor(Color::white);
    // A text block's lines lie right of and below its bounding rect by their inset; the frame moves
    // with them so that the letters sit in its middle.
    Rect rect = text->GetBoundingRect();
    rect.OffsetThis(
        {RectText::kBoundsOutsetX + RectText::kTextInsetX, RectText::kBoundsOutsetY + RectText::kTextInsetY});
    // The frame's border is nearly as wide as its margin: a little room keeps the letters off it.
    constexpr double kSidePadding = 4;
    const double inner = kMinTouchTargetSize - 2 * Button::kFrameMargin;
    const double growX = std::max(kSidePadding, (inner - rect.GetWidth()) / 2);
    const double growY = std::max(0.0, inner - rect.GetHeight()) / 2;
    rect = Rect::New(rect.v2dUpperLeft.y - growY, rect.v2dLowerRight.y + growY, rect.v2dUpperLeft.x - growX,
                     rect.v2dLowerRight.x + growX);
    return std::make_unique<Button>(rect, true, std::move(text), layer, std::move(onTap));
}
