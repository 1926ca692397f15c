#pragma once
// The settings: music, sounds, the room timer and, where the platform has them, the phone's back and
// menu keys. Each switch takes effect at once and is stored in the settings file; the checkboxes are
// set from the stored values each time the screen shows, without running their actions, so opening
// and leaving the screen writes nothing.
//
// Layout, anchored to the top T and bottom B of what the menus draw on (GetMenuScreenRect): the labels in a
// column on the left, one row per setting, each checkbox at the right-hand end of its row (level with the
// last line of a two-line label), and "Back" in the lower left corner.

#include <array>
#include <memory>
#include <string_view>

#include "Code/Interface/InGameTexts.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class ToggleButton;

class SettingsSubHandler : public MenuSubHandler {
public:
    enum SettingsControlId : int {
        BACK_TO_MAIN_MENU_BUTTON = 1,
        MUSIC_CHECKBOX = 2,
        SOUND_CHECKBOX = 3,
        SHOW_ROOM_TIME_CHECKBOX = 4,
        DISABLE_HARDWARE_BUTTONS_CHECKBOX = 5,  // only where PLATFORM is ANDROID
    };
    static constexpr int kNumRows = 4;

    static constexpr const char* kCheckBoxUncheckedImage =
        "Textures/Interface/Windowing/CheckBoxUnchecked.png";
    static constexpr const char* kCheckBoxCheckedImage = "Textures/Interface/Windowing/CheckBoxChecked.png";
    static constexpr double kCheckBoxSize = 32;
    // A finger is wider than the box: the box takes taps this far around its image too.
    static constexpr double kCheckBoxTouchMargin = 6;

    static constexpr double kLabelFontSize = 28;
    static constexpr double kBackFontSize = 28;
    static constexpr double kLabelLeft = 16;
    static constexpr double kFirstRowBelowT = 40;  // the first label box's top
    static constexpr double kRowPitch = 72;        // from one label box's top to the next one's
    static constexpr double kCheckBoxLeft = 272;   // the image's left edge; its touch area reaches 312
    // The label boxes end short of the checkboxes' touch areas.
    static constexpr double kLabelRight = kCheckBoxLeft - kCheckBoxTouchMargin - 4;
    // "Back": its frame's left edge and its frame's bottom above B.
    static constexpr double kBackFrameLeft = 12;
    static constexpr double kBackFrameAboveB = 16;

    // The label of each row in the order of the checkboxes; a label may hold two lines.
    static constexpr std::array<std::string_view, kNumRows> kLabels{
        "Music:",
        "Sound:",
        "Show Room Time:",
        "Disable Back and\nMenu Buttons:",
    };
    static constexpr std::string_view kBackText = "Back";

    // Where each label and the "Back" text must stay, on the smallest screen (T 0, B 480).
    static InGameTextBox GetLabelBox(int row);
    static InGameTextBox GetBackTextBox();
    // Whether this build offers the keys' row (PLATFORM is ANDROID).
    static bool HasHardwareButtonsRow();

    SettingsSubHandler();
    ~SettingsSubHandler() override;

    void SetVisible(bool visible) override;
    // Adds "settings": the labels shown and each checkbox's state.
    void DescribeState(nlohmann::json& state) const override;

    ToggleButton* GetCheckBox(int controlId) const;
    // row from 0; nothing for a row this build does not offer.
    const RectText* GetLabelText(int row) const { return _m_vLabels.at(size_t(row)).get(); }

private:
    static void OnToggleMusic_(bool enabled);
    static void OnToggleSound_(bool enabled);
    static void OnToggleRoomTime_(bool enabled);
    static void OnToggleDisableAndroidButtons_(bool disabled);
    static void OnTapBackToMainMenu_();

    void SetLabelsVisible_(bool visible);

    std::array<std::unique_ptr<RectText>, kNumRows> _m_vLabels;
};
