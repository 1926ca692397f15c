#pragma once
// The base of every control a screen is built from: a position, a sprite layer, an enabled and a
// visible flag, and input and update hooks that do nothing by default. Positions are screen points
// of the 320 by 480 logical screen: the interface layers do not scroll.
//
// A control starts hidden and disabled. Showing a control enables it and hiding disables it, so a
// hidden control never takes input; a screen that wants a shown but inactive control disables it
// after showing it.

#include <optional>
#include <string>

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class Control {
public:
    Control(const Vec2D& pos, int layer) : _m_v2dPos(pos), _m_nLayer(layer) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void AssignToRenderLayer(int /*layer*/) {}
    int GetLayer() const { return _m_nLayer; }
    virtual Rect GetVisualBoundingRect() const { return {}; }
    // Where the control takes touches and taps; edges count as inside.
    virtual Rect GetInteractionBoundingRect() const { return {}; }
    virtual void SetPos(const Vec2D& pos) { _m_v2dPos = pos; }
    Vec2D GetPos() const { return _m_v2dPos; }
    void Translate(const Vec2D& offset) { SetPos(_m_v2dPos + offset); }
    // Real seconds of the frame.
    virtual void Update(double /*frameTime*/) {}

    // True: the tap is handled, and neither a later control nor the game gets it.
    virtual bool OnTap(const Vec2D& /*pos*/) { return false; }
    // True: the control claims the touch and gets its moves.
    virtual bool OnTouchBegin(const Vec2D& /*pos*/) { return false; }
    virtual bool OnTouchMove(const Vec2D& /*pos*/) { return false; }
    // The game loop ends touches without a position.
    virtual bool OnTouchEnd(const std::optional<Vec2D>& /*pos*/) { return false; }
    virtual void CancelTouchEvent() {}

    virtual void SetEnabled(bool enabled) { _m_bEnabled = enabled; }
    bool GetEnabled() const { return _m_bEnabled; }
    virtual void SetVisible(bool visible) {
        _m_bVisible = visible;
        SetEnabled(visible);
    }
    bool GetVisible() const { return _m_bVisible; }

    // How the state dump names the kind, and the text the control shows ("" for none).
    virtual const char* GetKindName() const { return "control"; }
    virtual std::string GetLabel() const { return ""; }

protected:
    Vec2D _m_v2dPos;
    int _m_nLayer;
    bool _m_bEnabled = false;
    bool _m_bVisible = false;
};
