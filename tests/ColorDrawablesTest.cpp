// Colours, still images and text blocks as the player would see them in the display list.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Color/Color.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "DrawingFixture.h"

namespace {

// Fallback text metrics of the headless platform without fonts: 0.6 of the size per character.
double Width(const std::string& text, double size) {
    // The count is of bytes, so expected widths hold only for single-byte characters: "BBB" at
    // size 20 gives 0.6 * 20 * 3 = 36.
    return 0.6 * size * double(text.size());
}

// The first line lives in the text's main display object and the others in a separate list.
// Joining them in that order lets the tests match index k to line k. The ids must be fetched again
// after SetText, since the set of lines can change.
std::vector<plat::NodeId> Lines(const RectText& text) {
    std::vector<plat::NodeId> lines{text._m_DisplayObject};
    lines.insert(lines.end(), text._m_vAdditionalDisplayObjects.begin(),
                 text._m_vAdditionalDisplayObjects.end());
    return lines;
}

// Keeps the order in which the display list visits the children, so comparing the whole vector
// checks the stacking as well as who is in the group.
std::vector<plat::NodeId> Children(plat::DisplayList& display, plat::NodeId group) {
    std::vector<plat::NodeId> out;
    display.ForEachChild(group, [&](plat::NodeId id, const plat::Node&) { out.push_back(id); });
    return out;
}

}  // namespace

TEST(ColorDrawablesColor, DefaultsNamedColoursAndUnroundedInterpolation) {
    EXPECT_EQ(Color::New(), Color(255, 255, 255, 255));
    EXPECT_EQ(Color(), Color::white);
    EXPECT_EQ(Color::New(10, 20, 30), Color(10, 20, 30, 255));
    EXPECT_EQ(Color::black, Color(0, 0, 0, 255));
    EXPECT_EQ(Color::red, Color(255, 0, 0, 255));
    EXPECT_EQ(Color::green, Color(0, 255, 0, 255));
    EXPECT_EQ(Color::blue, Color(0, 0, 255, 255));

    // Channels keep their fractions: halfway between 0 and 255 is 127.5, which a double holds
    // exactly, so plain equality works here.
    EXPECT_EQ(Color::black.InterpolateBetweenColor(Color::white, 0.5), Color(127.5, 127.5, 127.5, 255));
    // Alpha moves with the rest, and nothing is clamped outside 0..1.
    EXPECT_EQ(Color(0, 0, 0, 0).InterpolateBetweenColor(Color(100, 200, 40, 255), 0.25),
              Color(25, 50, 10, 63.75));
    // A factor of 2 runs past the target: 0 + 2 * 100 = 200 for the colours and 100 + 2 * 100 =
    // 300 for alpha, above the usual 255.
    EXPECT_EQ(Color(0, 0, 0, 100).InterpolateBetweenColor(Color(100, 100, 100, 200), 2.0),
              Color(200, 200, 200, 300));
}

using ColorDrawablesSprite = DrawingFixture;

