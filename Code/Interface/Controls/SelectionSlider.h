#pragma once
// A horizontal carousel of icons in a framed strip. The selected icon sits in a fixed selection frame
// in the middle; its neighbours shrink toward the ends of the strip and are cut off at its edge. The
// player drags the strip or taps an icon, and on release the strip snaps to the nearest icon.

#include <memory>
#include <optional>
#include <vector>

#include "Code/Interface/Controls/Control.h"

class DisplayBox;
class Renderable;
class RectSprite;

class SelectionSlider : public Control {
public:
    static constexpr double _dScaleAtSelectorExit = 0.5;  // one icon size beyond either end
    static constexpr double _dSnappingSpeed = 200;        // units per second
    static constexpr double _dMaxTilesPastEnds = 1.5;     // steps a drag may go past either end icon
    static constexpr double kFrameMargin = 8;
    static constexpr double kCutMargin = 4;  // the cut line lies inside the frame's border
    static constexpr double kBackgroundAlpha = 0.4;
    static constexpr const char* kSelectionBoxImage = "Textures/Interface/Windowing/SelectionBox.png";
    static constexpr const char* kMaskImage = "Masks/WhiteWith8BlackBorder_48x48.png";

    // The icon size must be less than the strip's width + 2. The slider starts hidden and disabled,
    // its pieces drawn until its screen hides it.
    SelectionSlider(const Vec2D& pos, double iconSize, double stripWidth, int layer);
    ~SelectionSlider() override;

    void AddSelectionSprite(std::unique_ptr<Renderable> icon);
    void ClearSelectionsSprites();
    int GetNumSelectionIndicies() const { return static_cast<int>(_m_vSelectionSprites.size()); }
    // From 1; 0 with no icons.
    int GetCurrentSelectionIndex() const { return _m_nCurrentSelection; }
    // An index outside 1 to the number of icons changes nothing.
    void SetCurrentSelectionIndex(int index, bool animate = false);
    void SetSpriteOffset(const Vec2D& offset);

    void SetPos(const Vec2D& pos) override;
    void AssignToRenderLayer(int layer) override;
    Rect GetVisualBoundingRect() const override;
    Rect GetInteractionBoundingRect() const override { return _m_InteractionRect; }
    void Update(double frameTime) override;
    bool OnTap(const Vec2D& pos) override;
    bool OnTouchBegin(const Vec2D& pos) override;
    bool OnTouchMove(const Vec2D& pos) override;
    bool OnTouchEnd(const std::optional<Vec2D>& pos) override;
    void CancelTouchEvent() override;
    void SetVisible(bool visible) override;
    const char* GetKindName() const override { return "selection_slider"; }

    double GetCurrentOffset() const { return _m_dCurrentSelectionsOffset; }
    bool IsSnapping() const { return _m_dTargetSnappingOffset.has_value(); }
    double GetStep() const { return _m_dIconSize + _m_dSelectionSpriteSpacing; }
    // Index from 1.
    Renderable* GetSelectionSprite(int index) const { return _m_vSelectionSprites.at(index - 1).get(); }

private:
    double MiddleSlotLeft_() const;
    void PlaceSprites_();
    void ScaleAndMaskSprites_();
    void PlaceSelectionBox_();
    void StartSnapToSelection_();

    double _m_dIconSize;
    double _m_dActiveLength;
    double _m_dSelectionSpriteSpacing;
    std::vector<std::unique_ptr<Renderable>> _m_vSelectionSprites;
    int _m_nCurrentSelection = 0;
    double _m_dCurrentSelectionsOffset = 0;
    std::optional<double> _m_dTargetSnappingOffset;
    Vec2D _m_v2dPrevTouchLocation;
    Vec2D _m_v2dSpriteOffset;
    Rect _m_InteractionRect;
    std::unique_ptr<DisplayBox> _m_pBorder;
    std::unique_ptr<RectSprite> _m_pSelectionBoxSprite;
    int _m_nSelectionSpriteMask = 0;  // 0: no mask could be made
};
