/*
 * Builds a column of labelled switches and a "Back" button, and carries each switch to the place
 * where it takes effect. The constructor makes a label and a checkbox per row, then hides the
 * screen. SetVisible copies the stored values into the boxes each time the screen shows; from then
 * on a tap runs one of the static OnToggle actions, which stores the value and tells the running
 * manager or screen where one needs telling. The row number ties labels, control ids and actions
 * together, so a new row has to go into all three.
 */
#include "Code/Interface/SubHandlers/SettingsSubHandler.h"

#include <nlohmann/json.hpp>

#include "Code/Color/Color.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"

namespace {

using SSH = SettingsSubHandler;

// The box and line count of a label, from the top of the device screen.
int LineCount(std::string_view text) {
    // Starts at one, so an empty text is still one line, and "Disable Back and\nMenu Buttons:"
    // gives 2. A break at the very end would count as a further line.
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// The first line takes the bare font size and each further one the size plus the line spacing: at
// size 28 one line is 28 high, two are 56 plus one spacing.
double BlockHeight(double size, int lines) {
    return size + (lines - 1) * (size + RectText::kDefaultLineSpacing);
}

// Below a block's bounding rect hangs the ink of its last line; a box leaves room for it.
constexpr double kInkBelowBlock = 10;

// The vertical centre of a label's line, from the top of the label's box.
double LineCentreBelowBoxTop(int line) {
    // Outset and inset lead from the box to the first line's top, half the font size (14 of 28) to
    // its middle. Lines count from 0.
    return RectText::kBoundsOutsetY + RectText::kTextInsetY + SSH::kLabelFontSize / 2 +
           line * (SSH::kLabelFontSize + RectText::kDefaultLineSpacing);
}

}  // namespace

// Row 0 runs from 40 down to 40 + 28 + 10 = 78. Row 3 starts at 40 + 3 * 72 = 256 and is one line
// step taller for its second line. The right edge is 272 - 6 - 4 = 262.
InGameTextBox SettingsSubHandler::GetLabelBox(int row) {
    const int lines = LineCount(kLabels[size_t(row)]);
    const double top = kFirstRowBelowT + row * kRowPitch;
    return {kLabelFontSize,
            kLabelLeft,
            top,
            kLabelRight,
            top + BlockHeight(kLabelFontSize, lines) + kInkBelowBlock,
            1,
            2,
            16};
}

InGameTextBox SettingsSubHandler::GetBackTextBox() {
    // The frame hugs the text block, moved down by the lines' inset (see NewMenuTextButton).
    const double frameBottom = ScreenMetrics::BaseContentResolution.y - kBackFrameAboveB;
    // Worked upwards from the frame's bottom, 464 on a screen 480 high: off come the frame's
    // margin, the text's insets and the font size.
    const double top = frameBottom - Button::kFrameMargin -
                       (RectText::kBoundsOutsetY + RectText::kTextInsetY) - kBackFontSize;
    const double left = kBackFrameLeft + Button::kFrameMargin;
    return {kBackFontSize, left, top, left + 100, frameBottom, 1, 1, 4};
}

bool SettingsSubHandler::HasHardwareButtonsRow() {
    return PLATFORM == ANDROID;
}

SettingsSubHandler::SettingsSubHandler() {
    _m_bUseBackgroundFilter = true;
    const Rect screen = GetMenuScreenRect();
    const double top = screen.v2dUpperLeft.y;
    constexpr int layer = SpriteManager::INTERFACE_2;

    // Built at the origin, then moved by its frame's lower left corner.
    Button* back = AddControl(
        BACK_TO_MAIN_MENU_BUTTON,
        NewMenuTextButton(std::string(kBackText), kBackFontSize, {0, 0}, layer, &OnTapBackToMainMenu_));
    const Rect backRect = back->GetInteractionBoundingRect();
    // The shift is the wanted corner minus the present one, measured on the finished button, so it
    // holds whatever size the font gives the text.
    back->Translate(Vec2D{screen.v2dUpperLeft.x + kBackFrameLeft, screen.v2dLowerRight.y - kBackFrameAboveB} -
                    Vec2D{backRect.v2dUpperLeft.x, backRect.v2dLowerRight.y});

    // The keys' row is the last, so leaving it out moves no other row's label, id or action. Its
    // slot in _m_vLabels then stays null.
    const int rows = HasHardwareButtonsRow() ? kNumRows : kNumRows - 1;
    // In the order of kLabels and of the ids from MUSIC_CHECKBOX on, since the loop uses one index
    // for them.
    void (*const kActions[kNumRows])(bool) = {&OnToggleMusic_, &OnToggleSound_, &OnToggleRoomTime_,
                                              &OnToggleDisableAndroidButtons_};
    for (int row = 0; row < rows; ++row) {
        const InGameTextBox box = GetLabelBox(row);
        auto label = RectText::New(std::string(kLabels[size_t(row)]), RectText::OMG_WRITE_LIKE_TOLVANE,
                                   kLabelFontSize, {box.left + 1, top + box.top + 3});
        label->SetColor(Color::white);
        // The layer is handed a bare pointer; the ownership stays with _m_vLabels.
        if (SpriteManager::Instance) {
            SpriteManager::Instance->AddRenderableToLayer(label.get(), layer);
        }
        _m_vLabels[size_t(row)] = std::move(label);

        // Level with the label's last line.
        const double centreY = top + box.top + LineCentreBelowBoxTop(LineCount(kLabels[size_t(row)]) - 1);
        const Vec2D imagePos{kCheckBoxLeft, centreY - kCheckBoxSize / 2};
        const Rect touch = Rect::New2Points(imagePos, imagePos + Vec2D{kCheckBoxSize, kCheckBoxSize})
                               .GetExpandedRect(kCheckBoxTouchMargin);
        // Row 0 becomes id 2 and row 3 id 5. The stored value is put in later, by SetVisible.
        AddControl(MUSIC_CHECKBOX + row,
                   std::make_unique<ToggleButton>(
                       touch, false, NewInterfaceImage(kCheckBoxUncheckedImage, imagePos),
                       NewInterfaceImage(kCheckBoxCheckedImage, imagePos), layer, kActions[row]));
    }
    // Comes last because it walks the labels made above. With false it returns before it reads the
    // game state.
    SetVisible(false);
}

// Defined here, where RectText is a complete type, as the labels' unique_ptr needs it to delete
// them.
SettingsSubHandler::~SettingsSubHandler() = default;

// Callers test the result for null, since the keys' checkbox is not built on every platform.
ToggleButton* SettingsSubHandler::GetCheckBox(int controlId) const {
    return GetControlAs<ToggleButton>(controlId);
}

void SettingsSubHandler::SetLabelsVisible_(bool visible) {
    for (auto& label : _m_vLabels) {
        if (label) {
            label->SetVisible(visible);
        }
    }
}

void SettingsSubHandler::SetVisible(bool visible) {
    MenuSubHandler::SetVisible(visible);
    SetLabelsVisible_(visible);
    // Hiding reads no settings, and without a game state the boxes keep what they showed before.
    if (!visible || !GameStateManager::Instance) {
        return;
    }
    const GameStateManager& state = *GameStateManager::Instance;
    const std::pair<int, bool> stored[] = {
        {MUSIC_CHECKBOX, state.GetMusicEnabled()},
        {SOUND_CHECKBOX, state.GetSoundEnabled()},
        {SHOW_ROOM_TIME_CHECKBOX, state.GetRoomTimerEnabled()},
        {DISABLE_HARDWARE_BUTTONS_CHECKBOX, state.GetDisableAndroidButtons()},
    };
    for (const auto& [id, on] : stored) {
        if (ToggleButton* box = GetCheckBox(id)) {
            box->SetToggledOn(on, false);
        }
    }
}

// Needs the game state; the music manager may be missing, and then just the stored value changes.
void SettingsSubHandler::OnToggleMusic_(bool enabled) {
    GameStateManager::Instance->SetMusicEnabled(enabled);
    if (MusicManager::Instance) {
        MusicManager::Instance->SetMusicEnabled(enabled);
    }
}

void SettingsSubHandler::OnToggleSound_(bool enabled) {
    GameStateManager::Instance->SetSoundEnabled(enabled);
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->SetSoundEnabled(enabled);
    }
}