// Positions given to a sprite are its upper left corner, while the node stores the centre. A 4 by
// 4 image at (-30, -45) therefore has its node at (-28, -43).
TEST_F(ColorDrawablesSprite, PlacesByCornerAndScalingWithCornerKeptCoversTheFullContentArea) {
    WritePng("Textures/Dot.png", 4, 4);
    auto sprite = RectSprite::New("Textures/Dot.png", {-30, -45});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSize(), Vec2D(4, 4));
    const plat::Node* node = Display().Get(sprite->_m_DisplayObject);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, plat::NodeKind::IMAGE);
    EXPECT_EQ(node->file, "Textures/Dot.png");
    EXPECT_EQ(node->w, 4);
    EXPECT_EQ(node->x, -28);
    EXPECT_EQ(node->y, -43);

    // With the second argument true, the drawn corner stays put and the position changes instead.
    // The width becomes 4 * 95 = 380, so the centre moves to -30 + 190 = 160, and the position is
    // that centre less half the unscaled width, 158. Vertically it is -45 + 285 - 2 = 238.
    sprite->SetScale({380.0 / 4, 570.0 / 4}, true);
    EXPECT_EQ(sprite->GetPos(), Vec2D(158, 238));
    EXPECT_EQ(sprite->GetScale(), Vec2D(95, 142.5));
    node = Display().Get(sprite->_m_DisplayObject);
    // The drawn edges follow from the centre and the scaled size: 160 - 190 = -30 and 160 + 190 =
    // 350 across, 240 - 285 = -45 and 240 + 285 = 525 down.
    EXPECT_EQ(node->x - node->w * node->xScale / 2, -30);
    EXPECT_EQ(node->x + node->w * node->xScale / 2, 350);
    EXPECT_EQ(node->y - node->h * node->yScale / 2, -45);
    EXPECT_EQ(node->y + node->h * node->yScale / 2, 525);
    // The bounding rect knows nothing of scale.
    EXPECT_EQ(sprite->GetBoundingRect(), Rect::New(238, 242, 158, 162));

    // Without the second argument the position is left alone, and a negative factor is kept with
    // its sign.
    sprite->SetScale({-1, 1});
    EXPECT_EQ(sprite->GetPos(), Vec2D(158, 238));
    EXPECT_EQ(sprite->GetScale(), Vec2D(-1, 1));

    // Moving adds to the position regardless of scale, and the node stays half the unscaled size
    // (2, 2) away from it.
    sprite->Translate({2, -8});
    EXPECT_EQ(sprite->GetPos(), Vec2D(160, 230));
    EXPECT_EQ(Display().GetX(sprite->_m_DisplayObject), 162);
    EXPECT_EQ(Display().GetY(sprite->_m_DisplayObject), 232);
}

TEST_F(ColorDrawablesSprite, RotationWrapsByTheGamesRules) {
    WritePng("Dot.png", 4, 4);
    auto sprite = RectSprite::New("Dot.png", {0, 0});
    ASSERT_NE(sprite, nullptr);
    // A plain modulo would not pass: 360 stays 360 while 720 becomes 0, and -360 reads 360 rather
    // than 0. Other negative angles come back as their positive equivalent, so -450 reads 270.
    const struct {
        double set, read;
    } cases[] = {{370, 10}, {720, 0}, {360, 360}, {-90, 270}, {-360, 360}, {-450, 270}, {0, 0}, {45.5, 45.5}};
    for (const auto& c : cases) {
        sprite->SetRotation(c.set);
        EXPECT_EQ(sprite->GetRotation(), c.read) << "set " << c.set;
    }
    // Rotate wraps the sum by the same rules: 350 + 30 = 380 reads 20.
    sprite->SetRotation(350);
    sprite->Rotate(30);
    EXPECT_EQ(sprite->GetRotation(), 20);
}

