// The medals screen's and the store's layout at a phone's, a tall phone's and a desktop's window, with
// the shipped fonts and every row shown: every touch target at least 40 units each way, nothing laid
// over anything else, everything on the part of the device screen that shows, and the bottom buttons
// on its bottom.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/Interface/SubHandlers/StoreSubHandler.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Renderer.h"
#include "Code/Platform/TestSupport.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"
#include "tests/MenuScreens.h"

namespace {

using namespace menus;
using MS = MedalsSubHandler;
using SS = StoreSubHandler;

struct Window {
    int width, height;
};

GameHarness::Options WindowOptions(const Window& window) {
    GameHarness::Options options;
    options.screenWidth = window.width;
    options.screenHeight = window.height;
    return options;
}

class MenuLayout : public MenuScreenTest, public ::testing::WithParamInterface<Window> {
protected:
    MenuLayout() : MenuScreenTest(WindowOptions(GetParam())) {}

    struct Placed {
        std::string name;
        Rect rect;
    };
    // The shown controls of the current screen, each checked as a touch target.
    std::vector<Placed> ShownControls() {
        std::vector<Placed> placed;
        SubHandler& screen = *IM::Instance->GetCurrentSubHandler();
        for (int id = 1; id <= screen.GetNumControls(); ++id) {
            const Control* control = screen.GetControl(id);
            if (control && control->GetVisible()) {
                const Rect r = control->GetInteractionBoundingRect();
                EXPECT_GE(r.GetWidth(), 40) << "control " << id;
                EXPECT_GE(r.GetHeight(), 40) << "control " << id;
                placed.push_back({"control " + std::to_string(id), r});
            }
        }
        return placed;
    }
    static void Add(std::vector<Placed>& placed, const std::vector<const Renderable*>& drawables,
                    const std::string& what) {
        for (const Renderable* drawable : drawables) {
            if (drawable->GetVisible()) {
                const auto* text = dynamic_cast<const RectText*>(drawable);
                // Where it is drawn: scaled about its centre.
                placed.push_back({what + (text ? " '" + text->GetText() + "'" : std::string(" image")),
                                  drawable->GetBoundingRect().GetScaledRect(drawable->GetScale())});
            }
        }
    }
    // The whole window, which a menu fills: its controls follow the device screen's edges.
    static Rect Visible() { return ScreenMetrics::DeviceLogicalRect; }
    static void ExpectApartAndOnScreen(const std::vector<Placed>& placed) {
        const Rect device = Visible();
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(device.ContainsRect(placed[i].rect))
                << placed[i].name << " " << placed[i].rect.ToString() << " outside " << device.ToString();
            for (size_t j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(Overlap(placed[i].rect, placed[j].rect))
                    << placed[i].name << " " << placed[i].rect.ToString() << " over " << placed[j].name << " "
                    << placed[j].rect.ToString();
            }
        }
    }
};

TEST_P(MenuLayout, TheMedalsScreenKeepsItsRowsApartAndBackOnTheBottom) {
    WriteSlot([](SaveGameRecord& r) {
        GiveMedals(r, 2, 24, 0, 0);
        SeeAreas(r, 2, 16);
    });
    Open(IM::MEDALS);
    const auto& screen = *IM::Instance->GetSpecificSubHandlerAs<MS>(IM::MEDALS);
    std::vector<Placed> placed = ShownControls();
    // Fifteen rows and "Back".
    EXPECT_EQ(placed.size(), 16u);
    for (int area = 2; area <= 16; ++area) {
        std::vector<const Renderable*> texts;
        for (const Renderable* drawable : screen.GetRowDrawables(area)) {
            // The icon and the frame lie within the trial button's rectangle, which is the frame's.
            if (dynamic_cast<const RectText*>(drawable)) {
                texts.push_back(drawable);
            } else {
                EXPECT_TRUE(screen.GetRowFrameRect(area).ContainsRect(
                    drawable->GetBoundingRect().GetScaledRect(drawable->GetScale())))
                    << area;
            }
        }
        Add(placed, texts, "area " + std::to_string(area));
    }
    Add(placed, screen.GetHeaderDrawables(), "header");
    ExpectApartAndOnScreen(placed);
    const Rect back = ControlOf(MS::BACK_TO_MAIN_MENU_BUTTON)->GetInteractionBoundingRect();
    EXPECT_DOUBLE_EQ(back.v2dLowerRight.y, Visible().v2dLowerRight.y - MS::kBackAboveBottom);
}

