/*
 * Lays out, shows and pages the credits from a constant table. GetPageLayout turns a page's
 * entries into stacked text boxes measured from a top of 0, and the constructor makes texts from
 * those boxes for every page at once, shifted to the real screen's top. After that, paging only
 * switches visibility: ShowPage_ hides the current page's texts, shows the new page's and sets
 * which page buttons are there. The button callbacks are static and reach the screen through
 * InterfaceManager, so it must be registered there as CREDITS before a tap arrives.
 */
#include "Code/Interface/SubHandlers/CreditsSubHandler.h"

#include <nlohmann/json.hpp>

#include "Code/Interface/MenuLayout.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"

// The licences' own texts ship beside what they cover: Fonts/*-LICENSE.txt and
// Music/FluidR3_GM-LICENSE.txt in the resources folder.
const std::array<CreditsSubHandler::CreditsPage, CreditsSubHandler::_m_nNumPages> CreditsSubHandler::kPages{{
    {22,
     20,
     {
         {"Concept, Design, Code\nand Project Lead", "The Dream Climb team"},
         {"Backgrounds and Tile Art", "Painted in code by the team"},
         {"Music and Sound Effects", "Scores and sounds written\nin code by the team"},
         {"Rooms and Puzzles", "The Dream Climb team,\neach room proven by a\nplay-through in code"},
     }},
    {22,
     20,
     {
         {"SDL2, SDL2_image,\nSDL2_mixer and SDL2_ttf", "Sam Lantinga and others\nzlib licence"},
         {"JSON for Modern C++", "Niels Lohmann\nMIT licence"},
         {"FluidSynth (at build time)", "Peter Hanappe and others\nLGPL 2.1 or later"},
         {"Ogg Vorbis (at build time)", "Xiph.Org Foundation\nBSD 3-clause licence"},
     }},
    {18,
     16,
     {
         {"Instruments of the Music",
          "The FluidR3_GM SoundFont by\nFrank Wen and Toby Smithe,\nfrom Debian's fluid-soundfont-gm\n(MIT "
          "licence; its text is in\nthe game's Music folder)"},
         {"Fonts",
          "Comic Neue by Craig Rozynski and\nLato by Lukasz Dziedzic, both under\nthe SIL Open Font "
          "Licence 1.1;\nDejaVu Sans by the DejaVu authors\nand Bitstream, Inc., under the\nBitstream Vera "
          "licence. Their texts\nare in the game's Fonts folder."},
     }},
}};

namespace {

// Added once to each box, whatever its number of lines, so the next box starts clear of letters
// that hang below the last line.
constexpr double kInkBelowBlock = 10;  // room for the last line's ink under a block's bounding rect

// Counts the newlines plus one, so an empty text still takes one line and a trailing newline adds
// one.
int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// The first line takes the font size alone and each further line the font size plus the default
// spacing. One line at size 22 thus gives a box 22 + 0 + 10 = 32 high. The right edge is the same
// for headings and indented names, so names have less width.
InGameTextBox BoxAt(double left, double top, double size, int lines, int maxCharacters) {
    const double height = size + (lines - 1) * (size + RectText::kDefaultLineSpacing) + kInkBelowBlock;
    return {size, left, top, CreditsSubHandler::kTextRight, top + height, 1, 8, maxCharacters};
}

}  // namespace

// Boxes are measured from a screen top of 0, so the caller adds the real top. The texts are views
// into kPages, which holds string literals, and stay valid after the call.
std::vector<CreditsSubHandler::PageText> CreditsSubHandler::GetPageLayout(int page) {
    std::vector<PageText> texts;
    // Pages count from 1; a number outside the table gives an empty list instead of an index out
    // of range.
    if (page < 1 || page > _m_nNumPages) {
        return texts;
    }
    const CreditsPage& p = kPages[size_t(page - 1)];
    double y = kFirstEntryBelowT;
    for (const CreditsEntry& entry : p.entries) {
        const InGameTextBox heading = BoxAt(kHeadingLeft, y, p.headingFontSize, LineCount(entry.heading), 32);
        const InGameTextBox names =
            BoxAt(kHeadingLeft + kNamesIndent, heading.bottom, p.nameFontSize, LineCount(entry.names), 36);
        texts.push_back({entry.heading, true, heading});
        texts.push_back({entry.names, false, names});
        // Each entry starts where the last one ended. With one-line texts at sizes 22 and 20 an
        // entry takes 32 + 30 and the gap 8, so the next heading lies 70 lower.
        y = names.bottom + kEntryGap;
    }
    return texts;
}

CreditsSubHandler& CreditsSubHandler::Self_() {
    return *InterfaceManager::Instance->GetSpecificSubHandlerAs<CreditsSubHandler>(InterfaceManager::CREDITS);
}

