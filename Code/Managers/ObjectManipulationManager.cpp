#include "Code/Managers/ObjectManipulationManager.h"

#include "Code/Managers/InterfaceManager.h"

void ObjectManipulationManager::OnTouchBegin(const Vec2D& point, double timeStamp) {
    // A touch still open ends first, without a tap.
    if (_m_nTouchOwner != NO_TOUCH_ACTIVE) {
        EndTouch_(point, timeStamp, false);
    }
    _m_v2dInitialTouchPoint = point;
    _m_dInitialTouchTime = timeStamp;
    _m_nTouchOwner = InterfaceManager::Instance->OnTouchBegin(point) ? INTERFACE : GAME;
}

void ObjectManipulationManager::OnTouchMove(const Vec2D& point, double) {
    if (_m_nTouchOwner == INTERFACE) {
        InterfaceManager::Instance->OnTouchMove(point);
    }
}

void ObjectManipulationManager::OnTouchEnd(const Vec2D& point, double timeStamp) { EndTouch_(point, timeStamp, true); }

void ObjectManipulationManager::EndTouch_(const Vec2D& point, double timeStamp, bool allowTap) {
    if (allowTap && _m_nTouchOwner != NO_TOUCH_ACTIVE &&
        point.DistanceToPoint(_m_v2dInitialTouchPoint) <= TapMaxDistance_ &&
        timeStamp - _m_dInitialTouchTime <= TapMaxDuration_) {
        OnTap(_m_v2dInitialTouchPoint, timeStamp);
    }
    if (_m_nTouchOwner == INTERFACE) {
        InterfaceManager::Instance->OnTouchEnd();
    }
    _m_nTouchOwner = NO_TOUCH_ACTIVE;
}

void ObjectManipulationManager::OnTap(const Vec2D& point, double timeStamp) {
    if (timeStamp - _m_dPrevTapTime < MinTimeBetweenTaps_) {
        return;
    }
    _m_dPrevTapTime = timeStamp;
    InterfaceManager::Instance->OnTap(point);
}

void ObjectManipulationManager::Update(double) {}

void ObjectManipulationManager::ClearTouchVariables() {
    _m_nTouchOwner = NO_TOUCH_ACTIVE;
    if (InterfaceManager::Instance) {
        InterfaceManager::Instance->CancelTouchEvents();
    }
}
