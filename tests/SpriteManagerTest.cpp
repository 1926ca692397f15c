// The sixteen layers: order, moving drawables between them, releasing them, and how layer offsets
// answer the camera's stage moves.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "DrawingFixture.h"

namespace {

// Drawables are made by the tests and owned by them, while the manager only keeps track of them.
// The helpers look at the display tree itself, so a test can check the real drawing order and not
// just what the manager reports.
class SpriteManagerFixture : public DrawingFixture {
protected:
    void SetUp() override {
        // The base class is set up first, as the picture is written with its help.
        DrawingFixture::SetUp();
        WritePng("Dot.png", 4, 4);
    }

    // A new dot lies in no layer until it is added to one, and the caller must keep it alive for
    // as long as its node is needed.
    std::unique_ptr<RectSprite> Dot() { return RectSprite::New("Dot.png", {0, 0}); }

    // The order of the result is the drawing order: the first child is drawn at the back and the
    // last one in front.
    std::vector<plat::NodeId> Children(plat::NodeId group) {
        std::vector<plat::NodeId> out;
        Display().ForEachChild(group, [&](plat::NodeId id, const plat::Node&) { out.push_back(id); });
        return out;
    }
    // Looks the node up without a check for a missing one, so the drawable must still have its
    // display object.
    plat::NodeId GroupOf(const Renderable& r) { return Display().Get(r._m_DisplayObject)->parent; }
};

}  // namespace

TEST_F(SpriteManagerFixture, SixteenEmptyLayersUnderTheStageInDrawingOrder) {
    const std::vector<plat::NodeId> groups = Children(Display().Stage());
    ASSERT_EQ(groups.size(), size_t(SpriteManager::NUM_LAYERS));
    // Keeps the dots alive to the end of the test. A dot destroyed inside the loop would take its
    // node out of the layer again.
    std::vector<std::unique_ptr<RectSprite>> dots;
    for (int layer = SpriteManager::BACKGROUND_1; layer <= SpriteManager::SIDEBARS; ++layer) {
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(layer), 0);
        EXPECT_EQ(Sprites().GetLayerParallaxRatio(layer), 1);
        EXPECT_EQ(Sprites().GetCurrentParallaxOffset(layer), 0);
        dots.push_back(Dot());
        Sprites().AddRenderableToLayer(dots.back().get(), layer);
        // Layers are numbered from 1 and the stage's children from 0, hence the - 1. Finding each
        // dot in the expected group proves that the layer numbers follow the drawing order.
        EXPECT_EQ(GroupOf(*dots.back()), groups[size_t(layer - 1)]) << "layer " << layer;
    }
}

// A layer's offset makes up for the part of the stage move it should not follow. For a move of -10
// and a ratio of 2 the layer follows 10 / 2 = 5 and the offset adds 5. With a ratio of 3 it is 10
// - 3.33 = 6.67. A fixed layer gets the full 10 back, and a plain scrolling one gets 0.
TEST_F(SpriteManagerFixture, StageMovesShiftParallaxAndFixedLayersOnly) {
    Sprites().SetLayerParallaxRatio(SpriteManager::BACKGROUND_1, 2);
    Sprites().SetLayerScrollingEnabled(SpriteManager::INTERFACE_1, false);
    Sprites().SetLayerParallaxRatio(SpriteManager::INTERFACE_2, 4);  // ignored: the layer does not scroll
    Sprites().SetLayerScrollingEnabled(SpriteManager::INTERFACE_2, false);
    Sprites().SetLayerParallaxRatio(SpriteManager::BACKGROUND_3, 3);

    Sprites().ApplyStageMovementY(-10);
    const struct {
        int layer;
        double offset;
    } cases[] = {{SpriteManager::BACKGROUND_1, 5}, {SpriteManager::INTERFACE_1, 10},
                 {SpriteManager::INTERFACE_2, 10}, {SpriteManager::LEVEL_OBJECTS, 0},
                 {SpriteManager::CHARACTERS, 0},   {SpriteManager::BACKGROUND_3, 10 - 10.0 / 3}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Sprites().GetCurrentParallaxOffset(c.layer), c.offset) << "layer " << c.layer;
    }

    // Fractional offsets build up and are never rounded.
    Sprites().ApplyStageMovementY(-10);
    Sprites().ApplyStageMovementY(-10);
    // Three moves add 3 x 6.67 = 20. Rounding to whole units at each move would give 21 instead.
    // The small tolerance is for thirds, which a double cannot hold exactly.
    EXPECT_NEAR(Sprites().GetCurrentParallaxOffset(SpriteManager::BACKGROUND_3), 20, 1e-12);
    Sprites().SetCurrentParallaxOffset(SpriteManager::BACKGROUND_2, -12.25);
    EXPECT_EQ(Sprites().GetCurrentParallaxOffset(SpriteManager::BACKGROUND_2), -12.25);
}

