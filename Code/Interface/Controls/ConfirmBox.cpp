/*
 * Builds a popup from a frame, an information drawable and one or two buttons, and turns a tap on
 * a button into one answer for the caller. SetInfoRenderable does the whole layout: the drawable's
 * size sets the frame, and the frame's width and lower edge place the buttons. A tap is tested
 * against the frame and then offered to the buttons, whose callbacks lead to Answer_, which
 * reports the result and hides the box.
 */
#include "Code/Interface/Controls/ConfirmBox.h"

#include <cassert>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectText.h"
#include "Code/Renderables/Renderable.h"

namespace {

std::unique_ptr<Button> NewAnswerButton(const char* text, int layer, Button::TapCallback onTap) {
    std::unique_ptr<RectText> label =
        RectText::New(text, RectText::OMG_WRITE_LIKE_TOLVANE, ConfirmBox::kButtonFontSize, {0, 0});
    const Rect rect = label->GetBoundingRect();
    return std::make_unique<Button>(rect, true, std::move(label), layer, std::move(onTap));
}

}  // namespace

ConfirmBox::ConfirmBox(const Vec2D& pos, int layer, std::unique_ptr<Renderable> info, ConfirmType type,
                       ResultCallback callback, double backgroundAlpha)
    : Control(pos, layer), _m_nConfirmType(type), _m_fpCallback(std::move(callback)) {
    assert(type == OK || type == OK_CANCEL);
    _m_bEnabled = true;
    _m_bVisible = true;
    // A one-by-one placeholder; SetInfoRenderable gives the frame its real size at the end of the
    // constructor.
    _m_pBorder = std::make_unique<DisplayBox>(Rect::New(pos.y, pos.y + 1, pos.x, pos.x + 1), backgroundAlpha);
    _m_pBorder->AssignToRenderLayer(layer);
    // The lambdas hold a bare this, which stays valid because the box cannot be copied and owns
    // its buttons.
    _m_pOKButton = NewAnswerButton("OK", layer, [this] { OnTapOK_(); });
    if (type == OK_CANCEL) {
        _m_pCancelButton = NewAnswerButton("Cancel", layer, [this] { OnTapCancel_(); });
    }
    // Comes last because the layout dereferences the border and the OK button, and takes a missing
    // Cancel button to mean a one-button box.
    SetInfoRenderable(std::move(info), true);
}

ConfirmBox::~ConfirmBox() = default;

// With no drawable the size counts as zero, and the content shrinks to 16 by 59. An old drawable
// that is handed back is neither hidden nor taken out of its layer here; that is left to the
// caller.
std::unique_ptr<Renderable> ConfirmBox::SetInfoRenderable(std::unique_ptr<Renderable> info, bool removeOld) {
    std::unique_ptr<Renderable> old = std::move(_m_pInfoRenderable);
    if (old && removeOld) {
        if (SpriteManager::Instance) {
            // The manager works with bare pointers, so the drawable leaves it before it is
            // destroyed.
            SpriteManager::Instance->RemoveRenderable(old.get());
        }
        old.reset();
    }
    _m_pInfoRenderable = std::move(info);
    const Vec2D size = _m_pInfoRenderable ? _m_pInfoRenderable->GetSize() : Vec2D{0, 0};
    if (_m_pInfoRenderable) {
        if (SpriteManager::Instance) {
            SpriteManager::Instance->AddRenderableToLayer(_m_pInfoRenderable.get(), _m_nLayer);
        }
        _m_pInfoRenderable->BringToFront();
        _m_pInfoRenderable->SetPos(_m_v2dPos + Vec2D{_m_dTextBorderWidth, _m_dTextBorderWidth});
        // A drawable put into a hidden box stays hidden until the box is shown.
        _m_pInfoRenderable->SetVisible(_m_bVisible);
    }

    // A 200 by 50 drawable in a box at (60, 100) gives a content area of 216 by 109 and a frame
    // from (52, 92) to (284, 217).
    const double contentW = size.x + 2 * _m_dTextBorderWidth;
    const double contentH = size.y + 2 * _m_dTextBorderWidth + _m_dButtonAreaHeight;
    _m_pBorder->SetToRect(Rect::New(_m_v2dPos.y, _m_v2dPos.y + contentH, _m_v2dPos.x, _m_v2dPos.x + contentW)
                              .GetExpandedRect(DisplayBox::dBorderWidth));

    // SetPos puts a button's label corner at the point; its frame reaches 9 further out.
    const Rect frame = _m_pBorder->GetVisualBoundingRect();
    const double y = frame.v2dLowerRight.y - _m_dButtonAreaHeight;
    const double okW = _m_pOKButton->GetVisualBoundingRect().GetWidth();
    if (!_m_pCancelButton) {
        _m_pOKButton->SetPos({_m_v2dPos.x + frame.GetWidth() / 2 - okW / 2, y});
    } else {
        const double cancelW = _m_pCancelButton->GetVisualBoundingRect().GetWidth();
        // The spare width makes three equal gaps: before OK, between the buttons and after Cancel.
        // In a 232 wide frame, buttons 52 and 90 wide leave gaps of 30. The drawable alone sets
        // the frame's width, so it has to be wide enough for both buttons.
        const double gap = (frame.GetWidth() - okW - cancelW) / 3;
        _m_pOKButton->SetPos({frame.v2dUpperLeft.x + gap + 8, y});
        _m_pCancelButton->SetPos({frame.v2dLowerRight.x - gap - cancelW + 8, y});
    }
    return old;
}

