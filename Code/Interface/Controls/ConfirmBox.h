#pragma once
// The menus' popup: a framed box around an information drawable (as a rule a text) with "OK", or
// "OK" and "Cancel", under it. Its screen shows it and makes it the modal control, so nothing else
// takes input until the player answers; the answer goes to the result callback, and then the box
// hides itself.

#include <functional>
#include <memory>

#include "Code/Interface/Controls/Control.h"

class Button;
class DisplayBox;
class Renderable;

class ConfirmBox : public Control {
public:
    enum ConfirmType : int {
        OK = 1,
        OK_CANCEL = 2,
    };
    enum ConfirmResult : int {
        RESULT_OK = 1,
        RESULT_CANCEL = 2,
    };
    // What the caller would pass as an argument goes into the callback's captures.
    using ResultCallback = std::function<void(ConfirmResult)>;

    static constexpr double _m_dTextBorderWidth = 8;  // between the frame's inside and the drawable
    static constexpr double _m_dButtonAreaHeight = 43;
    static constexpr double kButtonFontSize = 22;
    static constexpr double kDefaultBackgroundAlpha = 0.4;

    // pos: the corner of the content area; the frame reaches 8 further out. The box starts shown;
    // its screen hides it.
    ConfirmBox(const Vec2D& pos, int layer, std::unique_ptr<Renderable> info, ConfirmType type,
               ResultCallback callback = {}, double backgroundAlpha = kDefaultBackgroundAlpha);
    ~ConfirmBox() override;

    // Lays the box out around the new drawable from the same anchor. The old drawable is destroyed
    // with removeOld, else handed back to the caller.
    std::unique_ptr<Renderable> SetInfoRenderable(std::unique_ptr<Renderable> info, bool removeOld = false);
    Renderable* GetInfoRenderable() const { return _m_pInfoRenderable.get(); }

    Rect GetVisualBoundingRect() const override;
    Rect GetInteractionBoundingRect() const override { return GetVisualBoundingRect(); }
    // Any tap or touch start inside the frame belongs to the box, on a button or not.
    bool OnTap(const Vec2D& pos) override;
    bool OnTouchBegin(const Vec2D& pos) override;
    bool OnTouchMove(const Vec2D& pos) override;
    bool OnTouchEnd(const std::optional<Vec2D>& pos) override;

    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    const char* GetKindName() const override { return "confirm_box"; }
    std::string GetLabel() const override;

    ConfirmType GetConfirmType() const { return _m_nConfirmType; }
    Button* GetOKButton() const { return _m_pOKButton.get(); }
    Button* GetCancelButton() const { return _m_pCancelButton.get(); }

private:
    void OnTapOK_();
    void OnTapCancel_();
    void Answer_(ConfirmResult result);

    ConfirmType _m_nConfirmType;
    std::unique_ptr<DisplayBox> _m_pBorder;
    std::unique_ptr<Renderable> _m_pInfoRenderable;
    ResultCallback _m_fpCallback;
    std::unique_ptr<Button> _m_pOKButton;
    std::unique_ptr<Button> _m_pCancelButton;
};
