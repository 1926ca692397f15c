// A small scene drawn the way the game draws: tiles in three layers of different parallax after a
// camera move, multi-line texts in both fonts, and the hero's walk sheet playing. The screenshot is
// left in the build folder for people to look at.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Platform/TestSupport.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "DrawingFixture.h"

namespace fs = std::filesystem;

namespace {

// Composes one scene on a headless platform and checks it through parallax offsets, animation
// state and a saved picture. Images go into the throw-away resources folder first, because the
// sprites made afterwards look them up there by relative name. The test owns the renderables,
// while SpriteManager's layers are given raw pointers to them. The stage is then moved, frames are
// run so the hero's animation can advance, and the screenshot is taken last so that it shows the
// result of both.
class DrawingDemo : public DrawingFixture {
protected:
    // The build's own art where the generator has made it, else a stand-in of the same shape.
    void Provide(const std::string& name, int w, int h,
                 const std::function<plat::TestPixel(int, int)>& paint) {
        const fs::path built = fs::path(GAME_TEST_RESOURCES) / name;
        const fs::path here = root_ / "res" / name;
        // The fixture makes just "res" and "docs", so nested folders have to exist before a link
        // or a PNG can be put in them.
        fs::create_directories(here.parent_path());
        if (fs::exists(built)) {
            // A link is enough here: the fixture's remove_all deletes the link itself and leaves
            // the build's art alone.
            fs::create_symlink(built, here);
        } else {
            ASSERT_TRUE(plat::WriteTestPng(here.string(), w, h, paint)) << name;
        }
    }
};

// Integer division turns a pixel into a cell index, and the parity of the two indices picks the
// colour. With cell 20, pixel (25, 5) is in cell (1, 0), an odd sum, so it gets b; (25, 25) sums
// to 2 and gets a.
plat::TestPixel Checker(int x, int y, plat::TestPixel a, plat::TestPixel b, int cell) {
    return ((x / cell + y / cell) % 2 == 0) ? a : b;
}

}  // namespace

