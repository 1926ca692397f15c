// The tables of object kinds and screens, and the visual upkeep that every kind shares: made with
// its object, placed after a move, and gone from the display once the object is freed.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectText.h"
#include "Code/Renderables/Renderable.h"
#include "GameHarness.h"

namespace {

using LO = LevelObject;
using BK = BackgroundManager::BackgroundKind;

// Bug class: a row copied for a new kind or screen and left with the old name.
TEST(ObjectKinds, EveryKindAndScreenHasANameOfItsOwnAndOtherValuesNone) {
    std::set<std::string> kinds;
    for (int type = LO::LEVEL_OBJECT; type <= LO::NUM_TYPES; ++type) {
        EXPECT_TRUE(kinds.insert(LO::GetTypeName(type)).second) << type;
    }
    EXPECT_EQ(kinds.count("UNKNOWN"), 0u);
    EXPECT_STREQ(LO::GetTypeName(0), "UNKNOWN");
    EXPECT_STREQ(LO::GetTypeName(LO::NUM_TYPES + 1), "UNKNOWN");

    std::set<std::string> screens;
    for (int id = InterfaceManager::NONE; id <= InterfaceManager::NUM_SUB_HANDLERS; ++id) {
        EXPECT_TRUE(screens.insert(InterfaceManager::GetSubHandlerName(id)).second) << id;
    }
    EXPECT_EQ(screens.count("UNKNOWN"), 0u);
    EXPECT_STREQ(InterfaceManager::GetSubHandlerName(InterfaceManager::NUM_SUB_HANDLERS + 1), "UNKNOWN");
}

int RenderablesShown() {
    int count = 0;
    for (int layer = SpriteManager::BACKGROUND_1; layer <= SpriteManager::NUM_LAYERS; ++layer) {
        count += SpriteManager::Instance->GetNumRenderablesInLayer(layer);
    }
    return count;
}

// Bug class: a kind whose drawables stay behind in the display, or miss a move, because it did its
// own upkeep in its own order.
TEST(ObjectKinds, EveryKindWithArtFollowsAMoveOnceAndLeavesNothingShownWhenFreed) {
    GameHarness h;
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    struct Case {
        const char* name;
        std::function<int()> add;
    };
    const std::vector<Case> cases = {
        {"floor",
         [&] {
             return objects.AddFloor({40, 200}, LO::HORIZONTAL, true, 80, false, BK::HOUSE);
         }},
        {"wall",
         [&] {
             return objects.AddWall({40, 200}, LO::VERTICAL, true, 80, false, BK::HOUSE);
         }},
        {"ledge",
         [&] {
             return objects.AddLedge({40, 200}, LO::FREE_MOVEMENT, true, 80, BK::HOUSE);
         }},
        {"ladder",
         [&] {
             return objects.AddLadder({40, 200}, LO::VERTICAL, true, 80, BK::HOUSE);
         }},
        {"switch",
         [&] {
             return objects.AddSwitch({40, 200}, LO::HORIZONTAL, true, Switch::YELLOW);
         }},
        {"star ball",
         [&] {
             return objects.AddRollerBall({40, 200}, true, RollerBall::RIGHT, 1, false);
         }},
        {"floating text",
         [&] {
             return objects.AddFloatingText({40, 200}, "Up", RectText::OMG_WRITE_LIKE_TOLVANE, 20);
         }},
    };
    // The glow's sparks are pooled at their first use and stay.
    objects.FreeLevelObject(cases.front().add());
    const int before = RenderablesShown();

    for (const Case& c : cases) {
        const int id = c.add();
        LevelObject& object = *objects.GetLevelObject(id);
        EXPECT_TRUE(object._m_bVisualsLoaded) << c.name;
        EXPECT_GT(RenderablesShown(), before) << c.name;

        std::vector<Renderable*> drawables = object.GetEnabledSprites();
        const std::vector<Renderable*> disabled = object.GetDisabledSprites();
        drawables.insert(drawables.end(), disabled.begin(), disabled.end());
        // A floating text lists no enabled and disabled looks (its text is checked on its own).
        const bool listsLooks = object._m_nType != LO::FLOATING_TEXT;
        EXPECT_EQ(drawables.empty(), !listsLooks) << c.name;
        std::vector<Vec2D> placed;
        for (const Renderable* drawable : drawables) {
            placed.push_back(drawable->GetPos());
        }
        object.Translate({16, 32});
        for (size_t i = 0; i < drawables.size(); ++i) {
            EXPECT_EQ(drawables[i]->GetPos(), placed[i]) << c.name << " before the frame's placing";
        }
        objects.SetAllObjectVisualsPositions();
        EXPECT_FALSE(object._m_bMovedThisFrame) << c.name;
        for (size_t i = 0; i < drawables.size(); ++i) {
            EXPECT_EQ(drawables[i]->GetPos(), placed[i] + Vec2D(16, 32)) << c.name;
        }

        objects.FreeLevelObject(id);
        EXPECT_EQ(RenderablesShown(), before) << c.name;
    }
}

}  // namespace
