/*
 * Sells upgrades for the player's points, with seven rows driven by one table of rules. The game
 * state holds the levels and points; a row keeps just its controls, its texts and what it shows at
 * the moment. A tap goes through OnTapBuy_ to a modal confirmation, whose answer reaches
 * ConfirmBuyCallback_ and, on OK, Buy_, which checks again, pays and raises the level. Each change
 * of points ends in UpdateGUIAfterChangePoints_, which works out every row anew. The debug button
 * follows the same path to add points, if FREE_POINTS is set.
 */
#include "Code/Interface/SubHandlers/StoreSubHandler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"

namespace {

using GSM = GameStateManager;
using SM = SpriteManager;

constexpr int kHandwriting = RectText::OMG_WRITE_LIKE_TOLVANE;
constexpr int kSans = RectText::OLD_SANS_BLACK;

// Lines are broken by hand, and a line holding one space makes the gap between paragraphs. Unlike
// the other purchase texts this one is fixed and names no price.
const char* const kMedalFinderConfirmText =
    "Enable medal-finder\nmode on the main\nmenu to help us\nvisit rooms we still\nneed medals in.\n \nI "
    "wonder "
    "what\nhappens if we get\nall 24 gold medals\nin an area...";
const char* const kDebugPointsConfirmText =
    "This debug feature\ngives 10000 points.\n \nPoints are normally\nacquired in-game\nby beating "
    "rooms\nand "
    "earning medals.";

// The rows start under the menu's top, and "Back" and the debug button stand on its bottom.
double Top() {
    return GetMenuScreenRect().v2dUpperLeft.y;
}

double Bottom() {
    return GetMenuScreenRect().v2dLowerRight.y;
}

std::string Price(int64_t price) {
    return std::to_string(price);
}

// How the game state holds one row's item.
struct StoreRowRules {
    // Identifies the row in Row_ and also picks the confirmation text.
    GSM::StoreItem item;
    int buttonId;
    int confirmId;
    const char* iconPath;  // none for the start area, whose icon follows the next area
    int column;
    int index;  // from the top of its column
    // The level of a player who has bought nothing; purchases are numbered from it.
    int initialLevel;
    int maxLevel;
    // Plain function pointers, so the lambdas in the table can't capture anything and get the game
    // state as an argument.
    int (*level)(const GSM&);
    // Empty when the item has no price, which the refresh and the purchase both treat as not for
    // sale.
    std::optional<int64_t> (*price)(const GSM&);
    // Takes the level to reach, not the number of steps to add.
    void (*raise)(GSM&, int newLevel);
    // The count over the icon at a level below the maximum; nothing for a row without one.
    std::optional<int> (*count)(int level);
};

}  // namespace

// One row of the store: its rules, its controls and texts, and what it shows now.
struct StoreSubHandler::Row : StoreRowRules {
    // The handler owns the button and the confirmation through AddControl; these are bare pointers
    // to them.
    Button* button = nullptr;
    ConfirmBox* confirm = nullptr;
    // The texts are not controls, so the row owns them and SetVisible has to show and hide them
    // itself. countText stays null for a row without a count.
    std::unique_ptr<RectText> priceText;
    std::unique_ptr<RectText> countText;
    // Stays hidden until the first refresh with a game state.
    RowState state = ROW_HIDDEN;
    bool affordable = false;
    // The area whose icon the button carries, kept so that a refresh loads an image only when the
    // area has changed.
    int shownStartAreaIcon = 0;
};

