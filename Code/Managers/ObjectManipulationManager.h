#pragma once
// Touch control: a touch goes to the interface first; what it does not take will grab, drag and tap
// level objects.

#include "Code/Math/Vec2D.h"
#include "Code/System/Singleton.h"

class ObjectManipulationManager : public Singleton<ObjectManipulationManager> {
public:
    enum TouchOwner : int { NO_TOUCH_ACTIVE = 0, GAME = 1, INTERFACE = 2 };

    static constexpr double TapMaxDistance_ = 6.01;    // content units from the touch's start
    static constexpr double TapMaxDuration_ = 0.5;     // seconds
    static constexpr double MinTimeBetweenTaps_ = 0.01;  // seconds; a platform tap and a short touch count once

    void OnTouchBegin(const Vec2D& point, double timeStamp);
    void OnTouchMove(const Vec2D& point, double physicsTime);
    void OnTouchEnd(const Vec2D& point, double timeStamp);
    void OnTap(const Vec2D& point, double timeStamp);
    void Update(double stepTime);
    // Drops the held object and cancels the interface's touches.
    void ClearTouchVariables();

    TouchOwner GetTouchOwner() const { return _m_nTouchOwner; }

private:
    void EndTouch_(const Vec2D& point, double timeStamp, bool allowTap);

    TouchOwner _m_nTouchOwner = NO_TOUCH_ACTIVE;
    Vec2D _m_v2dInitialTouchPoint;
    double _m_dInitialTouchTime = 0;
    double _m_dPrevTapTime = -1e9;
};
