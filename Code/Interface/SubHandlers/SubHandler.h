#pragma once
// The base of every screen: its controls take touches and taps; a modal control alone gets input.

#include "Code/Math/Vec2D.h"

class SubHandler {
public:
    virtual ~SubHandler() = default;

    virtual void Show() { m_bShown = true; }
    virtual void Hide() { m_bShown = false; }
    virtual void Update(double /*frameTime*/) {}
    virtual bool OnTouchBegin(const Vec2D& /*point*/) { return false; }
    virtual bool OnTouchMove(const Vec2D& /*point*/) { return false; }
    virtual void OnTouchEnd() {}
    virtual bool OnTap(const Vec2D& /*point*/) { return false; }
    virtual void CancelTouchEvents() {}
    // The phone's "back" (or "menu") key while this screen is current: back to the main menu, unless
    // the screen has its own answer.
    virtual void OnBackKey();

    bool m_bShown = false;
};
