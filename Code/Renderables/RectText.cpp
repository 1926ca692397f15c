/*
 * Turns a string into a column of platform text objects, one for each non-empty run between line
 * breaks, and handles them as one block. The first object stays for the block's whole life, while
 * the others are rebuilt at each content change. Both factories go through Make_, which sets up an
 * empty block, and then SetText, which fills, places and measures it and refreshes its layer. Line
 * positions and the block's height follow from font size and line spacing; only widths are
 * measured for them.
 */
#include "Code/Renderables/RectText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"

namespace {

std::string NumberText(double number) {
    char buffer[32];
    // Large values switch to exponent form: 2.50 gives "2.5", but 1e15 gives "1e+15". The longest
    // result, with sign, point and exponent, fits well within the buffer.
    std::snprintf(buffer, sizeof buffer, "%.14g", number);
    return buffer;
}

}  // namespace

RectText::RectText(int font, double fontSize, double lineSpacing)
    : _m_nFont(font), _m_dFontSize(fontSize), _m_dLineSpacing(lineSpacing), _m_Color(Color::white) {}

std::unique_ptr<RectText> RectText::Make_(int font, double fontSize, const Vec2D& upperLeft,
                                          double lineSpacing) {
    std::unique_ptr<RectText> text(new RectText(font, fontSize, lineSpacing));
    text->_m_DisplayObject = Display_().NewText("", 0, 0, text->FontName_(), fontSize);
    text->_m_v2dSize = text->GetSize();
    text->SetPos(upperLeft);
    return text;
}

std::unique_ptr<RectText> RectText::New(const std::string& content, int font, double fontSize,
                                        const Vec2D& upperLeft, double lineSpacing) {
    std::unique_ptr<RectText> text = Make_(font, fontSize, upperLeft, lineSpacing);
    text->SetText(content);
    return text;
}

std::unique_ptr<RectText> RectText::New(double number, int font, double fontSize, const Vec2D& upperLeft,
                                        double lineSpacing) {
    return New(NumberText(number), font, fontSize, upperLeft, lineSpacing);
}

const char* RectText::FontName_() const {
    // An unknown font number falls back to the system font rather than reading past the table.
    if (_m_nFont < NATIVE_FONT || _m_nFont > NUM_FONTS) {
        return _m_vFontNames[NATIVE_FONT];
    }
    // Slot 0 of the table is filler, so font numbers, which start at 1, index it directly.
    return _m_vFontNames[_m_nFont];
}

void RectText::SetText(double number) {
    SetText(NumberText(number));
}

void RectText::SetText(const std::string& text) {
    std::vector<std::string> runs;
    size_t start = 0;
    // Passing the end of the text stops the loop, since the last run sets start to size + 1. For
    // "a\n\nb" the runs are "a" and "b": the empty one between them fails the end > start test.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            runs.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }

    plat::DisplayList& display = Display_();
    // Only the string of the first object changes, so its node stays valid even when there are no
    // runs and it shows nothing.
    display.SetText(_m_DisplayObject, runs.empty() ? std::string() : runs.front());

    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.Remove(id);
    }
    _m_vAdditionalDisplayObjects.clear();
    // New lines take the first line's visibility and opacity too, so a hidden or faded text stays
    // hidden or faded when its content changes.
    const bool visible = display.GetVisible(_m_DisplayObject);
    const double alpha = display.GetAlpha(_m_DisplayObject);
    for (size_t i = 1; i < runs.size(); ++i) {
        const plat::NodeId line = display.NewText(runs[i], 0, 0, FontName_(), _m_dFontSize);
        display.SetFillColor(line, _m_Color.r, _m_Color.g, _m_Color.b, _m_Color.a);
        display.SetVisible(line, visible);
        display.SetAlpha(line, alpha);
        _m_vAdditionalDisplayObjects.push_back(line);
    }

    // Objects are placed by their centres, so changed widths would shift the left edge unless
    // every line is placed again. This also moves the new lines away from 0, 0, where they were
    // made.
    SetPos(_m_v2dPosition, true);
    _m_v2dSize = GetSize();

    // Re-adding puts the new lines into the layer, and all lines to its front.
    if (_m_nLayer != SpriteManager::NO_LAYER && SpriteManager::Instance != nullptr) {
        SpriteManager::Instance->AddRenderableToLayer(this, _m_nLayer);
    }
}

