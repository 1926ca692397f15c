/*
 * Keeps a row of icons in place through one number, the current offset: the icon at place i, from
 * 0, lies at the middle slot plus i steps plus the offset. A drag changes the offset directly,
 * while a tap or a release only sets a target that Update then moves the offset toward.
 * PlaceSprites_ turns the offset into positions, and ScaleAndMaskSprites_ reads those positions to
 * shrink, cut or hide the icons, so placing goes first. The border and the selection frame stay
 * still while the icons move under them.
 */
#include "Code/Interface/Controls/SelectionSlider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/Renderable.h"

SelectionSlider::SelectionSlider(const Vec2D& pos, double iconSize, double stripWidth, int layer)
    : Control(pos, layer),
      _m_dIconSize(iconSize),
      _m_dActiveLength(stripWidth),
      _m_dSelectionSpriteSpacing(iconSize / 8) {
    assert(iconSize < stripWidth + 2);
    // Without the mask image the id stays 0, and AddSelectionSprite then leaves its icons
    // unmasked.
    if (plat::Platform::HasInstance() && plat::Platform::Get().ResourcePath(kMaskImage)) {
        _m_nSelectionSpriteMask = plat::Platform::Get().Display().NewMask(kMaskImage);
    }
    // The 1 by 1 rect is a placeholder. The border must exist before SetPos, which gives it its
    // real size without testing for null.
    _m_pBorder =
        std::make_unique<DisplayBox>(Rect::New(pos.y, pos.y + 1, pos.x, pos.x + 1), kBackgroundAlpha);
    _m_pSelectionBoxSprite = NewInterfaceImage(kSelectionBoxImage, pos);
    SelectionSlider::SetPos(pos);
    SelectionSlider::AssignToRenderLayer(layer);
}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
SelectionSlider::~SelectionSlider() = default;

// Left edge of an icon centred in the strip: a strip from x 10 to 210 with icons of 48 gives 110 -
// 24 = 86.
double SelectionSlider::MiddleSlotLeft_() const {
    return _m_InteractionRect.GetCenter().x - _m_dIconSize / 2;
}

void SelectionSlider::SetPos(const Vec2D& pos) {
    _m_v2dPos = pos;
    _m_InteractionRect =
        Rect::New(pos.y, pos.y + _m_dIconSize + 2 * kFrameMargin, pos.x, pos.x + _m_dActiveLength);
    _m_pBorder->SetToRect(_m_InteractionRect.GetExpandedRect(kFrameMargin));
    PlaceSprites_();
    ScaleAndMaskSprites_();
    PlaceSelectionBox_();
}

// Half the size difference centres the frame around the middle icon: a frame of 64 around an icon
// of 48 starts 8 above and 8 left of the slot.
void SelectionSlider::PlaceSelectionBox_() {
    if (!_m_pSelectionBoxSprite) {
        return;
    }
    const Vec2D slot = _m_InteractionRect.GetCenter() - Vec2D{_m_dIconSize / 2, _m_dIconSize / 2};
    const Vec2D excess = (_m_pSelectionBoxSprite->GetSize() - Vec2D{_m_dIconSize, _m_dIconSize}) * 0.5;
    _m_pSelectionBoxSprite->SetPos(slot - excess);
}

void SelectionSlider::AssignToRenderLayer(int layer) {
    // Stored even when there is no sprite manager yet, since AddSelectionSprite puts later icons
    // on this layer.
    _m_nLayer = layer;
    if (!SpriteManager::Instance) {
        return;
    }
    for (const auto& icon : _m_vSelectionSprites) {
        SpriteManager::Instance->AddRenderableToLayer(icon.get(), layer);
    }
    _m_pBorder->AssignToRenderLayer(layer);
    if (_m_pSelectionBoxSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_pSelectionBoxSprite.get(), layer);
    }
}

void SelectionSlider::PlaceSprites_() {
    const double c = MiddleSlotLeft_();
    const double step = GetStep();
    for (size_t i = 0; i < _m_vSelectionSprites.size(); ++i) {
        // With the slot at 86, a step of 54 and an offset of -54, the first icon lands at 32 and
        // the second at 86, in the selection frame.
        const Vec2D corner{c + double(i) * step + _m_dCurrentSelectionsOffset,
                           _m_InteractionRect.v2dUpperLeft.y + kFrameMargin};
        _m_vSelectionSprites[i]->SetPos(corner + _m_v2dSpriteOffset);
    }
}

