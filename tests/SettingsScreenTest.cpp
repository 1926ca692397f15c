// The settings screen through the real frame loop and input path: each switch takes effect at once
// and is stored in the settings file that the next run reads; opening the screen shows the stored
// values and writes nothing; the keys' setting is obeyed; "Back" and the back key lead to the menu.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/SubHandlers/SettingsSubHandler.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/System/BuildFlags.h"
#include "GameQueries.h"
#include "MenuLayoutChecks.h"

namespace {

namespace fs = std::filesystem;
using IM = InterfaceManager;
using SSH = SettingsSubHandler;

// Looks the screen up through the current InterfaceManager on each call and keeps nothing between
// calls, so the same helper serves a test that builds a second harness. A harness with its
// interface running must exist first.
SSH& Settings() {
    return *IM::Instance->GetSpecificSubHandlerAs<SSH>(IM::SETTINGS);
}

// Goes straight to the screen without a tap on the menu; the one frame lets the switch pass
// through the frame loop before a test taps or dumps.
void OpenSettings(GameHarness& h) {
    IM::Instance->SetCurrentSubHandler(IM::SETTINGS);
    h.Step();
}

fs::path SettingsFile(const GameHarness& h) {
    return h.DocumentsDir() / GameStateManager::kSettingsFileName;
}

// With exceptions off, a missing, empty or malformed file parses to a discarded value. Looking up
// a key in that value then throws a type error, which fails the test.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Takes a fresh dump on each call, so a copy kept from before a tap would not show the tap's
// effect.
nlohmann::json Dumped() {
    return DumpGameState()["interface"]["settings"];
}

TEST(SettingsScreen, OpeningShowsTheStoredValuesAndLeavingUntouchedWritesNothing) {
    GameHarness h;
    // Sound and room time are turned round from their fresh-run values, in memory only, while
    // music and the keys keep theirs. A screen that drew fixed defaults would fail on these two.
    GameStateManager::Instance->_m_pSettingsData->bSoundEnabled = false;
    GameStateManager::Instance->_m_pSettingsData->bRoomTimerEnabled = true;
    OpenSettings(h);
    EXPECT_EQ(Dumped()["labels"],
              nlohmann::json({"Music:", "Sound:", "Show Room Time:", "Disable Back and\nMenu Buttons:"}));
    EXPECT_EQ(Dumped()["music"], true);
    EXPECT_EQ(Dumped()["sound"], false);
    EXPECT_EQ(Dumped()["room_time"], true);
    EXPECT_EQ(Dumped()["hardware_buttons_disabled"], false);
    // Setting the boxes ran no action: the audio still has the start-up's values.
    EXPECT_TRUE(SoundEffectsManager::Instance->_m_bSoundEnabled);

    TapControl(h, Settings(), SSH::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);
    // The settings in memory differ from the fresh ones, yet no file appears: neither opening nor
    // leaving saves, only a switch does.
    EXPECT_FALSE(fs::exists(SettingsFile(h)));
    EXPECT_FALSE(Settings().GetVisible());
}

TEST(SettingsScreen, EachSwitchIsWrittenAndANewRunReadsIt) {
    // Declared outside the block because the copy must outlive the first harness, which is gone
    // before the second is built.
    fs::path saved;
    {
        GameHarness h;
        OpenSettings(h);
        // From a fresh run one tap flips each value: music and sound go from true to false, the
        // other two from false to true.
        for (int id : {SSH::MUSIC_CHECKBOX, SSH::SOUND_CHECKBOX, SSH::SHOW_ROOM_TIME_CHECKBOX,
                       SSH::DISABLE_HARDWARE_BUTTONS_CHECKBOX}) {
            TapControl(h, Settings(), id);
        }
        const nlohmann::json file = ReadJson(SettingsFile(h));
        EXPECT_EQ(file["bMusicEnabled"], false);
        EXPECT_EQ(file["bSoundEnabled"], false);
        EXPECT_EQ(file["bRoomTimerEnabled"], true);
        EXPECT_EQ(file["bAndroidButtonsDisabled"], true);
        // The process id keeps test processes running at the same time from sharing one copy.
        saved = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()) + ".json");
        fs::copy_file(SettingsFile(h), saved, fs::copy_options::overwrite_existing);
    }
    // Start-up is held back because it reads the settings; the file has to be in the documents
    // folder before StartUp() is called.
    GameHarness next(GameHarness::Options{.startUp = false});
    fs::copy_file(saved, SettingsFile(next));
    fs::remove(saved);
    next.Game().StartUp();
    // Checked before the settings screen opens, so it is start-up itself that hands the stored
    // values to the audio managers.
    EXPECT_FALSE(MusicManager::Instance->_m_bMusicEnabled);
    EXPECT_FALSE(SoundEffectsManager::Instance->_m_bSoundEnabled);
    OpenSettings(next);
    EXPECT_EQ(Dumped()["music"], false);
    EXPECT_EQ(Dumped()["sound"], false);
    EXPECT_EQ(Dumped()["room_time"], true);
    EXPECT_EQ(Dumped()["hardware_buttons_disabled"], true);

    // Back on: the file follows.
    TapControl(next, Settings(), SSH::MUSIC_CHECKBOX);
    EXPECT_EQ(ReadJson(SettingsFile(next))["bMusicEnabled"], true);
    EXPECT_EQ(Dumped()["music"], true);
}