// Empty lines were dropped by SetText, so text set as "a\n\nb" comes back as "a\nb".
std::string RectText::GetText() const {
    const plat::DisplayList& display = Display_();
    std::string text = display.GetText(_m_DisplayObject);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        text += '\n';
        text += display.GetText(id);
    }
    return text;
}

void RectText::SetPos(const Vec2D& pos, bool reuse) {
    if (!reuse) {
        _m_v2dPosition = pos;
    }
    plat::DisplayList& display = Display_();
    const double lineStep = _m_dFontSize + _m_dLineSpacing;
    const double left = _m_v2dPosition.x + kTextInsetX;
    const double firstCentreY = _m_v2dPosition.y + _m_dFontSize / 2 + kTextInsetY;
    // Half the measured width turns the left edge into a centre. At position (100, 50), with font
    // size 20, spacing 4 and a width of 60, the first centre is (132, 63) and the second line's
    // centre is at y 87.
    display.SetPosition(_m_DisplayObject, left + display.GetTextWidth(_m_DisplayObject) / 2, firstCentreY);
    for (size_t k = 0; k < _m_vAdditionalDisplayObjects.size(); ++k) {
        const plat::NodeId id = _m_vAdditionalDisplayObjects[k];
        display.SetPosition(id, left + display.GetTextWidth(id) / 2, firstCentreY + double(k + 1) * lineStep);
    }
}

Vec2D RectText::GetSize() const {
    const plat::DisplayList& display = Display_();
    double width = display.GetTextWidth(_m_DisplayObject);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        width = std::max(width, display.GetTextWidth(id));
    }
    const double extraLines = double(_m_vAdditionalDisplayObjects.size());
    // Spacing counts only between lines: three lines of size 20 with spacing 4 are 20 + 2 * 24 =
    // 68 high. A block without text still has the height of one line.
    return {width, _m_dFontSize + extraLines * (_m_dFontSize + _m_dLineSpacing)};
}

Rect RectText::GetBoundingRect() const {
    // The outset shifts the whole rect and does not enlarge it, as the size is added to the moved
    // corner: a 60 by 20 block at (100, 50) spans (99, 47) to (159, 67).
    const Vec2D upperLeft = _m_v2dPosition - Vec2D(kBoundsOutsetX, kBoundsOutsetY);
    return Rect::New2Points(upperLeft, upperLeft + GetSize());
}

Rect RectText::GetDrawnRect() const {
    const plat::DisplayList& display = Display_();
    const double left = _m_v2dPosition.x + kTextInsetX;
    const double firstCentreY = _m_v2dPosition.y + _m_dFontSize / 2 + kTextInsetY;
    const double lastCentreY =
        firstCentreY + double(_m_vAdditionalDisplayObjects.size()) * (_m_dFontSize + _m_dLineSpacing);
    // The first line's height stands for all lines. With font size 20, a measured height of 26 and
    // position y 50, a single line is centred at 63 and spans 50 to 76.
    const double halfLine = std::max(display.GetTextHeight(_m_DisplayObject), _m_dFontSize) / 2;
    return Rect::New(firstCentreY - halfLine, lastCentreY + halfLine, left, left + GetSize().x);
}

// The base version reaches only the first object, so the other lines are set here as well.
void RectText::SetAlpha(double alpha) {
    plat::DisplayList& display = Display_();
    display.SetAlpha(_m_DisplayObject, alpha);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.SetAlpha(id, alpha);
    }
}

void RectText::SetColor(const Color& color) {
    // Kept because SetText needs it to colour the lines it makes later.
    _m_Color = color;
    plat::DisplayList& display = Display_();
    display.SetFillColor(_m_DisplayObject, color.r, color.g, color.b, color.a);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.SetFillColor(id, color.r, color.g, color.b, color.a);
    }
}
