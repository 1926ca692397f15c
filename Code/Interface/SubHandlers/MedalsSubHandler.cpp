/*
 * Builds the rows of medal counts once in the constructor and afterwards only changes their
 * visibility, texts, colours and button states. SetVisible is where the save data is read in: it
 * decides which rows show, rewrites the counts, turns the frames white and enables the trial
 * buttons, while Update recolours the frames from the current lock states. A tap on a row starts
 * the base class's fade and stores the area, and when the fade ends its callback hands that area
 * to GameStateManager. Rows, buttons and colours are all found by area number, and images that
 * could not be made stay null and are skipped.
 */
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Managers/GameStateManager.h"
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

constexpr const char* kFrameImage = "Textures/Interface/Windowing/ChallengeSelection.png";
// The images, kinds and colours here are parallel to each other and to an area row's counts and
// kCountCellX: index 0 is bronze, 1 silver, 2 gold. Reordering one of them alone would put a count
// under the wrong medal or in the wrong colour.
constexpr std::array<const char*, 3> kMedalImages{"Textures/Interface/Medals/BronzeMedal.png",
                                                  "Textures/Interface/Medals/SilverMedal.png",
                                                  "Textures/Interface/Medals/GoldMedal.png"};
constexpr std::array<GSM::MedalKind, 3> kMedalKinds{GSM::BRONZE, GSM::SILVER, GSM::GOLD};
constexpr std::array<Color, 3> kCountColors{MedalsSubHandler::_m_BronzeNumberTextColor,
                                            MedalsSubHandler::_m_SilverNumberTextColor,
                                            MedalsSubHandler::_m_GoldNumberTextColor};
constexpr int kHandwriting = RectText::OMG_WRITE_LIKE_TOLVANE;
constexpr double kTwoPi = 6.283185;
constexpr double kQuarterTurn = 1.570796;

// The rows start under the menu's top, and "Back" stands on its bottom.
double Top() {
    return GetMenuScreenRect().v2dUpperLeft.y;
}

double Bottom() {
    return GetMenuScreenRect().v2dLowerRight.y;
}

bool IsRightColumn(int area) {
    return area >= MedalsSubHandler::_m_nFirstAreaInRightColumn;
}

}  // namespace

// The row number restarts at zero in each column, so both columns begin at the same height. Area
// 14, for example, is right-column row 14 - 12 = 2, which gives x = 168 and y = Top() + 32 + 2 *
// 43 = Top() + 118.
Vec2D MedalsSubHandler::RowOrigin_(int area) {
    const int first = IsRightColumn(area) ? _m_nFirstAreaInRightColumn : _m_nFirstAreaInLeftColumn;
    return {kColumnX[IsRightColumn(area) ? 1 : 0], Top() + kFirstRowTop + (area - first) * kRowPitch};
}