TEST(SettingsScreen, MusicFadesOutAndTheTitleStartsAgainAtOnce) {
    GameHarness h;
    MusicManager& music = *MusicManager::Instance;
    ASSERT_EQ(music._m_nCurrentTrack, MusicManager::TITLE);
    const int playing = music._m_pBackgroundMusicHandle;
    ASSERT_NE(playing, 0);
    OpenSettings(h);

    TapControl(h, Settings(), SSH::MUSIC_CHECKBOX);
    EXPECT_FALSE(music._m_bMusicEnabled);
    // The fade-out takes a second; then the channel is free.
    h.Step(64 + 8);
    // 64 frames make up the second and 8 more leave a margin. A handle of 0 means that no track
    // holds the channel.
    EXPECT_EQ(music._m_pBackgroundMusicHandle, 0);

    TapControl(h, Settings(), SSH::MUSIC_CHECKBOX);
    EXPECT_TRUE(music._m_bMusicEnabled);
    EXPECT_EQ(music._m_nCurrentTrack, MusicManager::TITLE);
    EXPECT_NE(music._m_pBackgroundMusicHandle, 0);
}

TEST(SettingsScreen, SoundsAreMutedFromTheNextSoundOn) {
    GameHarness h;
    OpenSettings(h);
    // Counted against a baseline, so sounds played earlier do not matter.
    const int before = Played(SoundEffectsManager::SPRING);
    TapControl(h, Settings(), SSH::SOUND_CHECKBOX);
    SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::SPRING);
    EXPECT_EQ(Played(SoundEffectsManager::SPRING), before);
    TapControl(h, Settings(), SSH::SOUND_CHECKBOX);
    SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::SPRING);
    // Exactly one more: the sound asked for while muted was dropped, not kept back to play later.
    EXPECT_EQ(Played(SoundEffectsManager::SPRING), before + 1);
}

TEST(SettingsScreen, TheRoomTimeShowsInTheNextGameOnlyWhileSwitchedOn) {
    GameHarness h;
    // The order matters, since each pass taps the same switch once: off to on in the first, on to
    // off in the second. The setting has to survive the end of the first game.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        OpenSettings(h);
        TapControl(h, Settings(), SSH::SHOW_ROOM_TIME_CHECKBOX);
        ASSERT_EQ(Dumped()["room_time"], on);
        GameStateManager::Instance->StartNewGame();
        h.Step(2);
        // Tests whether the entry is there at all, not its value.
        EXPECT_EQ(DumpGameState()["interface"]["in_game"].contains("room_time"), on);
        GameStateManager::Instance->OnEndGame();
        h.Step();
    }
}