CreditsSubHandler::CreditsSubHandler() {
    _m_bUseBackgroundFilter = true;
    const Rect screen = GetMenuScreenRect();
    const double top = screen.v2dUpperLeft.y;
    const double bottom = screen.v2dLowerRight.y;
    const double left = screen.v2dUpperLeft.x;
    const double right = screen.v2dLowerRight.x;
    constexpr int layer = SpriteManager::INTERFACE_2;

    // Built at the origin, then moved by their frames' corners.
    Button* back = AddControl(BACK_TO_MAIN_MENU_BUTTON,
                              NewMenuTextButton("Back", kBackFontSize, {0, 0}, layer, &OnTapBackToMainMenu_));
    // The frame's size depends on the label's measured width, so it is read from the finished
    // button. With a screen left of 0 and bottom of 480, the frame's lower left corner lands at
    // (12, 464).
    const Rect backRect = back->GetInteractionBoundingRect();
    back->Translate(Vec2D{left + kButtonSideMargin, bottom - kButtonFrameAboveB} -
                    Vec2D{backRect.v2dUpperLeft.x, backRect.v2dLowerRight.y});

    Button* next = AddControl(NEXT_PAGE_BUTTON,
                              NewMenuTextButton("Next", kPageButtonFontSize, {0, 0}, layer, &OnTapNext_));
    const Rect nextRect = next->GetInteractionBoundingRect();
    next->Translate(Vec2D{right - kButtonSideMargin, bottom - kButtonFrameAboveB} - nextRect.v2dLowerRight);

    Button* prev = AddControl(PREV_PAGE_BUTTON,
                              NewMenuTextButton("Prev", kPageButtonFontSize, {0, 0}, layer, &OnTapPrev_));
    const Rect prevRect = prev->GetInteractionBoundingRect();
    // Prev is placed from the left edge of Next's frame, so Next must already have been moved to
    // its final place.
    prev->Translate(Vec2D{next->GetInteractionBoundingRect().v2dUpperLeft.x - kPageButtonGap,
                          bottom - kButtonFrameAboveB} -
                    prevRect.v2dLowerRight);

    for (int page = 1; page <= _m_nNumPages; ++page) {
        for (const PageText& t : GetPageLayout(page)) {
            // The text starts 1 right of and 3 below its box's corner, and only here is the
            // screen's real top added.
            auto text = RectText::New(std::string(t.text), RectText::OMG_WRITE_LIKE_TOLVANE, t.box.fontSize,
                                      {t.box.left + 1, top + t.box.top + 3});
            text->SetColor(t.heading ? _m_TitleTextColor : _m_NameTextColor);
            if (SpriteManager::Instance) {
                SpriteManager::Instance->AddRenderableToLayer(text.get(), layer);
            }
            _m_vRenderablesByPage[size_t(page - 1)].push_back(std::move(text));
        }
    }
    _m_nCurrentPage = 1;
    // Hides the texts of all pages, which were just created, until the screen is opened.
    SetVisible(false);
}

CreditsSubHandler::~CreditsSubHandler() = default;

void CreditsSubHandler::SetPageVisible_(int page, bool visible) {
    for (auto& text : _m_vRenderablesByPage[size_t(page - 1)]) {
        text->SetVisible(visible);
    }
}

// The old page is hidden before the number changes, because the number says which texts to hide.
// Asking for the page already shown also works: it is hidden and shown again. On page 1 only Next
// remains, on page 3 only Prev.
void CreditsSubHandler::ShowPage_(int page) {
    SetPageVisible_(_m_nCurrentPage, false);
    _m_nCurrentPage = page;
    SetPageVisible_(_m_nCurrentPage, true);
    GetControl(PREV_PAGE_BUTTON)->SetVisible(_m_nCurrentPage > 1);
    GetControl(NEXT_PAGE_BUTTON)->SetVisible(_m_nCurrentPage < _m_nNumPages);
}

// The base call comes first so that ShowPage_ has the last word on Prev and Next. Every page is
// hidden either way; opening then starts again at page 1.
void CreditsSubHandler::SetVisible(bool visible) {
    MenuSubHandler::SetVisible(visible);
    for (int page = 1; page <= _m_nNumPages; ++page) {
        SetPageVisible_(page, false);
    }
    if (visible) {
        _m_nCurrentPage = 1;
        ShowPage_(1);
    }
}

void CreditsSubHandler::OnTapNext_() {
    CreditsSubHandler& self = Self_();
    // Keeps the page in range even if the callback runs on the last page, since ShowPage_ indexes
    // the page array without a check.
    if (self._m_nCurrentPage < _m_nNumPages) {
        self.ShowPage_(self._m_nCurrentPage + 1);
    }
}

void CreditsSubHandler::OnTapPrev_() {
    CreditsSubHandler& self = Self_();
    if (self._m_nCurrentPage > 1) {
        self.ShowPage_(self._m_nCurrentPage - 1);
    }
}

void CreditsSubHandler::OnTapBackToMainMenu_() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}

// Collects the texts by their visibility, not by page number: while the screen is hidden the list
// is empty, though "page" still holds the last page shown.
void CreditsSubHandler::DescribeState(nlohmann::json& state) const {
    MenuSubHandler::DescribeState(state);
    nlohmann::json texts = nlohmann::json::array();
    for (const auto& page : _m_vRenderablesByPage) {
        for (const auto& text : page) {
            if (text->GetVisible()) {
                texts.push_back(text->GetText());
            }
        }
    }
    state["credits"] = {{"page", _m_nCurrentPage}, {"texts", std::move(texts)}};
}