TEST_P(MenuLayout, TheStoreKeepsItsRowsApartAndEveryConfirmationOnTheScreen) {
    WriteSlot([](SaveGameRecord& r) {
        SeeAreas(r, 2, 16);
        for (int area = 2; area <= 4; ++area) {
            r.vSecretBeaten[size_t(area - 1)] = true;
        }
        r.nNumGoldMedalRedutions = 1;
        r.nNumStartingLives = 33;
        r.nNumStartingScrollDowns = 9;
        r.nTotalCurrentPoints = 9999999;
    });
    FREE_POINTS = true;
    Open(IM::STORE);
    const auto& screen = *IM::Instance->GetSpecificSubHandlerAs<SS>(IM::STORE);
    std::vector<Placed> placed = ShownControls();
    // Seven rows, "Back" and the debug button.
    EXPECT_EQ(placed.size(), 9u);
    // The counts sit over their icons, inside their buttons.
    for (const Renderable* count : screen.GetCountDrawables()) {
        if (count->GetVisible()) {
            const Rect r = count->GetBoundingRect();
            EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const Placed& control) {
                return control.rect.ContainsRect(r);
            })) << r.ToString();
        }
    }
    Add(placed, screen.GetTextDrawables(), "text");
    ExpectApartAndOnScreen(placed);
    for (const int id : {SS::BACK_TO_MAIN_MENU_BUTTON, SS::GET_POINTS_DEBUG_BUTTON}) {
        EXPECT_DOUBLE_EQ(ControlOf(id)->GetInteractionBoundingRect().v2dLowerRight.y,
                         Visible().v2dLowerRight.y - SS::kButtonsAboveBottom)
            << id;
    }

    // The widest words a price can take stay clear of the next column and of the screen's edge.
    for (const char* price : {"(Locked!)", "(Got It!)", "(Max!)", "(62500)"}) {
        const double width =
            RectText::New(price, RectText::OLD_SANS_BLACK, SS::kPriceFontSize, {0, 0})->GetSize().x;
        const double left = SS::kIconSize + Button::kFrameMargin + SS::kPriceGap;
        EXPECT_LE(SS::kColumnIconX[0] + left + width, SS::kColumnIconX[1] - Button::kFrameMargin) << price;
        EXPECT_LE(SS::kColumnIconX[1] + left + width, ScreenMetrics::BaseContentResolution.x) << price;
    }

    // Each confirmation, opened by its row, lies on the screen with answer buttons a finger can hit.
    for (const int id : {SS::BUY_LIFE_BUTTON, SS::BUY_SCROLL_DOWN_BUTTON, SS::BUY_SLOW_DOWN_BUTTON,
                         SS::BUY_START_AREA_BUTTON, SS::BUY_MEDAL_FINDER_BUTTON,
                         SS::BUY_SILVER_MEDAL_REDUCTION_BUTTON, SS::GET_POINTS_DEBUG_BUTTON}) {
        SCOPED_TRACE("button " + std::to_string(id));
        TapControl(id);
        const auto* box = dynamic_cast<const ConfirmBox*>(screen.GetModalControl());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(Visible().ContainsRect(box->GetVisualBoundingRect()))
            << box->GetVisualBoundingRect().ToString();
        for (const Button* answer : {box->GetOKButton(), box->GetCancelButton()}) {
            EXPECT_GE(answer->GetInteractionBoundingRect().GetWidth(), 40);
            EXPECT_GE(answer->GetInteractionBoundingRect().GetHeight(), 40);
        }
        EXPECT_FALSE(Overlap(box->GetOKButton()->GetInteractionBoundingRect(),
                             box->GetCancelButton()->GetInteractionBoundingRect()));
        TapAt(box->GetCancelButton()->GetInteractionBoundingRect().GetCenter());
        EXPECT_EQ(screen.GetModalControl(), nullptr);
    }
}

