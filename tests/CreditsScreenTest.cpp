// The credits screen through the real frame loop and input path: paging shows one page's texts at a
// time with "Prev" and "Next" as the page allows, the screen always opens on the first page, and
// "Back" and the back key lead to the main menu.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/Interface/SubHandlers/CreditsSubHandler.h"
#include "MenuLayoutChecks.h"

namespace {

using IM = InterfaceManager;
using CSH = CreditsSubHandler;

// Looks the handler up anew on each call, so no reference is carried from one GameHarness to the
// next.
CSH& Credits() {
    return *IM::Instance->GetSpecificSubHandlerAs<CSH>(IM::CREDITS);
}

// Switches straight to the screen without going through the menu, then runs a frame before
// anything is read or tapped.
void OpenCredits(GameHarness& h) {
    IM::Instance->SetCurrentSubHandler(IM::CREDITS);
    h.Step();
}

// The page's texts as the layout gives them.
nlohmann::json PageTexts(int page) {
    // A JSON array, so it compares directly with the state dump, and the order of the texts
    // counts.
    nlohmann::json texts = nlohmann::json::array();
    for (const CSH::PageText& t : CSH::GetPageLayout(page)) {
        texts.push_back(std::string(t.text));
    }
    return texts;
}

bool Shown(int controlId) {
    return Credits().GetControl(controlId)->GetVisible();
}

TEST(CreditsScreen, PagingShowsOnePageAtATimeAndReopeningStartsOnTheFirst) {
    GameHarness h;
    OpenCredits(h);
    struct Step {
        int tap;  // 0: none, as opened
        int page;
        bool prev, next;
    };
    // The path goes to the last page, back to the first and to the last again, so the middle page
    // is reached from both sides. It ends on page 3 on purpose: reopening on page 1 then shows
    // that the page was reset.
    const Step steps[] = {
        {0, 1, false, true},
        {CSH::NEXT_PAGE_BUTTON, 2, true, true},
        {CSH::NEXT_PAGE_BUTTON, 3, true, false},
        {CSH::PREV_PAGE_BUTTON, 2, true, true},
        {CSH::PREV_PAGE_BUTTON, 1, false, true},
        {CSH::NEXT_PAGE_BUTTON, 2, true, true},
        {CSH::NEXT_PAGE_BUTTON, 3, true, false},
    };
    for (const Step& s : steps) {
        // The first row taps nothing and checks the screen as it was opened.
        if (s.tap) {
            TapControl(h, Credits(), s.tap);
        }
        SCOPED_TRACE("page " + std::to_string(s.page));
        // The dump tells what the running screen shows, while the expected texts come from the
        // static layout, so the two are independent readings.
        const nlohmann::json credits = DumpGameState()["interface"]["credits"];
        EXPECT_EQ(credits["page"], s.page);
        EXPECT_EQ(credits["texts"], PageTexts(s.page));
        EXPECT_EQ(Shown(CSH::PREV_PAGE_BUTTON), s.prev);
        EXPECT_EQ(Shown(CSH::NEXT_PAGE_BUTTON), s.next);
        EXPECT_TRUE(Shown(CSH::BACK_TO_MAIN_MENU_BUTTON));
    }

    // Left on the last page, by "Back"; opened again on the first.
    TapControl(h, Credits(), CSH::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);
    // Away from the screen the dump must hold null for the credits, not the last page's texts.
    EXPECT_TRUE(DumpGameState()["interface"]["credits"].is_null());
    OpenCredits(h);
    EXPECT_EQ(Credits().GetCurrentPage(), 1);
    EXPECT_EQ(DumpGameState()["interface"]["credits"]["texts"], PageTexts(1));
    EXPECT_FALSE(Shown(CSH::PREV_PAGE_BUTTON));

    // The second way out, tried from the reopened first page. The key is handled in the step that
    // follows.
    EXPECT_TRUE(h.Key("back"));
    h.Step();
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);
    // All pages are checked, not just the one left open, because each page keeps its own text
    // objects and any of them could stay visible over the menu.
    for (int page = 1; page <= CSH::_m_nNumPages; ++page) {
        for (const auto& text : Credits().GetPageTexts(page)) {
            EXPECT_FALSE(text->GetVisible()) << text->GetText();
        }
    }
}

