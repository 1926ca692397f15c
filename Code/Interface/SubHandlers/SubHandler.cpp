/*
 * Holds a screen's controls in a vector indexed by id and passes touches, taps and frame updates
 * to them. Input and updates walk a copy of the control list, or of the modal one, taken when the
 * walk starts. A touch that starts here leaves its claimants in a shared list, which filters the
 * moves and is emptied when the touch ends or is cancelled.
 */
#include "Code/Interface/SubHandlers/SubHandler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Code/Interface/Controls/Control.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/System/DebugFunctions.h"

// Slot 0 exists from the start, so an id can be used directly as an index and GetNumControls gives
// 0 for an empty screen.
SubHandler::SubHandler() : _m_vControls(1) {}

SubHandler::~SubHandler() = default;

void SubHandler::AddControl_(int controlId, std::unique_ptr<Control> control) {
    DebugAssert(controlId >= 1, "SubHandler: control ids count from 1");
    if (controlId < 1 || !control) {
        return;
    }
    // Ids may be added in any order. With ids 1 and 2 present the size is 3; adding id 7 grows it
    // to 8 and leaves slots 3 to 6 null, which is why the loops over this vector test each slot.
    if (static_cast<size_t>(controlId) >= _m_vControls.size()) {
        _m_vControls.resize(controlId + 1);
    }
    DebugAssert(!_m_vControls[controlId], "SubHandler: a control id is used twice");
    _m_vControls[controlId] = std::move(control);
}

Control* SubHandler::GetControl(int controlId) const {
    if (controlId < 1 || static_cast<size_t>(controlId) >= _m_vControls.size()) {
        return nullptr;
    }
    return _m_vControls[controlId].get();
}

std::vector<Control*> SubHandler::GetAllOrModalControls_() const {
    if (!_m_vModalControls.empty()) {
        return _m_vModalControls;
    }
    std::vector<Control*> all;
    all.reserve(_m_vControls.size());
    for (const std::unique_ptr<Control>& control : _m_vControls) {
        if (control) {
            all.push_back(control.get());
        }
    }
    return all;
}

void SubHandler::SetVisible(bool visible) {
    for (const std::unique_ptr<Control>& control : _m_vControls) {
        if (control) {
            control->SetVisible(visible);
        }
    }
    // Hiding leaves the side bars alone; the screen shown next sets them for itself.
    if (visible && InterfaceManager::Instance) {
        InterfaceManager::Instance->SetSidebarsVisible(_m_bUsesSidebars);
    }
    _m_bVisible = visible;
}

const Control* SubHandler::GetShownControlAt(const Vec2D& pos) const {
    for (const Control* control : GetAllOrModalControls_()) {
        if (control->GetVisible() && control->GetInteractionBoundingRect().ContainsPoint(pos)) {
            return control;
        }
    }
    return nullptr;
}

bool SubHandler::OnTouchBegin(const Vec2D& pos) {
    bool claimed = false;
    for (Control* control : GetAllOrModalControls_()) {
        if (control->GetInteractionBoundingRect().ContainsPoint(pos) && control->OnTouchBegin(pos)) {
            _m_vControlsUsingCurrentMovement.push_back(control);
            claimed = true;
        }
    }
    return claimed;
}

bool SubHandler::OnTouchMove(const Vec2D& pos) {
    // Copied because a control's move handler may lead to CancelTouchEvents, which clears the list
    // during the search.
    const std::vector<Control*> tracked = _m_vControlsUsingCurrentMovement;
    bool any = false;
    for (Control* control : GetAllOrModalControls_()) {
        // The walk is over the controls that get input now, so a claimant loses its moves once
        // another control has become modal.
        if (std::find(tracked.begin(), tracked.end(), control) != tracked.end() &&
            control->OnTouchMove(pos)) {
            any = true;
        }
    }
    return any;
}

bool SubHandler::OnTouchEnd(const std::optional<Vec2D>& pos) {
    bool any = false;
    for (Control* control : GetAllOrModalControls_()) {
        // The call stands left of the || so that it still runs when an earlier control has already
        // answered true. The end is offered to controls that claimed nothing as well.
        any = control->OnTouchEnd(pos) || any;
    }
    _m_vControlsUsingCurrentMovement.clear();
    return any;
}

bool SubHandler::OnTap(const Vec2D& pos) {
    for (Control* control : GetAllOrModalControls_()) {
        if (control->OnTap(pos)) {
            // Returning at once matters: the tap may have switched screens or opened a modal box,
            // and no later control should see it.
            return true;
        }
    }
    return false;
}

void SubHandler::CancelTouchEvents() {
    std::vector<Control*> all;
    for (const std::unique_ptr<Control>& control : _m_vControls) {
        if (control) {
            all.push_back(control.get());
        }
    }
    for (Control* control : all) {
        control->CancelTouchEvent();
    }
    // A cancelled touch is no longer routed here, so no control may keep getting its moves: a switch
    // made by a tap would otherwise leave this screen's list pointing at the old claimants.
    _m_vControlsUsingCurrentMovement.clear();
}

void SubHandler::SetModalControls(int controlId) {
    // An id without a control leaves the set empty, which gives input back to all controls.
    _m_vModalControls.clear();
    if (Control* control = GetControl(controlId)) {
        _m_vModalControls.push_back(control);
    }
}

void SubHandler::CancelModalControl() {
    _m_vModalControls.clear();
}

void SubHandler::Update(double frameTime) {
    for (Control* control : GetAllOrModalControls_()) {
        control->Update(frameTime);
    }
}

void SubHandler::OnBackKey() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}

void SubHandler::DescribeState(nlohmann::json& state) const {
    nlohmann::json controls = nlohmann::json::array();
    // The modal set plays no part here, so visible controls behind an open box are listed too.
    for (size_t id = 1; id < _m_vControls.size(); ++id) {
        const Control* control = _m_vControls[id].get();
        if (!control || !control->GetVisible()) {
            continue;
        }
        const Rect r = control->GetInteractionBoundingRect();
        nlohmann::json c = {{"id", id},
                            {"kind", control->GetKindName()},
                            {"rect",
                             {{"left", r.v2dUpperLeft.x},
                              {"top", r.v2dUpperLeft.y},
                              {"right", r.v2dLowerRight.x},
                              {"bottom", r.v2dLowerRight.y}}},
                            {"enabled", control->GetEnabled()}};
        if (const std::string label = control->GetLabel(); !label.empty()) {
            c["label"] = label;
        }
        controls.push_back(std::move(c));
    }
    state["controls"] = std::move(controls);
}
