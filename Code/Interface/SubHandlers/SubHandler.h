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

    bool m_bShown = false;
};
