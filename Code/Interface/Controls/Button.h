#pragma once
// A tappable drawable (an image or a text), optionally framed by a display box. It acts on taps
// only, which the game loop makes of short touches: a touch that starts on it is claimed, so the
// world under it is not dragged, but nothing happens until the finger lifts.

#include <functional>
#include <memory>

#include "Code/Color/Color.h"
#include "Code/Interface/Controls/Control.h"
#include "Code/Managers/SpriteManager.h"

class DisplayBox;
class Renderable;

class Button : public Control {
public:
    // Callbacks carry whatever they need (a screen, an area) in their captures.
    using TapCallback = std::function<void()>;

    // How far a frame lies outside the rectangle the button is built on; the frame takes taps too.
    static constexpr double kFrameMargin = 9;

    // rect: as a rule the drawable's bounding rectangle. No drawable makes an invisible hit area.
    // The button starts enabled and visible.
    Button(const Rect& rect, bool framed, std::unique_ptr<Renderable> renderable,
           int layer = SpriteManager::INTERFACE_1, TapCallback onTap = {});
    ~Button() override;

    void AssignToRenderLayer(int layer) override;
    // With keepPlace the new drawable takes the old one's position. The old one is destroyed.
    void SetRenderable(std::unique_ptr<Renderable> renderable, bool keepPlace);
    // Shown in place of the normal drawable while the button is disabled.
    void SetDisabledRenderable(std::unique_ptr<Renderable> renderable);
    void SetOnTap(TapCallback onTap) { _m_fpOnTap = std::move(onTap); }

    // The frame's border; nothing on an unframed button.
    void SetDisplayBoxBorderColor(const Color& color);
    void SetDisplayBoxBorderColor(double r, double g, double b, double a = 255) {
        SetDisplayBoxBorderColor(Color(r, g, b, a));
    }
    // Calling it again starts the wave again.
    void PulsateDisplayBoxBorderColor(const Color& base, const Color& end, double period);
    // Only a pulsing frame stops, and it turns white; otherwise the border keeps its colour.
    void StopBorderPulsation();
    bool IsBorderPulsating() const { return _m_bBorderPulsating; }

    // The frame's rectangle when framed, else the drawable's; never ask an invisible hit area.
    Rect GetVisualBoundingRect() const override;
    Rect GetInteractionBoundingRect() const override { return _m_ActiveRect; }
    void SetPos(const Vec2D& pos) override;
    void Update(double frameTime) override;

    bool OnTap(const Vec2D& pos) override;
    bool OnTouchBegin(const Vec2D& pos) override;
    bool OnTouchMove(const Vec2D& pos) override;
    bool OnTouchEnd(const std::optional<Vec2D>& pos) override;

    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    const char* GetKindName() const override { return "button"; }
    // The text of the drawable on show, when it is a text.
    std::string GetLabel() const override;

    // Screens reach in to move a label inside its frame or to change the frame's background.
    Renderable* GetRenderable() const { return _m_pRenderable.get(); }
    Renderable* GetDisabledRenderable() const { return _m_pDisabledRenderable.get(); }
    DisplayBox* GetDisplayBox() const { return _m_pDisplayBox.get(); }

protected:
    Rect _m_ActiveRect;
    std::unique_ptr<Renderable> _m_pRenderable;
    std::unique_ptr<Renderable> _m_pDisabledRenderable;
    std::unique_ptr<DisplayBox> _m_pDisplayBox;
    TapCallback _m_fpOnTap;
    bool _m_bTouchEventBeganInsideActiveRect = false;
    bool _m_bBorderPulsating = false;
};
