// The SDL side of the platform: image and font metrics, the renderer as a screenshot shows it, the
// letterbox mapping and the window's input translation (on SDL's dummy video driver).

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Platform/Platform.h"
#include "Code/Platform/Renderer.h"
#include "Code/Platform/TestSupport.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// A pixel without its alpha, as plain ints, so colours can be compared whole.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// GoogleTest uses this to print both colours when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
Rgb RgbAt(const TestImage& image, int x, int y) {
    const TestPixel p = image.At(x, y);
    return {p.r, p.g, p.b};
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// Each test gets a scratch folder with "res" for the images it writes and "docs" for documents.
// The aliases below only sort the tests into suites; they all share this fixture.
class PlatformRenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the suite and test names keep the tests of
        // one run apart.
        root_ = fs::temp_directory_path() / ("platform_render_" + std::to_string(getpid()) + "_" +
                                             info->test_suite_name() + "_" + info->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
        fs::create_directories(root_ / "docs");
    }
    void TearDown() override { fs::remove_all(root_); }

    // What lies here is found by the display under its name relative to "res", whereas Out names
    // files beside that folder.
    std::string Res(const std::string& name) const { return (root_ / "res" / name).string(); }
    std::string Out(const std::string& name) const { return (root_ / name).string(); }

    // The real fonts, as the build copies them into the resources folder.
    void LinkFonts() {
        const fs::path fonts = fs::path(GAME_TEST_RESOURCES) / "Fonts";
        ASSERT_TRUE(fs::exists(fonts / "DejaVuSans.ttf")) << "fonts not built into " << fonts;
        // Linked rather than copied. A test that does not call this has no font files at all,
        // which the test of the fallback metrics depends on.
        fs::create_directory_symlink(fonts, root_ / "res" / "Fonts");
    }

    PlatformConfig Config() const { return {(root_ / "res").string(), (root_ / "docs").string(), "Android"}; }

    // Only the screen size is set; the other headless options keep their defaults.
    std::unique_ptr<Platform> Headless(int w, int h) {
        HeadlessOptions options;
        options.screenWidth = w;
        options.screenHeight = h;
        return CreateHeadlessPlatform(Config(), options);
    }

    // Draws the display list as it stands, so no frame has to be run first. When saving or reading
    // back fails, the failure is recorded here and an empty image is returned, which is why
    // callers assert the size before looking at pixels where it matters.
    TestImage Screenshot(Platform& platform, const std::string& name) {
        const std::string path = Out(name);
        EXPECT_TRUE(platform.GetBackend().SaveScreenshot(platform.Display(), path));
        auto image = ReadTestPng(path);
        EXPECT_TRUE(image.has_value()) << path;
        return image ? *image : TestImage{};
    }

    fs::path root_;
};

using PlatformRenderMedia = PlatformRenderFixture;
using PlatformRenderScreenshot = PlatformRenderFixture;
using PlatformRenderWindow = PlatformRenderFixture;

}  // namespace