// Reads only the static page layout, so no game has to run.
TEST(CreditsScreen, TheCreditsNameEveryLibraryFontAndTheSoundFontWithItsLicence) {
    std::string all;
    for (int page = 1; page <= CSH::_m_nNumPages; ++page) {
        for (const CSH::PageText& t : CSH::GetPageLayout(page)) {
            all += std::string(t.text) + "\n";
        }
    }
    // A name may be broken over two lines inside a text. Turning line breaks into spaces lets
    // "JSON for Modern C++" match wherever it wraps.
    for (char& c : all) {
        c = c == '\n' ? ' ' : c;
    }
    // The comma in "SDL2," matters: without it, "SDL2_image" alone would satisfy the search for
    // the base library.
    for (const char* want : {"Dream Climb",
                             "SDL2,",
                             "SDL2_image",
                             "SDL2_mixer",
                             "SDL2_ttf",
                             "zlib",
                             "JSON for Modern C++",
                             "Niels Lohmann",
                             "MIT",
                             "FluidSynth",
                             "LGPL 2.1",
                             "Vorbis",
                             "BSD",
                             "FluidR3_GM",
                             "Frank Wen",
                             "Comic Neue",
                             "Craig Rozynski",
                             "Lato",
                             "Dziedzic",
                             "SIL Open Font Licence 1.1",
                             "DejaVu",
                             "Bitstream Vera"}) {
        EXPECT_NE(all.find(want), std::string::npos) << want;
    }
    // Each page holds a few entries of a heading and its names; the last in smaller type.
    for (int page = 1; page <= CSH::_m_nNumPages; ++page) {
        const std::vector<CSH::PageText> texts = CSH::GetPageLayout(page);
        ASSERT_FALSE(texts.empty());
        for (size_t i = 0; i < texts.size(); ++i) {
            // Headings stand at the even indexes 0, 2, 4 and their names right after them, so two
            // headings in a row would fail here.
            EXPECT_EQ(texts[i].heading, i % 2 == 0) << "page " << page << " text " << i;
        }
    }
    // kPages counts from 0 and the pages from 1, so index 2 is page 3, the last.
    EXPECT_LT(CSH::kPages[2].nameFontSize, CSH::kPages[0].nameFontSize);
}

TEST(CreditsScreen, EveryPageAndItsButtonsFitWithoutOverlapsAndFollowTheBottom) {
    for (const auto& [w, hgt] : {std::pair{320, 480}, std::pair{1080, 2400}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(hgt);
        SCOPED_TRACE(size);
        // A new harness for each size, because the screen's size is given when the game starts.
        GameHarness h(GameHarness::Options{.screenWidth = w, .screenHeight = hgt});
        OpenCredits(h);
        h.Step(22);
        const Rect device = GetMenuScreenRect();
        for (int page = 1; page <= CSH::_m_nNumPages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            // The first page is open already; each later one is reached by one tap on "Next" from
            // the page before.
            if (page > 1) {
                TapControl(h, Credits(), CSH::NEXT_PAGE_BUTTON);
            }
            MenuShot(h, "credits-" + std::to_string(page) + "-" + size);
            // Borrowed pointers: the screen owns the texts, and the list is used only while this
            // page is being checked.
            std::vector<const RectText*> texts;
            for (const auto& text : Credits().GetPageTexts(page)) {
                texts.push_back(text.get());
            }
            ExpectLaidOutApart(Credits(), texts);
            const std::vector<CSH::PageText> layout = CSH::GetPageLayout(page);
            // The loop below walks both lists by one index, so it must not start when their
            // lengths differ.
            ASSERT_EQ(layout.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                const auto* node = h.Platform().Display().Get(texts[i]->_m_DisplayObject);
                ASSERT_NE(node, nullptr);
                // The colour is read from the display node, so this checks what is drawn and not
                // just what the layout asks for.
                const Color want = layout[i].heading ? CSH::_m_TitleTextColor : CSH::_m_NameTextColor;
                EXPECT_EQ(Color(node->r, node->g, node->b), want) << texts[i]->GetText();
            }
        }
        // The loop has ended on the last page, where "Next" is hidden. Its frame is still read,
        // because the place of "Prev" is measured from it.
        const Rect back = Credits().GetControl(CSH::BACK_TO_MAIN_MENU_BUTTON)->GetInteractionBoundingRect();
        const Rect prev = Credits().GetControl(CSH::PREV_PAGE_BUTTON)->GetInteractionBoundingRect();
        const Rect next = Credits().GetControl(CSH::NEXT_PAGE_BUTTON)->GetInteractionBoundingRect();
        // Measured up from the screen's lower edge, so the same distance must hold on the short
        // and on the tall screen.
        const double bottom = device.v2dLowerRight.y - CSH::kButtonFrameAboveB;
        EXPECT_DOUBLE_EQ(back.v2dLowerRight.y, bottom);
        EXPECT_DOUBLE_EQ(back.v2dUpperLeft.x, device.v2dUpperLeft.x + CSH::kButtonSideMargin);
        EXPECT_DOUBLE_EQ(next.v2dLowerRight.y, bottom);
        EXPECT_DOUBLE_EQ(next.v2dLowerRight.x, device.v2dLowerRight.x - CSH::kButtonSideMargin);
        EXPECT_DOUBLE_EQ(prev.v2dLowerRight.y, bottom);
        // "Prev" ends one gap left of "Next", so the two stay together at the right while "Back"
        // keeps to the left margin.
        EXPECT_DOUBLE_EQ(prev.v2dLowerRight.x, next.v2dUpperLeft.x - CSH::kPageButtonGap);
    }
}

}  // namespace