// Builds every row whether it is unlocked or not; which of them show is decided by the refresh.
StoreSubHandler::StoreSubHandler() {
    _m_bUseBackgroundFilter = true;

    const auto noCount = [](int) { return std::optional<int>(); };
    // Shows the level that the purchase would lead to: at level 2 the icon carries a 3.
    const auto nextLevel = [](int level) { return std::optional<int>(level + 1); };
    // In the refresh's order: extra life, scroll-down, start area, medal finder, slow-down, gold, silver.
    const StoreRowRules rows[] = {
        {GSM::EXTRA_LIFE, BUY_LIFE_BUTTON, BUY_LIFE_CONFIRM, "Textures/Interface/AlarmClock.png", 0, 0,
         GSM::_m_nInitialStartingLives, GSM::_m_nMaxStartingLives,
         [](const GSM& s) { return s.GetStartingLives(); }, [](const GSM& s) { return s.GetBuyLifeCost(); },
         [](GSM& s, int n) { s.SetStartingLives(n); },
         // The spare lives a game will start with after the purchase, as the alarm clock counts them.
         [](int level) { return std::optional<int>(level); }},
        {GSM::SCROLL_DOWN, BUY_SCROLL_DOWN_BUTTON, BUY_SCROLL_DOWN_CONFIRM,
         "Textures/Interface/ScrollDown.png", 0, 2, GSM::_m_nInitialScrollDowns,
         GSM::_m_nMaxStartingScrollDowns, [](const GSM& s) { return s.GetStartingScrollDowns(); },
         [](const GSM& s) { return s.GetBuyScrollDownCost(); },
         [](GSM& s, int n) { s.SetStartingScrollDowns(n); }, nextLevel},
        {GSM::START_AREA, BUY_START_AREA_BUTTON, BUY_START_AREA_CONFIRM, nullptr, 0, 1,
         GSM::_m_nInitialMaxStartArea, GSM::_m_nMaxMaxStartArea,
         [](const GSM& s) { return s.GetMaxStartArea(); },
         [](const GSM& s) { return s.GetBuyStartAreaCost(); },
         [](GSM& s, int n) {
             s.SetMaxStartArea(n);
             // The main menu offers the new area first.
             s.SetDefaultStartArea(n);
         },
         noCount},
        {GSM::MEDAL_FINDER, BUY_MEDAL_FINDER_BUTTON, BUY_MEDAL_FINDER_CONFIRM,
         "Textures/Interface/MedalFinder.png", 1, 0, 0, 1,
         [](const GSM& s) { return s.HasMedalFinder() ? 1 : 0; },
         [](const GSM& s) { return s.GetBuyMedalFinderCost(); },
         [](GSM& s, int n) {
             // The finder has two levels, 0 for not owned and 1 for owned, so the general level
             // rules fit it too.
             s.SetHasMedalFinder(n > 0);
             // A new finder is switched on at once, without a trip to the main menu.
             s.SetMedalFinderOn(true);
         },
         noCount},
        {GSM::SLOW_DOWN, BUY_SLOW_DOWN_BUTTON, BUY_SLOW_DOWN_CONFIRM, "Textures/Interface/SlowDown.png", 0, 3,
         GSM::_m_nInitialSlowDowns, GSM::_m_nMaxStartingSlowDowns,
         [](const GSM& s) { return s.GetStartingSlowDowns(); },
         [](const GSM& s) { return s.GetBuySlowDownCost(); },
         [](GSM& s, int n) { s.SetStartingSlowDowns(n); }, nextLevel},
        {GSM::GOLD_MEDAL_REDUCTION, BUY_GOLD_MEDAL_REDUCTION_BUTTON, BUY_GOLD_MEDAL_REDUCTION_CONFIRM,
         "Textures/Interface/GoldMedalReduction.png", 1, 1, GSM::_m_nInitialGoldMedalReductions,
         GSM::_m_nMaxGoldMedalReductions, [](const GSM& s) { return s.GetGoldMedalReduction(); },
         [](const GSM& s) { return s.GetBuyGoldMedalReductionCost(); },
         [](GSM& s, int n) { s.SetGoldMedalReduction(n); }, nextLevel},
        {GSM::SILVER_MEDAL_REDUCTION, BUY_SILVER_MEDAL_REDUCTION_BUTTON, BUY_SILVER_MEDAL_REDUCTION_CONFIRM,
         "Textures/Interface/SilverMedalReduction.png", 1, 2, GSM::_m_nInitialSilverMedalReductions,
         GSM::_m_nMaxSilverMedalReductions, [](const GSM& s) { return s.GetSilverMedalReduction(); },
         [](const GSM& s) { return s.GetBuySilverMedalReductionCost(); },
         [](GSM& s, int n) { s.SetSilverMedalReduction(n); }, nextLevel},
    };

    // The menu's top is added to each height below, so the layout moves with the screen.
    const double top = Top();
    _m_PointsText =
        RectText::New("Points: 0", kHandwriting, kPointsFontSize, {kPointsTextLeft, top + kPointsTextTop});
    _m_PointsText->SetColor(Color::white);
    AddToInterfaceLayer(_m_PointsText.get(), SM::INTERFACE_2);

    for (const StoreRowRules& rules : rows) {
        // Each row lives in its own heap object, so the pointer captured by the callbacks below
        // stays good when _m_vRows grows and when the unique_ptr is moved into it.
        auto row = std::make_unique<Row>();
        // Copies the table entry into the base part of the row and leaves the row's own fields at
        // their defaults. The table itself is gone when the constructor ends.
        static_cast<StoreRowRules&>(*row) = rules;
        Row* self = row.get();
        // column picks the icon's left edge and index counts the steps down: index 2 lies two row
        // pitches below the first icon.
        const Vec2D iconPos{kColumnIconX[size_t(row->column)], top + kFirstIconTop + row->index * kRowPitch};
        // Made with area 3's icon; the first refresh puts in the right one.
        const std::string icon =
            row->iconPath ? row->iconPath : InterfaceManager::GetAreaIconPath(RoomManager::VERTICAL_DRAGGING);
        const Rect iconRect = Rect::New(iconPos.y, iconPos.y + kIconSize, iconPos.x, iconPos.x + kIconSize);
        row->button = AddControl(
            row->buttonId, std::make_unique<Button>(iconRect, true, NewInterfaceImage(icon, iconPos),
                                                    SM::INTERFACE_2, [this, self] { OnTapBuy_(*self); }));
        // Set for all rows, but read for the start area alone.
        row->shownStartAreaIcon = RoomManager::VERTICAL_DRAGGING;

        // The placeholder gives the text a height to centre by. If the text is 20 high and the
        // icon 60, it starts 20 below the icon's top. Later refreshes change the words and leave
        // the position.
        row->priceText = RectText::New("(0)", kSans, kPriceFontSize, {0, 0});
        const double priceHeight = row->priceText->GetSize().y;
        row->priceText->SetPos({iconRect.v2dLowerRight.x + Button::kFrameMargin + kPriceGap,
                                iconPos.y + (kIconSize - priceHeight) / 2});
        AddToInterfaceLayer(row->priceText.get(), SM::INTERFACE_2);
        // Asking for the count at the initial level tells whether the row has one at all; the rows
        // with noCount get no text.
        if (row->count(row->initialLevel)) {
            row->countText = RectText::New("0", kSans, kCountFontSize, {0, 0});
            row->countText->SetColor(Color::black);
            AddToInterfaceLayer(row->countText.get(), SM::INTERFACE_2);
        }

        // A placeholder; ShowConfirm_ puts in the real text at each tap, because the price and the
        // numbers change.
        std::unique_ptr<RectText> text = RectText::New(" ", kHandwriting, kConfirmFontSize, {0, 0});
        const double alpha =
            row->item == GSM::MEDAL_FINDER ? kMedalFinderConfirmBackgroundAlpha : kConfirmBackgroundAlpha;
        row->confirm = AddControl(
            row->confirmId,
            std::make_unique<ConfirmBox>(
                Vec2D{0, top + kConfirmTop}, SM::INTERFACE_4, std::move(text), ConfirmBox::OK_CANCEL,
                [this, self](ConfirmBox::ConfirmResult r) { ConfirmBuyCallback_(*self, r); }, alpha));
        _m_vRows.push_back(std::move(row));
    }

    // "Back" at the lower left, the debug button at the lower right, their frames' bottoms level.
    const double bottom = Bottom() - kButtonsAboveBottom - Button::kFrameMargin;
    std::unique_ptr<RectText> back = RectText::New("Back", kHandwriting, kButtonFontSize, {0, 0});
    back->SetPos({kButtonsInset + Button::kFrameMargin, 0});
    // The text is placed at height 0, measured and then shifted, as its bounding rect need not
    // start at its position.
    back->Translate({0, bottom - back->GetBoundingRect().v2dLowerRight.y});
    // Taken before the text is moved into the button: C++ does not fix the order in which the
    // arguments of a call are evaluated.
    const Rect backRect = back->GetBoundingRect();
    AddControl(BACK_TO_MAIN_MENU_BUTTON,
               std::make_unique<Button>(backRect, true, std::move(back), SM::INTERFACE_2,
                                        [this] { OnTapBackToMainMenu_(); }));
    std::unique_ptr<RectText> debug =
        RectText::New("+10000 Points", kHandwriting, kDebugButtonFontSize, {0, 0});
    // Aligned to the right: inset, frame margin and the text's own width are taken off the
    // screen's width.
    debug->SetPos(
        {ScreenMetrics::BaseContentResolution.x - kButtonsInset - Button::kFrameMargin - debug->GetSize().x,
         0});
    debug->Translate({0, bottom - debug->GetBoundingRect().v2dLowerRight.y});
    const Rect debugRect = debug->GetBoundingRect();
    AddControl(GET_POINTS_DEBUG_BUTTON,
               std::make_unique<Button>(debugRect, true, std::move(debug), SM::INTERFACE_2,
                                        [this] { OnTapGetPointsDebug_(); }));
    std::unique_ptr<RectText> debugText =
        RectText::New(kDebugPointsConfirmText, kHandwriting, kConfirmFontSize, {0, 0});
    // Measured while the text is still held here. This text never changes, so it is placed once,
    // whereas the purchase boxes are placed anew at each tap.
    const double debugWidth = debugText->GetSize().x + 2 * ConfirmBox::_m_dTextBorderWidth;
    AddControl(GET_POINTS_DEBUG_CONFIRM,
               std::make_unique<ConfirmBox>(
                   Vec2D{ScreenMetrics::BaseContentResolution.x / 2 - debugWidth / 2, top + kConfirmTop},
                   SM::INTERFACE_4, std::move(debugText), ConfirmBox::OK_CANCEL,
                   [this](ConfirmBox::ConfirmResult r) { ConfirmGetPointsDebugCallback_(r); },
                   kConfirmBackgroundAlpha));

    // Needs the finished rows and texts. As the flag is false no refresh runs, and the rows keep
    // their starting state until the store is first shown.
    SetVisible(false);
}