// The scale is the smaller of width / 320 and height / 480, and the spare pixels are split evenly
// between the two sides. For 1000x960 that is min(3.125, 2) = 2, which leaves 1000 - 640 = 360
// pixels and so an origin of 180.
TEST(PlatformRenderMapping, LetterboxFitsAndCentresTheContent) {
    struct Case {
        int w, h;
        double p, originX, originY;
    };
    const std::vector<Case> cases = {
        {320, 480, 1.0, 0, 0},   {380, 570, 1.1875, 0, 0}, {640, 960, 2.0, 0, 0},    {480, 720, 1.5, 0, 0},
        {800, 480, 1.0, 240, 0}, {640, 1200, 2.0, 0, 120}, {1000, 960, 2.0, 180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const ContentMapping m = LetterboxMapping(c.w, c.h);
        EXPECT_DOUBLE_EQ(m.pixelsPerUnit, c.p);
        EXPECT_DOUBLE_EQ(m.originX, c.originX);
        EXPECT_DOUBLE_EQ(m.originY, c.originY);
        // The content's far corner lands inside the output, on its edge for the long side.
        EXPECT_DOUBLE_EQ(m.ToContentX(c.originX + 320 * c.p), 320);
        // The same for the height; at 640x1200 the content ends at 120 + 960 = 1080, which must
        // map back to 480.
        EXPECT_DOUBLE_EQ(m.ToContentY(c.originY + 480 * c.p), 480);
        // The two directions must undo each other, also for a position between pixels.
        EXPECT_DOUBLE_EQ(m.ToPixelX(m.ToContentX(17.5)), 17.5);

        // The game's idea of the screen corner must be where the window puts pixel (0, 0).
        auto platform = CreateHeadlessPlatform({}, {15.625, 1000, c.w, c.h});
        // The origin is in content units and goes negative where there are bands: at 800x480 pixel
        // 0 lies at -240, and at 640x1200 the top lies at -60.
        EXPECT_DOUBLE_EQ(platform->ScreenOriginX(), m.ToContentX(0));
        EXPECT_DOUBLE_EQ(platform->ScreenOriginY(), m.ToContentY(0));
        // This is units per pixel, the inverse of the mapping's scale: 0.5 on a screen drawn at 2.
        EXPECT_DOUBLE_EQ(platform->ContentScaleX(), 1.0 / c.p);
    }
}

TEST_F(PlatformRenderMedia, ProbesImageSizesAndRejectsWhatCannotLoad) {
    ASSERT_TRUE(WriteTestPng(Res("dot.png"), 1, 1, 255, 255, 255));
    ASSERT_TRUE(WriteTestPng(Res("Textures/Wide.png"), 37, 12, 10, 20, 30, 128));
    // Exactly twice the base image. On this 640x960 screen it is the art that would be drawn, so a
    // probe that looked at it would answer 74x24.
    ASSERT_TRUE(WriteTestPng(Res("Textures/Wide@2.png"), 74, 24, 10, 20, 30));
    { std::ofstream(Res("Textures/Broken.png")) << "not a png"; }
    auto platform = Headless(640, 960);
    struct Case {
        std::string name;
        std::optional<ImageSize> size;
    };
    const std::vector<Case> cases = {
        {"dot.png", ImageSize{1, 1}},
        // The base file's size, even where the "@2" art would be drawn.
        {"Textures/Wide.png", ImageSize{37, 12}},
        {"Textures/Missing.png", std::nullopt},
        {"Textures/Broken.png", std::nullopt},
        {"Textures", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = platform->Display().ProbeImage(c.name);
        // Fatal, because the sizes are read from both sides below; the rows that expect nothing
        // stop at the empty check.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->w, c.size->w);
            EXPECT_EQ(size->h, c.size->h);
        }
    }
}

// Layout is done in content units, so a text must come out equally wide whatever the screen's
// scale and whichever backend draws it. The comparisons are exact on purpose: measuring at the
// screen's pixel size and scaling back would bring in small differences.
TEST_F(PlatformRenderMedia, TextMeasuresTheSameOnEveryScreen) {
    LinkFonts();
    auto small = Headless(320, 480);
    auto large = Headless(640, 960);
    std::string error;
    auto window = CreateWindowPlatform(Config(), error);
    ASSERT_TRUE(window) << error;

    const std::vector<std::string> fonts = {"OMGWriteLikeTolvane", "OldSansBlack", ""};
    for (const std::string& font : fonts) {
        SCOPED_TRACE("font '" + font + "'");
        for (double size : {12.0, 22.0, 74.0}) {
            MediaInfo& media = small->GetBackend().Media();
            const double width = media.MeasureText("Level 12", font, size);
            EXPECT_GT(width, 0);
            // One more character must make the text wider, which a constant or a cut-off
            // measurement would not.
            EXPECT_GT(media.MeasureText("Level 123", font, size), width);
            EXPECT_EQ(large->GetBackend().Media().MeasureText("Level 12", font, size), width);
            EXPECT_EQ(window->GetBackend().Media().MeasureText("Level 12", font, size), width);
            // Lines set one under the other at this distance are at least the font size apart.
            EXPECT_GE(media.LineHeight(font, size), size);
            EXPECT_EQ(window->GetBackend().Media().LineHeight(font, size), media.LineHeight(font, size));
        }
    }
    MediaInfo& media = small->GetBackend().Media();
    // The families are different files: the heavy digits are wider than the handwriting.
    EXPECT_NE(media.MeasureText("0123456789", "OldSansBlack", 20),
              media.MeasureText("0123456789", "OMGWriteLikeTolvane", 20));
    EXPECT_EQ(media.MeasureText("abc", "NoSuchFamily", 20), media.MeasureText("abc", "", 20));
    EXPECT_EQ(media.MeasureText("", "", 20), 0);

    const NodeId text = small->Display().NewText("Level 12", 100, 100, "OldSansBlack", 22);
    // The display list must report the width that the media layer measures, or text would be
    // placed by one width and drawn with another.
    EXPECT_EQ(small->Display().GetTextWidth(text), media.MeasureText("Level 12", "OldSansBlack", 22));
}

// No fonts are linked here, so a character counts as 0.6 of the size and a line as 1.2 of it: 3 *
// 0.6 * 20 = 36 and 1.2 * 20 = 24. The second text has 4 characters in 5 bytes, so counting bytes
// would give 30 instead of 24.
TEST_F(PlatformRenderMedia, MissingFontFilesFallBackToFixedMetrics) {
    auto platform = Headless(320, 480);
    MediaInfo& media = platform->GetBackend().Media();
    EXPECT_DOUBLE_EQ(media.MeasureText("abc", "OldSansBlack", 20), 36);
    EXPECT_DOUBLE_EQ(media.MeasureText("caf\xc3\xa9", "", 10), 24);  // characters, not bytes
    EXPECT_DOUBLE_EQ(media.LineHeight("OMGWriteLikeTolvane", 20), 24);
}

// The clip offset is the centre of the light box measured from the centre of the image. In the
// second mask the box runs from 10 to 30 and from 4 to 34, so its centre is (20, 19) against (24,
// 24), which gives -4 and -5. A mask with no light pixel gives an empty window and still counts as
// loaded.
TEST_F(PlatformRenderMedia, MaskWindowIsTheBoxOfItsLightPixels) {
    struct Case {
        std::string name;
        int w, h, left, top, right, bottom;  // light where left <= x < right and top <= y < bottom
        double clipW, clipH, clipDX, clipDY;
    };
    const std::vector<Case> cases = {
        {"Masks/WhiteWith8BlackBorder_48x48.png", 48, 48, 8, 8, 40, 40, 32, 32, 0, 0},
        {"Masks/Offset.png", 48, 48, 10, 4, 30, 34, 20, 30, -4, -5},
        {"Masks/Dark.png", 16, 16, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteTestPng(Res(c.name), c.w, c.h, [&](int x, int y) {
            const bool light = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            return light ? TestPixel{255, 255, 255, 255} : TestPixel{0, 0, 0, 255};
        }));
    }
    auto platform = Headless(320, 480);
    MediaInfo& media = platform->GetBackend().Media();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mask = media.ProbeMask(c.name);
        // Fatal, since the fields are read through the optional just below.
        ASSERT_TRUE(mask.has_value());
        EXPECT_EQ(mask->w, c.w);
        EXPECT_EQ(mask->h, c.h);
        EXPECT_EQ(mask->clipW, c.clipW);
        EXPECT_EQ(mask->clipH, c.clipH);
        EXPECT_EQ(mask->clipDX, c.clipDX);
        EXPECT_EQ(mask->clipDY, c.clipDY);
    }
    EXPECT_FALSE(media.ProbeMask("Masks/Missing.png").has_value());
}

