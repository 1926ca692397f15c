#pragma once
// The seven parallax backgrounds chosen by altitude, house at the bottom and celestial at the top,
// each scrolling more slowly than the one before. The current one (the front) draws on
// BACKGROUND_3; the next one starts on BACKGROUND_1 behind it at the right altitude so that it shows
// through the front's see-through top, moves to BACKGROUND_2 when the front's top edge comes into
// view, and becomes the front once the old front has scrolled away. The kind at a height is also the
// theme of the level objects placed there.
//
// The altitude is the camera's full-content upper y plus the backgrounds' offset; like y, it
// decreases upward.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Code/Color/Color.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"
#include "Code/System/Singleton.h"

class Background;

class BackgroundManager : public Singleton<BackgroundManager> {
public:
    // Also called the background area.
    enum BackgroundKind : int {
        NO_BACKGROUND = 0,
        HOUSE = 1,
        ROOF_TOPS = 2,
        DOWNTOWN = 3,
        MOUNTAINS = 4,
        SKY = 5,
        SPACE = 6,
        CELESTIAL = 7,
    };
    static constexpr int NUM_BACKGROUNDS = 7;

    // The last two are never entered.
    enum BackgroundManagerState : int {
        NOT_STARTED = 1,
        WAITING_FOR_NEXT_BACKGROUND_START = 2,
        TRANSITION_1 = 3,
        TRANSITION_2 = 4,
        ON_FINAL_BACKGROUND = 5,
        FINAL_BACKGROUND_LOOP_TRANSITION = 6,
    };

    static constexpr double _m_dMinTrackingStepSize = -5;
    static constexpr int _m_nMaxTrackingSteps = 100;
    static constexpr double _m_dPercentNewBackgroundOnScreenToChangeArea = 0.8;

    // One list per field, indexed by kind (index 0 unused).
    struct BackgroundsData {
        template <class T>
        using ByKind = std::array<T, NUM_BACKGROUNDS + 1>;
        ByKind<const char*> m_sFilePathBase;
        ByKind<int> m_nStartTransitionYOffset;  // the see-through top through which the next one shows
        ByKind<int> m_nNumRows;
        ByKind<int> m_nNumPNGRows;  // the top rows, which keep their transparency
        ByKind<int> m_nNumColumns;
        ByKind<int> m_nHeight;
        ByKind<int> m_nWidth;
        ByKind<int> m_nRowHeight;
        ByKind<int> m_nLastRowHeight;
        ByKind<int> m_nColumnWidth;
        ByKind<int> m_nLastColumnWidth;
        ByKind<bool> m_bIsFinalBackground;
        ByKind<double> m_dParallaxRatio;
        ByKind<Color> m_InGameFontColor;  // of the in-game screen's room name and area intros
    };
    static const BackgroundsData& GetBackgroundsData();

    struct RestorePoint {
        int nCurrentFrontBackground = NO_BACKGROUND;
        std::optional<int> nCurrentBackBackground;
        int nCurrentFrontBackgroundRestorePointID = 0;
        int nCurrentBackBackgroundRestorePointID = 0;
        int nBackgroundManagerState = NOT_STARTED;
        double dBackground1ParallaxOffset = 0;
        double dBackground1ParallaxRatio = 1;
        double dBackground2ParallaxOffset = 0;
        double dBackground2ParallaxRatio = 1;
        double dBackground3ParallaxOffset = 0;
        double dBackground3ParallaxRatio = 1;
    };

    BackgroundManager();
    ~BackgroundManager();
    BackgroundManager(const BackgroundManager&) = delete;
    BackgroundManager& operator=(const BackgroundManager&) = delete;

    // Makes the seven backgrounds and their altitudes.
    void LoadBackgrounds();
    // Drawing begins at the next Update, with the picture's bottom at the bottom of the screen.
    void StartRenderingOnBackground(int kind);
    // Replays the climb to the altitude without drawing, then draws what it reached.
    void StartRenderingAtAltitude(double altitude);
    // Added to heights before their area or kind is looked up, so that a game started higher up uses
    // the same heights as a climb from the bottom.
    double GetStartingOffset() const;
    BackgroundKind GetBackgroundAreaAtFullContentUpperY(double y) const;
    BackgroundKind GetCurrentBackgroundArea() const;
    // Once per active frame, with the frame time; needs a start after ClearRenderVariables.
    void Update(double frameTime, bool trackOnly = false);
    // A respawn with no entrance ladder passed: the start is made again.
    void Reset();
    // The end of a game.
    void ClearRenderVariables();

    int CreateRestorePoint();
    // An ID that is not in use is ignored.
    void Restore(int restorePointID);
    void FreeRestorePoint(int restorePointID);

    // The replay climbs a distance in about a hundred steps, but never less than 5 units a step.
    static double GetReplayStepSize(double distance);

    Background* GetBackground(int kind) const;
    BackgroundManagerState GetState() const { return _m_nBackgroundManagerState; }
    double GetAltitude() const;
    double GetStartingHeight(int kind) const { return m_vBackgroundStartingHeights[kind]; }
    double GetAreaStartingHeight(int kind) const { return m_vBackgroundAreaStartingHeights[kind]; }
    double GetEndingHeight(int kind) const { return m_vBackgroundEndingHeights[kind]; }
    int GetRestorePointCount() const { return _m_RestorePointAlloc.Size(); }

    // By kind, index 0 unused.
    std::array<std::unique_ptr<Background>, NUM_BACKGROUNDS + 1> m_vBackgrounds;
    std::array<double, NUM_BACKGROUNDS + 1> m_vBackgroundStartingHeights{};      // S(k)
    std::array<double, NUM_BACKGROUNDS + 1> m_vBackgroundAreaStartingHeights{};  // A(k)
    std::array<double, NUM_BACKGROUNDS + 1> m_vBackgroundEndingHeights{};        // E(k)
    int m_nStartBackground = NO_BACKGROUND;
    double m_dBackgroundsOffset = 0;
    int m_nCurrentFrontBackground = NO_BACKGROUND;
    std::optional<int> m_nCurrentBackBackground;
    BackgroundManagerState _m_nBackgroundManagerState = NOT_STARTED;
    std::optional<double> _m_dStartFullContentAltitude;
    IndexRecyclingArray<RestorePoint> _m_RestorePointAlloc;
    bool _m_bTrackOnlyMode = false;
    std::array<bool, NUM_BACKGROUNDS + 1> _m_vTrackingActiveBackgrounds{};
    double _m_dTrackedAltitudeOffset = 0;
    double _m_dCurrentTrackingOffset = 0;

private:
    // The altitude at which picture k's bottom edge lies at the bottom of the full content area.
    double BottomAltitude_(int kind) const;
    double Ratio_(int kind) const;
    void EndFront_();
    void EndBack_();
};
