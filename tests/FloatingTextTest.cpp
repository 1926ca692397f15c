// Floating texts: a text in the world's hints layer whose rectangles are the text's own size.

#include <gtest/gtest.h>

#include <memory>

#include "Code/LevelObjects/FloatingText.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectText.h"
#include "GameHarness.h"

namespace {

TEST(FloatingText, ShowsInTheHintsLayerSizedByItsTextAndLeavesItWhenFreed) {
    GameHarness h;
    SpriteManager* sprites = SpriteManager::Instance;
    const int before = sprites->GetNumRenderablesInLayer(SpriteManager::HINTS);
    const int id = LevelObjectManager::Instance->AddFloatingText({40, 60}, "Drag me\nup",
                                                                 RectText::OMG_WRITE_LIKE_TOLVANE, 20);
    auto* text = static_cast<FloatingText*>(LevelObjectManager::Instance->GetLevelObject(id));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_m_nType, LevelObject::FLOATING_TEXT);
    EXPECT_EQ(text->_m_nDraggability, LevelObject::NOT_DRAGGABLE);
    EXPECT_EQ(sprites->GetNumRenderablesInLayer(SpriteManager::HINTS), before + 2);  // one per line

    const Vec2D size = text->_m_RectText->GetSize();
    EXPECT_EQ(size.y, 20 + 24);  // two lines of 20 with the default spacing
    EXPECT_GT(size.x, 0);
    EXPECT_EQ(text->_m_VisualBoundingRect, Rect::New2Points({40, 60}, Vec2D(40, 60) + size));
    EXPECT_EQ(text->_m_InteractionBoundingRect, text->_m_VisualBoundingRect);

    // Its text follows a move at whole units, once per frame.
    text->SetPos({50.4, 70.6});
    EXPECT_EQ(text->_m_RectText->GetPos(), Vec2D(40, 60));
    LevelObjectManager::Instance->SetAllObjectVisualsPositions();
    EXPECT_EQ(text->_m_RectText->GetPos(), Vec2D(50, 71));

    LevelObjectManager::Instance->FreeLevelObject(id);
    EXPECT_EQ(sprites->GetNumRenderablesInLayer(SpriteManager::HINTS), before);
}

// A text still in the world when the game shuts down is freed after the sprites' manager.
TEST(FloatingText, AGameShutDownWithATextInTheWorldEndsCleanly) {
    auto h = std::make_unique<GameHarness>();
    LevelObjectManager::Instance->AddFloatingText({40, 60}, "Still here", RectText::OMG_WRITE_LIKE_TOLVANE,
                                                  14);
    h->Step(2);
    h.reset();
    EXPECT_EQ(SpriteManager::Instance, nullptr);
}

}  // namespace
