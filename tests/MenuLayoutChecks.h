#pragma once
// What the menu screens' tests share: taps on a control through the touch path, the layout rules
// every screen keeps (touch targets of 40 or more, nothing overlapping, all of it on the device
// screen as far as it is drawn) and, with MENU_SHOTS=DIR set, a picture of what the screen shows.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Interface/Controls/Control.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"
#include "GameHarness.h"

// A short touch in the middle of the control's touch area, which the loop makes a tap.
inline void TapControl(GameHarness& h, const SubHandler& screen, int controlId) {
    const Control* control = screen.GetControl(controlId);
    ASSERT_NE(control, nullptr) << "control " << controlId;
    ASSERT_TRUE(control->GetVisible()) << "control " << controlId;
    const Vec2D c = control->GetInteractionBoundingRect().GetCenter();
    h.Touch(plat::TouchPhase::BEGAN, c.x, c.y);
    h.Step();
    h.Touch(plat::TouchPhase::ENDED, c.x, c.y);
    h.Step();
}

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.v2dUpperLeft.x < b.v2dLowerRight.x && b.v2dUpperLeft.x < a.v2dLowerRight.x &&
           a.v2dUpperLeft.y < b.v2dLowerRight.y && b.v2dUpperLeft.y < a.v2dLowerRight.y;
}

inline bool Inside(const Rect& inner, const Rect& outer) {
    return inner.v2dUpperLeft.x >= outer.v2dUpperLeft.x && inner.v2dUpperLeft.y >= outer.v2dUpperLeft.y &&
           inner.v2dLowerRight.x <= outer.v2dLowerRight.x && inner.v2dLowerRight.y <= outer.v2dLowerRight.y;
}

inline std::string RectString(const Rect& r) {
    return "(" + std::to_string(r.v2dUpperLeft.x) + ", " + std::to_string(r.v2dUpperLeft.y) + ")-(" +
           std::to_string(r.v2dLowerRight.x) + ", " + std::to_string(r.v2dLowerRight.y) + ")";
}

// The shown controls' touch areas are 40 by 40 or more, inside the device screen and apart; the
// texts (other than the buttons' own labels) lie on the device screen and clear of every control
// and of each other.
inline void ExpectLaidOutApart(const SubHandler& screen, const std::vector<const RectText*>& texts) {
    const Rect device = GetMenuScreenRect();
    std::vector<Rect> controls;
    for (int id = 1; id <= screen.GetNumControls(); ++id) {
        const Control* control = screen.GetControl(id);
        if (!control || !control->GetVisible()) {
            continue;
        }
        const Rect r = control->GetInteractionBoundingRect();
        EXPECT_GE(r.GetWidth(), 40) << "control " << id;
        EXPECT_GE(r.GetHeight(), 40) << "control " << id;
        EXPECT_TRUE(Inside(r, device)) << "control " << id << " at " << RectString(r);
        for (size_t j = 0; j < controls.size(); ++j) {
            EXPECT_FALSE(Overlap(r, controls[j])) << "control " << id << " overlaps another";
        }
        controls.push_back(r);
    }
    std::vector<Rect> shown;
    for (const RectText* text : texts) {
        if (!text->GetVisible()) {
            continue;
        }
        const Rect r = text->GetBoundingRect();
        EXPECT_GT(r.GetWidth(), 0) << text->GetText();
        EXPECT_TRUE(Inside(r, device)) << "'" << text->GetText() << "' at " << RectString(r);
        for (const Rect& c : controls) {
            EXPECT_FALSE(Overlap(r, c)) << "'" << text->GetText() << "' under a control at " << RectString(c);
        }
        for (const Rect& other : shown) {
            EXPECT_FALSE(Overlap(r, other)) << "'" << text->GetText() << "' over another text";
        }
        shown.push_back(r);
    }
}

// With MENU_SHOTS=DIR, writes DIR/name.png.
inline void MenuShot(GameHarness& h, const std::string& name) {
    if (const char* dir = std::getenv("MENU_SHOTS")) {
        EXPECT_TRUE(h.Platform().GetBackend().SaveScreenshot(h.Platform().Display(),
                                                             std::string(dir) + "/" + name + ".png"));
    }
}
