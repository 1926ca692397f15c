// The store over save slots: each row's state, price and count, purchases that spend points and
// raise the item in the slot file in one write, refusals, and the ways back to the main menu.

#include <gtest/gtest.h>

#include <map>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/SubHandlers/StoreSubHandler.h"
#include "Code/System/BuildFlags.h"
#include "tests/MenuScreens.h"

namespace {

using namespace menus;
using SS = StoreSubHandler;

// The helpers reach the store through the interface manager on each call and press buttons by
// tapping the middle of their rectangles. A test thus takes the same way through the controls as a
// finger, and a modal box can get in the way of a tap.
class StoreScreen : public MenuScreenTest {
protected:
    SS& Screen() { return *IM::Instance->GetSpecificSubHandlerAs<SS>(IM::STORE); }
    ConfirmBox* Box(int id) { return Screen().GetControlAs<ConfirmBox>(id); }
    // Walks the control IDs from the first confirm box to the last. This relies on the IDs being
    // consecutive and on each of them being a ConfirmBox, since the result is dereferenced without
    // a check. A new box must get an ID inside this range to be seen here.
    bool AnyBoxShown() {
        for (int id = SS::BUY_LIFE_CONFIRM; id <= SS::GET_POINTS_DEBUG_CONFIRM; ++id) {
            if (Box(id)->GetVisible()) {
                return true;
            }
        }
        return false;
    }
    void TapOK(int confirmId) {
        TapAt(Box(confirmId)->GetOKButton()->GetInteractionBoundingRect().GetCenter());
    }
    void TapCancel(int confirmId) {
        TapAt(Box(confirmId)->GetCancelButton()->GetInteractionBoundingRect().GetCenter());
    }
};

// A row as the store shows it: state, price text, count, affordable, enabled.
struct Shown {
    SS::RowState state;
    std::string price;
    std::string count;
    bool affordable;
    bool enabled;
    // The defaulted comparison covers every member, so a column added to Shown is compared without
    // further work.
    bool operator==(const Shown&) const = default;
};
// Lets a failed EXPECT_EQ print both rows as text. It stands in the same namespace as Shown so
// that the test library finds it.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{state " << s.state << ", '" << s.price << "', '" << s.count << "', " << s.affordable
               << ", " << s.enabled << "}";
}

// Ties each store item to its button, for checks on the control itself that the row view does not
// answer. A new item needs an entry here, or its frame is left out of the pulse check.
const std::map<GSM::StoreItem, int> kButtons = {
    {GSM::EXTRA_LIFE, SS::BUY_LIFE_BUTTON},
    {GSM::START_AREA, SS::BUY_START_AREA_BUTTON},
    {GSM::SCROLL_DOWN, SS::BUY_SCROLL_DOWN_BUTTON},
    {GSM::SLOW_DOWN, SS::BUY_SLOW_DOWN_BUTTON},
    {GSM::MEDAL_FINDER, SS::BUY_MEDAL_FINDER_BUTTON},
    {GSM::GOLD_MEDAL_REDUCTION, SS::BUY_GOLD_MEDAL_REDUCTION_BUTTON},
    {GSM::SILVER_MEDAL_REDUCTION, SS::BUY_SILVER_MEDAL_REDUCTION_BUTTON},
};

// A hidden row must be blank in all respects: no texts, not affordable, not enabled.
const Shown kHidden{SS::ROW_HIDDEN, "", "", false, false};

// One slot and the store it should produce. The fixture edits the record before it is written to
// the slot file, so the screen gets its values by loading them.
struct StoreCase {
    const char* name;
    std::function<void(SaveGameRecord&)> fixture;
    std::map<GSM::StoreItem, Shown> rows;  // the rows not listed are hidden
};

