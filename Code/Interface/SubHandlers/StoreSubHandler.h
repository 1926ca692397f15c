#pragma once
// The store, where points buy permanent upgrades of the current save slot: one more starting life, a
// higher start area, one more starting scroll-down or slow-down, the medal finder, and gold and silver
// medal reductions, which lower the medals an area's trial asks for. The rules (what is offered, at
// which level, for how much, up to where) are the game state's; the store shows each row in one of
// four states, asks before a purchase in a modal box, and on OK spends the points and raises the
// item in one write of the slot.
//
// Two columns of framed icon buttons, each with its price to its right: extra life, start area,
// scroll-down and slow-down on the left; medal finder, gold and silver reduction on the right, level
// with the first three. The points total stands above them, "Back" at the lower left.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/Color/Color.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"
#include "Code/Managers/GameStateManager.h"

class Button;
class RectText;
class Renderable;

class StoreSubHandler : public MenuSubHandler {
public:
    // The id is also the order in which taps are offered.
    enum StoreControlId : int {
        BACK_TO_MAIN_MENU_BUTTON = 1,
        BUY_LIFE_BUTTON = 2,
        BUY_SCROLL_DOWN_BUTTON = 3,
        BUY_SLOW_DOWN_BUTTON = 4,
        BUY_START_AREA_BUTTON = 5,
        BUY_MEDAL_FINDER_BUTTON = 6,
        BUY_GOLD_MEDAL_REDUCTION_BUTTON = 7,
        BUY_SILVER_MEDAL_REDUCTION_BUTTON = 8,
        GET_POINTS_DEBUG_BUTTON = 9,
        BUY_LIFE_CONFIRM = 10,
        BUY_SCROLL_DOWN_CONFIRM = 11,
        BUY_SLOW_DOWN_CONFIRM = 12,
        BUY_START_AREA_CONFIRM = 13,
        BUY_MEDAL_FINDER_CONFIRM = 14,
        BUY_GOLD_MEDAL_REDUCTION_CONFIRM = 15,
        BUY_SILVER_MEDAL_REDUCTION_CONFIRM = 16,
        GET_POINTS_DEBUG_CONFIRM = 17,
    };
    // What a row shows; the medal finder's row knows no locked state, and its maximum is owning it.
    enum RowState : int {
        ROW_HIDDEN = 0,
        ROW_AT_MAXIMUM = 1,
        ROW_AVAILABLE = 2,
        ROW_LOCKED = 3,
    };

    static constexpr Color _m_AffordableBuyButtonPulseBaseColor{204, 153, 255};
    static constexpr Color _m_AffordableBuyButtonPulseEndColor{153, 51, 153};
    static constexpr double _m_dAffordableBuyButtonPulsePeriod = 1.25;  // seconds
    static constexpr Color _m_AffordablePriceTextColor{204, 51, 255};
    static constexpr Color _m_UnaffordableBuyButtonBorderColor{180, 180, 200};
    static constexpr Color _m_UnaffordablePriceTextColor{220, 0, 0};
    static constexpr int64_t kDebugPoints = 10000;
    static constexpr double kConfirmBackgroundAlpha = 0.8;
    static constexpr double kMedalFinderConfirmBackgroundAlpha = 0.7;

    // Layout, in content units. Rows hang from the device screen's top (kept within the full content
    // area); "Back" and the debug button stand a fixed gap above its bottom.
    static constexpr double kIconSize = 32;
    static constexpr std::array<double, 2> kColumnIconX{21, 181};  // the frame reaches 9 further out
    static constexpr double kPriceGap = 6;                         // from the frame to the price
    static constexpr double kFirstIconTop = 74;
    static constexpr double kRowPitch = 64;
    static constexpr double kPointsTextTop = 10, kPointsTextLeft = 12;
    static constexpr double kPointsFontSize = 30;
    static constexpr double kPriceFontSize = 16;
    static constexpr double kCountFontSize = 14;
    static constexpr double kButtonFontSize = 28;
    static constexpr double kDebugButtonFontSize = 22;
    static constexpr double kButtonsAboveBottom = 12;
    static constexpr double kButtonsInset = 16;  // from the logical screen's sides to the frames' text
    static constexpr double kConfirmFontSize = 20;
    static constexpr double kConfirmTop = 28;  // the box's content below the top the rows hang from

    StoreSubHandler();
    ~StoreSubHandler() override;

    // Showing rebuilds every row from the slot; showing and hiding both close any open confirmation.
    void SetVisible(bool visible) override;
    void DescribeState(nlohmann::json& state) const override;

    // What the store shows of a row: its state, price text, count over the icon ("" for none or at
    // the maximum) and whether it is affordable (the frame pulses); for the tests and the state dump.
    struct RowView {
        GameStateManager::StoreItem item;
        RowState state;
        std::string priceText;
        std::string countText;
        bool affordable;
        bool enabled;
    };
    RowView GetRowView(GameStateManager::StoreItem item) const;
    // The confirmation text a tap on the row would show now.
    std::string GetConfirmText(GameStateManager::StoreItem item) const;
    // The points total and the prices, and the counts, which lie over their icons; for layout checks.
    std::vector<const Renderable*> GetTextDrawables() const;
    std::vector<const Renderable*> GetCountDrawables() const;

private:
    struct Row;
    Row& Row_(GameStateManager::StoreItem item);
    const Row& Row_(GameStateManager::StoreItem item) const;

    void UpdateGUIAfterChangePoints_();
    void UpdatePointsText_();
    void UpdateRowGUIElements_(Row& row);
    void OnTapBuy_(Row& row);
    void ConfirmBuyCallback_(Row& row, ConfirmBox::ConfirmResult result);
    void Buy_(Row& row);
    void OnTapGetPointsDebug_();
    void ConfirmGetPointsDebugCallback_(ConfirmBox::ConfirmResult result);
    void GetDebugPoints_();
    void OnTapBackToMainMenu_();
    // Puts a new text into a confirmation box, centred across the logical screen.
    void ShowConfirm_(int confirmId, const std::string& text);

    std::unique_ptr<RectText> _m_PointsText;
    std::vector<std::unique_ptr<Row>> _m_vRows;  // in the order the refresh runs them
};