// Defined here because Row is complete only in this file, and the vector has to delete the rows.
StoreSubHandler::~StoreSubHandler() = default;

// Shares the search with the const version. Casting the const away is allowed, as the rows
// themselves are not const objects.
StoreSubHandler::Row& StoreSubHandler::Row_(GSM::StoreItem item) {
    return *const_cast<Row*>(&static_cast<const StoreSubHandler*>(this)->Row_(item));
}

const StoreSubHandler::Row& StoreSubHandler::Row_(GSM::StoreItem item) const {
    for (const auto& row : _m_vRows) {
        if (row->item == item) {
            return *row;
        }
    }
    // An item without a row gets the first one, extra life, so the result is always a row; the
    // constructor has to have filled the list.
    return *_m_vRows.front();
}

// The order counts: the texts take the flag first, then the refresh hides those of locked items
// again. Run the other way round, locked rows would show their prices.
void StoreSubHandler::SetVisible(bool visible) {
    MenuSubHandler::SetVisible(visible);
    SetVisibleIfPresent(_m_PointsText.get(), visible);
    for (const auto& row : _m_vRows) {
        SetVisibleIfPresent(row->priceText.get(), visible);
        SetVisibleIfPresent(row->countText.get(), visible);
    }
    if (visible) {
        UpdateGUIAfterChangePoints_();
    }
    // The store opens and closes with no confirmation up, also when the back key left one open.
    for (int id = BUY_LIFE_CONFIRM; id <= GET_POINTS_DEBUG_CONFIRM; ++id) {
        // Walks the ids as one run, so the ids of the confirmations have to lie next to each
        // other.
        if (Control* box = GetControl(id)) {
            box->SetVisible(false);
        }
    }
    // With the boxes hidden the modal state must go too, or the other controls would stay shut
    // out.
    CancelModalControl();
    if (Control* debug = GetControl(GET_POINTS_DEBUG_BUTTON)) {
        // Set after the base class has had its turn, so that the button stays hidden without
        // FREE_POINTS.
        debug->SetVisible(visible && FREE_POINTS);
    }
}

