/*
 * Holds one on/off flag and keeps two drawables in step with it: the off one belongs to Button,
 * the on one to this class. A tap goes through Toggle, which flips the flag, swaps the drawables
 * and runs the callback last, so the callback finds the button already in its new state.
 */
#include "Code/Interface/Controls/ToggleButton.h"

#include "Code/Renderables/RectText.h"
#include "Code/Renderables/Renderable.h"
#include "Code/System/DebugFunctions.h"

ToggleButton::ToggleButton(const Rect& rect, bool framed, std::unique_ptr<Renderable> offRenderable,
                           std::unique_ptr<Renderable> onRenderable, int layer, ToggleCallback onToggle)
    : Button(rect, framed, std::move(offRenderable), layer),
      _m_pToggledOnRenderable(std::move(onRenderable)),
      _m_fpOnToggle(std::move(onToggle)) {
    DebugAssert(!_m_pToggledOnRenderable || _m_pRenderable, "ToggleButton: an on drawable needs an off one");
    ShowStateDrawable_();
    ToggleButton::AssignToRenderLayer(layer);
}

ToggleButton::~ToggleButton() = default;

void ToggleButton::ShowStateDrawable_() {
    // Swaps only when both drawables exist. A button with a single drawable looks the same in both
    // states.
    if (_m_pRenderable && _m_pToggledOnRenderable) {
        _m_pRenderable->SetVisible(!_m_bToggledOn);
        _m_pToggledOnRenderable->SetVisible(_m_bToggledOn);
    }
}

void ToggleButton::Notify_() {
    // Works on a copy, so the function object outlives the call even if the callback destroys this
    // button.
    if (const ToggleCallback onToggle = _m_fpOnToggle) {
        onToggle(_m_bToggledOn);
    }
}

void ToggleButton::AssignToRenderLayer(int layer) {
    Button::AssignToRenderLayer(layer);
    if (!SpriteManager::Instance) {
        return;
    }
    for (Renderable* drawable : {_m_pRenderable.get(), _m_pToggledOnRenderable.get()}) {
        if (drawable) {
            SpriteManager::Instance->AddRenderableToLayer(drawable, layer);
            // Brought forward after Button has placed its own parts, so the drawables lie over
            // them.
            drawable->BringToFront();
        }
    }
}

void ToggleButton::SetVisible(bool visible) {
    Button::SetVisible(visible);
    if (visible) {
        // Only the current state's drawable may show, or the two would overlap. When hiding, the
        // on drawable needs its own call because Button does not know it.
        ShowStateDrawable_();
    } else if (_m_pToggledOnRenderable) {
        _m_pToggledOnRenderable->SetVisible(false);
    }
}

void ToggleButton::SetToggledOn(bool on, bool notify) {
    _m_bToggledOn = on;
    ShowStateDrawable_();
    if (notify) {
        Notify_();
    }
}

void ToggleButton::Toggle() {
    _m_bToggledOn = !_m_bToggledOn;
    ShowStateDrawable_();
    Notify_();
}

bool ToggleButton::OnTap(const Vec2D& pos) {
    if (!_m_bEnabled || !_m_ActiveRect.ContainsPoint(pos)) {
        return false;
    }
    Toggle();
    return true;
}

std::string ToggleButton::GetLabel() const {
    // The on text is the label only while the button is on. An on drawable that is not text falls
    // back to Button's label in both states.
    if (const auto* on = dynamic_cast<const RectText*>(_m_pToggledOnRenderable.get()); on && _m_bToggledOn) {
        return on->GetText();
    }
    return Button::GetLabel();
}
