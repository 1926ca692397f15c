#pragma once
// A button that reports the start and the end of a hold (the in-game fast-forward). It is held while
// the touch that began on it stays inside it; sliding out and back in runs no callback, and the end
// of the hold comes at the touch's end wherever the finger is, at a cancel while held, or when the
// button is disabled or hidden while held.

#include "Code/Interface/Controls/Button.h"

class HoldButton : public Button {
public:
    using HoldCallback = std::function<void()>;

    HoldButton(const Rect& rect, bool framed, std::unique_ptr<Renderable> renderable,
               int layer = SpriteManager::INTERFACE_1, HoldCallback onBeginHold = {},
               HoldCallback onEndHold = {});

    bool IsButtonDown() const { return _m_bCurrentlyHeldDown; }

    bool OnTouchBegin(const Vec2D& pos) override;
    bool OnTouchMove(const Vec2D& pos) override;
    bool OnTouchEnd(const std::optional<Vec2D>& pos) override;
    void CancelTouchEvent() override;
    void SetEnabled(bool enabled) override;
    const char* GetKindName() const override { return "hold_button"; }

private:
    void EndHold_();

    HoldCallback _m_fpOnBeginHold;
    HoldCallback _m_fpOnEndHold;
    bool _m_bCurrentlyHeldDown = false;
};