MedalsSubHandler::MedalsSubHandler() {
    // The base class's Update reads this flag and fades the shared background filter in while this
    // screen is updated.
    _m_bUseBackgroundFilter = true;

    // The area number serves as row index, icon lookup and control id at once. The trial ids run
    // from 2 to 16 without a gap, which leaves 1 free for the back button.
    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        AreaRow& row = Row_(area);
        const Vec2D origin = RowOrigin_(area);
        row.icon = NewInterfaceImage(InterfaceManager::GetAreaIconPath(area),
                                     origin + Vec2D{kIconInset, kIconInset});
        AddToInterfaceLayer(row.icon.get(), SM::INTERFACE_3);
        for (size_t kind = 0; kind < row.counts.size(); ++kind) {
            row.counts[kind] = RectText::New("0", kHandwriting, kCountFontSize, {0, 0});
            row.counts[kind]->SetColor(kCountColors[kind]);
            const double height = row.counts[kind]->GetSize().y;
            // Only the height is final here: the digits are centred in the 40-unit frame's height,
            // while x is just the cell's left edge. RefreshMedalNumberTexts_ keeps this y and
            // centres each number across its cell once the real count is known.
            row.counts[kind]->SetPos({origin.x + kCountCellX[kind], origin.y + (kFrameSize - height) / 2});
            AddToInterfaceLayer(row.counts[kind].get(), SM::INTERFACE_3);
        }
        for (size_t i = 0; i < row.slashes.size(); ++i) {
            row.slashes[i] = RectText::New("/", kHandwriting, kCountFontSize, {0, 0});
            row.slashes[i]->SetColor(Color::white);
            const Vec2D size = row.slashes[i]->GetSize();
            // A slash is centred in the gap after its count cell. In the left column the bronze
            // cell spans 8 + 44 = 52 to 80 and the silver one starts at 88, so a slash 4 wide
            // stands at 80 + (8 - 4) / 2 = 82.
            const double gapLeft = origin.x + kCountCellX[i] + _m_dMedalNumberTextCellWidth;
            row.slashes[i]->SetPos(
                {gapLeft + (kSlashGap - size.x) / 2, origin.y + (kFrameSize - size.y) / 2});
            AddToInterfaceLayer(row.slashes[i].get(), SM::INTERFACE_3);
        }
        row.frame = NewInterfaceImage(kFrameImage, origin);
        if (row.frame) {
            const Vec2D size = row.frame->GetSize();
            // The two axes are scaled separately, so the frame fills the 40 by 40 square of
            // GetRowFrameRect whatever the image's proportions. That keeps the drawn frame and the
            // button's touch area the same.
            row.frame->SetScale({kFrameSize / size.x, kFrameSize / size.y}, true);
        }
        AddToInterfaceLayer(row.frame.get(), SM::INTERFACE_2);

        // The button draws nothing: the frame is its look, and its rectangle the frame's.
        AddControl(area, std::make_unique<Button>(GetRowFrameRect(area), false, nullptr, SM::INTERFACE_1,
                                                  [this, area] { OnTapSecretRoomButton_(area); }));
    }

    // The headers: each column's medal images over its count cells, and the medals an area can hold.
    const double headerTop = Top() + kHeaderTop;
    for (size_t column = 0; column < 2; ++column) {
        auto& icons = column == 0 ? _m_vLeftColumnMedalIcons : _m_vRightColumnMedalIcons;
        for (size_t kind = 0; kind < icons.size(); ++kind) {
            icons[kind] = NewInterfaceImage(kMedalImages[kind], {0, 0});
            if (!icons[kind]) {
                continue;
            }
            const Vec2D size = icons[kind]->GetSize();
            // The centre of the count cell in this column: for bronze on the left 8 + 44 + 28 / 2
            // = 66. The image is then moved left by half its scaled width, because SetPos places
            // its left edge.
            const double cellCentre = kColumnX[column] + kCountCellX[kind] + _m_dMedalNumberTextCellWidth / 2;
            icons[kind]->SetPos({cellCentre - size.x * kHeaderMedalScale / 2, headerTop});
            icons[kind]->SetScale({kHeaderMedalScale, kHeaderMedalScale}, true);
            AddToInterfaceLayer(icons[kind].get(), SM::INTERFACE_2);
        }
    }
    _m_LeftColumnMedalsPerAreaText = RectText::New("(Max 24)", kHandwriting, kMaxTextFontSize, {0, 0});
    _m_LeftColumnMedalsPerAreaText->SetColor(Color::white);
    {
        // Centred over the icons, level with the medal images' middle.
        const Vec2D size = _m_LeftColumnMedalsPerAreaText->GetSize();
        // Takes the medal's height as drawn, or 0 when the image is missing. The larger of medal
        // and text height is used below, so the text never rises above the header line: a medal
        // drawn 20 high and a text 12 high give an offset of 4, a missing medal gives 0.
        const double medalHeight =
            (_m_vLeftColumnMedalIcons[0] ? _m_vLeftColumnMedalIcons[0]->GetSize().y : 0) * kHeaderMedalScale;
        _m_LeftColumnMedalsPerAreaText->SetPos({kColumnX[0] + kFrameSize / 2 - size.x / 2,
                                                headerTop + (std::max(medalHeight, size.y) - size.y) / 2});
    }
    AddToInterfaceLayer(_m_LeftColumnMedalsPerAreaText.get(), SM::INTERFACE_2);

    std::unique_ptr<RectText> backText = RectText::New("Back", kHandwriting, kBackFontSize, {0, 0});
    const Vec2D backSize = backText->GetSize();
    // The counts' right end is 116 + 28 = 144 from the column's edge, so the button is centred at
    // 168 + 72 = 240.
    const double rightColumnCentre = kColumnX[1] + (kCountCellX[2] + _m_dMedalNumberTextCellWidth) / 2;
    // The text is set to height 0 first because its bounding rectangle is needed to find how far
    // down it must go. The move that follows is the distance from that rectangle's bottom to the
    // wanted one.
    backText->SetPos({rightColumnCentre - backSize.x / 2, 0});
    // The frame's bottom, 9 below the text's rectangle, stands the gap above the screen's bottom.
    backText->Translate({0, Bottom() - kBackAboveBottom - Button::kFrameMargin -
                                backText->GetBoundingRect().v2dLowerRight.y});
    // Taken after the final move and before the text is handed over: the button owns the text from
    // then on, and this rectangle is its touch area.
    const Rect backRect = backText->GetBoundingRect();
    AddControl(BACK_TO_MAIN_MENU_BUTTON,
               std::make_unique<Button>(backRect, true, std::move(backText), SM::INTERFACE_2,
                                        [this] { OnTapBackToMainMenu_(); }));

    // Has to come last, since it goes through the rows, headers and controls made above. In a
    // constructor the call runs this class's own version, which also hides the backdrop shared
    // with the other menu screens.
    SetVisible(false);
}

