#pragma once
// A left-aligned block of text lines, one platform text object per line. Lines are laid out by the
// font size rather than the measured glyph heights, so a block's size is known without the font.

#include <array>
#include <memory>
#include <string>

#include "Code/Renderables/Renderable.h"

class RectText : public Renderable {
public:
    enum RectTextFont : int {
        NATIVE_FONT = 1,             // the platform's system font
        OMG_WRITE_LIKE_TOLVANE = 2,  // the handwriting font of nearly every text
        OLD_SANS_BLACK = 3,          // small counts, prices and the version text
    };
    static constexpr int NUM_FONTS = 3;
    // Family names by font number; the system font has none.
    static constexpr std::array<const char*, NUM_FONTS + 1> _m_vFontNames{"", "", "OMGWriteLikeTolvane",
                                                                          "OldSansBlack"};

    static constexpr double kDefaultLineSpacing = 4;  // content units between two lines
    // Content units: the lines start this far right of and below the position, and the bounding
    // rect this far left of and above it.
    static constexpr double kTextInsetX = 2;
    static constexpr double kTextInsetY = 3;
    static constexpr double kBoundsOutsetX = 1;
    static constexpr double kBoundsOutsetY = 3;

    static std::unique_ptr<RectText> New(const std::string& text, int font, double fontSize,
                                         const Vec2D& upperLeft, double lineSpacing = kDefaultLineSpacing);
    static std::unique_ptr<RectText> New(double number, int font, double fontSize, const Vec2D& upperLeft,
                                         double lineSpacing = kDefaultLineSpacing);

    // The lines are the non-empty runs between line breaks: a blank line has to be written as " ".
    void SetText(const std::string& text);
    // Up to 14 significant digits, no trailing zeros.
    void SetText(double number);
    // The lines joined with one line break.
    std::string GetText() const;
    double GetFontSize() const { return _m_dFontSize; }

    void SetPos(const Vec2D& pos, bool reuse = false) override;
    Vec2D GetSize() const override;
    Rect GetBoundingRect() const override;
    // Where the lines are drawn, each a line of the font's height about its centre: the bounding rect
    // offset by the insets, and taller when the font's lines are taller than its size.
    Rect GetDrawnRect() const;
    void SetAlpha(double alpha) override;
    using Renderable::SetColor;
    // Also the colour of lines made later.
    void SetColor(const Color& color) override;

private:
    RectText(int font, double fontSize, double lineSpacing);
    static std::unique_ptr<RectText> Make_(int font, double fontSize, const Vec2D& upperLeft,
                                           double lineSpacing);
    const char* FontName_() const;

    int _m_nFont;
    double _m_dFontSize;
    double _m_dLineSpacing;
    Color _m_Color;
};