// Goes over all rows, not just the one bought: the points spent can put other items out of reach,
// and a purchase can unlock another row.
void StoreSubHandler::UpdateGUIAfterChangePoints_() {
    UpdatePointsText_();
    for (const auto& row : _m_vRows) {
        UpdateRowGUIElements_(*row);
    }
}

void StoreSubHandler::UpdatePointsText_() {
    const int64_t points = GSM::Instance ? GSM::Instance->GetTotalPoints() : 0;
    _m_PointsText->SetText("Points: " + std::to_string(points));
}

// Works out one row from the game state alone, in the order visibility, state, price text, icon,
// count and frame. It can be run at any time and as often as wanted.
void StoreSubHandler::UpdateRowGUIElements_(Row& row) {
    if (!GSM::Instance) {
        return;
    }
    const GSM& state = *GSM::Instance;
    // Without STORE_LOCKS this is skipped and every item is on offer. A hidden row returns here,
    // so its texts keep old words that GetRowView must not pass on.
    if (STORE_LOCKS && !state.IsStoreItemUnlocked(row.item)) {
        row.state = ROW_HIDDEN;
        row.affordable = false;
        row.button->StopBorderPulsation();
        row.button->SetVisible(false);
        SetVisibleIfPresent(row.priceText.get(), false);
        SetVisibleIfPresent(row.countText.get(), false);
        return;
    }
    // A row can come into the store while it is open: a gold reduction brings the silver one.
    if (!row.button->GetVisible()) {
        row.button->SetVisible(true);
        SetVisibleIfPresent(row.priceText.get(), true);
        SetVisibleIfPresent(row.countText.get(), true);
    }

    const int level = row.level(state);
    const bool atMaximum = level >= row.maxLevel;
    // The number of the purchase on offer, from 1: with an initial level of 1 and a level of 3 it
    // is the third, 3 - 1 + 1.
    const int purchase = level - row.initialLevel + 1;
    // No price is asked at the maximum, where there is none.
    const std::optional<int64_t> price = atMaximum ? std::nullopt : row.price(state);
    const bool available =
        !atMaximum && price && (!STORE_LOCKS || state.IsStoreItemAvailableAtLevel(row.item, purchase));
    // The maximum is tested first. Below it, a missing price or a lock on this level both end as
    // locked: the row shows, but can't be tapped.
    row.state = atMaximum ? ROW_AT_MAXIMUM : available ? ROW_AVAILABLE : ROW_LOCKED;

    if (available) {
        std::string text = "(";
        text.append(Price(*price)).append(")");
        row.priceText->SetText(text);
    } else if (atMaximum) {
        row.priceText->SetText(row.item == GSM::MEDAL_FINDER ? "(Got It!)" : "(Max!)");
    } else {
        row.priceText->SetText("(Locked!)");
    }

    if (row.item == GSM::START_AREA) {
        // Shows the area for sale, one past the highest owned; at the maximum there is no next
        // area and the last one stays.
        const int area = atMaximum ? level : level + 1;
        if (area != row.shownStartAreaIcon) {
            // The button's interaction rect is the icon grown by the frame's margin, so shrinking
            // it by the same amount gives back the icon's corner.
            const Vec2D iconPos =
                row.button->GetInteractionBoundingRect().GetExpandedRect(-Button::kFrameMargin).v2dUpperLeft;
            row.button->SetRenderable(NewInterfaceImage(InterfaceManager::GetAreaIconPath(area), iconPos),
                                      false);
            row.shownStartAreaIcon = area;
        }
    }

    if (row.countText) {
        // At the maximum the count is blanked, since there is no next purchase to announce.
        const std::optional<int> count = atMaximum ? std::nullopt : row.count(level);
        row.countText->SetText(count ? std::to_string(*count) : "");
        // One or two digits sit centred on the icon.
        const Rect icon = row.button->GetInteractionBoundingRect().GetExpandedRect(-Button::kFrameMargin);
        const Vec2D size = row.countText->GetSize();
        // Placed after the new text is set, because its size depends on the digits. With the
        // icon's centre at (50, 60) and a text of 12 by 20 it starts at (44, 50).
        row.countText->SetPos(icon.GetCenter() - size / 2.0);
        // The number shares its layer with the icon and has to be drawn over it.
        row.countText->BringToFront();
    }

    // available implies that a price is there, so it must be tested first. A price equal to the
    // points is still affordable.
    row.affordable = available && *price <= state.GetTotalPoints();
    if (row.affordable) {
        // Only a frame that was still starts its wave: a refresh keeps a pulse running smoothly.
        if (!row.button->IsBorderPulsating()) {
            row.button->PulsateDisplayBoxBorderColor(_m_AffordableBuyButtonPulseBaseColor,
                                                     _m_AffordableBuyButtonPulseEndColor,
                                                     _m_dAffordableBuyButtonPulsePeriod);
        }
        row.priceText->SetColor(_m_AffordablePriceTextColor);
    } else {
        // Reached by rows at their maximum, locked ones and those that cost too much; the pulse
        // ends before the plain colour is set.
        row.button->StopBorderPulsation();
        row.button->SetDisplayBoxBorderColor(_m_UnaffordableBuyButtonBorderColor);
        row.priceText->SetColor(_m_UnaffordablePriceTextColor);
    }
    // Follows available, not affordable: a row that costs too much stays enabled, and OnTapBuy_
    // ignores the tap.
    row.button->SetEnabled(available);
}

