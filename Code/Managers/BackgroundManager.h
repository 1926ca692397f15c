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

    int m_nResets = 0;
    std::vector<int> m_vRestoredPointIDs;
};
