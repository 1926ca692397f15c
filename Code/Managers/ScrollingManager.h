#pragma once
// The camera of the climb: the world y of the base screen's top edge.

#include "Code/System/Singleton.h"

class ScrollingManager : public Singleton<ScrollingManager> {
public:
    static constexpr double _m_dManualScrollThreshold = 290;
    static constexpr double _MaxManualScrollRate = 480;  // units per second

    void Init(double upperY);
    // Moves the camera after the hero at the end of a game step.
    void ProcessEndOfFramePlayerPosY(double playerY, double physicsTime);
    double GetCurrentUpperY() const { return _m_dCurrentUpperY; }

    double _m_dCurrentUpperY = 0;
    double _m_dAutoScrollRate = 0;
    double _m_dMaxManualScrollRate = _MaxManualScrollRate;
};
