/*
 * Answers taps and touches inside a rectangle and keeps an optional frame, a normal drawable and
 * an optional disabled drawable in step. Moves, layers and visibility go to all of them, while the
 * enabled state picks which of the two drawables shows. Replacing a drawable therefore ends in
 * SetEnabled, which makes that choice again. A touch sets a flag when it begins inside, moves read
 * it and the end clears it; a tap is handled apart from that flag.
 */
#include "Code/Interface/Controls/Button.h"

#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Renderables/RectText.h"
#include "Code/Renderables/Renderable.h"

// A frame widens the active rectangle too, so taps on the border count. The button's position
// stays the corner of the rectangle passed in, not of the widened one.
Button::Button(const Rect& rect, bool framed, std::unique_ptr<Renderable> renderable, int layer,
               TapCallback onTap)
    : Control(rect.v2dUpperLeft, layer),
      _m_ActiveRect(rect),
      _m_pRenderable(std::move(renderable)),
      _m_fpOnTap(std::move(onTap)) {
    _m_bEnabled = true;
    _m_bVisible = true;
    if (framed) {
        _m_pDisplayBox = std::make_unique<DisplayBox>(rect.GetExpandedRect(kFrameMargin));
        _m_ActiveRect.ExpandThis(kFrameMargin);
        // A label's letters are drawn lower and further right than its bounding rect: centred on the
        // rect instead, they keep clear of the frame's border.
        if (auto* label = dynamic_cast<RectText*>(_m_pRenderable.get())) {
            // Moves the label by the difference of the centres: a button centre of (200, 100) and
            // a drawn centre of (203, 106) give a shift of (-3, -6).
            label->Translate(rect.GetCenter() - label->GetDrawnRect().GetCenter());
        }
    }
    // Named with its class because an override in a derived class would not be reached during
    // construction.
    Button::AssignToRenderLayer(layer);
}

// Defaulted here, where DisplayBox and Renderable are complete types, as the deleter of unique_ptr
// needs.
Button::~Button() = default;

void Button::AssignToRenderLayer(int layer) {
    _m_nLayer = layer;
    if (_m_pDisplayBox) {
        _m_pDisplayBox->AssignToRenderLayer(layer);
    }
    // Without a sprite manager the layer number is still remembered, and SetRenderable uses it
    // later.
    if (!SpriteManager::Instance) {
        return;
    }
    // The label is drawn over its frame.
    for (Renderable* drawable : {_m_pRenderable.get(), _m_pDisabledRenderable.get()}) {
        if (drawable) {
            SpriteManager::Instance->AddRenderableToLayer(drawable, layer);
            drawable->BringToFront();
        }
    }
}

void Button::SetRenderable(std::unique_ptr<Renderable> renderable, bool keepPlace) {
    // The place is copied before the move below, which destroys the old drawable.
    if (_m_pRenderable && renderable && keepPlace) {
        renderable->SetPos(_m_pRenderable->GetPos());
    }
    _m_pRenderable = std::move(renderable);
    if (_m_pRenderable && SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(_m_pRenderable.get(), _m_nLayer);
    }
    // A hidden button keeps a new drawable hidden too.
    if (_m_pRenderable && !_m_bVisible) {
        _m_pRenderable->SetVisible(false);
    }
    // Passes the unchanged state only to choose again which drawable shows.
    SetEnabled(_m_bEnabled);
}

// There is no keepPlace here: the drawable stays where its maker put it.
void Button::SetDisabledRenderable(std::unique_ptr<Renderable> renderable) {
    _m_pDisabledRenderable = std::move(renderable);
    if (_m_pDisabledRenderable && SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(_m_pDisabledRenderable.get(), _m_nLayer);
    }
    if (_m_pDisabledRenderable && !_m_bVisible) {
        _m_pDisabledRenderable->SetVisible(false);
    }
    SetEnabled(_m_bEnabled);
}

void Button::SetDisplayBoxBorderColor(const Color& color) {
    if (_m_pDisplayBox) {
        _m_pDisplayBox->SetBorderColor(color);
    }
}

