#pragma once
// The medals screen: the player's medals area by area, and where trials start. Each area from 2 to 16
// has a row (its icon, then how many of its rooms hold bronze, silver and gold as their best medal),
// and the row's frame is the button that starts the area's trial: it pulses purple while the trial is
// open and green once it is beaten. Areas 2 to 11 fill the left column, 12 to 16 the right one.
//
// With trial locks on, a row shows only for area 2 and for areas the player has met, and a trial
// button takes taps only while its trial is open or beaten (and the rooms file has the trial room).

#include <array>
#include <memory>
#include <vector>

#include "Code/Color/Color.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"
#include "Code/Math/Rect.h"

class RectSprite;
class RectText;
class Renderable;

class MedalsSubHandler : public MenuSubHandler {
public:
    // The control ids; a trial button's id is its area's.
    enum MedalsControlId : int {
        BACK_TO_MAIN_MENU_BUTTON = 1,
        HORIZONTAL_DRAGGING_SECRET_BUTTON = 2,
        VERTICAL_DRAGGING_SECRET_BUTTON = 3,
        SPRING_SECRET_BUTTON = 4,
        NIGHTMARE_SECRET_BUTTON = 5,
        ROLLER_BALL_SECRET_BUTTON = 6,
        MOVING_PLATFORM_SECRET_BUTTON = 7,
        FREE_DRAGGING_SECRET_BUTTON = 8,
        SWITCH_SECRET_BUTTON = 9,
        MOVEMENT_GROUP_SECRET_BUTTON = 10,
        EVERYTHING_1_SECRET_BUTTON = 11,
        PORTAL_SECRET_BUTTON = 12,
        DESTROYABLE_BLOCK_SECRET_BUTTON = 13,
        DIRECTIONAL_BOOSTER_SECRET_BUTTON = 14,
        CRUMBLING_BLOCK_SECRET_BUTTON = 15,
        LINKED_FLOOR_SECRET_BUTTON = 16,
    };

    static constexpr int _m_nFirstAreaInLeftColumn = 2, _m_nLastAreaInLeftColumn = 11;
    static constexpr int _m_nFirstAreaInRightColumn = 12, _m_nLastAreaInRightColumn = 16;
    static constexpr int kNumAreas = _m_nLastAreaInRightColumn - _m_nFirstAreaInLeftColumn + 1;
    static constexpr Color _m_BronzeNumberTextColor{230, 157, 53};
    static constexpr Color _m_SilverNumberTextColor{240, 240, 240};
    static constexpr Color _m_GoldNumberTextColor{255, 220, 55};
    static constexpr Color _m_UnlockedSecretButtonPulseBaseColor{255, 255, 255};
    static constexpr Color _m_UnlockedSecretButtonPulseEndColor{43, 0, 100};
    static constexpr Color _m_BeatenSecretButtonPulseBaseColor{200, 255, 200};
    static constexpr Color _m_BeatenSecretButtonPulseEndColor{0, 255, 0};
    static constexpr double _m_SecretButtonPulsePeriod = 1;  // seconds
    static constexpr double _m_dMedalNumberTextCellWidth = 28;

    // Layout, in content units. The two columns sit side by side across the logical screen's width,
    // their rows from just under the device screen's top; "Back" is centred under the right column,
    // which has only five rows, a fixed gap above the device screen's bottom.
    static constexpr std::array<double, 2> kColumnX{8, 168};          // each column's left edge
    static constexpr double kFrameSize = 40;                          // the row frame, the trial's touch area
    static constexpr double kIconInset = 4;                           // the icon inside its frame
    static constexpr std::array<double, 3> kCountCellX{44, 80, 116};  // from the column's left edge
    static constexpr double kSlashGap = 8;  // between two count cells, where the slash stands
    static constexpr double kHeaderTop = 6;
    static constexpr double kHeaderMedalScale = 0.5;
    static constexpr double kFirstRowTop = 32;
    static constexpr double kRowPitch = 43;
    static constexpr double kBackAboveBottom = 12;
    static constexpr double kCountFontSize = 20;
    static constexpr double kMaxTextFontSize = 12;
    static constexpr double kBackFontSize = 28;

    MedalsSubHandler();
    ~MedalsSubHandler() override;

    // Showing refreshes the rows, counts, headers and trial buttons from the save data.
    void SetVisible(bool visible) override;
    void Update(double frameTime) override;
    void DescribeState(nlohmann::json& state) const override;

    // The area whose trial the fade leads to; 0 until a trial button was tapped.
    int GetSecretAreaToLoad() const { return _m_nSecretAreaToLoad; }
    // The row frame's current colour and where it lies (the trial button's touch rectangle).
    Color GetFrameColor(int area) const;
    Rect GetRowFrameRect(int area) const;
    // The drawables of an area's row (icon, counts, slashes, frame) and of the headers, for layout checks.
    std::vector<const Renderable*> GetRowDrawables(int area) const;
    std::vector<const Renderable*> GetHeaderDrawables() const;

private:
    struct AreaRow {
        std::unique_ptr<RectSprite> icon;
        std::array<std::unique_ptr<RectText>, 3> counts;  // bronze, silver, gold
        std::array<std::unique_ptr<RectText>, 2> slashes;
        std::unique_ptr<RectSprite> frame;
        Color frameColor = Color::white;
    };

    void RefreshMedalNumberTexts_();
    void OnTapSecretRoomButton_(int area);
    void OnTapBackToMainMenu_();
    void OnEndLoadScreen_();
    void SetRowVisible_(int area, bool visible);
    void SetFrameColor_(int area, const Color& color);
    bool IsRowShown_(int area) const;
    AreaRow& Row_(int area) { return _m_vAreaRows[size_t(area - _m_nFirstAreaInLeftColumn)]; }
    const AreaRow& Row_(int area) const { return _m_vAreaRows[size_t(area - _m_nFirstAreaInLeftColumn)]; }
    // The upper-left corner of an area's row frame.
    static Vec2D RowOrigin_(int area);

    std::array<AreaRow, kNumAreas> _m_vAreaRows;
    // By MedalKind BRONZE to GOLD.
    std::array<std::unique_ptr<RectSprite>, 3> _m_vLeftColumnMedalIcons;
    std::array<std::unique_ptr<RectSprite>, 3> _m_vRightColumnMedalIcons;
    std::unique_ptr<RectText> _m_LeftColumnMedalsPerAreaText;
    double _m_dSecretButtonPulsateTimer = 0;  // the pulse's phase, in radians
    int _m_nSecretAreaToLoad = 0;
};
