/*
 * Applies position, rotation, scale, opacity and visibility to a drawable's display objects and
 * takes those objects down at the end. Position and size are stored here, while the other
 * properties are read back from the display. The base transform, mask and colour calls act on the
 * main object alone; visibility, stacking order and removal also cover the additional ones. Both
 * ways of releasing first make SpriteManager forget the drawable, then clear its layer number,
 * then remove the nodes.
 */
#include "Code/Renderables/Renderable.h"

#include <cmath>

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"

// A platform must already exist here; the address is kept only for OnOwnDisplay_ to compare.
Renderable::Renderable() : m_pOwnDisplay(&Display_()) {}

Renderable::~Renderable() {
    // Not Free: a derived kind is already gone here, and its part of the release ran in its destructor.
    ReleaseDisplayObjects_();
}

plat::DisplayList& Renderable::Display_() {
    return plat::Platform::Get().Display();
}

bool Renderable::OnOwnDisplay_() const {
    // HasInstance comes first so that Get is called only when there is a platform.
    return plat::Platform::HasInstance() && &plat::Platform::Get().Display() == m_pOwnDisplay;
}

void Renderable::ReleaseDisplayObjects_() {
    if (SpriteManager::Instance != nullptr) {
        SpriteManager::Instance->Forget_(this);
    }
    _m_nLayer = SpriteManager::NO_LAYER;
    // The class name fixes the call to the base version, so a derived kind has to release its
    // extras in its own destructor.
    Renderable::DestroyDisplayObjects_();
}

void Renderable::DestroyDisplayObjects_() {
    if (OnOwnDisplay_()) {
        plat::DisplayList& display = Display_();
        display.Remove(_m_DisplayObject);
        for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
            display.Remove(id);
        }
    }
    // The ids are dropped even when the display was not touched, so no later call can reach a node
    // through them.
    _m_DisplayObject = {};
    _m_vAdditionalDisplayObjects.clear();
}

void Renderable::SetPos(const Vec2D& pos, bool reuse) {
    if (!reuse) {
        _m_v2dPosition = pos;
    }
    // A 100 by 40 image at (10, 20) gets its centre at (60, 40).
    const Vec2D centre = _m_v2dPosition + _m_v2dSize * 0.5;
    Display_().SetPosition(_m_DisplayObject, centre.x, centre.y);
}

void Renderable::SetMask(int mask) {
    Display_().SetMask(_m_DisplayObject, mask);
}

void Renderable::SetMaskOffset(const Vec2D& offset) {
    Display_().SetMaskOffset(_m_DisplayObject, offset.x, offset.y);
}

void Renderable::SetMaskScale(const Vec2D& scale) {
    Display_().SetMaskScale(_m_DisplayObject, scale.x, scale.y);
}

Rect Renderable::GetBoundingRect() const {
    return Rect::New2Points(_m_v2dPosition, _m_v2dPosition + _m_v2dSize);
}

void Renderable::Translate(const Vec2D& movement) {
    _m_v2dPosition += movement;
    // Going through the virtual SetPos lets a kind with several objects move them all.
    SetPos(_m_v2dPosition, true);
}

void Renderable::SetRotation(double degrees) {
    // For example, 725 becomes 5, -90 becomes 270 and -360 becomes 360.
    if (degrees > 360) {
        degrees = std::fmod(degrees, 360.0);
    } else if (degrees < 0) {
        degrees = 360 - std::fmod(-degrees, 360.0);
    }
    Display_().SetRotation(_m_DisplayObject, degrees);
}

void Renderable::Rotate(double degrees) {
    SetRotation(GetRotation() + degrees);
}

double Renderable::GetRotation() const {
    return Display_().GetRotation(_m_DisplayObject);
}

double Renderable::GetAlpha() const {
    return Display_().GetAlpha(_m_DisplayObject);
}

void Renderable::SetAlpha(double alpha) {
    Display_().SetAlpha(_m_DisplayObject, alpha);
}

void Renderable::SetColor(const Color& color) {
    Display_().SetFillColor(_m_DisplayObject, color.r, color.g, color.b, color.a);
}

Vec2D Renderable::GetScale() const {
    const plat::DisplayList& display = Display_();
    return {display.GetXScale(_m_DisplayObject), display.GetYScale(_m_DisplayObject)};
}

void Renderable::SetScale(const Vec2D& scale, bool keepCorner) {
    Display_().SetScale(_m_DisplayObject, scale.x, scale.y);
    if (keepCorner) {
        // Scaling a width of 100 by 2 gives 100 - 50 = 50, so the centre moves right by 50 and the
        // left edge stays put. The shift starts from the stored position, so a repeated call adds
        // to the earlier one.
        const Vec2D halfGrowth{_m_v2dSize.x * scale.x / 2 - _m_v2dSize.x / 2,
                               _m_v2dSize.y * scale.y / 2 - _m_v2dSize.y / 2};
        SetPos(_m_v2dPosition + halfGrowth);
    }
}

bool Renderable::GetVisible() const {
    return Display_().GetVisible(_m_DisplayObject);
}

void Renderable::SetVisible(bool visible) {
    plat::DisplayList& display = Display_();
    display.SetVisible(_m_DisplayObject, visible);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.SetVisible(id, visible);
    }
}

void Renderable::BringToFront() {
    plat::DisplayList& display = Display_();
    display.ToFront(_m_DisplayObject);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.ToFront(id);
    }
}

void Renderable::SendToBack() {
    plat::DisplayList& display = Display_();
    display.ToBack(_m_DisplayObject);
    for (const plat::NodeId id : _m_vAdditionalDisplayObjects) {
        display.ToBack(id);
    }
}

void Renderable::Free() {
    // Leaving the layer as well keeps SpriteManager from holding a drawable whose objects are gone.
    if (SpriteManager::Instance != nullptr) {
        SpriteManager::Instance->Forget_(this);
    }
    _m_nLayer = SpriteManager::NO_LAYER;
    // Virtual here, unlike in the destructor path, so a derived kind's own release runs too.
    DestroyDisplayObjects_();
}
