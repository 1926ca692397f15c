#pragma once
// The framed panel of the interface: a translucent background inside a border of four stretched
// edges and four corner pieces. The border can be recoloured and can pulse between two colours; the
// background keeps its own colour. A box takes no input.

#include <array>
#include <memory>
#include <optional>

#include "Code/Color/Color.h"
#include "Code/Math/Rect.h"

class RectSprite;
class Renderable;

class DisplayBox {
public:
    // The nine drawables, in the order they go into a layer and come to the front.
    enum Piece : int {
        BACKGROUND = 0,
        TOP_BORDER,
        BOTTOM_BORDER,
        LEFT_BORDER,
        RIGHT_BORDER,
        UPPER_LEFT_CORNER,
        UPPER_RIGHT_CORNER,
        LOWER_RIGHT_CORNER,
        LOWER_LEFT_CORNER,
        NUM_PIECES,
    };

    static constexpr double dBorderWidth = 8;
    static constexpr double _dBackgroundShrinkage = 6;  // from the box's outer edge
    static constexpr double kDefaultBackgroundAlpha = 0.4;
    static constexpr const char* kBackgroundImage = "Textures/Interface/Windowing/BlueBackground.png";
    static constexpr const char* kHorBorderImage = "Textures/Interface/Windowing/HorBorder.png";
    static constexpr const char* kVertBorderImage = "Textures/Interface/Windowing/VertBorder.png";
    static constexpr const char* kCornerImage = "Textures/Interface/Windowing/CornerBorder.png";
    // The corner image is the upper-left one; the others turn it about its centre (degrees).
    static constexpr std::array<double, 4> kCornerRotations{0, 90, 180, 270};

    explicit DisplayBox(const Rect& rect, double backgroundAlpha = kDefaultBackgroundAlpha);
    ~DisplayBox();
    DisplayBox(const DisplayBox&) = delete;
    DisplayBox& operator=(const DisplayBox&) = delete;

    void AssignToRenderLayer(int layer);
    Rect GetVisualBoundingRect() const { return _m_BoxRect; }
    Vec2D GetPos() const { return _m_BoxRect.v2dUpperLeft; }
    // Keeps the size.
    void SetPos(const Vec2D& pos);
    void SetToRect(const Rect& rect);

    // Channels 0 to 255.
    void SetBorderColor(const Color& color);
    void SetBorderColor(double r, double g, double b, double a = 255) { SetBorderColor(Color(r, g, b, a)); }
    Color GetBorderColor() const { return _m_BorderColor; }
    // 0 to 1.
    void SetBackgroundAlpha(double alpha);
    double GetBackgroundAlpha() const { return _m_dBackgroundAlpha; }

    // The border runs base -> end -> base once per period (seconds), from the next Update on.
    // Called while pulsing, the wave starts again from the base colour.
    void PulsateBorder(const Color& base, const Color& end, double period);
    // The border turns white, not back to the base colour.
    void StopBorderPulsating();
    bool IsPulsating() const { return _m_bPulsating; }
    void Update(double frameTime);

    void SetVisible(bool visible);
    bool GetVisible() const { return _m_bVisible; }
    void BringToFront();
    void BringBorderToFront();

    // Where a piece lies, whether or not its image could be loaded.
    Rect GetPieceRect(Piece piece) const { return m_vPieceRects[piece]; }
    // Nothing when the piece's image is missing.
    Renderable* GetPieceRenderable(Piece piece) const;

private:
    void Layout_();
    void ApplyBorderColor_();

    Rect _m_BoxRect;
    std::unique_ptr<RectSprite> _m_pBackground;
    std::unique_ptr<RectSprite> _m_pTopBorder;
    std::unique_ptr<RectSprite> _m_pBottomBorder;
    std::unique_ptr<RectSprite> _m_pLeftBorder;
    std::unique_ptr<RectSprite> _m_pRightBorder;
    std::unique_ptr<RectSprite> _m_pUpperLeftCornerBorder;
    std::unique_ptr<RectSprite> _m_pUpperRightCornerBorder;
    std::unique_ptr<RectSprite> _m_pLowerRightCornerBorder;
    std::unique_ptr<RectSprite> _m_pLowerLeftCornerBorder;
    std::array<Rect, NUM_PIECES> m_vPieceRects;
    bool _m_bVisible = true;
    double _m_dBackgroundAlpha = kDefaultBackgroundAlpha;
    Color _m_BorderColor = Color::white;

    bool _m_bPulsating = false;
    std::optional<Color> _m_PulsateBaseColor;
    std::optional<Color> _m_PulsateEndColor;
    double _m_dPulsatePeriod = 1;  // seconds
    double _m_dPulsateTimer = 0;   // seconds since the pulse started
};