// Puts one node of each sort on a red background that fills the screen, so whatever is not drawn
// shows up as red. At 320x480 a content unit is one pixel, and positions can be probed directly.
TEST_F(PlatformRenderScreenshot, DrawsTheTreeAsPlaced) {
    ASSERT_TRUE(WriteTestPng(Res("Red.png"), 4, 4, 255, 0, 0));
    ASSERT_TRUE(WriteTestPng(Res("Blue.png"), 4, 4, 0, 0, 255));
    ASSERT_TRUE(WriteTestPng(Res("White.png"), 4, 4, 255, 255, 255));
    // Left half white, right half black: shows which way a mirrored image faces.
    ASSERT_TRUE(WriteTestPng(Res("Half.png"), 8, 8, [](int x, int) {
        return x < 4 ? TestPixel{255, 255, 255, 255} : TestPixel{0, 0, 0, 255};
    }));
    auto platform = Headless(320, 480);
    DisplayList& d = platform->Display();

    const NodeId layer = d.NewGroup();
    d.InsertFront(d.Stage(), layer);
    // Children are placed relative to the group: the background's (60, 190) becomes (160, 240),
    // the centre of the screen.
    d.SetPosition(layer, 100, 50);
    const NodeId background = d.NewImage("Red.png", 320, 480);
    d.InsertFront(layer, background);
    d.SetPosition(background, 60, 190);  // the whole screen, through the group's offset

    const NodeId blue = d.NewImage("Blue.png", 20, 20);
    d.InsertFront(layer, blue);  // centre at pixel (100, 50)

    // Never inserted into a group, so its position counts from the stage and not from the layer.
    const NodeId tinted = d.NewImage("White.png", 20, 20);
    d.SetPosition(tinted, 50, 300);
    // The fill colour multiplies the image's own, so white takes it on unchanged.
    d.SetFillColor(tinted, 0, 255, 0);

    const NodeId hidden = d.NewImage("Blue.png", 20, 20);
    d.SetPosition(hidden, 200, 200);
    d.SetVisible(hidden, false);
    const NodeId hiddenGroup = d.NewGroup();
    d.SetVisible(hiddenGroup, false);
    // Visible itself, but it must vanish with the hidden group that holds it.
    const NodeId underHidden = d.NewImage("Blue.png", 20, 20);
    d.InsertFront(hiddenGroup, underHidden);
    d.SetPosition(underHidden, 250, 250);

    const NodeId mirrored = d.NewImage("Half.png", 40, 40);
    d.SetPosition(mirrored, 100, 400);
    // A negative scale mirrors about the node's centre, so the image still covers 80 to 120 and
    // only its halves change places.
    d.SetScale(mirrored, -1, 1);

    const NodeId transparent = d.NewImage("Blue.png", 20, 20);
    d.SetPosition(transparent, 200, 100);
    d.SetAlpha(transparent, 0);

    // An image that cannot be loaded draws nothing, and the nodes around it are drawn as usual.
    const NodeId missing = d.NewImage("NoSuchImage.png", 50, 50);
    d.SetPosition(missing, 160, 240);

    const TestImage shot = Screenshot(*platform, "tree.png");
    ASSERT_EQ(shot.w, 320);
    ASSERT_EQ(shot.h, 480);
    EXPECT_EQ(RgbAt(shot, 100, 50), kBlue);
    EXPECT_EQ(RgbAt(shot, 111, 50), kRed);  // just past the 20-unit square
    EXPECT_EQ(RgbAt(shot, 50, 300), kGreen);
    EXPECT_EQ(RgbAt(shot, 200, 200), kRed);
    EXPECT_EQ(RgbAt(shot, 250, 250), kRed);
    EXPECT_EQ(RgbAt(shot, 90, 400), kBlack);  // mirrored: the white half is on the right
    EXPECT_EQ(RgbAt(shot, 110, 400), (Rgb{255, 255, 255}));
    EXPECT_EQ(RgbAt(shot, 200, 100), kRed);
    EXPECT_EQ(RgbAt(shot, 160, 240), kRed);
    EXPECT_EQ(RgbAt(shot, 0, 0), kRed);
    EXPECT_EQ(RgbAt(shot, 319, 479), kRed);

    // Moving the stage moves everything.
    d.SetPosition(d.Stage(), 0, 30);
    const TestImage moved = Screenshot(*platform, "moved.png");
    // Blue went down from 50 to 80 with the stage. The background moved as well, which uncovers
    // the top 30 rows.
    EXPECT_EQ(RgbAt(moved, 100, 80), kBlue);
    EXPECT_EQ(RgbAt(moved, 100, 10), kBlack);
}