// Describes the next purchase, so it is meant for an item below its maximum. It changes nothing,
// and gives an empty text without a game state.
std::string StoreSubHandler::GetConfirmText(GSM::StoreItem item) const {
    if (!GSM::Instance) {
        return "";
    }
    const GSM& state = *GSM::Instance;
    const Row& row = Row_(item);
    const std::string price = Price(row.price(state).value_or(0));
    switch (item) {
        case GSM::EXTRA_LIFE:
            return "Buy an extra life\nfor " + price + "?\n \n(We will start\nnew games with\n" +
                   std::to_string(state.GetStartingLives()) + " lives.)";
        case GSM::SCROLL_DOWN:
            return "Buy a scroll-down\nfor " + price +
                   "?\n \n(Press the\nscroll-down button\nat the top of the\nscreen if it gets\ntoo high.)";
        case GSM::SLOW_DOWN:
            return "Buy a time-slow\nfor " + price +
                   "?\n \n(Press the\ntime-slow button\nat the top of the\nscreen to slow\nthings down.)";
        case GSM::START_AREA:
            // The area after the highest one owned is the one for sale, the same that the row's
            // icon shows.
            return "Buy start at\n" + RoomManager::GetAreaDisplayName(state.GetMaxStartArea() + 1) +
                   "\nfor " + price +
                   "?\n \n(We can select\nthe new area from\nthe selection\nslider on the main\nmenu.)";
        case GSM::MEDAL_FINDER:
            return kMedalFinderConfirmText;
        case GSM::GOLD_MEDAL_REDUCTION: {
            const int g = state.GetGoldMedalReduction();
            const int s = state.GetSilverMedalReduction();
            // Both numbers are those after the purchase. A gold reduction turns one needed gold
            // medal into a silver one, and a silver reduction drops one of those. With g = 1 and s
            // = 0 now, gold falls by 2 from the full number and 1 + 1 - 0 = 2 silver medals are
            // needed. More silver reductions than that stop at 0.
            return "Buy a gold medal\nreduction for " + price + "?\n \n(We will only need\n" +
                   std::to_string(GSM::kMedalsToUnlockSecret - g - 1) + " gold medals and\n" +
                   std::to_string(std::max(g + 1 - s, 0)) +
                   " silver medals from\nan area to unlock its\ntrial.)";
        }
        case GSM::SILVER_MEDAL_REDUCTION: {
            const int g = state.GetGoldMedalReduction();
            const int s = state.GetSilverMedalReduction();
            // Without store locks more silver than gold reductions can be bought: none is still none.
            const int silver = g - s - 1;
            // The gold number stays as it is, since this purchase touches silver only. With g = 2
            // and s = 0 one silver medal is left; with g = 1 and s = 0 the text says "no".
            return "Buy a silver medal\nreduction for " + price + "?\n \n(We will only need\n" +
                   std::to_string(GSM::kMedalsToUnlockSecret - g) + " gold medals and\n" +
                   (silver <= 0 ? std::string("no") : std::to_string(silver)) +
                   " silver medals from\nan area to unlock its\ntrial.)";
        }
    }
    return "";
}