MedalsSubHandler::~MedalsSubHandler() = default;

// Rect::New takes top, bottom, left, right, in that order. Area 2 gives Top() + 32 to Top() + 72
// in height and 8 to 48 across.
Rect MedalsSubHandler::GetRowFrameRect(int area) const {
    const Vec2D origin = RowOrigin_(area);
    return Rect::New(origin.y, origin.y + kFrameSize, origin.x, origin.x + kFrameSize);
}

Color MedalsSubHandler::GetFrameColor(int area) const {
    return Row_(area).frameColor;
}

// Without trial locks every row shows. With them, area 2 is always there, and the others need a
// GameStateManager that no longer counts the area as new; without a manager they stay hidden.
bool MedalsSubHandler::IsRowShown_(int area) const {
    if (!TRIAL_LOCKS || area == RoomManager::HORIZONTAL_DRAGGING) {
        return true;
    }
    return GSM::Instance && GSM::Instance->GetExperienceForArea(area) != GSM::NEW;
}

// Changes the drawables only. The row's button is a control and is dealt with in SetVisible.
void MedalsSubHandler::SetRowVisible_(int area, bool visible) {
    AreaRow& row = Row_(area);
    SetVisibleIfPresent(row.icon.get(), visible);
    for (auto& count : row.counts) {
        SetVisibleIfPresent(count.get(), visible);
    }
    for (auto& slash : row.slashes) {
        SetVisibleIfPresent(slash.get(), visible);
    }
    SetVisibleIfPresent(row.frame.get(), visible);
}

// The colour is stored even when the frame has no image, so GetFrameColor and DescribeState still
// report the pulse.
void MedalsSubHandler::SetFrameColor_(int area, const Color& color) {
    AreaRow& row = Row_(area);
    row.frameColor = color;
    if (row.frame) {
        row.frame->SetColor(color);
    }
}

