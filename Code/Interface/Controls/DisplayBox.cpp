/*
 * Draws a resizable frame from nine separately placed images. The box rectangle is the one source
 * of the geometry: moving or resizing changes it and runs Layout_, which works out a rectangle for
 * each piece and stretches the piece's image over it. The other operations walk the pieces in enum
 * order and skip those without an image, so a box with missing art still has a full layout. A
 * pulse is only a clock and two colours until Update turns them into a border colour.
 */
#include "Code/Interface/Controls/DisplayBox.h"

#include <cmath>

#include "Code/Interface/InterfaceArt.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"

namespace {

// The edge thickness the layout assumes when an edge image is missing; the art is drawn to it.
constexpr double kNominalEdgeThickness = DisplayBox::dBorderWidth;

// Stretches an image over a rectangle: scaled about its centre, which is the rectangle's.
void PlaceOver(RectSprite* sprite, const Rect& rect) {
    if (!sprite) {
        return;
    }
    // This counts on GetSize giving the unscaled size, since each layout sets the scale afresh. A
    // 16 by 16 image over a 100 by 50 rectangle centred at (60, 40) goes to (52, 32) with scale
    // (6.25, 3.125). An empty image keeps scale 1, which avoids a division by zero.
    const Vec2D size = sprite->GetSize();
    sprite->SetPos(rect.GetCenter() - size * 0.5);
    sprite->SetScale({size.x > 0 ? rect.GetWidth() / size.x : 1, size.y > 0 ? rect.GetHeight() / size.y : 1});
}

}  // namespace

DisplayBox::DisplayBox(const Rect& rect, double backgroundAlpha)
    : _m_BoxRect(rect), _m_dBackgroundAlpha(backgroundAlpha) {
    const Vec2D corner = rect.v2dUpperLeft;
    _m_pBackground = NewInterfaceImage(kBackgroundImage, corner);
    _m_pTopBorder = NewInterfaceImage(kHorBorderImage, corner);
    _m_pBottomBorder = NewInterfaceImage(kHorBorderImage, corner);
    _m_pLeftBorder = NewInterfaceImage(kVertBorderImage, corner);
    _m_pRightBorder = NewInterfaceImage(kVertBorderImage, corner);
    _m_pUpperLeftCornerBorder = NewInterfaceImage(kCornerImage, corner);
    _m_pUpperRightCornerBorder = NewInterfaceImage(kCornerImage, corner);
    _m_pLowerRightCornerBorder = NewInterfaceImage(kCornerImage, corner);
    _m_pLowerLeftCornerBorder = NewInterfaceImage(kCornerImage, corner);
    // The corner pieces follow one another clockwise in the enum, in step with kCornerRotations: i
    // = 1 is the upper right corner, turned by 90 degrees. Reordering one means reordering the
    // other.
    for (int i = 0; i < 4; ++i) {
        if (Renderable* piece = GetPieceRenderable(static_cast<Piece>(UPPER_LEFT_CORNER + i))) {
            piece->SetRotation(kCornerRotations[i]);
        }
    }
    if (_m_pBackground) {
        _m_pBackground->SetAlpha(backgroundAlpha);
    }
    Layout_();
}

DisplayBox::~DisplayBox() = default;

// Maps the enum to the members so that loops can treat the pieces alike. The box keeps ownership,
// and callers must expect null.
Renderable* DisplayBox::GetPieceRenderable(Piece piece) const {
    switch (piece) {
        case BACKGROUND:
            return _m_pBackground.get();
        case TOP_BORDER:
            return _m_pTopBorder.get();
        case BOTTOM_BORDER:
            return _m_pBottomBorder.get();
        case LEFT_BORDER:
            return _m_pLeftBorder.get();
        case RIGHT_BORDER:
            return _m_pRightBorder.get();
        case UPPER_LEFT_CORNER:
            return _m_pUpperLeftCornerBorder.get();
        case UPPER_RIGHT_CORNER:
            return _m_pUpperRightCornerBorder.get();
        case LOWER_RIGHT_CORNER:
            return _m_pLowerRightCornerBorder.get();
        case LOWER_LEFT_CORNER:
            return _m_pLowerLeftCornerBorder.get();
        case NUM_PIECES:
            break;
    }
    return nullptr;
}

