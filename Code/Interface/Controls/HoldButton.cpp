/*
 * Turns one touch into a begin callback and an end callback. Two flags carry the state: one says
 * that the touch began on the button, the other that the finger is on it now. Moves change only
 * the second, while a touch end goes by the first, so a finger that has slid off still ends the
 * hold.
 */
#include "Code/Interface/Controls/HoldButton.h"

#include "Code/Renderables/Renderable.h"

HoldButton::HoldButton(const Rect& rect, bool framed, std::unique_ptr<Renderable> renderable, int layer,
                       HoldCallback onBeginHold, HoldCallback onEndHold)
    : Button(rect, framed, std::move(renderable), layer),
      _m_fpOnBeginHold(std::move(onBeginHold)),
      _m_fpOnEndHold(std::move(onEndHold)) {}

void HoldButton::EndHold_() {
    if (const HoldCallback onEnd = _m_fpOnEndHold) {
        onEnd();
    }
}

bool HoldButton::OnTouchBegin(const Vec2D& pos) {
    if (!_m_bEnabled) {
        return false;
    }
    if (!_m_ActiveRect.ContainsPoint(pos)) {
        _m_bTouchEventBeganInsideActiveRect = false;
        return false;
    }
    // Both flags are set before the callback, so if it disables the button, SetEnabled finds the
    // hold and ends it.
    _m_bCurrentlyHeldDown = true;
    _m_bTouchEventBeganInsideActiveRect = true;
    if (const HoldCallback onBegin = _m_fpOnBeginHold) {
        onBegin();
    }
    return true;
}

bool HoldButton::OnTouchMove(const Vec2D& pos) {
    if (!_m_bEnabled || !_m_bTouchEventBeganInsideActiveRect) {
        return false;
    }
    _m_bCurrentlyHeldDown = _m_ActiveRect.ContainsPoint(pos);
    return true;
}

bool HoldButton::OnTouchEnd(const std::optional<Vec2D>& /*pos*/) {
    _m_bCurrentlyHeldDown = false;
    const bool began = _m_bTouchEventBeganInsideActiveRect;
    // Cleared before EndHold_, so an end callback that disables the button does not run a second
    // time.
    _m_bTouchEventBeganInsideActiveRect = false;
    if (_m_bEnabled && began) {
        EndHold_();
    }
    return false;
}

void HoldButton::CancelTouchEvent() {
    // A finger that slid out is not held: its began-inside mark stays, and the next touch end that
    // reaches the screen ends the hold.
    if (!_m_bCurrentlyHeldDown) {
        return;
    }
    _m_bCurrentlyHeldDown = false;
    _m_bTouchEventBeganInsideActiveRect = false;
    EndHold_();
}

void HoldButton::SetEnabled(bool enabled) {
    if (!enabled && _m_bCurrentlyHeldDown) {
        _m_bCurrentlyHeldDown = false;
        _m_bTouchEventBeganInsideActiveRect = false;
        EndHold_();
    }
    // Comes after the end callback, which still finds the button enabled; whatever it sets, the
    // requested state wins.
    Button::SetEnabled(enabled);
}