// The mask's light box is 32x32 and keeps that size although the icon is doubled: it cuts the
// icon, which covers 52 to 148, down to 84 up to but not including 116. A window that grew with
// the icon would run from 68 to 132, and the probes at 83 and 116 would turn yellow.
TEST_F(PlatformRenderScreenshot, MaskCutsToItsWindowWhateverTheObjectScale) {
    ASSERT_TRUE(WriteTestPng(Res("Red.png"), 4, 4, 255, 0, 0));
    ASSERT_TRUE(WriteTestPng(Res("Yellow.png"), 4, 4, 255, 255, 0));
    ASSERT_TRUE(WriteTestPng(Res("Masks/Window.png"), 48, 48, [](int x, int y) {
        const bool light = x >= 8 && x < 40 && y >= 8 && y < 40;
        return light ? TestPixel{255, 255, 255, 255} : TestPixel{0, 0, 0, 255};
    }));
    auto platform = Headless(320, 480);
    DisplayList& d = platform->Display();
    const NodeId background = d.NewImage("Red.png", 320, 480);
    d.SetPosition(background, 160, 240);
    const NodeId icon = d.NewImage("Yellow.png", 48, 48);
    d.SetPosition(icon, 100, 100);
    d.SetScale(icon, 2, 2);
    const int mask = d.NewMask("Masks/Window.png");
    // A mask that was made has an id other than 0.
    ASSERT_NE(mask, 0);
    d.SetMask(icon, mask);

    const NodeId shifted = d.NewImage("Yellow.png", 48, 48);
    d.SetPosition(shifted, 200, 300);
    d.SetMask(shifted, mask);
    // Unscaled, this icon covers 176 to 224 and the moved window 194 to 226. Only the overlap
    // shows, so 188 is cut by the window and 225 by the icon's own edge.
    d.SetMaskOffset(shifted, 10, 0);

    const TestImage shot = Screenshot(*platform, "mask.png");
    EXPECT_EQ(RgbAt(shot, 100, 100), kYellow);
    EXPECT_EQ(RgbAt(shot, 84, 84), kYellow);  // the window's corner
    EXPECT_EQ(RgbAt(shot, 83, 100), kRed);    // the scaled icon reaches here, the window does not
    EXPECT_EQ(RgbAt(shot, 116, 100), kRed);
    EXPECT_EQ(RgbAt(shot, 100, 116), kRed);
    EXPECT_EQ(RgbAt(shot, 188, 300), kRed);  // the window moved 10 right, past the icon's left part
    EXPECT_EQ(RgbAt(shot, 223, 300), kYellow);
    EXPECT_EQ(RgbAt(shot, 225, 300), kRed);  // beyond the icon itself
}