TEST_P(MenuLayout, EveryConfirmationTextFitsTheScreenAtItsLongestWordsAndNumbers) {
    const auto& screen = *IM::Instance->GetSpecificSubHandlerAs<SS>(IM::STORE);
    const Rect visible = Visible();
    const auto expectFits = [&](GSM::StoreItem item) {
        const std::string text = screen.GetConfirmText(item);
        SCOPED_TRACE(text);
        const Vec2D size =
            RectText::New(text, RectText::OMG_WRITE_LIKE_TOLVANE, SS::kConfirmFontSize, {0, 0})->GetSize();
        // The text, its border and the frame each side; under it the answer strip.
        const double margins = 2 * (ConfirmBox::_m_dTextBorderWidth + DisplayBox::dBorderWidth);
        EXPECT_LE(size.x + margins, ScreenMetrics::BaseContentResolution.x);
        EXPECT_LE(
            visible.v2dUpperLeft.y + SS::kConfirmTop + size.y + margins + ConfirmBox::_m_dButtonAreaHeight,
            visible.v2dLowerRight.y);
    };
    // Every start area's name, and every item at its last purchase, where the prices are longest.
    for (int area = GSM::_m_nInitialMaxStartArea; area < GSM::_m_nMaxMaxStartArea; ++area) {
        WriteSlot([&](SaveGameRecord& r) { r.nCurrentMaxStartArea = area; });
        expectFits(GSM::START_AREA);
    }
    WriteSlot([](SaveGameRecord& r) {
        r.nNumStartingLives = GSM::_m_nMaxStartingLives - 1;
        r.nNumStartingScrollDowns = GSM::_m_nMaxStartingScrollDowns - 1;
        r.nNumStartingSlowDowns = GSM::_m_nMaxStartingSlowDowns - 1;
        r.nNumGoldMedalRedutions = GSM::_m_nMaxGoldMedalReductions - 1;
        r.nNumSilverMedalRedutions = GSM::_m_nMaxSilverMedalReductions - 1;
    });
    for (int item = GSM::EXTRA_LIFE; item <= GSM::NUM_STORE_ITEMS; ++item) {
        expectFits(GSM::StoreItem(item));
    }
}