TEST_F(DrawingDemo, SceneWithParallaxLayersTextsAndAnAnimationSavesAScreenshot) {
    const fs::path fonts = fs::path(GAME_TEST_RESOURCES) / "Fonts";
    if (fs::exists(fonts)) {
        fs::create_directory_symlink(fonts, root_ / "res" / "Fonts");
    }
    Provide("Textures/Backgrounds/House/House_0_0.png", 160, 160, [](int x, int y) {
        return Checker(x, y, {60, 40, 90, 255}, {80, 55, 110, 255}, 20);
    });
    Provide("Textures/Backgrounds/House/House_1_0.png", 160, 160, [](int x, int y) {
        return Checker(x, y, {40, 70, 90, 255}, {55, 90, 110, 255}, 16);
    });
    Provide("Textures/Foreground/House/House_Floor_1.png", 64, 16, [](int x, int y) {
        const bool edge = y < 3 || x % 32 == 0;
        return edge ? plat::TestPixel{120, 70, 30, 255} : plat::TestPixel{170, 110, 60, 255};
    });
    // 8 columns of 32 by 64 frames; each frame a figure in its own shade so the frame shows.
    Provide("Textures/RilmorMainAnim.png", 256, 256, [](int x, int y) {
        // Frames count along a row, then down: pixel (70, 130) is in row 2, column 2, so frame 18.
        // Four rows of eight give 0 to 31.
        const int frame = (y / 64) * 8 + x / 32;
        const int fx = x % 32, fy = y % 64;
        const bool body = fx > 8 && fx < 24 && fy > 12 && fy < 60;
        const bool head = (fx - 16) * (fx - 16) + (fy - 8) * (fy - 8) < 36;
        if (!body && !head) {
            return plat::TestPixel{0, 0, 0, 0};
        }
        // The factor 5 keeps both channels within a byte: frame 31 gives 100 + 155 = 255 and 250 -
        // 155 = 95.
        return plat::TestPixel{uint8_t(100 + 5 * frame), 220, uint8_t(250 - 5 * frame), 255};
    });

    // Far background at half the world's speed, a nearer one at two thirds, the floors with the world.
    Sprites().SetLayerParallaxRatio(SpriteManager::BACKGROUND_1, 2);
    Sprites().SetLayerParallaxRatio(SpriteManager::BACKGROUND_2, 1.5);
    Sprites().SetLayerScrollingEnabled(SpriteManager::INTERFACE_1, false);

    std::vector<std::unique_ptr<Renderable>> scene;
    // The layer gets the raw pointer before the move, since r is null afterwards. A failed
    // assertion in here leaves just the lambda, not the test.
    auto add = [&](std::unique_ptr<Renderable> r, int layer) {
        ASSERT_NE(r, nullptr);
        Sprites().AddRenderableToLayer(r.get(), layer);
        scene.push_back(std::move(r));
    };
    for (int col = 0; col < 2; ++col) {
        // Rows start at -60 so that the far layer, which ends up 30 lower on screen, still reaches
        // above the top edge.
        for (int row = 0; row < 4; ++row) {
            add(RectSprite::New("Textures/Backgrounds/House/House_0_0.png", {160.0 * col, 160.0 * row - 60}),
                SpriteManager::BACKGROUND_1);
        }
    }
    for (int i = 0; i < 3; ++i) {
        auto tile =
            RectSprite::New("Textures/Backgrounds/House/House_1_0.png", {40.0 + 100 * i, 120.0 + 40 * i});
        // Checked here as well as in add, because the setters below use the tile first.
        ASSERT_NE(tile, nullptr);
        tile->SetScale({0.5, 0.5}, true);
        tile->SetAlpha(0.8);
        add(std::move(tile), SpriteManager::BACKGROUND_2);
    }
    // Five pieces at steps of 64 span 320, the width of the screenshot.
    for (int i = 0; i < 5; ++i) {
        add(RectSprite::New("Textures/Foreground/House/House_Floor_1.png", {64.0 * i, 340}),
            SpriteManager::LEVEL_OBJECTS);
    }
    auto ledge = RectSprite::New("Textures/Foreground/House/House_Floor_1.png", {200, 250});
    ASSERT_NE(ledge, nullptr);
    ledge->SetColor(Color::red.InterpolateBetweenColor(Color::white, 0.5));
    ledge->SetRotation(-10);
    add(std::move(ledge), SpriteManager::LEVEL_OBJECTS);

    // The y of 276 plus the frame height of 64 gives 340, the y of the floor row.
    auto hero = AnimatedSprite::New("Textures/RilmorMainAnim.png", {32, 64}, 31, {256, 256}, {100, 276});
    hero->AddAnimation("walk", 1, 12, 70, 0);
    hero->FinalizeAnimations();
    hero->PlayAnimation("walk");
    // Kept for the checks at the end; it stays valid because scene owns the sprite until the test
    // returns.
    AnimatedSprite* heroSprite = hero.get();
    add(std::move(hero), SpriteManager::CHARACTERS);

    auto title = RectText::New("Dream Climb\nthree layers,\none camera", RectText::OMG_WRITE_LIKE_TOLVANE, 22,
                               {12, 12});
    title->SetColor(Color(255, 240, 180));
    add(std::move(title), SpriteManager::INTERFACE_1);
    auto counts =
        RectText::New("Points 1250\nRoom 3 of 12\n \nv1.0", RectText::OLD_SANS_BLACK, 14, {226, 16});
    add(std::move(counts), SpriteManager::INTERFACE_1);
    auto hint =
        RectText::New("Drag the floor\nto reach the ledge", RectText::OMG_WRITE_LIKE_TOLVANE, 16, {150, 200});
    hint->SetColor(Color(255, 220, 120));
    add(std::move(hint), SpriteManager::HINTS);

    // The camera looks 60 units higher: the stage moves down by 60 and the layers answer.
    Display().SetY(Display().Stage(), 60);
    Sprites().ApplyStageMovementY(60);
    // An offset is what a layer adds to the stage's own move: 60 / 2 - 60 = -30, and 60 / 1.5 - 60
    // = -20. A layer that does not scroll cancels the whole move, hence -60.
    EXPECT_EQ(Sprites().GetCurrentParallaxOffset(SpriteManager::BACKGROUND_1), -30);
    EXPECT_EQ(Sprites().GetCurrentParallaxOffset(SpriteManager::BACKGROUND_2), -20);
    EXPECT_EQ(Sprites().GetCurrentParallaxOffset(SpriteManager::INTERFACE_1), -60);

    for (int frame = 0; frame < 24; ++frame) {
        platform_->RunFrame();
    }
    EXPECT_TRUE(Display().IsPlaying(heroSprite->_m_DisplayObject));
    EXPECT_GT(Display().GetFrame(heroSprite->_m_DisplayObject), 1);

    const std::string path = std::string(GAME_TEST_BINARY_DIR) + "/drawing-demo.png";
    // A picture left by an earlier run would let the existence check below pass without a new one.
    fs::remove(path);
    ASSERT_TRUE(platform_->GetBackend().SaveScreenshot(platform_->Display(), path));
    ASSERT_TRUE(fs::exists(path));
    const auto shot = plat::ReadTestPng(path);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 480);
}