// The text has to be measured and the box placed before the text is moved into the box.
void StoreSubHandler::ShowConfirm_(int confirmId, const std::string& text) {
    auto* box = GetControlAs<ConfirmBox>(confirmId);
    if (!box) {
        return;
    }
    std::unique_ptr<RectText> info = RectText::New(text, kHandwriting, kConfirmFontSize, {0, 0});
    // The box's content is the text plus a border each side; centred on the logical screen.
    const double contentWidth = info->GetSize().x + 2 * ConfirmBox::_m_dTextBorderWidth;
    box->SetPos({ScreenMetrics::BaseContentResolution.x / 2 - contentWidth / 2, Top() + kConfirmTop});
    box->SetInfoRenderable(std::move(info), true);
    box->SetVisible(true);
    // Holds the other controls back until an answer comes; ConfirmBuyCallback_ lifts it, and so
    // does SetVisible when the store is left with the box open.
    SetModalControls(confirmId);
}

// Only opens the question; no points move before the OK. A tap on a row that can't be paid for
// does nothing.
void StoreSubHandler::OnTapBuy_(Row& row) {
    if (!GSM::Instance) {
        return;
    }
    // Read afresh: nothing is bought past the maximum or beyond the points.
    const GSM& state = *GSM::Instance;
    if (row.level(state) >= row.maxLevel) {
        return;
    }
    const std::optional<int64_t> price = row.price(state);
    if (!price || *price > state.GetTotalPoints()) {
        return;
    }
    ShowConfirm_(row.confirmId, GetConfirmText(row.item));
}

