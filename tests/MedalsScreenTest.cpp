// The medals screen over save slots: which rows show with which counts, which trial buttons take
// taps, the frames' pulse, a trial started through the fade, and the ways back to the main menu.

#include <gtest/gtest.h>

#include <cmath>

#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/System/BuildFlags.h"
#include "tests/MenuScreens.h"

namespace {

using namespace menus;
using MS = MedalsSubHandler;

class MedalsScreen : public MenuScreenTest {
protected:
    MS& Screen() { return *IM::Instance->GetSpecificSubHandlerAs<MS>(IM::MEDALS); }
    nlohmann::json Rows() { return Interface()["medals"]["rows"]; }
    void ExpectFrame(int area, const Color& want) {
        const Color got = Screen().GetFrameColor(area);
        EXPECT_NEAR(got.r, want.r, 1e-3) << "area " << area;
        EXPECT_NEAR(got.g, want.g, 1e-3) << "area " << area;
        EXPECT_NEAR(got.b, want.b, 1e-3) << "area " << area;
    }
};

// The three save slots of the checks: what each shows row by row.
struct SlotCase {
    const char* name;
    std::function<void(SaveGameRecord&)> fixture;
    nlohmann::json rows;  // area, bronze, silver, gold, trial, in order
    bool rightHeaders;
    std::vector<int> enabledTrials;
};

TEST_F(MedalsScreen, RowsCountsAndTrialButtonsFollowTheSlot) {
    const std::vector<SlotCase> cases = {
        {"fresh", [](SaveGameRecord&) {}, nlohmann::json::array({{2, 0, 0, 0, "locked"}}), false, {}},
        {"mixed",
         [](SaveGameRecord& r) {
             // A gold room counts under gold only; area 12 met makes the right column's headers show.
             GiveMedals(r, 2, 3, 2, 1);
             GiveMedals(r, 3, 1, 0, 0);
             SeeAreas(r, 3, 3);
             SeeAreas(r, 12, 12);
         },
         nlohmann::json::array({{2, 1, 2, 3, "locked"}, {3, 0, 0, 1, "locked"}, {12, 0, 0, 0, "locked"}}),
         true,
         {}},
        {"all unlocked",
         [](SaveGameRecord& r) {
             // 24 golds open area 2's trial; area 3's is beaten, but the rooms file has no room for it.
             GiveMedals(r, 2, 24, 0, 0);
             SeeAreas(r, 2, 16);
             r.vSecretBeaten[2] = true;
         },
         [] {
             nlohmann::json rows = nlohmann::json::array({{2, 0, 0, 24, "unlocked"}, {3, 0, 0, 0, "beaten"}});
             for (int area = 4; area <= 16; ++area) {
                 rows.push_back({area, 0, 0, 0, "locked"});
             }
             return rows;
         }(),
         true,
         {2}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSlot(c.fixture);
        Open(IM::MEDALS);
        nlohmann::json got = nlohmann::json::array();
        for (const auto& row : Rows()) {
            got.push_back({row["area"], row["bronze"], row["silver"], row["gold"], row["trial"]});
        }
        EXPECT_EQ(got, c.rows);
        EXPECT_EQ(Interface()["medals"]["right_headers"], c.rightHeaders);

        // Shown trial buttons are the shown rows; the enabled ones are the open trials that exist.
        std::vector<int> shownTrials, enabledTrials;
        for (const auto& control : Controls()) {
            const int id = control["id"];
            if (id >= MS::HORIZONTAL_DRAGGING_SECRET_BUTTON) {
                shownTrials.push_back(id);
                EXPECT_EQ(control["rect"]["right"].get<double>() - control["rect"]["left"].get<double>(),
                          MS::kFrameSize);
                if (control["enabled"]) {
                    enabledTrials.push_back(id);
                }
            }
        }
        std::vector<int> rowAreas;
        for (const auto& row : c.rows) {
            rowAreas.push_back(row[0]);
        }
        EXPECT_EQ(shownTrials, rowAreas);
        EXPECT_EQ(enabledTrials, c.enabledTrials);
        ASSERT_FALSE(DumpedControl(MS::BACK_TO_MAIN_MENU_BUTTON).is_null());
        EXPECT_TRUE(DumpedControl(MS::BACK_TO_MAIN_MENU_BUTTON)["enabled"]);
        // Locked trials keep a white frame.
        for (const auto& row : c.rows) {
            if (row[4] == "locked") {
                ExpectFrame(row[0], Color::white);
            }
        }
        Open(IM::MAIN_MENU);
    }

    // A locked trial's button takes no tap.
    WriteSlot([](SaveGameRecord&) {});
    Open(IM::MEDALS);
    TapControl(MS::HORIZONTAL_DRAGGING_SECRET_BUTTON);
    h.Step(100);
    EXPECT_EQ(Current(), IM::MEDALS);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::OUT_OF_GAME);
}

TEST_F(MedalsScreen, WithoutTrialLocksEveryRowShowsAndEveryExistingTrialOpens) {
    WriteSlot([](SaveGameRecord&) {});
    TRIAL_LOCKS = false;
    Open(IM::MEDALS);
    EXPECT_EQ(Rows().size(), 15u);
    // Only area 2 has a trial room to start.
    for (int area = 2; area <= 16; ++area) {
        EXPECT_EQ(DumpedControl(area)["enabled"], area == 2) << "area " << area;
    }
    // The right headers follow area 12's experience whatever the flag.
    EXPECT_FALSE(Interface()["medals"]["right_headers"]);
}

TEST_F(MedalsScreen, OpenFramesPulseOncePerSecondAndLockedOnesStayWhite) {
    WriteSlot([](SaveGameRecord& r) {
        GiveMedals(r, 2, 24, 0, 0);
        SeeAreas(r, 2, 4);
        r.vSecretBeaten[2] = true;
    });
    Open(IM::MEDALS);
    // The screen was shown and updated once; the wave starts at its base colour.
    const struct {
        int frames;  // updates since the showing, at 1/64 s
        Color unlocked, beaten;
    } kTimeline[] = {
        {32, MS::_m_UnlockedSecretButtonPulseEndColor, MS::_m_BeatenSecretButtonPulseEndColor},
        {64, MS::_m_UnlockedSecretButtonPulseBaseColor, MS::_m_BeatenSecretButtonPulseBaseColor},
        {80, Color(149, 127.5, 177.5), Color(100, 255, 100)},
    };
    int done = 1;
    for (const auto& point : kTimeline) {
        SCOPED_TRACE(point.frames);
        h.Step(point.frames - done);
        done = point.frames;
        ExpectFrame(2, point.unlocked);
        ExpectFrame(3, point.beaten);
        ExpectFrame(4, Color::white);
    }
    // Showing again starts the wave from its base colour: one update later it has barely moved.
    Open(IM::MAIN_MENU);
    Open(IM::MEDALS);
    const double v = (1 - std::cos(6.283185 / 64)) / 2;
    ExpectFrame(2, MS::_m_UnlockedSecretButtonPulseBaseColor.InterpolateBetweenColor(
                       MS::_m_UnlockedSecretButtonPulseEndColor, v));
}

TEST_F(MedalsScreen, ATrialStartsAfterTheFadeWithEveryControlDisabledMeanwhile) {
    // Beaten, it can be played again.
    WriteSlot([](SaveGameRecord& r) { r.vSecretBeaten[1] = true; });
    Open(IM::MEDALS);
    TapControl(MS::HORIZONTAL_DRAGGING_SECRET_BUTTON);
    EXPECT_EQ(Screen().GetSecretAreaToLoad(), 2);
    EXPECT_EQ(Screen().GetFadeState(), MenuSubHandler::FADING_TO_BLACK);
    for (const auto& control : Controls()) {
        EXPECT_FALSE(control["enabled"]) << control["id"];
    }
    // Taps on "Back" and on the row again change nothing.
    TapControl(MS::BACK_TO_MAIN_MENU_BUTTON);
    TapControl(MS::HORIZONTAL_DRAGGING_SECRET_BUTTON);
    EXPECT_EQ(Current(), IM::MEDALS);
    // 0.7 s to black and 0.15 s of black: the trial starts on the 55th update after the tap's frame.
    h.Step(55 - 3);
    EXPECT_EQ(Current(), IM::MEDALS);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::OUT_OF_GAME);
    h.Step();
    EXPECT_EQ(Current(), IM::IN_GAME);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::SECRET_ROOM_GAME);
    EXPECT_EQ(Game().GetCurrentSecretArea(), 2);
}