Rect ConfirmBox::GetVisualBoundingRect() const {
    return _m_pBorder->GetVisualBoundingRect();
}

bool ConfirmBox::OnTap(const Vec2D& pos) {
    if (!_m_bEnabled || !GetVisualBoundingRect().ContainsPoint(pos)) {
        return false;
    }
    // The OK callback may hide the box; Cancel then no longer takes the tap.
    if (!_m_pOKButton->OnTap(pos) && _m_pCancelButton) {
        _m_pCancelButton->OnTap(pos);
    }
    return true;
}

bool ConfirmBox::OnTouchBegin(const Vec2D& pos) {
    if (!_m_bEnabled || !GetVisualBoundingRect().ContainsPoint(pos)) {
        return false;
    }
    _m_pOKButton->OnTouchBegin(pos);
    if (_m_pCancelButton) {
        _m_pCancelButton->OnTouchBegin(pos);
    }
    return true;
}

bool ConfirmBox::OnTouchMove(const Vec2D& pos) {
    _m_pOKButton->OnTouchMove(pos);
    if (_m_pCancelButton) {
        _m_pCancelButton->OnTouchMove(pos);
    }
    return false;
}

bool ConfirmBox::OnTouchEnd(const std::optional<Vec2D>& /*pos*/) {
    return false;
}

void ConfirmBox::SetEnabled(bool enabled) {
    _m_bEnabled = enabled;
    _m_pOKButton->SetEnabled(enabled);
    if (_m_pCancelButton) {
        _m_pCancelButton->SetEnabled(enabled);
    }
}

void ConfirmBox::SetVisible(bool visible) {
    _m_pBorder->SetVisible(visible);
    if (_m_pInfoRenderable) {
        _m_pInfoRenderable->SetVisible(visible);
    }
    _m_pOKButton->SetVisible(visible);
    if (_m_pCancelButton) {
        _m_pCancelButton->SetVisible(visible);
    }
    _m_bVisible = visible;
    SetEnabled(visible);
}

std::string ConfirmBox::GetLabel() const {
    const auto* text = dynamic_cast<const RectText*>(_m_pInfoRenderable.get());
    return text ? text->GetText() : "";
}

void ConfirmBox::OnTapOK_() {
    Answer_(RESULT_OK);
}

void ConfirmBox::OnTapCancel_() {
    Answer_(RESULT_CANCEL);
}

// The callback must not destroy the box, which is still hidden afterwards. Without a callback the
// box just hides.
void ConfirmBox::Answer_(ConfirmResult result) {
    // A copy: the callback may switch screens or give the box new work.
    if (const ResultCallback callback = _m_fpCallback) {
        callback(result);
    }
    // After the callback, so a callback that shows the box again still leaves it hidden.
    SetVisible(false);
}