TEST_F(PlatformRenderScreenshot, SheetFramesAndDoubleArtPickTheRightCells) {
    // Six 10x10 frames, three to a row, each its own colour; the "@2" twin holds the same cells at
    // twice the size with the green channel raised, so a test can tell which file was drawn.
    const std::vector<TestPixel> colours = {{255, 0, 0, 255},   {0, 0, 255, 255},   {255, 0, 255, 255},
                                            {128, 0, 255, 255}, {255, 0, 128, 255}, {0, 0, 128, 255}};
    // Numbers the cells from left to right and then down. With cells of 10, the pixel (15, 12) is
    // in row 1, column 1, so it takes the colour at index 1 * 3 + 1 = 4.
    auto cellColour = [&](int x, int y, int cell, uint8_t green) {
        TestPixel c = colours[size_t((y / cell) * 3 + x / cell)];
        c.g = green;
        return c;
    };
    ASSERT_TRUE(WriteTestPng(Res("Textures/Sheet.png"), 30, 20,
                             [&](int x, int y) { return cellColour(x, y, 10, 0); }));
    ASSERT_TRUE(WriteTestPng(Res("Textures/Sheet@2.png"), 60, 40,
                             [&](int x, int y) { return cellColour(x, y, 20, 200); }));
    ASSERT_TRUE(WriteTestPng(Res("Textures/Plain.png"), 4, 4, 0, 0, 255));

    struct Case {
        int screenW, screenH;
        int frame;
        uint8_t green;
    };
    // The screens at scales 1 and 1.1875 must draw from the base sheet, and those at 2 from the
    // double one.
    for (const Case& c : std::vector<Case>{
             {320, 480, 5, 0}, {320, 480, 3, 0}, {640, 960, 5, 200}, {640, 960, 6, 200}, {380, 570, 4, 0}}) {
        SCOPED_TRACE(std::to_string(c.screenW) + " frame " + std::to_string(c.frame));
        auto platform = Headless(c.screenW, c.screenH);
        DisplayList& d = platform->Display();
        // Described in the base file's units on every screen; the double sheet must not need other
        // numbers.
        const int sheet = d.NewSheet({"Textures/Sheet.png", 10, 10, 6, 30, 20});
        // A sequence of a single frame, so the sprite holds still on the cell under test.
        const NodeId sprite = d.NewSheetSprite(sheet, {{"show", c.frame, 1, 100, 0, false}});
        d.SetSequence(sprite, "show");
        ASSERT_EQ(d.GetFrame(sprite), c.frame);
        d.SetPosition(sprite, 50, 50);
        // Enlarged so that the probe in the middle is far from the neighbouring cells.
        d.SetScale(sprite, 4, 4);
        const NodeId plain = d.NewImage("Textures/Plain.png", 10, 10);
        d.SetPosition(plain, 150, 50);

        const TestImage shot = Screenshot(*platform, "sheet.png");
        const ContentMapping m = LetterboxMapping(c.screenW, c.screenH);
        // Frames count from 1 and the colours from 0.
        TestPixel want = colours[size_t(c.frame - 1)];
        want.g = c.green;
        // Probing through the mapping lets one position serve all the screens: content x 50 is
        // pixel 50, 59 or 100.
        EXPECT_EQ(RgbAt(shot, int(m.ToPixelX(50)), int(m.ToPixelY(50))), (Rgb{want.r, want.g, want.b}));
        // A still image without an "@2" twin is drawn from its base file on any screen.
        EXPECT_EQ(RgbAt(shot, int(m.ToPixelX(150)), int(m.ToPixelY(50))), kBlue);
    }
}