TEST_F(SpriteManagerFixture, ParallaxRatioNearOneIsNoRatioAndZeroIsRefused) {
    const int layer = SpriteManager::BACKGROUND_2;
    Sprites().SetLayerParallaxRatio(layer, 1.7);
    EXPECT_EQ(Sprites().GetLayerParallaxRatio(layer), 1.7);
    // Only 0.0000005 away from 1, which is stored as exactly 1, so the layer then counts as one
    // without parallax.
    Sprites().SetLayerParallaxRatio(layer, 1.0000005);
    EXPECT_EQ(Sprites().GetLayerParallaxRatio(layer), 1);
    // Set back to 1.7 first, so that a refused 0 can be told from one that falls back to 1.
    Sprites().SetLayerParallaxRatio(layer, 1.7);
    // A ratio of 0 would send the layer to infinity at the next stage move.
    Sprites().SetLayerParallaxRatio(layer, 0);
    EXPECT_EQ(Sprites().GetLayerParallaxRatio(layer), 1.7);
    Sprites().ApplyStageMovementY(-17);
    // 17 - 17 / 1.7 = 7, which shows that the refused ratio left the old one working and not
    // merely readable.
    EXPECT_DOUBLE_EQ(Sprites().GetCurrentParallaxOffset(layer), 7);
}

TEST_F(SpriteManagerFixture, ReAddingMovesTheDrawableIntactToTheFrontOfItsNewLayer) {
    auto text = RectText::New("one\ntwo\nthree", RectText::OMG_WRITE_LIKE_TOLVANE, 12, {0, 0});
    auto dot = Dot();
    Sprites().AddRenderableToLayer(text.get(), SpriteManager::LEVEL_OBJECTS);
    // The count goes by display objects, not by drawables: a text of three lines has one object
    // for each line.
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS), 3);

    Sprites().AddRenderableToLayer(text.get(), SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
    Sprites().AddRenderableToLayer(dot.get(), SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS), 0);
    EXPECT_EQ(Sprites().GetRenderableLayer(text.get()), SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
    EXPECT_EQ(text->_m_nLayer, SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
    EXPECT_EQ(text->GetText(), "one\ntwo\nthree");

    // Adding it to the layer it is already in is not ignored. It lifts the text above the dot that
    // was added after it.
    Sprites().AddRenderableToLayer(text.get(), SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
    // The text's lines must stay together and in their order, the main object first and then the
    // additional ones.
    std::vector<plat::NodeId> expected{dot->_m_DisplayObject, text->_m_DisplayObject};
    expected.insert(expected.end(), text->_m_vAdditionalDisplayObjects.begin(),
                    text->_m_vAdditionalDisplayObjects.end());
    EXPECT_EQ(Children(GroupOf(*dot)), expected);

    text->BringToFront();
    dot->BringToFront();
    // The last drawable brought to the front wins, so the dot now follows all the lines of the
    // text.
    EXPECT_EQ(Children(GroupOf(*dot)).back(), dot->_m_DisplayObject);
}

TEST_F(SpriteManagerFixture, RemoveRenderableReleasesOnlyLayeredDrawables) {
    auto layered = Dot();
    auto loose = Dot();
    Sprites().AddRenderableToLayer(layered.get(), SpriteManager::SPRINGS);
    // The display object is destroyed, but the dot itself still belongs to the test, so its fields
    // can be read below.
    Sprites().RemoveRenderable(layered.get());
    Sprites().RemoveRenderable(loose.get());
    EXPECT_FALSE(Display().Exists(layered->_m_DisplayObject));
    EXPECT_EQ(Sprites().GetRenderableLayer(layered.get()), std::nullopt);
    EXPECT_EQ(layered->_m_nLayer, SpriteManager::NO_LAYER);
    EXPECT_TRUE(Display().Exists(loose->_m_DisplayObject)) << "a drawable in no layer is left alone";
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::SPRINGS), 0);
}

