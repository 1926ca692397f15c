#pragma once
// The main menu, the screen the game starts on and comes back to. It keeps no progress of its own:
// the start area, the save slot and the medal finder it shows are the current slot's, read and
// written through GameStateManager. When it comes up first after start-up or after a game or trial
// began, it may show one information popup pointing to the store or the medals screen.

#include <array>
#include <memory>
#include <string>

#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"
#include "Code/Managers/InterfaceManager.h"

class RectSprite;
class RectText;
class SelectionSlider;

class MainMenuSubHandler : public MenuSubHandler {
public:
    // Control ids; also the order in which a tap is offered.
    enum MainMenuControlId : int {
        START_AREA_SELECTOR = 1,
        START_GAME = 2,
        LOAD_GAME = 3,
        CLEAR_ALL_DATA = 4,
        SWITCH_TO_MEDALS = 5,
        SWITCH_TO_STORE = 6,
        SWITCH_TO_SETTINGS = 7,
        SWITCH_TO_CREDITS = 8,
        EXIT_BUTTON = 9,
        MEDAL_FINDER_CHECKBOX = 10,
        CLEAR_ALL_DATA_CONFIRM = 11,
        LOAD_SAVE_CONFIRM = 12,
        SAVE_FILE_SELECTOR = 13,
        STORE_ITEM_AVAILABLE_POPUP = 14,
        SECRET_AVAILABLE_POPUP = 15,
        NUM_CONTROLS = 15,
    };

    static constexpr const char* kVersionText = "1.03";
    // After "Save file N" when the slot's file could not be read and was set aside.
    static constexpr const char* kDamagedSlotText = "\ncould not be read:\nthe damaged file\nis kept aside.";
    static constexpr const char* kCheckBoxUncheckedImage =
        "Textures/Interface/Windowing/CheckBoxUnchecked.png";
    static constexpr const char* kCheckBoxCheckedImage = "Textures/Interface/Windowing/CheckBoxChecked.png";
    static constexpr const char* kMedalFinderImage = "Textures/Interface/MedalFinder.png";
    static constexpr const char* kClearAllDataText =
        "This will reset all\nsaved game data\nand can't be undone.\n \n(Clears points,\nunlocked items, "
        "etc.)\n \nAre you sure?";
    static constexpr const char* kSecretAvailableText =
        "We've collected all 24\nmedals from the same\narea.\n \nSomething's waiting\non the medals "
        "screen...\n \nGo there now?";
    static constexpr double kSliderIconSize = 32;
    static constexpr double kSliderLength = 140;
    static constexpr double kBoxBackgroundAlpha = 0.9;
    static constexpr double kStartGameBackgroundAlpha = 0.6;
    static constexpr double kStartGamePulsePeriod = 1.25;  // seconds
    static constexpr double kMedalsPulsePeriod = 2;

    // The same icons as the interface manager's list, which the store uses too.
    static constexpr const auto& _m_vAreaIconPaths = InterfaceManager::_m_vAreaIconPaths;

    MainMenuSubHandler();
    ~MainMenuSubHandler() override;

    void SetVisible(bool visible) override;
    // Nothing: the key is the phone's way out of an app, and the game stays open here.
    void OnBackKey() override {}
    void DescribeState(nlohmann::json& state) const override;

    // A game or a trial starts: the next showing looks at the popups again.
    void OnStartGame() { _m_bInfoPopupShownThisGame = false; }
    // One icon per area from 2 to maxArea; the first becomes the selection. Nothing when the slider
    // already holds that many.
    void SetSelectorMaxStartArea(int maxArea);
    // Puts an area on the start-area slider, offering every area up to it, as a game started from
    // code (a scene, a test) wants it; the slot's own limit is not asked.
    void SelectStartArea(int area);
    // The area the start-area slider shows, or 0 while it holds none.
    int GetSelectedStartArea() const;
    SelectionSlider* GetStartAreaSelector() const;
    SelectionSlider* GetSaveFileSelector() const;

    // The popups of the looks, in the order they are tried; rows 6 and 7 share a counter.
    struct EntryPopupRow {
        int nKind;  // GameStateManager::InfoPopupKind
        int nLimit;
        bool bStorePopup;  // else the trial popup
        const char* sText;
    };
    static const std::array<EntryPopupRow, 7>& GetEntryPopupRows();

private:
    // The callbacks fetch the menu through the interface manager, as every control's callback does.
    static MainMenuSubHandler& Self_();
    static void OnTapStartGame_();
    static void OnEndLoadScreen_();
    static void OnTapLoadSaveFile_();
    static void OnConfirmLoading_();
    static void OnTapClearAllData_();
    static void ConfirmClearAllDataCallback_(ConfirmBox::ConfirmResult result);
    static void OnTapSwitchToMedals_();
    static void OnTapSwitchToStore_();
    static void OnTapSwitchToSettings_();
    static void OnTapSwitchToCredits_();
    static void OnTapExit_();
    static void OnToggleMedalFinder_(bool on);
    static void OnConfirmStoreItemAvailable_(ConfirmBox::ConfirmResult result);
    static void OnConfirmSecretAvailable_(ConfirmBox::ConfirmResult result);

    void BuildControls_();
    void UpdateGUIAfterChangePoints_();
    void UpdateMedalsPulse_();
    void CheckForOnEntryPopups_();
    // A box gets its text laid out where it opens; showing it makes it the modal control.
    void SetBoxText_(int controlId, const std::string& text);
    void ShowBox_(int controlId);
    void HideBoxes_();
    void SetTextsVisible_(bool visible);

    bool _m_bInfoPopupShownThisGame = false;
    std::unique_ptr<RectText> m_pVersionText;
    std::unique_ptr<RectText> m_pStartAreaLabel;
    std::unique_ptr<RectText> m_pSaveFileLabel;
    std::unique_ptr<RectSprite> m_pMedalFinderIcon;
};