// The image is far wider than what may show: centred at 160, it would reach from -140 to 460, and
// the bands have room for 160 units on each side. The probes place the cut between 25 and 35 units
// outside the content, so a little of the band is drawn on and the rest stays black.
TEST_F(PlatformRenderScreenshot, ClipsToTheContentAreaInTheBands) {
    ASSERT_TRUE(WriteTestPng(Res("Red.png"), 4, 4, 255, 0, 0));
    auto platform = Headless(800, 600);  // p = 1.25, bands left and right
    DisplayList& d = platform->Display();
    const NodeId wide = d.NewImage("Red.png", 600, 600);
    d.SetPosition(wide, 160, 240);
    const TestImage shot = Screenshot(*platform, "bands.png");
    const ContentMapping m = LetterboxMapping(800, 600);
    struct Probe {
        double x, y;
        Rgb colour;
    };
    for (const Probe& p : std::vector<Probe>{
             {-25, 240, kRed}, {-35, 240, kBlack}, {345, 240, kRed}, {355, 240, kBlack}, {160, 0, kRed}}) {
        SCOPED_TRACE(std::to_string(p.x));
        EXPECT_EQ(RgbAt(shot, int(m.ToPixelX(p.x)), int(m.ToPixelY(p.y))), p.colour);
    }
}

// Compares the measured box with the pixels really drawn, at two scales, so text drawn at the
// wrong size or off its centre shows up as lit pixels outside.
TEST_F(PlatformRenderScreenshot, TextIsDrawnInItsColourInsideItsBox) {
    LinkFonts();
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        auto platform = Headless(320 * scale, 480 * scale);
        DisplayList& d = platform->Display();
        const NodeId text = d.NewText("HELLO", 160, 240, "OldSansBlack", 40);
        d.SetFillColor(text, 255, 0, 0);
        const double w = d.GetTextWidth(text);
        const double h = d.GetTextHeight(text);
        ASSERT_GT(w, 0);
        const TestImage shot = Screenshot(*platform, "text.png");
        int lit = 0;
        int litOutside = 0;
        int wrongColour = 0;
        for (int y = 0; y < shot.h; ++y) {
            for (int x = 0; x < shot.w; ++x) {
                const TestPixel px = shot.At(x, y);
                // Nothing else is on the screen, so a pixel that is not black belongs to the text.
                if (px.r == 0 && px.g == 0 && px.b == 0) {
                    continue;
                }
                // Back to content units. Both screens have the content's proportions, so there are
                // no bands to subtract.
                const double cx = x / double(scale), cy = y / double(scale);
                // One unit of slack on each side allows for smoothed edges and rounding.
                const bool inside = cx >= 160 - w / 2 - 1 && cx <= 160 + w / 2 + 1 && cy >= 240 - h / 2 - 1 &&
                                    cy <= 240 + h / 2 + 1;
                ++lit;
                litOutside += inside ? 0 : 1;
                // Smoothed edges are a darker red, so only green and blue have to be 0; full red
                // is not asked for.
                wrongColour += (px.g != 0 || px.b != 0) ? 1 : 0;
            }
        }
        // The area grows with the square of the scale: over 200 pixels at 1, over 800 at 2. It
        // also keeps the two checks below from passing on an empty picture.
        EXPECT_GT(lit, 200 * scale * scale);
        EXPECT_EQ(litOutside, 0);
        EXPECT_EQ(wrongColour, 0);
    }
}

// The screenshot covers the whole output and not just the content, which the 500x480 screen shows,
// as it has bands at its sides.
TEST_F(PlatformRenderScreenshot, SizesFollowTheScreen) {
    ASSERT_TRUE(WriteTestPng(Res("Red.png"), 4, 4, 255, 0, 0));
    for (auto [w, h] : std::vector<std::pair<int, int>>{{320, 480}, {380, 570}, {640, 960}, {500, 480}}) {
        auto platform = Headless(w, h);
        const NodeId image = platform->Display().NewImage("Red.png", 10, 10);
        platform->Display().SetPosition(image, 5, 5);
        platform->RunFrame();
        // Saved among the resources, so that the display can probe the picture's size by name.
        const std::string path = Res("shot.png");
        ASSERT_TRUE(platform->GetBackend().SaveScreenshot(platform->Display(), path));
        const auto size = platform->Display().ProbeImage("shot.png");
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->w, w);
        EXPECT_EQ(size->h, h);
    }
    auto platform = Headless(320, 480);
    // A folder that does not exist makes saving fail with a false result.
    EXPECT_FALSE(platform->GetBackend().SaveScreenshot(platform->Display(), Out("no/such/folder/shot.png")));
}