// The base call must come first, because it sets the visibility of the whole screen and the loop
// after it takes back the rows that may not show. Everything past the early return is done on
// showing only.
void MedalsSubHandler::SetVisible(bool visible) {
    MenuSubHandler::SetVisible(visible);

    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        const bool rowShown = visible && IsRowShown_(area);
        SetRowVisible_(area, rowShown);
        // The trial button of a hidden row is no touch target either.
        if (Control* button = GetControl(area); button && !rowShown) {
            button->SetVisible(false);
        }
    }
    // The right column's medal images wait until its first area, 12, has been met, so that no
    // headers stand over an empty column.
    const bool rightHeaders = visible && GSM::Instance &&
                              GSM::Instance->GetExperienceForArea(_m_nFirstAreaInRightColumn) != GSM::NEW;
    for (size_t kind = 0; kind < 3; ++kind) {
        SetVisibleIfPresent(_m_vLeftColumnMedalIcons[kind].get(), visible);
        SetVisibleIfPresent(_m_vRightColumnMedalIcons[kind].get(), rightHeaders);
    }
    SetVisibleIfPresent(_m_LeftColumnMedalsPerAreaText.get(), visible);

    if (!visible) {
        return;
    }
    RefreshMedalNumberTexts_();
    // A phase of 0 is the start of the pulse, where an open trial's colour is white. Together with
    // the white set below, its frame starts to pulse without a jump.
    _m_dSecretButtonPulsateTimer = 0;
    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        // Update leaves a locked area's frame alone, so the white set here is what such a frame
        // keeps while the screen shows.
        SetFrameColor_(area, Color::white);
        Control* button = GetControl(area);
        if (!button || !button->GetVisible()) {
            continue;
        }
        const bool open = !TRIAL_LOCKS || (GSM::Instance && GSM::Instance->GetAreaSecretLockStatus(area) !=
                                                                GSM::SECRET_LOCKED);
        // A rooms file without the area's trial room has nothing to start.
        const bool hasTrial = RoomManager::Instance && RoomManager::Instance->GetSecretRoomTemplate(area);
        // Worked out anew on each showing, which also brings back the trial buttons that an
        // earlier tap disabled for its fade.
        button->SetEnabled(open && hasTrial);
    }
}

// Replaces the numbers and centres them again, since their width changes with the digits. A bronze
// count 12 wide in the left column stands at 8 + 44 + (28 - 12) / 2 = 60. Without a
// GameStateManager the old texts stay.
void MedalsSubHandler::RefreshMedalNumberTexts_() {
    if (!GSM::Instance) {
        return;
    }
    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        AreaRow& row = Row_(area);
        const double columnX = RowOrigin_(area).x;
        for (size_t kind = 0; kind < row.counts.size(); ++kind) {
            RectText& count = *row.counts[kind];
            const Vec2D pos = count.GetPos();
            count.SetText(
                std::to_string(GSM::Instance->GetMedalsOfTypeForArea(kMedalKinds[kind], area, false)));
            const double width = count.GetSize().x;
            count.SetPos({columnX + kCountCellX[kind] + (_m_dMedalNumberTextCellWidth - width) / 2, pos.y});
        }
    }
}

void MedalsSubHandler::Update(double frameTime) {
    MenuSubHandler::Update(frameTime);

    // The phase grows by a full turn per pulse period, so the speed doesn't depend on the frame
    // rate.
    _m_dSecretButtonPulsateTimer += frameTime * kTwoPi / _m_SecretButtonPulsePeriod;
    // Shifting the sine back a quarter turn makes the blend start at 0 instead of in the middle.
    // With a period of one second it is 0 at the start, 0.5 after a quarter second, 1 after half a
    // second and 0 again after the full second.
    const double v = (std::sin(_m_dSecretButtonPulsateTimer - kQuarterTurn) + 1) / 2;
    if (!GSM::Instance) {
        return;
    }
    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        switch (GSM::Instance->GetAreaSecretLockStatus(area)) {
            case GSM::SECRET_UNLOCKED:
                SetFrameColor_(area, _m_UnlockedSecretButtonPulseBaseColor.InterpolateBetweenColor(
                                         _m_UnlockedSecretButtonPulseEndColor, v));
                break;
            case GSM::SECRET_BEATEN:
                SetFrameColor_(area, _m_BeatenSecretButtonPulseBaseColor.InterpolateBetweenColor(
                                         _m_BeatenSecretButtonPulseEndColor, v));
                break;
            case GSM::SECRET_LOCKED:
                break;
        }
    }
}