// The backdrop's tiles cover the whole window on a menu, and the world is still cut to the full content
// area in the game: a pixel in each window corner, and one just outside the full content area where
// no side bar reaches, read from a headless screenshot.
TEST_P(MenuLayout, MenusFillTheWindowWhileTheGameStaysClippedToTheFullContentArea) {
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const Rect first = MenuSubHandler::GetBackgroundTile(0, 0)->GetBoundingRect().GetScaledRect(
        MenuSubHandler::GetBackgroundTile(0, 0)->GetScale());
    const RectSprite* lastTile =
        MenuSubHandler::GetBackgroundTile(MenuSubHandler::kTileColumns - 1, MenuSubHandler::kTileRows - 1);
    const Rect last = lastTile->GetBoundingRect().GetScaledRect(lastTile->GetScale());
    EXPECT_TRUE(Rect::New2Points(first.v2dUpperLeft, last.v2dLowerRight).ContainsRect(device))
        << device.ToString();
    EXPECT_TRUE(MenuSubHandler::GetBackdropRect().ContainsRect(device));
    EXPECT_DOUBLE_EQ(GetMenuScreenRect().v2dLowerRight.y, std::max(480.0, device.v2dLowerRight.y));

    const std::string shot =
        (std::filesystem::temp_directory_path() / ("menu-clip-" + std::to_string(::getpid()) + ".png"))
            .string();
    // The sum of the channels of the pixels at content points, from one screenshot.
    const auto brightness = [&](const std::vector<Vec2D>& points) {
        std::vector<int> sums;
        EXPECT_TRUE(h.Platform().GetBackend().SaveScreenshot(h.Platform().Display(), shot));
        const auto image = plat::ReadTestPng(shot);
        std::filesystem::remove(shot);
        if (!image) {
            ADD_FAILURE() << "no screenshot";
            return std::vector<int>(points.size(), -1);
        }
        const plat::ContentMapping m = plat::LetterboxMapping(image->w, image->h);
        for (const Vec2D& point : points) {
            const plat::TestPixel p = image->At(std::clamp(int(m.ToPixelX(point.x)), 0, image->w - 1),
                                                std::clamp(int(m.ToPixelY(point.y)), 0, image->h - 1));
            sums.push_back(p.r + p.g + p.b);
        }
        return sums;
    };
    // Half a unit into each corner of the window, then just above the full content area over the
    // screen's middle, where only the clip keeps the world out, then the screen's middle.
    const double above = device.v2dUpperLeft.y + 1;
    const bool tallerThanFull = above < -ScreenMetrics::_m_v2dHalfBaseToFullContentDifference.y;
    const std::vector<Vec2D> points{device.v2dUpperLeft + Vec2D{0.5, 0.5},
                                    device.v2dLowerRight - Vec2D{0.5, 0.5},
                                    device.GetUpperRight() + Vec2D{-0.5, 0.5},
                                    device.GetLowerLeft() + Vec2D{0.5, -0.5},
                                    {160, above},
                                    {160, 240}};
    const std::vector<int> menu = brightness(points);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_GT(menu[i], 0) << points[i].ToString();
    }
    if (tallerThanFull) {
        Game().StartNewGame();
        h.Step(120);
        ASSERT_EQ(Current(), IM::IN_GAME);
        const std::vector<int> game = brightness(points);
        EXPECT_EQ(game[4], 0);
        EXPECT_GT(game[5], 0);
    }
}

// A frame's pieces tile its rectangle exactly, and a framed label's letters lie inside the border.
TEST(ButtonFrame, PiecesTileTheFrameAndLabelsKeepInsideItsBorder) {
    GameHarness h;
    const DisplayBox box(Rect::New(10, 57.5, 20, 113.25));
    const Rect outer = box.GetVisualBoundingRect();
    const Rect inner = outer.GetExpandedRect(-DisplayBox::dBorderWidth);
    double area = 0;
    for (int i = DisplayBox::TOP_BORDER; i < DisplayBox::NUM_PIECES; ++i) {
        const Rect piece = box.GetPieceRect(DisplayBox::Piece(i));
        EXPECT_TRUE(outer.ContainsRect(piece)) << i;
        EXPECT_FALSE(Overlap(piece, inner)) << i;
        for (int j = i + 1; j < DisplayBox::NUM_PIECES; ++j) {
            EXPECT_FALSE(Overlap(piece, box.GetPieceRect(DisplayBox::Piece(j)))) << i << " " << j;
        }
        area += piece.GetWidth() * piece.GetHeight();
    }
    EXPECT_NEAR(area, outer.GetWidth() * outer.GetHeight() - inner.GetWidth() * inner.GetHeight(), 1e-9);

    struct Label {
        const char* text;
        int font;
        double size;
    };
    for (const Label& l :
         {Label{"Back", RectText::OMG_WRITE_LIKE_TOLVANE, MS::kBackFontSize},
          Label{"Back", RectText::OMG_WRITE_LIKE_TOLVANE, ConfirmBox::kButtonFontSize},
          Label{"Cancel", RectText::OMG_WRITE_LIKE_TOLVANE, ConfirmBox::kButtonFontSize},
          Label{"OK", RectText::OMG_WRITE_LIKE_TOLVANE, ConfirmBox::kButtonFontSize},
          Label{"+10000 Points", RectText::OMG_WRITE_LIKE_TOLVANE, SS::kDebugButtonFontSize}}) {
        std::unique_ptr<RectText> text = RectText::New(l.text, l.font, l.size, {40, 100});
        const Rect rect = text->GetBoundingRect();
        const RectText* label = text.get();
        const Button button(rect, true, std::move(text));
        const Rect frameInside = button.GetVisualBoundingRect().GetExpandedRect(-DisplayBox::dBorderWidth);
        const Rect letters =
            Rect::New(label->GetDrawnRect().GetCenter().y - l.size / 2,
                      label->GetDrawnRect().GetCenter().y + l.size / 2, label->GetDrawnRect().v2dUpperLeft.x,
                      label->GetDrawnRect().v2dLowerRight.x);
        EXPECT_TRUE(frameInside.ContainsRect(letters))
            << l.text << " " << letters.ToString() << " outside " << frameInside.ToString();
    }
}

