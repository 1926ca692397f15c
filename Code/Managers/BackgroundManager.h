#pragma once
// The parallax backgrounds chosen by altitude.

#include <vector>

#include "Code/System/Singleton.h"

class BackgroundManager : public Singleton<BackgroundManager> {
public:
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

    void LoadBackgrounds() {}
    void Update(double /*frameTime*/) {}
    // These record what they were asked for.
    void Reset() { ++m_nResets; }
    void Restore(int restorePointID) { m_vRestoredPointIDs.push_back(restorePointID); }
    int CreateRestorePoint() { return ++m_nLastRestorePointID; }
    void FreeRestorePoint(int restorePointID) { m_vFreedPointIDs.push_back(restorePointID); }
    // Added to every height of the climb before its area or look is told apart.
    double GetStartingOffset() const { return _m_dStartingOffset; }
    // The look of terrain at that height: each kind from the height where its backgrounds begin.
    BackgroundKind GetBackgroundAreaAtFullContentUpperY(double y) const {
        constexpr double kFrom[] = {-2393.7, -5741.1, -9548.7, -14583.7, -21998.8, -29695.3};
        int kind = HOUSE;
        for (double from : kFrom) {
            kind += (y + _m_dStartingOffset < from) ? 1 : 0;
        }
        return static_cast<BackgroundKind>(kind);
    }

    int m_nResets = 0;
    std::vector<int> m_vRestoredPointIDs;
    int m_nLastRestorePointID = 0;
    std::vector<int> m_vFreedPointIDs;
    double _m_dStartingOffset = 0;
};
