// The generated interface art where the game's layout leans on it: framed boxes join up and take
// their tints, full-screen fills are what their names say, the slider's mask has its window, and the
// black counts over the top bar's aids land on light pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Code/Platform/SdlMedia.h"
#include "Code/Platform/TestSupport.h"

namespace {

const std::string kWindowing = "Textures/Interface/Windowing/";

plat::TestImage Load(const std::string& path) {
    const auto image = plat::ReadTestPng((std::filesystem::path(GAME_TEST_RESOURCES) / path).string());
    EXPECT_TRUE(image.has_value()) << path;
    return image.value_or(plat::TestImage{});
}

double Luminance(const plat::TestPixel& p) {
    return (0.299 * p.r + 0.587 * p.g + 0.114 * p.b) * p.a / 255.0;
}

TEST(InterfaceArt, BoxPiecesAreGreyAndJoinUp) {
    // A tint multiplies: any hue in a tinted piece would shift the pulse colours.
    for (const char* name : {"HorBorder.png", "VertBorder.png", "CornerBorder.png", "PointsBackground.png",
                             "SelectionBox.png", "ChallengeSelection.png"}) {
        const plat::TestImage image = Load(kWindowing + name);
        int visible = 0;
        for (const plat::TestPixel& p : image.pixels) {
            if (p.a > 0) {
                ++visible;
                ASSERT_TRUE(p.r == p.g && p.g == p.b) << name << " has a hue";
            }
        }
        EXPECT_GT(visible, 0) << name;
    }
    const plat::TestImage hor = Load(kWindowing + "HorBorder.png");
    const plat::TestImage vert = Load(kWindowing + "VertBorder.png");
    const plat::TestImage corner = Load(kWindowing + "CornerBorder.png");
    ASSERT_EQ(hor.h, 8);
    ASSERT_EQ(vert.w, 8);
    ASSERT_EQ(corner.w, 8);
    for (int i = 0; i < 8; ++i) {
        // One image serves both opposite edges unflipped, so it reads the same from either side.
        EXPECT_EQ(hor.At(0, i), hor.At(0, 7 - i)) << "row " << i;
        EXPECT_EQ(vert.At(i, 0), vert.At(7 - i, 0)) << "column " << i;
        // Edges are stretched along their length: each row (column) is one colour.
        for (int along = 1; along < hor.w; ++along) {
            ASSERT_EQ(hor.At(along, i), hor.At(0, i));
        }
        for (int along = 1; along < vert.h; ++along) {
            ASSERT_EQ(vert.At(i, along), vert.At(i, 0));
        }
        // The upper-left corner's inner column meets the top edge and its inner row the left edge;
        // rotated, it meets the others alike.
        EXPECT_EQ(corner.At(7, i), hor.At(0, i)) << "corner column 7, row " << i;
        EXPECT_EQ(corner.At(i, 7), vert.At(i, 0)) << "corner row 7, column " << i;
    }
    // Round outside: the box's corner pixel is clear.
    EXPECT_EQ(corner.At(0, 0).a, 0);

    // The band: its fades are clear at their far edge and the box blue where they meet the middle.
    const plat::TestImage blue = Load(kWindowing + "BlueBackground.png");
    const plat::TestImage fade = Load(kWindowing + "BlueFadeout.png");
    ASSERT_FALSE(blue.pixels.empty());
    ASSERT_FALSE(fade.pixels.empty());
    const plat::TestPixel middle = blue.At(0, 0), joint = fade.At(0, fade.h - 1);
    EXPECT_EQ(middle.a, 255);
    EXPECT_LE(fade.At(0, 0).a, 8);
    EXPECT_GE(joint.a, 240);
    EXPECT_EQ((plat::TestPixel{joint.r, joint.g, joint.b, 255}), middle);
}

TEST(InterfaceArt, FillsAndTheMaskAreWhatTheLayoutExpects) {
    struct Fill {
        const char* name;
        int minAlpha, maxAlpha;
        int minGrey, maxGrey;  // of every channel
    };
    const Fill fills[] = {
        {"BlackBackground.png", 255, 255, 0, 0},         // side bars and the fade to black hide all
        {"WhiteBackground.png", 255, 255, 255, 255},     // the death flash
        {"TitleSubMenuBackground.png", 60, 200, 0, 60},  // dims, but the menus' backdrop still shows
    };
    for (const Fill& f : fills) {
        const plat::TestImage image = Load(kWindowing + f.name);
        ASSERT_FALSE(image.pixels.empty()) << f.name;
        for (const plat::TestPixel& p : image.pixels) {
            EXPECT_GE(p.a, f.minAlpha) << f.name;
            EXPECT_LE(p.a, f.maxAlpha) << f.name;
            for (int v : {p.r, p.g, p.b}) {
                EXPECT_GE(v, f.minGrey) << f.name;
                EXPECT_LE(v, f.maxGrey) << f.name;
            }
        }
    }
    // The slider clips its icons to the mask's white window: the 32-unit icon slot, centred.
    plat::SdlMedia media(GAME_TEST_RESOURCES);
    const auto mask = media.ProbeMask("Masks/WhiteWith8BlackBorder_48x48.png");
    ASSERT_TRUE(mask.has_value());
    EXPECT_EQ(mask->w, 48);
    EXPECT_EQ(mask->clipW, 32);
    EXPECT_EQ(mask->clipH, 32);
    EXPECT_DOUBLE_EQ(mask->clipDX, 0);
    EXPECT_DOUBLE_EQ(mask->clipDY, 0);
}

TEST(InterfaceArt, BlackCountsOverTheTopBarAidsLandOnLightPixels) {
    // A count is drawn at the icon's (12, 9) for one digit and (7, 9) for two, in a black 14-unit
    // font: its digits cover about x 9..27, y 12..26 of the icon.
    for (const char* name : {"AlarmClock.png", "ScrollDown.png", "SlowDown.png"}) {
        const plat::TestImage icon = Load(std::string("Textures/Interface/") + name);
        ASSERT_EQ(icon.w, 32) << name;
        double sum = 0;
        int n = 0;
        for (int y = 12; y <= 26; ++y) {
            for (int x = 9; x <= 27; ++x) {
                sum += Luminance(icon.At(x, y));
                ++n;
            }
        }
        EXPECT_GT(sum / n, 170) << name << ": the count would not read";
    }
}

}  // namespace