void Button::PulsateDisplayBoxBorderColor(const Color& base, const Color& end, double period) {
    if (_m_pDisplayBox) {
        _m_pDisplayBox->PulsateBorder(base, end, period);
        _m_bBorderPulsating = true;
    }
}

void Button::StopBorderPulsation() {
    // The flag keeps a border that is not pulsing from being stopped.
    if (_m_pDisplayBox && _m_bBorderPulsating) {
        _m_pDisplayBox->StopBorderPulsating();
        _m_bBorderPulsating = false;
    }
}

// The frame decides when there is one, then the normal drawable; with neither, the rectangle is a
// default one. The disabled drawable is not considered.
Rect Button::GetVisualBoundingRect() const {
    if (_m_pDisplayBox) {
        return _m_pDisplayBox->GetVisualBoundingRect();
    }
    return _m_pRenderable ? _m_pRenderable->GetBoundingRect() : Rect();
}

// Everything moves by the same offset, which keeps the frame's margin and the label's centring.
// Going from (100, 100) to (120, 90) shifts each part by (20, -10).
void Button::SetPos(const Vec2D& pos) {
    const Vec2D offset = pos - _m_v2dPos;
    _m_ActiveRect.OffsetThis(offset);
    if (_m_pDisplayBox) {
        _m_pDisplayBox->SetPos(_m_pDisplayBox->GetPos() + offset);
    }
    for (Renderable* drawable : {_m_pRenderable.get(), _m_pDisabledRenderable.get()}) {
        if (drawable) {
            drawable->Translate(offset);
        }
    }
    _m_v2dPos = pos;
}

void Button::Update(double frameTime) {
    if (_m_bBorderPulsating && _m_pDisplayBox) {
        _m_pDisplayBox->Update(frameTime);
    }
}

bool Button::OnTap(const Vec2D& pos) {
    if (!_m_bEnabled || !_m_ActiveRect.ContainsPoint(pos)) {
        return false;
    }
    // A copy: the callback may give this button a new callback, or switch screens.
    if (const TapCallback onTap = _m_fpOnTap) {
        onTap();
    }
    // The tap counts as handled even with no callback set. No member is read after the callback
    // has run.
    return true;
}

bool Button::OnTouchBegin(const Vec2D& pos) {
    if (!_m_bEnabled || !_m_ActiveRect.ContainsPoint(pos)) {
        return false;
    }
    _m_bTouchEventBeganInsideActiveRect = true;
    return true;
}

// The position is ignored, so a touch that began inside stays with this button after sliding off
// it.
bool Button::OnTouchMove(const Vec2D& /*pos*/) {
    return _m_bEnabled && _m_bTouchEventBeganInsideActiveRect;
}

bool Button::OnTouchEnd(const std::optional<Vec2D>& /*pos*/) {
    _m_bTouchEventBeganInsideActiveRect = false;
    return false;
}

// With only one drawable just the flag changes, and the look stays the same. While hidden, neither
// drawable is switched on.
void Button::SetEnabled(bool enabled) {
    _m_bEnabled = enabled;
    if (_m_bVisible && _m_pRenderable && _m_pDisabledRenderable) {
        _m_pRenderable->SetVisible(enabled);
        _m_pDisabledRenderable->SetVisible(!enabled);
    }
}

void Button::SetVisible(bool visible) {
    if (_m_pDisplayBox) {
        _m_pDisplayBox->SetVisible(visible);
    }
    for (Renderable* drawable : {_m_pRenderable.get(), _m_pDisabledRenderable.get()}) {
        if (drawable) {
            drawable->SetVisible(visible);
        }
    }
    // Stored before SetEnabled, which tests it. Both drawables were just shown, and SetEnabled
    // then hides the disabled one. Showing also enables the button, and hiding disables it, so a
    // hidden button takes no taps.
    _m_bVisible = visible;
    SetEnabled(visible);
}

std::string Button::GetLabel() const {
    for (const Renderable* drawable : {_m_pRenderable.get(), _m_pDisabledRenderable.get()}) {
        // A null drawable or one that is not text gives a null cast and is passed over. Hidden
        // text is skipped too, so the label is the one on show.
        if (const auto* text = dynamic_cast<const RectText*>(drawable); text && text->GetVisible()) {
            return text->GetText();
        }
    }
    return "";
}