TEST_F(StoreScreen, EachRowShowsItsStatePriceAndCountFromTheSlot) {
    const std::vector<StoreCase> cases = {
        // Only the extra life is offered at first; without the points it is red but still takes taps.
        {"fresh", [](SaveGameRecord&) {}, {{GSM::EXTRA_LIFE, {SS::ROW_AVAILABLE, "(10)", "4", false, true}}}},
        {"exactly the price",
         [](SaveGameRecord& r) { r.nTotalCurrentPoints = 10; },
         {{GSM::EXTRA_LIFE, {SS::ROW_AVAILABLE, "(10)", "4", true, true}}}},
        {"lives at their maximum",
         [](SaveGameRecord& r) {
             // 34 is the most lives a slot can start with. The 100000 points show that the
             // maximum, and not the price, switches the row off.
             r.nNumStartingLives = 34;
             r.nTotalCurrentPoints = 100000;
         },
         {{GSM::EXTRA_LIFE, {SS::ROW_AT_MAXIMUM, "(Max!)", "", false, false}}}},
        {"three areas seen, ten lives",
         [](SaveGameRecord& r) {
             // Areas 2, 3 and 4. With ten lives, six of them were bought on top of the first four,
             // so the row is about the 7th. The locked row still shows its count of 10.
             SeeAreas(r, 2, 4);
             r.nNumStartingLives = 10;
             r.nTotalCurrentPoints = 5000;
         },
         // The 7th life needs a 4th area; the first start area (area 3) needs only 3.
         {{GSM::EXTRA_LIFE, {SS::ROW_LOCKED, "(Locked!)", "10", false, false}},
          {GSM::START_AREA, {SS::ROW_AVAILABLE, "(100)", "", true, true}}}},
        {"rich, one gold reduction, three trials beaten",
         [](SaveGameRecord& r) {
             SeeAreas(r, 2, 16);
             for (int area : {2, 3, 4}) {
                 // The list is indexed from zero, so area 2 is entry 1.
                 r.vSecretBeaten[size_t(area - 1)] = true;
             }
             r.nNumGoldMedalRedutions = 1;
             // For these items the count is the number of the one on offer: 5 scroll downs show 6,
             // one gold reduction shows 2. The extra life differs and shows the lives already
             // owned.
             r.nNumStartingScrollDowns = 5;
             r.nTotalCurrentPoints = 1000000;
         },
         {{GSM::EXTRA_LIFE, {SS::ROW_AVAILABLE, "(10)", "4", true, true}},
          {GSM::START_AREA, {SS::ROW_AVAILABLE, "(100)", "", true, true}},
          {GSM::SCROLL_DOWN, {SS::ROW_AVAILABLE, "(350)", "6", true, true}},
          {GSM::SLOW_DOWN, {SS::ROW_AVAILABLE, "(850)", "1", true, true}},
          {GSM::MEDAL_FINDER, {SS::ROW_AVAILABLE, "(7500)", "", true, true}},
          // The second gold reduction waits for a 4th trial.
          {GSM::GOLD_MEDAL_REDUCTION, {SS::ROW_LOCKED, "(Locked!)", "2", false, false}},
          {GSM::SILVER_MEDAL_REDUCTION, {SS::ROW_AVAILABLE, "(10000)", "1", true, true}}}},
        {"everything owned",
         [](SaveGameRecord& r) {
             // The start area, scroll down and slow down rows are at their limits of 16, 24 and
             // 14, and a row at its maximum shows no count. The medal finder has its own wording.
             // With no trial beaten here, both reduction rows are expected to be hidden.
             SeeAreas(r, 2, 16);
             r.nCurrentMaxStartArea = 16;
             r.nNumStartingScrollDowns = 24;
             r.nNumStartingSlowDowns = 14;
             r.bHasMedalFinder = true;
             r.nTotalCurrentPoints = 1000000;
         },
         {{GSM::EXTRA_LIFE, {SS::ROW_AVAILABLE, "(10)", "4", true, true}},
          {GSM::START_AREA, {SS::ROW_AT_MAXIMUM, "(Max!)", "", false, false}},
          {GSM::SCROLL_DOWN, {SS::ROW_AT_MAXIMUM, "(Max!)", "", false, false}},
          {GSM::SLOW_DOWN, {SS::ROW_AT_MAXIMUM, "(Max!)", "", false, false}},
          {GSM::MEDAL_FINDER, {SS::ROW_AT_MAXIMUM, "(Got It!)", "", false, false}}}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSlot(c.fixture);
        Open(IM::STORE);
        EXPECT_EQ(Interface()["store"]["points"], "Points: " + std::to_string(Game().GetTotalPoints()));
        // The end is included, because NUM_STORE_ITEMS is also the value of the last item. The
        // loop goes over all items and not just the listed ones, so a row that appears without
        // being expected fails too.
        for (int item = GSM::EXTRA_LIFE; item <= GSM::NUM_STORE_ITEMS; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            const SS::RowView view = Screen().GetRowView(GSM::StoreItem(item));
            const auto want = c.rows.find(GSM::StoreItem(item));
            // The view is copied into a Shown so that the whole row is compared and printed at
            // once. An item missing from the case is compared with kHidden.
            EXPECT_EQ((Shown{view.state, view.priceText, view.countText, view.affordable, view.enabled}),
                      want == c.rows.end() ? kHidden : want->second);
        }
        // An affordable row's frame pulses; every other shown row's is still.
        for (const auto& [item, id] : kButtons) {
            EXPECT_EQ(Screen().GetControlAs<Button>(id)->IsBorderPulsating(),
                      Screen().GetRowView(item).affordable)
                << "item " << item;
        }
        // The debug button shows only with free points.
        EXPECT_TRUE(DumpedControl(SS::GET_POINTS_DEBUG_BUTTON).is_null());
        // Leaving the store makes the next Open enter it again, with the slot written for the next
        // case.
        Open(IM::MAIN_MENU);
    }
}

TEST_F(StoreScreen, APurchaseSpendsThePointsAndRaisesTheItemInOneWriteOfTheSlot) {
    // Exactly the price of the first extra life, so the purchase has to bring the total to 0.
    WriteSlot([](SaveGameRecord& r) { r.nTotalCurrentPoints = 10; });
    Open(IM::STORE);
    TapControl(SS::BUY_LIFE_BUTTON);
    ConfirmBox* box = Box(SS::BUY_LIFE_CONFIRM);
    ASSERT_TRUE(box->GetVisible());
    // The box is the screen's modal control, which is why the tap on the back button further down
    // must leave the store open.
    EXPECT_EQ(Screen().GetModalControl(), box);
    EXPECT_EQ(box->GetLabel(), "Buy an extra life\nfor 10?\n \n(We will start\nnew games with\n4 lives.)");
    // While the box is up, only it takes taps.
    TapControl(SS::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(Current(), IM::STORE);

    TapOK(SS::BUY_LIFE_CONFIRM);
    EXPECT_FALSE(box->GetVisible());
    EXPECT_EQ(Screen().GetModalControl(), nullptr);
    EXPECT_EQ(Game().GetTotalPoints(), 0);
    EXPECT_EQ(Game().GetStartingLives(), 5);
    // Kept for the end of the test, where the refused tap must leave the whole file equal to this.
    const nlohmann::json slot = Slot();
    EXPECT_EQ(slot["nTotalCurrentPoints"], 0);
    EXPECT_EQ(slot["nNumStartingLives"], 5);
    // The file before the purchase is the backup: had the points and the life been written apart, it
    // would hold the spent points with the old lives.
    const nlohmann::json before = ReadJson(SlotFile().string() + ".bak");
    EXPECT_EQ(before["nTotalCurrentPoints"], 10);
    EXPECT_EQ(before["nNumStartingLives"], 4);
    // The row is up to date without reopening the store. The next life costs 40, so with 0 points
    // it is not affordable, yet it stays enabled and can be tapped.
    const SS::RowView life = Screen().GetRowView(GSM::EXTRA_LIFE);
    EXPECT_EQ((Shown{life.state, life.priceText, life.countText, life.affordable, life.enabled}),
              (Shown{SS::ROW_AVAILABLE, "(40)", "5", false, true}));
    EXPECT_EQ(Interface()["store"]["points"], "Points: 0");

    // Beyond the points: the enabled row's tap opens nothing and spends nothing.
    TapControl(SS::BUY_LIFE_BUTTON);
    EXPECT_FALSE(AnyBoxShown());
    // Comparing the whole slot catches a change in any field, not just in the points.
    EXPECT_EQ(Slot(), slot);
}

TEST_F(StoreScreen, AStartAreaAndTheMedalFinderChangeWhatTheMainMenuOffers) {
    WriteSlot([](SaveGameRecord& r) {
        SeeAreas(r, 2, 7);
        // 100 for the start area and 7500 for the finder, so the two purchases use up every point.
        r.nTotalCurrentPoints = 7600;
    });
    Open(IM::STORE);
    TapControl(SS::BUY_START_AREA_BUTTON);
    EXPECT_EQ(Box(SS::BUY_START_AREA_CONFIRM)->GetLabel(),
              "Buy start at\nVertical Sliders\nfor 100?\n \n(We can select\nthe new area from\nthe "
              "selection\nslider "
              "on the main\nmenu.)");
    TapOK(SS::BUY_START_AREA_CONFIRM);
    EXPECT_EQ(Game().GetMaxStartArea(), 3);
    // Buying an area also selects it: the default start area moves to 3 along with the maximum.
    EXPECT_EQ(Game().GetDefaultStartArea(), 3);
    // The file counts the selection from zero, so area 3 is stored as 2.
    EXPECT_EQ(Slot()["nCurrentDefaultStartAreaSelection"], 2);
    EXPECT_EQ(Screen().GetRowView(GSM::START_AREA).priceText, "(250)");

    // 7500 left of 7600: exactly the finder's price, which is enough.
    EXPECT_TRUE(Screen().GetRowView(GSM::MEDAL_FINDER).affordable);
    TapControl(SS::BUY_MEDAL_FINDER_BUTTON);
    TapOK(SS::BUY_MEDAL_FINDER_CONFIRM);
    EXPECT_TRUE(Game().HasMedalFinder());
    // The purchase switches the finder on as well, and that state is saved in the slot.
    EXPECT_TRUE(Game().GetMedalFinderOn());
    EXPECT_EQ(Slot()["bCurrentMedalFinderState"], true);
    EXPECT_EQ(Game().GetTotalPoints(), 0);
    const SS::RowView finder = Screen().GetRowView(GSM::MEDAL_FINDER);
    EXPECT_EQ(finder.priceText, "(Got It!)");
    EXPECT_FALSE(finder.enabled);
}

TEST_F(StoreScreen, CancelAndRefusedTapsSpendNothing) {
    WriteSlot([](SaveGameRecord& r) {
        r.nNumStartingLives = 34;
        // 100 is the price of the first start area, so a lack of points is not what keeps the
        // total unchanged.
        r.nTotalCurrentPoints = 100;
        SeeAreas(r, 2, 3);
    });
    Open(IM::STORE);
    // Read before the first tap and compared whole at the end, so a write of any field by a
    // refused or cancelled tap would show.
    const nlohmann::json slot = Slot();
    // At the maximum the row takes no tap.
    TapControl(SS::BUY_LIFE_BUTTON);
    EXPECT_FALSE(AnyBoxShown());
    TapControl(SS::BUY_START_AREA_BUTTON);
    TapCancel(SS::BUY_START_AREA_CONFIRM);
    EXPECT_FALSE(AnyBoxShown());
    EXPECT_EQ(Game().GetTotalPoints(), 100);
    EXPECT_EQ(Game().GetMaxStartArea(), 2);
    EXPECT_EQ(Slot(), slot);
}

TEST_F(StoreScreen, TheReductionTextsTellTheMedalsATrialWouldNeed) {
    // The text describes the state after the purchase. Gold needed is 24 less the gold reductions;
    // silver needed is the gold reductions less the silver ones. Owning 2 gold and 1 silver
    // reduction and buying a third gold one gives 24 - 3 = 21 gold and 3 - 1 = 2 silver.
    const struct {
        int gold, silver;
        GSM::StoreItem item;
        const char* needs;
    } kCases[] = {
        {0, 0, GSM::GOLD_MEDAL_REDUCTION, "23 gold medals and\n1 silver medals from"},
        {2, 1, GSM::GOLD_MEDAL_REDUCTION, "21 gold medals and\n2 silver medals from"},
        {1, 0, GSM::SILVER_MEDAL_REDUCTION, "23 gold medals and\nno silver medals from"},
        {3, 1, GSM::SILVER_MEDAL_REDUCTION, "21 gold medals and\n1 silver medals from"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.gold) + " " + std::to_string(c.silver));
        WriteSlot([&](SaveGameRecord& r) {
            r.nNumGoldMedalRedutions = c.gold;
            r.nNumSilverMedalRedutions = c.silver;
        });
        // The text is asked for directly, so these cases need neither an open store nor an
        // affordable row. Just the changing part is looked for, and the full wording is checked
        // once below.
        EXPECT_NE(Screen().GetConfirmText(c.item).find(c.needs), std::string::npos)
            << Screen().GetConfirmText(c.item);
    }
    // The first silver reduction, bought through the screen, with three trials beaten.
    WriteSlot([](SaveGameRecord& r) {
        for (int area : {2, 3, 4}) {
            r.vSecretBeaten[size_t(area - 1)] = true;
        }
        // One gold reduction has to be owned before the first silver one is offered. The 10000
        // points are exactly its price.
        r.nNumGoldMedalRedutions = 1;
        r.nTotalCurrentPoints = 10000;
    });
    Open(IM::STORE);
    TapControl(SS::BUY_SILVER_MEDAL_REDUCTION_BUTTON);
    EXPECT_EQ(
        Box(SS::BUY_SILVER_MEDAL_REDUCTION_CONFIRM)->GetLabel(),
        "Buy a silver medal\nreduction for 10000?\n \n(We will only need\n23 gold medals and\nno silver "
        "medals from\nan area to unlock its\ntrial.)");
    TapOK(SS::BUY_SILVER_MEDAL_REDUCTION_CONFIRM);
    EXPECT_EQ(Slot()["nNumSilverMedalRedutions"], 1);
    EXPECT_EQ(Slot()["nTotalCurrentPoints"], 0);
    // A second one would need a second gold reduction first.
    EXPECT_EQ(Screen().GetRowView(GSM::SILVER_MEDAL_REDUCTION).state, SS::ROW_LOCKED);
}

TEST_F(StoreScreen, WithoutStoreLocksEveryRowIsOfferedAndFreePointsAddTenThousand) {
    WriteSlot([](SaveGameRecord&) {});
    // Both flags are set before the store is opened, so that its rows and the debug button are
    // shown under them.
    STORE_LOCKS = false;
    FREE_POINTS = true;
    Open(IM::STORE);
    for (int item = GSM::EXTRA_LIFE; item <= GSM::NUM_STORE_ITEMS; ++item) {
        // The slot is fresh and has no points. A row can thus be available without being
        // affordable; the flag lifts the locks and not the prices.
        EXPECT_EQ(Screen().GetRowView(GSM::StoreItem(item)).state, SS::ROW_AVAILABLE) << item;
    }
    ASSERT_FALSE(DumpedControl(SS::GET_POINTS_DEBUG_BUTTON).is_null());
    TapControl(SS::GET_POINTS_DEBUG_BUTTON);
    TapOK(SS::GET_POINTS_DEBUG_CONFIRM);
    // The total goes from 0 to 10000, and the slot file and the points line on the screen must
    // agree with it.
    EXPECT_EQ(Game().GetTotalPoints(), 10000);
    EXPECT_EQ(Slot()["nTotalCurrentPoints"], 10000);
    EXPECT_EQ(Interface()["store"]["points"], "Points: 10000");
    EXPECT_TRUE(Screen().GetRowView(GSM::SILVER_MEDAL_REDUCTION).affordable);
    // 10000 is just enough for a silver reduction and too little for a gold one, so the new points
    // have been weighed against each row's price.
    EXPECT_FALSE(Screen().GetRowView(GSM::GOLD_MEDAL_REDUCTION).affordable);
}

TEST_F(StoreScreen, TheBackKeyWithABoxOpenLeavesAndTheStoreReopensWithoutIt) {
    WriteSlot([](SaveGameRecord& r) { r.nTotalCurrentPoints = 50; });
    Open(IM::STORE);
    // First the ordinary way back, by the button and with no box open.
    TapControl(SS::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(Current(), IM::MAIN_MENU);

    Open(IM::STORE);
    TapControl(SS::BUY_LIFE_BUTTON);
    ASSERT_TRUE(Box(SS::BUY_LIFE_CONFIRM)->GetVisible());
    // The key leaves the store at once instead of just closing the box. The step after it is
    // needed for the key to be handled.
    h.Key("back");
    h.Step();
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    Open(IM::STORE);
    EXPECT_FALSE(AnyBoxShown());
    // A modal control left over from the last visit would keep taking the taps meant for the rows,
    // so it has to be gone as well as the box itself.
    EXPECT_EQ(Screen().GetModalControl(), nullptr);
    // Every enabled button answers again.
    TapControl(SS::BUY_LIFE_BUTTON);
    EXPECT_TRUE(Box(SS::BUY_LIFE_CONFIRM)->GetVisible());
    TapOK(SS::BUY_LIFE_CONFIRM);
    // 50 less the price of 10. The reopened box not only shows but still carries out the purchase.
    EXPECT_EQ(Game().GetTotalPoints(), 40);
}

}  // namespace