// Bug class: SpriteManager's map must never hold a drawable that is gone, nor destroy its objects twice.
TEST_F(SpriteManagerFixture, ReleasedDrawablesLeaveNoDanglingEntry) {
    // Counts the nodes before any drawable exists, layer groups included. Returning to this number
    // shows that nothing was leaked.
    const int baseline = Display().LiveCount();
    auto freed = Dot();
    auto destroyed = Dot();
    auto kept = Dot();
    auto text = RectText::New("a\nb", RectText::OLD_SANS_BLACK, 10, {0, 0});
    for (Renderable* r : std::vector<Renderable*>{freed.get(), destroyed.get(), kept.get(), text.get()}) {
        Sprites().AddRenderableToLayer(r, SpriteManager::HINTS);
    }
    // Two ways for a drawable to go: freed while the object lives on, and destroyed outright. Both
    // must take its entry out of the manager's map.
    freed->Free();
    EXPECT_EQ(Sprites().GetRenderableLayer(freed.get()), std::nullopt);
    destroyed.reset();
    // The kept dot is one object and the text of two lines is two.
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::HINTS), 3);

    Sprites().RemoveAll();
    EXPECT_EQ(Sprites().GetRenderableLayer(kept.get()), std::nullopt);
    EXPECT_EQ(Sprites().GetRenderableLayer(text.get()), std::nullopt);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::HINTS), 0);
    EXPECT_EQ(Display().LiveCount(), baseline);
    // RemoveAll has already destroyed these display objects, so freeing the dot now must find
    // nothing left to destroy.
    kept->Free();
    text->SetText("after exit");  // a text that lies in no layer any more stays out of the layers
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::HINTS), 0);
    text.reset();
    Sprites().RemoveAll();

    // Drawables may outlive the manager itself.
    auto late = Dot();
    Sprites().AddRenderableToLayer(late.get(), SpriteManager::SIDEBARS);
    // The manager lets go of the drawable as it is destroyed. Deleting the dot afterwards
    // therefore must not call on a manager that is no longer there.
    SpriteManager::DestroyInstance();
    EXPECT_EQ(late->_m_nLayer, SpriteManager::NO_LAYER);
    late.reset();
    // A new manager builds its layer groups again, which is why the count can be compared with the
    // baseline that included them.
    SpriteManager::CreateInstance();
    EXPECT_EQ(Display().LiveCount(), baseline);
}

TEST_F(SpriteManagerFixture, CallerErrorsChangeNothing) {
    auto dot = Dot();
    // Valid layers run from 1 to NUM_LAYERS, so these values lie outside at both ends. The setters
    // must ignore them, and the getters answer with 0 or with no layer.
    for (const int layer : {int(SpriteManager::NO_LAYER), -1, SpriteManager::NUM_LAYERS + 1}) {
        Sprites().AddRenderableToLayer(dot.get(), layer);
        EXPECT_EQ(Sprites().GetRenderableLayer(dot.get()), std::nullopt) << "layer " << layer;
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(layer), 0);
        Sprites().SetLayerParallaxRatio(layer, 2);
        Sprites().SetLayerScrollingEnabled(layer, false);
        Sprites().SetCurrentParallaxOffset(layer, 5);
        EXPECT_EQ(Sprites().GetCurrentParallaxOffset(layer), 0);
    }
    Sprites().AddRenderableToLayer(nullptr, SpriteManager::HINTS);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::HINTS), 0);
    // An offset for a layer that does not exist must not end up on the stage itself.
    EXPECT_EQ(Display().GetY(Display().Stage()), 0);
}