TEST_F(MedalsScreen, BackLeavesForTheMainMenuAndTheKeyDuringAFadeLeavesNoTrialPending) {
    WriteSlot([](SaveGameRecord& r) { r.vSecretBeaten[1] = true; });
    Open(IM::MEDALS);
    TapControl(MS::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(Current(), IM::MAIN_MENU);

    Open(IM::MEDALS);
    h.Key("back");
    h.Step();
    EXPECT_EQ(Current(), IM::MAIN_MENU);

    Open(IM::MEDALS);
    TapControl(MS::HORIZONTAL_DRAGGING_SECRET_BUTTON);
    h.Step(20);
    h.Key("back");
    h.Step();
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    EXPECT_EQ(Screen().GetFadeState(), MenuSubHandler::IN_MENU);
    // Shown again, the screen waits for a new choice: nothing starts by itself.
    Open(IM::MEDALS);
    h.Step(200);
    EXPECT_EQ(Current(), IM::MEDALS);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::OUT_OF_GAME);
    EXPECT_TRUE(DumpedControl(MS::HORIZONTAL_DRAGGING_SECRET_BUTTON)["enabled"]);
    EXPECT_TRUE(DumpedControl(MS::BACK_TO_MAIN_MENU_BUTTON)["enabled"]);
}

}  // namespace