// With edges 8 thick, a box from (0, 0) to (100, 60) gets a top edge from (8, 0) to (92, 8), a
// left edge from (0, 8) to (8, 52) and an 8 by 8 piece in each corner, so edges and corners meet
// without overlapping.
void DisplayBox::Layout_() {
    const Rect& b = _m_BoxRect;
    const double left = b.v2dUpperLeft.x;
    const double top = b.v2dUpperLeft.y;
    const double right = b.v2dLowerRight.x;
    const double bottom = b.v2dLowerRight.y;
    // The edges are as thick as their images: the horizontal image's height, the vertical one's width.
    const double horThickness = _m_pTopBorder ? _m_pTopBorder->GetSize().y : kNominalEdgeThickness;
    const double vertThickness = _m_pLeftBorder ? _m_pLeftBorder->GetSize().x : kNominalEdgeThickness;
    const double c = dBorderWidth;

    // A negative expansion shrinks the rectangle. At 6 in from the outer edge, against corners of
    // 8, the background reaches 2 under them and leaves no gap.
    m_vPieceRects[BACKGROUND] = b.GetExpandedRect(-_dBackgroundShrinkage);
    m_vPieceRects[TOP_BORDER] = Rect::New(top, top + horThickness, left + c, right - c);
    m_vPieceRects[BOTTOM_BORDER] = Rect::New(bottom - horThickness, bottom, left + c, right - c);
    m_vPieceRects[LEFT_BORDER] = Rect::New(top + c, bottom - c, left, left + vertThickness);
    m_vPieceRects[RIGHT_BORDER] = Rect::New(top + c, bottom - c, right - vertThickness, right);
    m_vPieceRects[UPPER_LEFT_CORNER] = Rect::New(top, top + c, left, left + c);
    m_vPieceRects[UPPER_RIGHT_CORNER] = Rect::New(top, top + c, right - c, right);
    m_vPieceRects[LOWER_RIGHT_CORNER] = Rect::New(bottom - c, bottom, right - c, right);
    m_vPieceRects[LOWER_LEFT_CORNER] = Rect::New(bottom - c, bottom, left, left + c);

    for (int i = 0; i < NUM_PIECES; ++i) {
        const auto piece = static_cast<Piece>(i);
        // The downcast holds because all nine members are RectSprites; PlaceOver ignores a null
        // one.
        PlaceOver(static_cast<RectSprite*>(GetPieceRenderable(piece)), m_vPieceRects[piece]);
    }
}

void DisplayBox::AssignToRenderLayer(int layer) {
    if (!SpriteManager::Instance) {
        return;
    }
    for (int i = 0; i < NUM_PIECES; ++i) {
        if (Renderable* piece = GetPieceRenderable(static_cast<Piece>(i))) {
            SpriteManager::Instance->AddRenderableToLayer(piece, layer);
        }
    }
    // Sets the order within the layer: background first, then the border over it.
    BringToFront();
}

void DisplayBox::SetPos(const Vec2D& pos) {
    _m_BoxRect.OffsetThis(pos - _m_BoxRect.v2dUpperLeft);
    Layout_();
}

void DisplayBox::SetToRect(const Rect& rect) {
    _m_BoxRect = rect;
    Layout_();
}

// During a running pulse the next Update replaces this colour.
void DisplayBox::SetBorderColor(const Color& color) {
    _m_BorderColor = color;
    ApplyBorderColor_();
}

void DisplayBox::ApplyBorderColor_() {
    // Starting at TOP_BORDER leaves out the background, which therefore has to stay the first
    // piece in the enum.
    for (int i = TOP_BORDER; i < NUM_PIECES; ++i) {
        if (Renderable* piece = GetPieceRenderable(static_cast<Piece>(i))) {
            piece->SetColor(_m_BorderColor);
        }
    }
}

void DisplayBox::SetBackgroundAlpha(double alpha) {
    _m_dBackgroundAlpha = alpha;
    if (_m_pBackground) {
        _m_pBackground->SetAlpha(alpha);
    }
}

void DisplayBox::PulsateBorder(const Color& base, const Color& end, double period) {
    _m_bPulsating = true;
    _m_PulsateBaseColor = base;
    _m_PulsateEndColor = end;
    _m_dPulsatePeriod = period;
    _m_dPulsateTimer = 0;
}

void DisplayBox::StopBorderPulsating() {
    _m_bPulsating = false;
    _m_PulsateBaseColor.reset();
    _m_PulsateEndColor.reset();
    _m_dPulsatePeriod = 1;
    _m_dPulsateTimer = 0;
    // Turns the border white even if no pulse was running, so a caller that wants to keep its
    // colour checks IsPulsating first.
    SetBorderColor(Color::white);
}

void DisplayBox::Update(double frameTime) {
    // A period of zero or less never reaches the division below; the border then keeps its colour,
    // though IsPulsating still says true.
    if (!_m_bPulsating || !_m_PulsateBaseColor || !_m_PulsateEndColor || !(_m_dPulsatePeriod > 0)) {
        return;
    }
    _m_dPulsateTimer += frameTime;
    // A triangle wave: 0 at the start of each period, 1 at its middle, 0 again at its end.
    const double p = std::fmod(_m_dPulsateTimer, _m_dPulsatePeriod);
    // With a period of 2 seconds, h is 1: a timer of 2.5 gives p = 0.5 and f = 0.5 on the way up,
    // and 3.5 gives p = 1.5 and again f = 0.5 on the way down.
    const double h = _m_dPulsatePeriod / 2;
    const double f = p <= h ? p / h : 1 - (p - h) / h;
    SetBorderColor(_m_PulsateBaseColor->InterpolateBetweenColor(*_m_PulsateEndColor, f));
}

void DisplayBox::SetVisible(bool visible) {
    for (int i = 0; i < NUM_PIECES; ++i) {
        if (Renderable* piece = GetPieceRenderable(static_cast<Piece>(i))) {
            piece->SetVisible(visible);
        }
    }
    _m_bVisible = visible;
}

void DisplayBox::BringToFront() {
    if (_m_pBackground) {
        _m_pBackground->BringToFront();
    }
    BringBorderToFront();
}

// The corners come last in the enum and so end up above the edges.
void DisplayBox::BringBorderToFront() {
    for (int i = TOP_BORDER; i < NUM_PIECES; ++i) {
        if (Renderable* piece = GetPieceRenderable(static_cast<Piece>(i))) {
            piece->BringToFront();
        }
    }
}
