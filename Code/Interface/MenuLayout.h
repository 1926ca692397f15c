#pragma once
// What the menu screens share in their layouts: the part of the device screen they draw on, and
// their framed text buttons ("Back", "Next", ...), a white handwriting label in a display box.

#include <memory>
#include <string>

#include "Code/Interface/Controls/Button.h"
#include "Code/Math/Rect.h"

// A finger needs this much, across and down, wherever a control takes taps.
inline constexpr double kMinTouchTargetSize = 40;

// Where the menus lay out their controls: the 320-unit column of the logical screen, from the device
// screen's top to its bottom (a menu draws over the whole window), and never shorter than the 480 of
// the logical screen, so nothing is laid out off it on a short window.
Rect GetMenuScreenRect();

// The label's position is its text block's (see RectText). The frame is centred on the label's
// lines, a little wider than they are, and grown where it would take taps on less than
// kMinTouchTargetSize.
std::unique_ptr<Button> NewMenuTextButton(const std::string& label, double fontSize, const Vec2D& pos,
                                          int layer, Button::TapCallback onTap);