void MedalsSubHandler::OnTapSecretRoomButton_(int area) {
    // The false means no load screen: the callback comes straight after the black pause. It runs
    // from a later Update, not from this call, which is why the area may be stored after the fade
    // was started.
    FadeToGame(false, [this] { OnEndLoadScreen_(); });
    // Nothing else may be chosen while the screen fades.
    for (int id = BACK_TO_MAIN_MENU_BUTTON; id <= LINKED_FLOOR_SECRET_BUTTON; ++id) {
        if (Control* control = GetControl(id)) {
            control->SetEnabled(false);
        }
    }
    _m_nSecretAreaToLoad = area;
}

void MedalsSubHandler::OnTapBackToMainMenu_() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}

// Called by the base class after it has reset its fade. The area is not cleared, so
// GetSecretAreaToLoad goes on naming the last trial tapped.
void MedalsSubHandler::OnEndLoadScreen_() {
    if (GSM::Instance) {
        GSM::Instance->StartSecretRoom(_m_nSecretAreaToLoad);
    }
}

// The pointers are borrowed from the row and last as long as this screen does. Icon and frame can
// be null when their image is missing, and such entries are removed, so callers must not rely on
// fixed positions in the list.
std::vector<const Renderable*> MedalsSubHandler::GetRowDrawables(int area) const {
    const AreaRow& row = Row_(area);
    std::vector<const Renderable*> drawables{row.icon.get(), row.frame.get()};
    for (const auto& count : row.counts) {
        drawables.push_back(count.get());
    }
    for (const auto& slash : row.slashes) {
        drawables.push_back(slash.get());
    }
    std::erase(drawables, nullptr);
    return drawables;
}

std::vector<const Renderable*> MedalsSubHandler::GetHeaderDrawables() const {
    std::vector<const Renderable*> drawables{_m_LeftColumnMedalsPerAreaText.get()};
    for (size_t kind = 0; kind < 3; ++kind) {
        drawables.push_back(_m_vLeftColumnMedalIcons[kind].get());
        drawables.push_back(_m_vRightColumnMedalIcons[kind].get());
    }
    std::erase(drawables, nullptr);
    return drawables;
}

void MedalsSubHandler::DescribeState(nlohmann::json& state) const {
    MenuSubHandler::DescribeState(state);
    nlohmann::json rows = nlohmann::json::array();
    for (int area = _m_nFirstAreaInLeftColumn; area <= _m_nLastAreaInRightColumn; ++area) {
        const AreaRow& row = Row_(area);
        // The bronze count stands for the whole row, because SetRowVisible_ switches all its parts
        // together and a text is always made, while icon or frame may be missing.
        if (!row.counts[0]->GetVisible()) {
            continue;
        }
        const char* lock = "locked";
        if (GSM::Instance) {
            const GSM::SecretLockState status = GSM::Instance->GetAreaSecretLockStatus(area);
            lock = status == GSM::SECRET_BEATEN     ? "beaten"
                   : status == GSM::SECRET_UNLOCKED ? "unlocked"
                                                    : "locked";
        }
        // The counts are read back from the texts, so the state tells what the screen shows and
        // not what the save holds. The texts are only ever "0" or the result of std::to_string, so
        // std::stoi can parse them.
        rows.push_back({{"area", area},
                        {"bronze", std::stoi(row.counts[0]->GetText())},
                        {"silver", std::stoi(row.counts[1]->GetText())},
                        {"gold", std::stoi(row.counts[2]->GetText())},
                        {"trial", lock},
                        {"frame_color", {row.frameColor.r, row.frameColor.g, row.frameColor.b}}});
    }
    state["medals"] = {
        {"rows", std::move(rows)},
        {"right_headers", _m_bVisible && GSM::Instance &&
                              GSM::Instance->GetExperienceForArea(_m_nFirstAreaInRightColumn) != GSM::NEW},
        {"secret_area_to_load", _m_nSecretAreaToLoad}};
}