TEST_F(ColorDrawablesSprite, EachFileIsMeasuredOncePerGameAndAMissingFileIsNotRemembered) {
    // The file does not exist yet. The same path must work once it is written below, which it
    // would not if the failure had been cached.
    EXPECT_EQ(RectSprite::New("Textures/Later.png", {0, 0}), nullptr);
    EXPECT_EQ(Display().LiveCount(), SpriteManager::NUM_LAYERS) << "a failed sprite leaves no object behind";

    WritePng("Textures/Later.png", 8, 6);
    auto first = RectSprite::New("Textures/Later.png", {0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), Vec2D(8, 6));

    // The file changes on disc, but the size measured first stands for every sprite of this game.
    WritePng("Textures/Later.png", 16, 2);
    auto second = RectSprite::New("Textures/Later.png", {0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSize(), Vec2D(8, 6));

    // A new game measures again.
    first.reset();
    second.reset();
    // Measured sizes last as long as the SpriteManager instance, so replacing it stands for a new
    // game. Both sprites are released first so that neither outlives the manager it was made
    // under.
    SpriteManager::DestroyInstance();
    SpriteManager::CreateInstance();
    auto fresh = RectSprite::New("Textures/Later.png", {0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetSize(), Vec2D(16, 2));
}

TEST_F(ColorDrawablesSprite, DestroyingOrFreeingRemovesTheDisplayObjectOnce) {
    WritePng("Dot.png", 4, 4);
    // Counts are compared with this baseline because the layers already occupy objects in the
    // display list.
    const int baseline = Display().LiveCount();
    auto kept = RectSprite::New("Dot.png", {0, 0});
    {
        auto dropped = RectSprite::New("Dot.png", {0, 0});
        EXPECT_EQ(Display().LiveCount(), baseline + 2);
    }
    EXPECT_EQ(Display().LiveCount(), baseline + 1);
    // The second Free must find nothing left to remove, or the count would fall below the
    // baseline. The sprite's destructor also runs after this, at the end of the test.
    kept->Free();
    kept->Free();
    EXPECT_EQ(Display().LiveCount(), baseline);
    EXPECT_FALSE(kept->GetVisible());
    kept->SetPos({5, 5});  // a freed drawable's calls do nothing
    EXPECT_EQ(Display().LiveCount(), baseline);
}

using ColorDrawablesText = DrawingFixture;

TEST_F(ColorDrawablesText, LinesAreTheNonEmptyRunsBetweenLineBreaks) {
    // Empty runs are dropped, but a run holding only a space counts as a line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\n\nB", {"A", "B"}}, {"A\n \nB", {"A", " ", "B"}}, {"", {""}},
        {"\n\nA\n", {"A"}},     {"one line", {"one line"}},
    };
    // One text goes through all the cases, so line counts shrink and grow between them. It starts
    // with three lines, and these are the 3 taken off the baseline below: two lines leave baseline
    // - 1 objects.
    auto text = RectText::New("start\nwith\nthree", RectText::OMG_WRITE_LIKE_TOLVANE, 20, {0, 0});
    const int baseline = Display().LiveCount();
    for (const auto& c : cases) {
        text->SetText(c.text);
        std::vector<std::string> shown;
        for (const plat::NodeId id : Lines(*text)) {
            shown.push_back(Display().GetText(id));
        }
        EXPECT_EQ(shown, c.lines) << "text \"" << c.text << "\"";
        std::string joined;
        // GetText gives back the lines that were kept, not the string passed in: "\n\nA\n" reads
        // "A".
        for (size_t i = 0; i < c.lines.size(); ++i) {
            joined += (i ? "\n" : "") + c.lines[i];
        }
        EXPECT_EQ(text->GetText(), joined);
        // Old extra lines are destroyed, not left behind.
        EXPECT_EQ(Display().LiveCount(), baseline - 3 + int(c.lines.size()));
    }
}

TEST_F(ColorDrawablesText, LaysOutByFontSizeAndMeasuresTheBlock) {
    auto text = RectText::New("A\nBBB\nCC", RectText::OMG_WRITE_LIKE_TOLVANE, 20, {10, 50});
    // Width is that of the longest line. Height is three lines of 20 plus two default gaps of 4,
    // which makes 68.
    EXPECT_EQ(text->GetSize(), Vec2D(Width("BBB", 20), 68));
    // The rect takes top, bottom, left, right, and starts 1 left of and 3 above the text's
    // position (10, 50).
    EXPECT_EQ(text->GetBoundingRect(), Rect::New(47, 47 + 68, 9, 9 + Width("BBB", 20)));

    const std::vector<std::string> content{"A", "BBB", "CC"};
    std::vector<plat::NodeId> lines = Lines(*text);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Lines are left-aligned 2 units in from the position, and nodes hold centres, so each x
        // depends on its own line's width: "A" is at 12 + 6 = 18, "BBB" at 12 + 18 = 30.
        EXPECT_DOUBLE_EQ(Display().GetX(lines[k]), 12 + Width(content[k], 20) / 2) << "line " << k;
        // The first centre is 50 + 3 + half the font size = 63. Each further line adds 20 + 4,
        // giving 87 and 111.
        EXPECT_DOUBLE_EQ(Display().GetY(lines[k]), 63 + 24.0 * double(k)) << "line " << k;
    }

    // Moving re-lays every line; a wider spacing spreads them.
    auto spaced = RectText::New("A\nB", RectText::OLD_SANS_BLACK, 10, {0, 0}, 6);
    spaced->Translate({5, 5});
    EXPECT_EQ(spaced->GetPos(), Vec2D(5, 5));
    EXPECT_EQ(spaced->GetSize(), Vec2D(Width("A", 10), 26));
    // The terms are the position, half the font size, the fixed offset of 3, and one step of font
    // size 10 plus spacing 6.
    EXPECT_DOUBLE_EQ(Display().GetY(spaced->_m_vAdditionalDisplayObjects.at(0)), 5 + 5 + 3 + 16);
}

