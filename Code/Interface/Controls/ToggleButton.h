#pragma once
// A button with an "off" and an "on" drawable that swap on each tap (the in-game pause, every
// checkbox). It starts off.

#include "Code/Interface/Controls/Button.h"

class ToggleButton : public Button {
public:
    // Gets the new state.
    using ToggleCallback = std::function<void(bool)>;

    // Given an on drawable, it must be given an off drawable too.
    ToggleButton(const Rect& rect, bool framed, std::unique_ptr<Renderable> offRenderable,
                 std::unique_ptr<Renderable> onRenderable, int layer = SpriteManager::INTERFACE_1,
                 ToggleCallback onToggle = {});
    ~ToggleButton() override;

    bool IsToggledOn() const { return _m_bToggledOn; }
    // Shows the drawable of the state whatever the button's own visibility; with notify the callback
    // runs, also when the state does not change.
    void SetToggledOn(bool on, bool notify = true);
    void Toggle();

    void AssignToRenderLayer(int layer) override;
    void SetVisible(bool visible) override;
    bool OnTap(const Vec2D& pos) override;
    const char* GetKindName() const override { return "toggle_button"; }
    std::string GetLabel() const override;

    Renderable* GetToggledOnRenderable() const { return _m_pToggledOnRenderable.get(); }

private:
    void ShowStateDrawable_();
    void Notify_();

    std::unique_ptr<Renderable> _m_pToggledOnRenderable;
    ToggleCallback _m_fpOnToggle;
    bool _m_bToggledOn = false;
};
