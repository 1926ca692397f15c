#pragma once
// Touch control of the game world. A touch goes to the interface first; one the interface leaves
// grabs the nearest draggable level object and drags it with the finger; a short touch is also a tap,
// for the interface and then for the objects that take taps. A held group with a ladder snaps to a
// connecting ladder when it is held still for a moment and when it is let go.

#include <optional>
#include <vector>

#include "Code/Math/Vec2D.h"
#include "Code/System/Singleton.h"

class LevelObject;

class ObjectManipulationManager : public Singleton<ObjectManipulationManager> {
public:
    enum TouchEventUser : int {
        NO_TOUCH_ACTIVE = 1,  // no touch, or one that nobody took
        GAME = 2,
        INTERFACE = 3,
    };

    // Distances are content units, times seconds.
    static constexpr double m_GrabbingAllowance = 16.01;
    static constexpr double m_TapAllowance = 16.01;
    static constexpr double m_dDragToTapDistanceAllowance = 6.01;
    static constexpr double m_dDragToTapTimeAllowance = 0.5;
    // A short touch and the platform's own tap for it arrive in one frame; they count once.
    static constexpr double m_dMinTimeBetweenTaps = 0.01;
    // How far a blocker may reach into a dragged object's path and still be pushed aside.
    static constexpr double m_PushOutOfWayAllowance = 8.01;
    static constexpr double m_dStationaryObjectAllowance = 2.01;
    static constexpr double m_dStationaryTimeBeforeLadderSnap = 0.25;  // physics time

    // Touch and tap points are screen points; starts, ends and taps carry the frame's time stamp,
    // moves its physics time.
    void OnTouchBegin(const Vec2D& point, double timeStamp);
    void OnTouchMove(const Vec2D& point, double physicsTime);
    void OnTouchEnd(const Vec2D& point, double timeStamp);
    void OnTap(const Vec2D& point, double timeStamp);
    // Once per physics step: the held-still timing of a ladder group.
    void Update(double stepTime);
    // Forgets the current touch without a snap and cancels the interface's touches. The start point
    // and time stay, so the end of a touch cleared halfway can still tap.
    void ClearTouchVariables();
    // The held object lets go when it, or a member of its group, is freed; the touch stays the game's.
    void OnObjectFreed(int id);
    void TranslateCurrentlyManipultedObject(const Vec2D& movement, double physicsTime);
    // The movement cut in x so that the object's whole group stays within the screen's width.
    static Vec2D ClipDraggingToScreen(int id, const Vec2D& movement);
    bool IsFirstDragMovement() const { return _m_bFirstDragMovement; }

    TouchEventUser GetTouchEventUser() const { return _m_nTouchEventUser; }
    // 0 when nothing is held.
    int GetCurrentlyManipulatedObjectID() const { return _m_nCurrentlyManipulatedObjectID; }
    // Hands the hold to another object (the part left over when a held member leaves its group).
    void SetCurrentlyManipulatedObjectID(int id) { _m_nCurrentlyManipulatedObjectID = id; }

private:
    // What a touch end does; an open touch ended by a new start makes no tap.
    void EndTouch_(const Vec2D& point, double timeStamp, bool allowTap);
    int GetObjectWithinGrabbingAllowance_(const Vec2D& point) const;
    std::vector<LevelObject*> GetObjectsWithinTapAllowance_(const Vec2D& point) const;
    void OnDragEnd_();
    void SnapCurrentManipulatedGroupToLadder_(bool withSound);
    // The held object, or nothing; a held object that has been destroyed (broken underfoot, faded
    // out by a room) is let go first, as a freed one would be.
    LevelObject* GetHeldObject_();
    void RestartStationaryTiming_(const LevelObject& held);

    TouchEventUser _m_nTouchEventUser = NO_TOUCH_ACTIVE;
    int _m_nCurrentlyManipulatedObjectID = 0;
    std::optional<Vec2D> _m_v2dPrevTouchPosition;  // screen point
    Vec2D _m_v2dInitialTouchPosition;              // screen point
    double _m_dInitialTouchTime = 0;
    // Far in the past, so that a tap in the first hundredth of a second of the run still counts.
    double _m_dPrevTapTime = -1e9;
    bool _m_bFirstDragMovement = false;
    double _m_dTimeDraggedObjectStationary = 0;
    Vec2D _m_v2dLastStationaryPos;  // world point
    bool _m_bLadderSnapped = false;
};