// The modal state is lifted for either answer, before the purchase, so the store can be used again
// even if Buy_ turns the purchase down.
void StoreSubHandler::ConfirmBuyCallback_(Row& row, ConfirmBox::ConfirmResult result) {
    CancelModalControl();
    if (result == ConfirmBox::RESULT_OK) {
        Buy_(row);
    }
}

// Repeats the checks of OnTapBuy_ against the current state, so that the purchase doesn't rest on
// what was true when the box opened.
void StoreSubHandler::Buy_(Row& row) {
    if (!GSM::Instance) {
        return;
    }
    GSM& state = *GSM::Instance;
    const int level = row.level(state);
    // The price function is not called at the maximum; the empty price then ends the purchase
    // below.
    const std::optional<int64_t> price = level < row.maxLevel ? row.price(state) : std::nullopt;
    if (!price || *price > state.GetTotalPoints()) {
        return;
    }
    {
        // The batch object spans payment and raise and ends with the braces, before the refresh.
        // Keep both steps inside it.
        const GSM::SaveBatch oneWrite(state);
        // Payment comes first: if it fails, the level stays as it was and nothing has been given
        // away.
        if (!state.SpendPoints(*price)) {
            return;
        }
        row.raise(state, level + 1);
    }
    UpdateGUIAfterChangePoints_();
}