// Queues a whole session of raw input, runs one frame and compares what the listeners heard. The
// window is 480x720, so mouse pixels are divided by 1.5: (300, 150) becomes (200, 100). Fingers
// come as fractions of the window: (0.5, 0.25) is pixel (240, 180) and so (160, 120).
TEST_F(PlatformRenderWindow, TranslatesInputToContentUnits) {
    std::string error;
    auto platform = CreateWindowPlatform(Config(), error);
    ASSERT_TRUE(platform) << error;
    EXPECT_FALSE(platform->GetBackend().IsHeadless());
    EXPECT_EQ(platform->GetBackend().ScreenWidth(), 480);  // p = 1.5
    EXPECT_EQ(platform->GetBackend().ScreenHeight(), 720);
    platform->RunFrame();  // lets the window's own start-up events pass

    std::vector<TouchEvent> touches;
    std::vector<KeyEvent> keys;
    int exits = 0;
    platform->AddTouchListener([&](const TouchEvent& e) { touches.push_back(e); });
    platform->AddKeyListener([&](const KeyEvent& e) {
        keys.push_back(e);
        return true;
    });
    platform->AddSystemListener(
        [&](const SystemEvent& e) { exits += e.type == SystemEventType::APPLICATION_EXIT ? 1 : 0; });

    // The mouse is the touch; a finger meanwhile is a second pointer and is ignored.
    PushTestInput(TestInput::MOUSE_DOWN, 240, 360);
    // Lies between the mouse's press and release, so neither this finger nor its lifting may
    // appear or end the mouse's touch.
    PushTestInput(TestInput::FINGER_DOWN, 0.1, 0.1, 4);
    PushTestInput(TestInput::MOUSE_MOVE, 300, 150);
    PushTestInput(TestInput::FINGER_UP, 0.1, 0.1, 4);
    PushTestInput(TestInput::MOUSE_UP, 303, 153);
    PushTestInput(TestInput::MOUSE_MOVE, 10, 10);  // not held: nothing
    // The first finger is the touch; a second finger is ignored until the first lifts.
    PushTestInput(TestInput::FINGER_DOWN, 0.5, 0.25, 1);
    PushTestInput(TestInput::FINGER_DOWN, 0.9, 0.9, 2);
    // The rule holds the other way round too: while a finger is the touch, the mouse is the second
    // pointer.
    PushTestInput(TestInput::MOUSE_DOWN, 10, 10);
    PushTestInput(TestInput::MOUSE_UP, 10, 10);
    PushTestInput(TestInput::FINGER_MOVE, 0.9, 0.9, 2);
    PushTestInput(TestInput::FINGER_MOVE, 0.75, 0.5, 1);
    PushTestInput(TestInput::FINGER_UP, 0.9, 0.9, 2);
    PushTestInput(TestInput::FINGER_UP, 0.75, 0.5, 1);
    // Focus lost while held cancels; the release that follows belongs to nothing.
    PushTestInput(TestInput::MOUSE_DOWN, 0, 0);
    // Without the cancel, the game would go on believing that the touch is held.
    PushTestInput(TestInput::FOCUS_LOST);
    PushTestInput(TestInput::MOUSE_UP, 0, 0);

    PushTestKey("Escape", true);
    PushTestKey("Escape", true, true);  // a held key repeats; the game must see it once
    PushTestKey("Escape", false);
    // Several keys share a name: F1 and Menu both arrive as "menu", just as Escape arrives as
    // "back".
    PushTestKey("F1", true);
    PushTestKey("Menu", true);
    PushTestKey("AC Search", true);
    PushTestKey("Up", true);
    PushTestKey("Right", true);
    PushTestKey("A", true);
    PushTestInput(TestInput::QUIT);
    // One frame must deliver everything queued above, in the order in which it was pushed.
    platform->RunFrame();

    struct Want {
        double x, y;
        TouchPhase phase;
    };
    const std::vector<Want> want = {
        {160, 240, TouchPhase::BEGAN}, {200, 100, TouchPhase::MOVED}, {202, 102, TouchPhase::ENDED},
        {160, 120, TouchPhase::BEGAN}, {240, 240, TouchPhase::MOVED}, {240, 240, TouchPhase::ENDED},
        {0, 0, TouchPhase::BEGAN},     {0, 0, TouchPhase::CANCELLED},
    };
    // Fatal, so the loop below cannot index past the touches that arrived.
    ASSERT_EQ(touches.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // Finger positions pass through single precision floats in SDL, so exact equality would be
        // too strict.
        EXPECT_NEAR(touches[i].x, want[i].x, 1e-4);
        EXPECT_NEAR(touches[i].y, want[i].y, 1e-4);
        EXPECT_EQ(touches[i].phase, want[i].phase);
    }

    std::vector<std::pair<std::string, KeyPhase>> gotKeys;
    for (const KeyEvent& k : keys) {
        gotKeys.emplace_back(k.keyName, k.phase);
    }
    // The repeated Escape is missing here on purpose, and so are releases for the other keys,
    // since none were pushed.
    const std::vector<std::pair<std::string, KeyPhase>> wantKeys = {
        {"back", KeyPhase::DOWN},  {"back", KeyPhase::UP},     {"menu", KeyPhase::DOWN},
        {"menu", KeyPhase::DOWN},  {"search", KeyPhase::DOWN}, {"up", KeyPhase::DOWN},
        {"right", KeyPhase::DOWN}, {"a", KeyPhase::DOWN},
    };
    EXPECT_EQ(gotKeys, wantKeys);
    EXPECT_EQ(exits, 1);
}