void SelectionSlider::ScaleAndMaskSprites_() {
    const double c = MiddleSlotLeft_();
    const double left = _m_InteractionRect.v2dUpperLeft.x - _m_dIconSize;
    const double right = _m_InteractionRect.v2dLowerRight.x + _m_dIconSize;
    const Rect cut = _m_InteractionRect.GetExpandedRect(kCutMargin);
    for (const auto& icon : _m_vSelectionSprites) {
        const double x = icon->GetPos().x;
        // f is 0 in the middle slot and 1 one icon size beyond either end. For a strip from 10 to
        // 210 and icons of 48, left is -38 and c is 86, so x = 24 gives f = 1 - 62 / 124 = 0.5 and
        // a scale of 0.75. Both divisors are positive for positive sizes.
        const double f = x <= c ? 1 - (x - left) / (c - left) : 1 - (right - x) / (right - c);
        // Icons far off the strip would get a negative scale, mirrored with an inverted rectangle;
        // they are hidden anyway, so the floor changes nothing that shows.
        const double scale = std::max(1 - _dScaleAtSelectorExit * f, 0.01);
        icon->SetScale({scale, scale});
        const Rect r = icon->GetBoundingRect();
        const Rect scaled = r.GetScaledRect({scale, scale});
        // The scaled rect decides between whole, hidden and cut. Showing goes through _m_bVisible,
        // so moving the icons of a hidden slider does not reveal them.
        if (cut.ContainsRect(scaled)) {
            icon->SetVisible(_m_bVisible);
            // Clears the shift left from when the icon was last cut at an edge.
            icon->SetMaskOffset({0, 0});
        } else if (!cut.IntersectsRect(scaled)) {
            icon->SetVisible(false);
        } else {
            icon->SetVisible(_m_bVisible);
            // The mask moves inward by as much as the unscaled rect passes the cut line: a right
            // edge at 220 against a line at 214 gives -6, and the left end gives a positive shift.
            if (scaled.v2dLowerRight.x >= cut.v2dLowerRight.x) {
                icon->SetMaskOffset({-(r.v2dLowerRight.x - cut.v2dLowerRight.x), 0});
            } else {
                icon->SetMaskOffset({cut.v2dUpperLeft.x - r.v2dUpperLeft.x, 0});
            }
        }
    }
}

void SelectionSlider::AddSelectionSprite(std::unique_ptr<Renderable> icon) {
    // Taken before the move, which leaves icon null.
    Renderable* raw = icon.get();
    _m_vSelectionSprites.push_back(std::move(icon));
    if (SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(raw, _m_nLayer);
    }
    if (_m_nSelectionSpriteMask != 0) {
        raw->SetMask(_m_nSelectionSpriteMask);
    }
    PlaceSprites_();
    ScaleAndMaskSprites_();
    // The frame and the selection frame are drawn over the icons.
    _m_pBorder->BringBorderToFront();
    if (_m_pSelectionBoxSprite) {
        _m_pSelectionBoxSprite->BringToFront();
    }
    // Only the first icon selects itself; later ones leave the selection alone.
    if (_m_vSelectionSprites.size() == 1) {
        _m_nCurrentSelection = 1;
    }
}

void SelectionSlider::ClearSelectionsSprites() {
    // The sprite manager was given raw pointers, so they are taken out before clear() destroys the
    // icons.
    for (auto& icon : _m_vSelectionSprites) {
        if (SpriteManager::Instance) {
            SpriteManager::Instance->RemoveRenderable(icon.get());
        }
    }
    _m_vSelectionSprites.clear();
    _m_nCurrentSelection = 0;
    // With offset and target reset, the next first icon starts in the middle and no old snap
    // carries on.
    _m_dCurrentSelectionsOffset = 0;
    _m_dTargetSnappingOffset.reset();
}

void SelectionSlider::SetCurrentSelectionIndex(int index, bool animate) {
    if (index < 1 || index > GetNumSelectionIndicies()) {
        return;
    }
    _m_nCurrentSelection = index;
    // Moving the row left by index - 1 steps brings the icon to the middle: index 3 with a step of
    // 54 gives -108. When animated, the new index is reported at once, before the icons arrive.
    const double target = -(index - 1) * GetStep();
    if (animate) {
        _m_dTargetSnappingOffset = target;
        return;
    }
    _m_dCurrentSelectionsOffset = target;
    PlaceSprites_();
    ScaleAndMaskSprites_();
}

void SelectionSlider::SetSpriteOffset(const Vec2D& offset) {
    _m_v2dSpriteOffset = offset;
    PlaceSprites_();
    ScaleAndMaskSprites_();
}

Rect SelectionSlider::GetVisualBoundingRect() const {
    return _m_pBorder->GetVisualBoundingRect();
}