// Checks the flag itself as well as the button being hidden, so no other way to this call opens
// the box.
void StoreSubHandler::OnTapGetPointsDebug_() {
    if (!FREE_POINTS) {
        return;
    }
    if (Control* box = GetControl(GET_POINTS_DEBUG_CONFIRM)) {
        box->SetVisible(true);
        SetModalControls(GET_POINTS_DEBUG_CONFIRM);
    }
}

void StoreSubHandler::ConfirmGetPointsDebugCallback_(ConfirmBox::ConfirmResult result) {
    CancelModalControl();
    if (result == ConfirmBox::RESULT_OK) {
        GetDebugPoints_();
    }
}

// The full refresh is needed because the new points can bring more rows within reach.
void StoreSubHandler::GetDebugPoints_() {
    if (GSM::Instance) {
        GSM::Instance->AddTotalPoints(kDebugPoints);
    }
    UpdateGUIAfterChangePoints_();
}

void StoreSubHandler::OnTapBackToMainMenu_() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}

// A copy of what the row shows. A hidden row gives empty texts, whatever its drawables still hold,
// and a row without a count gives an empty count.
StoreSubHandler::RowView StoreSubHandler::GetRowView(GSM::StoreItem item) const {
    const Row& row = Row_(item);
    const bool shown = row.state != ROW_HIDDEN;
    return {item,
            row.state,
            shown ? row.priceText->GetText() : "",
            shown && row.countText ? row.countText->GetText() : "",
            row.affordable,
            row.button->GetEnabled()};
}

// The points and each row's price, hidden rows included. The pointers are borrowed and end with
// the store. The counts are kept apart in GetCountDrawables, as they lie on the icons.
std::vector<const Renderable*> StoreSubHandler::GetTextDrawables() const {
    std::vector<const Renderable*> drawables{_m_PointsText.get()};
    for (const auto& row : _m_vRows) {
        drawables.push_back(row->priceText.get());
    }
    return drawables;
}

std::vector<const Renderable*> StoreSubHandler::GetCountDrawables() const {
    std::vector<const Renderable*> drawables;
    for (const auto& row : _m_vRows) {
        if (row->countText) {
            drawables.push_back(row->countText.get());
        }
    }
    return drawables;
}

// Both name lists are indexed by enum value, so they follow the enums and not the order of the
// rows, where scroll-down comes before the start area. A new item or state needs its name at the
// matching place.
void StoreSubHandler::DescribeState(nlohmann::json& state) const {
    MenuSubHandler::DescribeState(state);
    static const char* const kStates[] = {"hidden", "at_maximum", "available", "locked"};
    static const char* const kItems[] = {
        "",          "extra_life",   "start_area",           "scroll_down",
        "slow_down", "medal_finder", "gold_medal_reduction", "silver_medal_reduction"};
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : _m_vRows) {
        const RowView view = GetRowView(row->item);
        rows.push_back({{"item", kItems[view.item]},
                        {"state", kStates[view.state]},
                        {"price", view.priceText},
                        {"count", view.countText},
                        {"affordable", view.affordable}});
    }
    state["store"] = {{"points", _m_PointsText->GetText()}, {"rows", std::move(rows)}};
}