// An idle screen must not cost a frame's drawing every refresh, yet a window that lost its picture
// gets it back.
TEST_F(PlatformRenderWindow, DrawsOnlyWhenTheListChangedOrTheWindowLostItsPicture) {
    std::string error;
    auto platform = CreateWindowPlatform(Config(), error);
    ASSERT_TRUE(platform) << error;
    DisplayList& d = platform->Display();
    const NodeId group = d.NewGroup();
    const Backend& backend = platform->GetBackend();
    for (int i = 0; i < 3; ++i) {
        platform->RunFrame();  // the first picture, and whatever the window's start-up asks for
    }
    // Taken after a few frames because the window's start-up may ask for more than one picture;
    // the steps count from here.
    const long settled = backend.FramesShown();
    EXPECT_GE(settled, 1);

    struct Step {
        const char* name;
        std::function<void()> act;
        long newPictures;
    };
    // A change is what counts, not a call: setting the position it already has draws nothing. The
    // two window events must draw although the display list is untouched.
    const std::vector<Step> steps = {
        {"nothing", [] {}, 0},
        {"a move", [&] { d.SetPosition(group, 50, 50); }, 1},
        {"the same position again", [&] { d.SetPosition(group, 50, 50); }, 0},
        {"exposed", [] { PushTestInput(TestInput::EXPOSED); }, 1},
        {"resized", [] { PushTestInput(TestInput::SIZE_CHANGED, 480, 720); }, 1},
        {"a new object", [&] { d.NewGroup(); }, 1},
    };
    long shown = settled;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        platform->RunFrame();
        platform->RunFrame();  // the picture stays: one draw per change, not one per frame
        EXPECT_EQ(backend.FramesShown(), shown + step.newPictures);
        // Starts the next step from the real count, so one wrong step does not fail those after
        // it.
        shown = backend.FramesShown();
    }
}

// The dummy driver's present returns at once, and unchanged frames present nothing: the frame loop
// itself must hold to the display's rate (60 Hz here) rather than spin.
TEST_F(PlatformRenderWindow, FramesKeepToTheDisplayRateWhenPresentsReturnAtOnce) {
    std::string error;
    auto platform = CreateWindowPlatform(Config(), error);
    ASSERT_TRUE(platform) << error;
    const NodeId group = platform->Display().NewGroup();
    // Brings the first picture and the start-up work to an end before the clock is read.
    platform->RunFrame();
    constexpr int kFrames = 6;
    const double start = platform->GetTimerMs();
    for (int i = 0; i < kFrames; ++i) {
        // Mixes frames that present with frames that do not, as both have to wait.
        if (i % 2 == 0) {
            platform->Display().SetX(group, i);  // every other frame draws
        }
        platform->RunFrame();
    }
    // Six frames at 60 Hz take 100 ms, and a tenth is allowed off, so at least 90 ms must pass.
    // There is no upper bound, since a busy machine may take longer.
    EXPECT_GE(platform->GetTimerMs() - start, kFrames * 0.9 * 1000.0 / 60);
}

TEST_F(PlatformRenderWindow, PresentsAndSavesAtWindowSize) {
    ASSERT_TRUE(WriteTestPng(Res("Blue.png"), 4, 4, 0, 0, 255));
    std::string error;
    auto platform = CreateWindowPlatform(Config(), error);
    ASSERT_TRUE(platform) << error;
    DisplayList& d = platform->Display();
    const NodeId image = d.NewImage("Blue.png", 20, 20);
    d.SetPosition(image, 100, 100);
    // A missing image must not keep the window from drawing the rest.
    d.NewImage("Missing.png", 20, 20);
    const double before = platform->GetTimerMs();
    platform->RunFrame();
    platform->RunFrame();
    // The window runs on a clock that moves forward with the frames.
    EXPECT_GT(platform->GetTimerMs(), before);

    const TestImage shot = Screenshot(*platform, "window.png");
    ASSERT_EQ(shot.w, 480);
    ASSERT_EQ(shot.h, 720);
    // At 1.5 pixels a unit the image's centre is at 150 and it covers 135 to 165, so the probe at
    // 170 lies just outside.
    EXPECT_EQ(RgbAt(shot, 150, 150), kBlue);
    EXPECT_EQ(RgbAt(shot, 170, 150), kBlack);
}