// Drawn on a tall phone's screen, at positions between its pixels, a frame's border bands run
// unbroken from corner to corner: no seam where the corners meet the edges.
TEST(ButtonFrame, BordersShowNoSeamOnATallPhone) {
    GameHarness::Options options;
    options.screenWidth = 1080;
    options.screenHeight = 2400;
    GameHarness h(options);
    std::vector<std::unique_ptr<DisplayBox>> boxes;
    for (int i = 0; i < 8; ++i) {
        const double shift = 0.13 * i;
        boxes.push_back(std::make_unique<DisplayBox>(
            Rect::New(20 + 55 * i + shift, 62 + 55 * i + 2 * shift, 30 + shift, 200 + 3 * shift)));
        boxes.back()->AssignToRenderLayer(SpriteManager::INTERFACE_4);
    }
    h.Step();
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("frame-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(h.Platform().GetBackend().SaveScreenshot(h.Platform().Display(), shot));
    const auto image = plat::ReadTestPng(shot);
    std::filesystem::remove(shot);
    ASSERT_TRUE(image.has_value());
    const plat::ContentMapping m = plat::LetterboxMapping(image->w, image->h);
    const auto sum = [&](double x, double y) {
        const plat::TestPixel p = image->At(int(m.ToPixelX(x)), int(m.ToPixelY(y)));
        return p.r + p.g + p.b;
    };
    const double band = DisplayBox::dBorderWidth / 2;  // the middle of each band, away from its rims
    const double step = 1 / m.pixelsPerUnit;
    for (const auto& box : boxes) {
        const Rect r = box->GetVisualBoundingRect();
        // As bright as the band's middle; a pixel of what lies under the box is far darker.
        const int middle = sum(r.GetCenter().x, r.v2dUpperLeft.y + band);
        EXPECT_GT(middle, 500);
        for (double x = r.v2dUpperLeft.x + band; x <= r.v2dLowerRight.x - band; x += step) {
            EXPECT_GE(sum(x, r.v2dUpperLeft.y + band), middle - 30) << r.ToString() << " top at " << x;
            EXPECT_GE(sum(x, r.v2dLowerRight.y - band), middle - 30) << r.ToString() << " bottom at " << x;
        }
        for (double y = r.v2dUpperLeft.y + band; y <= r.v2dLowerRight.y - band; y += step) {
            EXPECT_GE(sum(r.v2dUpperLeft.x + band, y), middle - 30) << r.ToString() << " left at " << y;
            EXPECT_GE(sum(r.v2dLowerRight.x - band, y), middle - 30) << r.ToString() << " right at " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout,
                         ::testing::Values(Window{320, 480}, Window{1080, 2400}, Window{1920, 1080}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
