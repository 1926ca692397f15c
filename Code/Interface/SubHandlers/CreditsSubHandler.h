#pragma once
// The credits, on three pages: who made the game, the libraries it is built with, and the SoundFont
// and fonts it ships. Each entry is a heading (yellow) and, under it and indented, its names (white).
// "Next" and "Prev" page through them; the screen always opens on the first page.
//
// Layout, anchored to the top T and bottom B of what the menus draw on (GetMenuScreenRect): the entries down
// from T, "Back" in the lower left corner, "Next" in the lower right corner and "Prev" to the left of it.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "Code/Color/Color.h"
#include "Code/Interface/InGameTexts.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class Button;

class CreditsSubHandler : public MenuSubHandler {
public:
    enum CreditsControlId : int {
        BACK_TO_MAIN_MENU_BUTTON = 1,
        NEXT_PAGE_BUTTON = 2,
        PREV_PAGE_BUTTON = 3,
    };
    static constexpr int _m_nNumPages = 3;

    struct CreditsEntry {
        std::string_view heading;
        std::string_view names;
    };
    struct CreditsPage {
        double headingFontSize;
        double nameFontSize;
        std::vector<CreditsEntry> entries;
    };
    static const std::array<CreditsPage, _m_nNumPages> kPages;

    static constexpr double kBackFontSize = 28;
    static constexpr double kPageButtonFontSize = 16;
    static constexpr double kHeadingLeft = 12;
    static constexpr double kNamesIndent = 16;
    static constexpr double kTextRight = 312;
    static constexpr double kFirstEntryBelowT = 12;
    static constexpr double kEntryGap = 8;
    // The buttons' frames: 12 in from the sides, their bottoms 16 above B, "Prev" 12 left of "Next".
    static constexpr double kButtonSideMargin = 12;
    static constexpr double kButtonFrameAboveB = 16;
    static constexpr double kPageButtonGap = 12;

    static inline const Color _m_TitleTextColor{255, 255, 0};
    static inline const Color _m_NameTextColor{255, 255, 255};

    // A text of a page and the box it must stay in, on the smallest screen (T 0, B 480).
    struct PageText {
        std::string_view text;
        bool heading;
        InGameTextBox box;
    };
    // page from 1.
    static std::vector<PageText> GetPageLayout(int page);

    CreditsSubHandler();
    ~CreditsSubHandler() override;

    void SetVisible(bool visible) override;
    // Adds "credits": the page shown and the texts that show.
    void DescribeState(nlohmann::json& state) const override;

    int GetCurrentPage() const { return _m_nCurrentPage; }
    const std::vector<std::unique_ptr<RectText>>& GetPageTexts(int page) const {
        return _m_vRenderablesByPage[size_t(page - 1)];
    }

private:
    static CreditsSubHandler& Self_();
    static void OnTapNext_();
    static void OnTapPrev_();
    static void OnTapBackToMainMenu_();

    void SetPageVisible_(int page, bool visible);
    void ShowPage_(int page);

    int _m_nCurrentPage = 1;
    std::array<std::vector<std::unique_ptr<RectText>>, _m_nNumPages> _m_vRenderablesByPage;
};