TEST_F(ColorDrawablesText, NumbersPrintWithFourteenSignificantDigits) {
    // Whole numbers show no decimal point, and very large ones switch to exponent form.
    const struct {
        double number;
        const char* shown;
    } cases[] = {{5, "5"}, {0.25, "0.25"}, {1.0 / 3.0, "0.33333333333333"}, {-12, "-12"}, {1e20, "1e+20"}};
    auto text = RectText::New(0, RectText::OLD_SANS_BLACK, 12, {0, 0});
    EXPECT_EQ(text->GetText(), "0");
    for (const auto& c : cases) {
        text->SetText(c.number);
        EXPECT_EQ(text->GetText(), c.shown);
    }
}

TEST_F(ColorDrawablesText, FontsColourAlphaAndVisibilityReachEveryLineIncludingLaterOnes) {
    const struct {
        int font;
        const char* family;
    } fonts[] = {{RectText::NATIVE_FONT, ""},
                 {RectText::OMG_WRITE_LIKE_TOLVANE, "OMGWriteLikeTolvane"},
                 {RectText::OLD_SANS_BLACK, "OldSansBlack"}};
    for (const auto& f : fonts) {
        auto text = RectText::New("a\nb", f.font, 14, {0, 0});
        for (const plat::NodeId id : Lines(*text)) {
            EXPECT_EQ(Display().Get(id)->font, f.family);
            EXPECT_EQ(Display().Get(id)->fontSize, 14);
        }
    }

    auto text = RectText::New("a\nb", RectText::OMG_WRITE_LIKE_TOLVANE, 14, {0, 0});
    Color colour = Color::red;
    text->SetColor(colour);
    colour.g = 255;  // the text keeps its own copy
    text->SetAlpha(0.5);
    text->SetVisible(false);
    // The third line's object is made only now, after colour, alpha and visibility were set, so
    // the text has to remember them and apply them to new lines.
    text->SetText("a\nb\nc");
    for (const plat::NodeId id : Lines(*text)) {
        const plat::Node* line = Display().Get(id);
        EXPECT_EQ(Color(line->r, line->g, line->b, line->a), Color::red);
        // SetAlpha works apart from the colour's own alpha channel, which is still 255 in the
        // check above.
        EXPECT_EQ(line->alpha, 0.5);
        EXPECT_FALSE(line->visible);
    }
    text->SetColor(0, 0, 255);
    text->SetVisible(true);
    for (const plat::NodeId id : Lines(*text)) {
        const plat::Node* line = Display().Get(id);
        EXPECT_EQ(Color(line->r, line->g, line->b, line->a), Color::blue);
        EXPECT_TRUE(line->visible);
    }
}

TEST_F(ColorDrawablesText, ChangingALayeredTextBringsAllItsLinesToTheFrontOfItsLayer) {
    WritePng("Dot.png", 4, 4);
    auto text = RectText::New("a\nb", RectText::OMG_WRITE_LIKE_TOLVANE, 14, {0, 0});
    auto sprite = RectSprite::New("Dot.png", {0, 0});
    // The text goes in first, so the sprite starts out in front of it. Only then can the change of
    // text be seen to reorder the layer.
    Sprites().AddRenderableToLayer(text.get(), SpriteManager::HINTS);
    Sprites().AddRenderableToLayer(sprite.get(), SpriteManager::HINTS);

    text->SetText("x\ny\nz");
    const plat::NodeId hints = Display().Get(text->_m_DisplayObject)->parent;
    // The sprite is now at the back, followed by the text's lines in reading order. The lines that
    // existed before the change must move too, not just the added one.
    std::vector<plat::NodeId> expected{sprite->_m_DisplayObject};
    for (const plat::NodeId id : Lines(*text)) {
        expected.push_back(id);
    }
    EXPECT_EQ(Children(Display(), hints), expected);
    // The count is of display objects rather than drawables: three text lines and one sprite.
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::HINTS), 4);
    EXPECT_EQ(Sprites().GetRenderableLayer(text.get()), SpriteManager::HINTS);
}