void SelectionSlider::Update(double frameTime) {
    if (!_m_dTargetSnappingOffset) {
        return;
    }
    const double d = *_m_dTargetSnappingOffset - _m_dCurrentSelectionsOffset;
    const double step = _dSnappingSpeed * frameTime;
    // Landing exactly on the target keeps the row from swinging around it. At 200 units per
    // second, one step of 54 takes 0.27 seconds.
    if (std::abs(d) <= step) {
        _m_dCurrentSelectionsOffset = *_m_dTargetSnappingOffset;
        _m_dTargetSnappingOffset.reset();
    } else {
        _m_dCurrentSelectionsOffset += d > 0 ? step : -step;
    }
    PlaceSprites_();
    ScaleAndMaskSprites_();
}

bool SelectionSlider::OnTap(const Vec2D& pos) {
    if (!_m_bEnabled || !_m_InteractionRect.ContainsPoint(pos) || _m_vSelectionSprites.empty()) {
        return false;
    }
    // An icon under the finger wins; otherwise the nearest one is taken, so a tap in a gap still
    // selects. The test for i == 0 seeds the search with the first distance.
    int chosen = 0;
    double nearest = 0;
    for (size_t i = 0; i < _m_vSelectionSprites.size(); ++i) {
        const Rect r = _m_vSelectionSprites[i]->GetBoundingRect();
        if (r.ContainsPoint(pos)) {
            chosen = int(i) + 1;
            break;
        }
        const double distance = r.DistanceToPoint(pos);
        if (i == 0 || distance < nearest) {
            nearest = distance;
            chosen = int(i) + 1;
        }
    }
    SetCurrentSelectionIndex(chosen, true);
    return true;
}

bool SelectionSlider::OnTouchBegin(const Vec2D& pos) {
    if (!_m_bEnabled) {
        return false;
    }
    _m_v2dPrevTouchLocation = pos;
    return true;
}

bool SelectionSlider::OnTouchMove(const Vec2D& pos) {
    if (!_m_bEnabled) {
        return false;
    }
    _m_dCurrentSelectionsOffset += pos.x - _m_v2dPrevTouchLocation.x;
    // Updated on each move, so that the next one adds only the new distance.
    _m_v2dPrevTouchLocation = pos;
    const double step = GetStep();
    // Five icons with a step of 54 allow offsets from -216 - 81 = -297 to 81. With no icons the
    // lower bound is 54 - 81 = -27, still below the upper one, as std::clamp requires.
    const double lowest = -(GetNumSelectionIndicies() - 1) * step - _dMaxTilesPastEnds * step;
    _m_dCurrentSelectionsOffset = std::clamp(_m_dCurrentSelectionsOffset, lowest, _dMaxTilesPastEnds * step);
    PlaceSprites_();
    ScaleAndMaskSprites_();
    return true;
}

void SelectionSlider::StartSnapToSelection_() {
    // A target already set, for example by a tap, is kept rather than replaced by the nearest
    // icon.
    if (_m_dTargetSnappingOffset) {
        return;
    }
    const double c = MiddleSlotLeft_();
    int chosen = 0;
    double nearest = 0;
    for (size_t i = 0; i < _m_vSelectionSprites.size(); ++i) {
        // With no sprite offset, a step of 54 and a row offset of -70, the first three icons are
        // 70, 16 and 38 from the slot, so the second is chosen and the target is -54. On a tie the
        // lower index stays.
        const double distance = std::abs(_m_vSelectionSprites[i]->GetPos().x - c);
        if (i == 0 || distance < nearest) {
            nearest = distance;
            chosen = int(i) + 1;
        }
    }
    _m_nCurrentSelection = chosen;
    // With no icons the selection is 0 and the row returns to offset 0.
    _m_dTargetSnappingOffset = chosen > 0 ? -(chosen - 1) * GetStep() : 0.0;
}

bool SelectionSlider::OnTouchEnd(const std::optional<Vec2D>& /*pos*/) {
    StartSnapToSelection_();
    return false;
}

void SelectionSlider::CancelTouchEvent() {
    StartSnapToSelection_();
}

void SelectionSlider::SetVisible(bool visible) {
    Control::SetVisible(visible);
    // A snap under way is finished at once, so the slider does not reappear halfway between two
    // icons.
    if (_m_dTargetSnappingOffset) {
        _m_dCurrentSelectionsOffset = *_m_dTargetSnappingOffset;
        _m_dTargetSnappingOffset.reset();
        PlaceSprites_();
    }
    _m_pBorder->SetVisible(visible);
    if (_m_pSelectionBoxSprite) {
        _m_pSelectionBoxSprite->SetVisible(visible);
    }
    for (const auto& icon : _m_vSelectionSprites) {
        icon->SetVisible(visible);
    }
    // Must follow the loop above, which shows every icon: this hides those outside the strip
    // again.
    if (visible) {
        ScaleAndMaskSprites_();
    }
}
