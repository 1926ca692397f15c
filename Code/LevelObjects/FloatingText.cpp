/*
 * Ties one text renderable to a level object: the constructor builds it, its size sets the
 * object's bounds, the hints layer draws it, and freeing the visuals destroys it.
 */
#include "Code/LevelObjects/FloatingText.h"

#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/RectText.h"

FloatingText::FloatingText(const std::string& text, int font, double fontSize, const Vec2D& pos)
    : LevelObject(pos, NOT_DRAGGABLE) {
    _m_nType = FLOATING_TEXT;
    _m_RectText = RectText::New(text, font, fontSize, pos);
    // It stays disabled: nothing it does depends on that.
    FinishConstruction_(NOT_DRAGGABLE, true);
}

FloatingText::~FloatingText() = default;

void FloatingText::RefreshBoundingRects() {
    // The text is null once FreeKindVisuals_ has run.
    const Vec2D size = _m_RectText ? _m_RectText->GetSize() : Vec2D();
    _m_VisualBoundingRect = Rect::New2Points(_m_v2dPos, _m_v2dPos + size);
    _m_InteractionBoundingRect = _m_VisualBoundingRect;
}

void FloatingText::LoadKindVisuals_() {
    if (_m_RectText) {
        SpriteManager::Instance->AddRenderableToLayer(_m_RectText.get(), SpriteManager::HINTS);
    }
}

void FloatingText::SetKindVisualsToPosition_() {
    if (_m_RectText) {
        // Only the drawn position is rounded; _m_v2dPos and the bounds keep their fractions.
        _m_RectText->SetPos(_m_v2dPos.GetRound());
    }
}

void FloatingText::FreeKindVisuals_() {
    // At shutdown the sprite manager may already be gone, taking its layers with it.
    if (_m_RectText && SpriteManager::Instance &&
        SpriteManager::Instance->GetRenderableLayer(_m_RectText.get())) {
        // Must come before the reset below, since the layer was handed a raw pointer.
        SpriteManager::Instance->RemoveRenderable(_m_RectText.get());
    }
    // Final: LoadKindVisuals_ does not build another text.
    _m_RectText.reset();
}