TEST(SettingsScreen, TheBackKeyLeavesUnlessTheKeysAreDisabledAndBackAlwaysDoes) {
    GameHarness h;
    OpenSettings(h);
    EXPECT_TRUE(h.Key("back"));
    h.Step();
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);

    OpenSettings(h);
    TapControl(h, Settings(), SSH::DISABLE_HARDWARE_BUTTONS_CHECKBOX);
    // Each key is pressed and released, so a screen that reacted to either phase would be caught.
    // The screen stays open throughout, which the tap on "Back" below relies on.
    for (const char* key : {"back", "menu"}) {
        h.Key(key);
        h.Key(key, plat::KeyPhase::UP);
        h.Step();
        EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::SETTINGS) << key;
    }
    TapControl(h, Settings(), SSH::BACK_TO_MAIN_MENU_BUTTON);
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);
}

TEST(SettingsScreen, EachCheckboxIsLevelWithItsLabelsLastLineAndNothingOverlaps) {
    // Heights of 1.5 and about 2.2 times the width.
    for (const auto& [w, hgt] : {std::pair{320, 480}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        GameHarness h(GameHarness::Options{.screenWidth = w, .screenHeight = hgt});
        OpenSettings(h);
        h.Step(22);  // the backdrop's dimming is done
        MenuShot(h, "settings-" + std::to_string(w) + "x" + std::to_string(hgt));
        const Rect device = GetMenuScreenRect();
        std::vector<const RectText*> labels;
        for (int row = 0; row < SSH::kNumRows; ++row) {
            const RectText* label = Settings().GetLabelText(row);
            ASSERT_NE(label, nullptr);
            labels.push_back(label);
            // Relies on the checkbox ids being consecutive and in the same order as the rows.
            const Rect box = Settings().GetCheckBox(SSH::MUSIC_CHECKBOX + row)->GetInteractionBoundingRect();
            const Rect text = label->GetBoundingRect();
            // The inset plus half the font size is the centre of the first line; the text's height
            // less one font size moves it down to the last. With font size F, a text F high gives
            // inset + F/2, and one 2F high gives inset + 3F/2.
            const double lastLineCentre = label->GetPos().y + RectText::kTextInsetY +
                                          SSH::kLabelFontSize / 2 + (text.GetHeight() - SSH::kLabelFontSize);
            EXPECT_DOUBLE_EQ(box.GetCenter().y, lastLineCentre) << "row " << row;
            EXPECT_GT(box.v2dUpperLeft.x, text.v2dLowerRight.x) << "row " << row;
        }
        ExpectLaidOutApart(Settings(), labels);
        // "Back" sits in the lower left corner of the device screen, whatever its height.
        const Rect back = Settings().GetControl(SSH::BACK_TO_MAIN_MENU_BUTTON)->GetInteractionBoundingRect();
        EXPECT_DOUBLE_EQ(back.v2dLowerRight.y, device.v2dLowerRight.y - SSH::kBackFrameAboveB);
        EXPECT_DOUBLE_EQ(back.v2dUpperLeft.x, device.v2dUpperLeft.x + SSH::kBackFrameLeft);
    }
}

TEST(SettingsScreen, ABuildForAPlatformWithoutTheKeysHasThreeRows) {
    GameHarness h;
    // The platform is changed only while the screen is constructed and put back at once, as it is
    // a global that the running harness and later tests share.
    PLATFORM = IOS;
    SSH screen;
    PLATFORM = ANDROID;
    // Shown with ANDROID back in place, so the missing row must have been decided in the
    // constructor.
    screen.SetVisible(true);
    EXPECT_EQ(screen.GetControl(SSH::DISABLE_HARDWARE_BUTTONS_CHECKBOX), nullptr);
    EXPECT_NE(screen.GetControl(SSH::SHOW_ROOM_TIME_CHECKBOX), nullptr);
    // The label goes together with its checkbox; the last row is the one for the keys.
    EXPECT_EQ(screen.GetLabelText(SSH::kNumRows - 1), nullptr);
    screen.SetVisible(false);
}

}  // namespace
