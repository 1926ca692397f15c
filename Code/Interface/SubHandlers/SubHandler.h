#pragma once
// The base of every screen. A screen keeps its controls by its own ids (counted from 1); the id order
// is the order in which controls are offered touches, taps and updates. While a modal control is set,
// it alone gets input and updates; cancels still reach every control.
//
// A screen builds its controls in its constructor with AddControl, hides itself at the end of it, and
// is shown and hidden by InterfaceManager when it becomes or stops being the current screen.

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Code/Math/Vec2D.h"

class Control;

class SubHandler {
public:
    SubHandler();
    virtual ~SubHandler();
    SubHandler(const SubHandler&) = delete;
    SubHandler& operator=(const SubHandler&) = delete;

    // Shows or hides every control in id order (showing enables them). Showing also shows the side
    // bars when the screen uses them and hides them otherwise. Overrides call this first, then hide
    // again what must start hidden.
    virtual void SetVisible(bool visible);
    bool GetVisible() const { return _m_bVisible; }
    bool UsesSidebars() const { return _m_bUsesSidebars; }

    // Input, as the game loop routes it (see InterfaceManager). A touch start is offered to every
    // control under the point; the controls that claim it get its moves. A tap goes to the controls
    // in id order until one takes it.
    bool OnTouchBegin(const Vec2D& pos);
    bool OnTouchMove(const Vec2D& pos);
    bool OnTouchEnd(const std::optional<Vec2D>& pos = std::nullopt);
    bool OnTap(const Vec2D& pos);
    void CancelTouchEvents();

    // Only that control gets input and updates until CancelModalControl; the others keep their state.
    void SetModalControls(int controlId);
    void CancelModalControl();
    Control* GetModalControl() const { return _m_vModalControls.empty() ? nullptr : _m_vModalControls[0]; }

    // Real seconds of the frame; only the current screen is updated.
    virtual void Update(double frameTime);
    // The phone's "back" (or "menu") key while this screen is current: back to the main menu, unless
    // the screen has its own answer.
    virtual void OnBackKey();

    // What the player sees, for the state dump: "controls" lists each visible control with its id,
    // kind, label, interaction rectangle and enabled flag. Screens add their own texts.
    virtual void DescribeState(nlohmann::json& state) const;

    // Gives the screen a control under an id of its own (1 or more, each once); the screen owns it for
    // the rest of the run. Screens add theirs in their constructors.
    template <class T>
    T* AddControl(int controlId, std::unique_ptr<T> control) {
        T* raw = control.get();
        AddControl_(controlId, std::unique_ptr<Control>(std::move(control)));
        return raw;
    }
    // The control with that id, or nothing.
    Control* GetControl(int controlId) const;
    // The first shown control (of the modal ones, while one is modal) whose touch rectangle holds the
    // point: what a touch there may reach before the world does.
    const Control* GetShownControlAt(const Vec2D& pos) const;
    template <class T>
    T* GetControlAs(int controlId) const {
        return dynamic_cast<T*>(GetControl(controlId));
    }
    // The highest id in use.
    int GetNumControls() const { return static_cast<int>(_m_vControls.size()) - 1; }
    // The controls that claimed the current touch, in the order of their claims.
    const std::vector<Control*>& GetControlsUsingCurrentMovement() const {
        return _m_vControlsUsingCurrentMovement;
    }

protected:
    bool _m_bVisible = false;
    bool _m_bUsesSidebars = false;

private:
    void AddControl_(int controlId, std::unique_ptr<Control> control);
    // A copy of the modal set while one is set, else of every control: a callback run during a walk
    // may change the modal set or switch screens, and the walk must not read a list it changed.
    std::vector<Control*> GetAllOrModalControls_() const;

    std::vector<std::unique_ptr<Control>> _m_vControls;  // by id; slot 0 stays empty
    std::vector<Control*> _m_vControlsUsingCurrentMovement;
    std::vector<Control*> _m_vModalControls;  // nothing, or one control of _m_vControls
};