void SettingsSubHandler::OnToggleRoomTime_(bool enabled) {
    GameStateManager::Instance->SetRoomTimerEnabled(enabled);
    // The in-game screen keeps its own switch for the timer, so it is told here as well if it
    // exists.
    if (auto* screen = InterfaceManager::Instance->GetSpecificSubHandlerAs<InGameInterfaceHandler>(
            InterfaceManager::IN_GAME)) {
        screen->SetRoomTimerEnabled(enabled);
    }
}

// The sense is reversed against the other rows: a checked box means that the keys are off.
void SettingsSubHandler::OnToggleDisableAndroidButtons_(bool disabled) {
    // The key listener reads the setting at every key press.
    GameStateManager::Instance->SetDisableAndroidButtons(disabled);
}

void SettingsSubHandler::OnTapBackToMainMenu_() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}

void SettingsSubHandler::DescribeState(nlohmann::json& state) const {
    MenuSubHandler::DescribeState(state);
    nlohmann::json labels = nlohmann::json::array();
    for (const auto& label : _m_vLabels) {
        // Hidden labels and rows that were not built are left out, so a hidden screen gives an
        // empty list.
        if (label && label->GetVisible()) {
            labels.push_back(label->GetText());
        }
    }
    nlohmann::json settings = {{"labels", std::move(labels)}};
    const std::pair<const char*, int> boxes[] = {
        {"music", MUSIC_CHECKBOX},
        {"sound", SOUND_CHECKBOX},
        {"room_time", SHOW_ROOM_TIME_CHECKBOX},
        {"hardware_buttons_disabled", DISABLE_HARDWARE_BUTTONS_CHECKBOX}};
    for (const auto& [name, id] : boxes) {
        // A box that is not on show gets no key at all, which keeps "not offered" apart from
        // false, "switched off".
        if (const ToggleButton* box = GetCheckBox(id); box && box->GetVisible()) {
            settings[name] = box->IsToggledOn();
        }
    }
    state["settings"] = std::move(settings);
}
