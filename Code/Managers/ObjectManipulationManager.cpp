#include "Code/Managers/ObjectManipulationManager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Math/Rect.h"
#include "Code/System/Globals.h"

namespace {

bool IsGameActive() {
    return InterfaceManager::Instance && InterfaceManager::Instance->IsGameActive();
}

// The objects whose visual rect meets the square of half-side `allowance` around a world point.
std::vector<LevelObject*> ObjectsNear(const Vec2D& worldPoint, double allowance) {
    const Rect square = Rect::New(worldPoint.y - allowance, worldPoint.y + allowance,
                                  worldPoint.x - allowance, worldPoint.x + allowance);
    return LevelObjectManager::Instance->GetLevelObjectsInRect(square);
}

// Signed inside a rect, so that among objects under the finger the one whose left edge lies farthest
// left of it is the nearest.
double DistanceFrom(const LevelObject& object, const Vec2D& worldPoint) {
    return object._m_VisualBoundingRect.DistanceToPoint(worldPoint, true);
}

// The offset to the connecting ladder the ladder snaps to, or nothing; it moves along its own
// draggability.
std::optional<Vec2D> SnapToConnectingLadder(Ladder& ladder, bool withSound, bool testOnly) {
    return ladder.SnapToConnectingLadder(Ladder::USE_OBJECT_DRAGGABILITY,
                                         withSound ? Ladder::ALWAYS_SOUND : Ladder::NO_SOUND, testOnly);
}

Ladder* AsLadder(LevelObject* object) {
    return object && object->_m_nType == LevelObject::LADDER ? dynamic_cast<Ladder*>(object) : nullptr;
}

}  // namespace

// ---- touches --------------------------------------------------------------------------------------

void ObjectManipulationManager::OnTouchBegin(const Vec2D& point, double timeStamp) {
    // A touch still open (its end was lost, or a second finger came down) ends first, releasing what
    // it held with its ladder snap, but it makes no tap.
    EndTouch_(point, timeStamp, false);

    _m_v2dPrevTouchPosition = point;
    _m_v2dInitialTouchPosition = point;
    _m_dInitialTouchTime = timeStamp;
    if (InterfaceManager::Instance->OnTouchBegin(point)) {
        _m_nTouchEventUser = INTERFACE;
        return;
    }
    // Paused or in a menu: the touch belongs to nobody, but its end can still tap the interface.
    if (!IsGameActive()) {
        return;
    }
    _m_nTouchEventUser = GAME;
    _m_nCurrentlyManipulatedObjectID = GetObjectWithinGrabbingAllowance_(point);
    if (LevelObject* held = LevelObjectManager::Instance->GetLevelObject(_m_nCurrentlyManipulatedObjectID)) {
        RestartStationaryTiming_(*held);
        _m_bFirstDragMovement = true;
    }
}

void ObjectManipulationManager::OnTouchMove(const Vec2D& point, double physicsTime) {
    if (_m_nTouchEventUser == INTERFACE) {
        InterfaceManager::Instance->OnTouchMove(point);
        return;
    }
    if (_m_nTouchEventUser != GAME || !_m_v2dPrevTouchPosition) {
        return;
    }
    LevelObject* held = GetHeldObject_();
    if (held == nullptr || !IsGameActive()) {
        return;
    }
    const int heldID = _m_nCurrentlyManipulatedObjectID;
    const Vec2D prev = *_m_v2dPrevTouchPosition;
    _m_v2dPrevTouchPosition = point;

    held->OnPreDrag(prev, point);
    const Vec2D posBefore = held->GetPos();
    if (held->_m_nDraggability != LevelObject::NOT_DRAGGABLE) {
        TranslateCurrentlyManipultedObject(point - prev, physicsTime);
    }
    // The drag may have freed the object, or handed the hold to what is left of its group.
    held = LevelObjectManager::Instance->GetLevelObject(heldID);
    if (held == nullptr) {
        return;
    }
    if (_m_bFirstDragMovement && !held->GetPos().ApproxEqual(posBefore)) {
        _m_bFirstDragMovement = false;
    }
    held->OnPostDrag(posBefore, held->GetPos());
}

void ObjectManipulationManager::OnTouchEnd(const Vec2D& point, double timeStamp) {
    EndTouch_(point, timeStamp, true);
}

void ObjectManipulationManager::EndTouch_(const Vec2D& point, double timeStamp, bool allowTap) {
    // A short touch is a tap at its start, whoever owns it, and before its end is handled.
    if (allowTap && point.DistanceToPoint(_m_v2dInitialTouchPosition) <= m_dDragToTapDistanceAllowance &&
        timeStamp - _m_dInitialTouchTime <= m_dDragToTapTimeAllowance) {
        OnTap(_m_v2dInitialTouchPosition, timeStamp);
    }
    if (_m_nTouchEventUser == INTERFACE) {
        InterfaceManager::Instance->OnTouchEnd();
    } else if (IsGameActive() && GetHeldObject_()) {
        OnDragEnd_();
    }
    ClearTouchVariables();
}

void ObjectManipulationManager::ClearTouchVariables() {
    _m_nTouchEventUser = NO_TOUCH_ACTIVE;
    _m_nCurrentlyManipulatedObjectID = 0;
    _m_v2dPrevTouchPosition.reset();
    if (InterfaceManager::Instance) {
        InterfaceManager::Instance->CancelTouchEvents();
    }
}

void ObjectManipulationManager::OnObjectFreed(int id) {
    if (_m_nCurrentlyManipulatedObjectID == 0 || LevelObjectManager::Instance == nullptr) {
        return;
    }
    const std::vector<int> group =
        LevelObjectManager::Instance->GetObjectIDsInGroup(_m_nCurrentlyManipulatedObjectID);
    if (std::find(group.begin(), group.end(), id) != group.end()) {
        _m_nCurrentlyManipulatedObjectID = 0;
    }
}

LevelObject* ObjectManipulationManager::GetHeldObject_() {
    if (_m_nCurrentlyManipulatedObjectID == 0) {
        return nullptr;
    }
    LevelObject* held = LevelObjectManager::Instance->GetLevelObject(_m_nCurrentlyManipulatedObjectID);
    // A destroyed object left in the hand could be dragged unseen and still shove characters.
    if (held == nullptr || held->_m_bDestroyed) {
        _m_nCurrentlyManipulatedObjectID = 0;
        return nullptr;
    }
    return held;
}

// ---- grabbing and dragging ------------------------------------------------------------------------

int ObjectManipulationManager::GetObjectWithinGrabbingAllowance_(const Vec2D& point) const {
    const Vec2D world = ScrollingManager::Instance->ScreenCoordsToWorldCoords(point);
    const LevelObject* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const LevelObject* candidate : ObjectsNear(world, m_GrabbingAllowance)) {
        if (!candidate->_m_bEnabled || (candidate->_m_nDraggability == LevelObject::NOT_DRAGGABLE &&
                                        !candidate->_m_bAlwaysRecievesDragging)) {
            continue;
        }
        const double distance = DistanceFrom(*candidate, world);
        if (distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest && nearestDistance <= m_GrabbingAllowance ? nearest->_m_nID : 0;
}

void ObjectManipulationManager::TranslateCurrentlyManipultedObject(const Vec2D& movement,
                                                                   double physicsTime) {
    if (LevelObject* held = LevelObjectManager::Instance->GetLevelObject(_m_nCurrentlyManipulatedObjectID)) {
        held->OnDrag(movement, physicsTime);
    }
}

Vec2D ObjectManipulationManager::ClipDraggingToScreen(int id, const Vec2D& movement) {
    const LevelObjectManager& manager = *LevelObjectManager::Instance;
    if (manager.GetLevelObject(id) == nullptr) {
        return movement;
    }
    const Rect world = manager.GetGroupBoundingRect(id, LevelObjectManager::VISUAL_BOUNDING_RECT);
    const ScrollingManager& camera = *ScrollingManager::Instance;
    const Rect moved = Rect::New2Points(camera.WorldCoordsToScreenCoords(world.v2dUpperLeft),
                                        camera.WorldCoordsToScreenCoords(world.v2dLowerRight))
                           .GetOffsetRect(movement);
    Vec2D clipped = movement;
    if (moved.v2dUpperLeft.x < 0) {
        clipped.x -= moved.v2dUpperLeft.x;
    }
    const double screenWidth = ScreenMetrics::BaseContentResolution.x;
    if (moved.v2dLowerRight.x > screenWidth) {
        clipped.x -= moved.v2dLowerRight.x - screenWidth;
    }
    return clipped;
}

// ---- taps -----------------------------------------------------------------------------------------

void ObjectManipulationManager::OnTap(const Vec2D& point, double timeStamp) {
    if (timeStamp - _m_dPrevTapTime < m_dMinTimeBetweenTaps) {
        return;
    }
    _m_dPrevTapTime = timeStamp;
    if (InterfaceManager::Instance->OnTap(point) || !IsGameActive()) {
        return;
    }
    // One tapped object may break or launch another; each is looked up again before its turn.
    std::vector<LevelObjectHandle> tapped;
    for (const LevelObject* object : GetObjectsWithinTapAllowance_(point)) {
        tapped.push_back(object->GetHandle());
    }
    for (const LevelObjectHandle& handle : tapped) {
        if (LevelObject* object = LevelObjectManager::Instance->GetLevelObject(handle)) {
            object->OnTap();
        }
    }
}

std::vector<LevelObject*> ObjectManipulationManager::GetObjectsWithinTapAllowance_(const Vec2D& point) const {
    const Vec2D world = ScrollingManager::Instance->ScreenCoordsToWorldCoords(point);
    std::vector<LevelObject*> multiTap;
    LevelObject* single = nullptr;
    double singleDistance = std::numeric_limits<double>::infinity();
    for (LevelObject* candidate : ObjectsNear(world, m_TapAllowance)) {
        if (!candidate->_m_bReceivesTaps || !candidate->_m_bEnabled) {
            continue;
        }
        const double distance = DistanceFrom(*candidate, world);
        if (distance > m_TapAllowance) {
            continue;
        }
        if (candidate->_m_bAllowsMultiTap) {
            multiTap.push_back(candidate);
        } else if (distance < singleDistance) {
            single = candidate;
            singleDistance = distance;
        }
    }
    // Beside a spring box, a block breaks only when the tap lands right on it.
    if (single && (multiTap.empty() || single->_m_InteractionBoundingRect.ContainsPoint(world))) {
        multiTap.push_back(single);
    }
    return multiTap;
}

// ---- holding still and ladder snaps ---------------------------------------------------------------

void ObjectManipulationManager::Update(double stepTime) {
    LevelObject* held = GetHeldObject_();
    if (held == nullptr) {
        return;
    }
    if (held->GetPos().DistanceToPoint(_m_v2dLastStationaryPos) <= m_dStationaryObjectAllowance) {
        _m_dTimeDraggedObjectStationary += stepTime;
        if (_m_dTimeDraggedObjectStationary >= m_dStationaryTimeBeforeLadderSnap && !_m_bLadderSnapped) {
            bool groupHasLadder = false;
            for (LevelObject* member : LevelObjectManager::Instance->GetObjectsInGroup(held->_m_nID)) {
                groupHasLadder = groupHasLadder || AsLadder(member);
            }
            if (groupHasLadder) {
                SnapCurrentManipulatedGroupToLadder_(true);
                // Also when nothing was found to join, so that the release then stays silent.
                _m_bLadderSnapped = true;
                held = GetHeldObject_();
                if (held == nullptr) {
                    return;
                }
                _m_v2dLastStationaryPos = held->GetPos();
            }
        }
    } else {
        RestartStationaryTiming_(*held);
    }
    // Anything that moves a snapped group (the finger, a mover, a push) starts the timing again.
    if (_m_bLadderSnapped && !held->GetPos().ApproxEqual(_m_v2dLastStationaryPos)) {
        RestartStationaryTiming_(*held);
    }
}

void ObjectManipulationManager::RestartStationaryTiming_(const LevelObject& held) {
    _m_dTimeDraggedObjectStationary = 0;
    _m_bLadderSnapped = false;
    _m_v2dLastStationaryPos = held.GetPos();
}

void ObjectManipulationManager::OnDragEnd_() {
    // A group that already snapped while held snaps again on release, silently.
    SnapCurrentManipulatedGroupToLadder_(!_m_bLadderSnapped);
}

void ObjectManipulationManager::SnapCurrentManipulatedGroupToLadder_(bool withSound) {
    const std::vector<LevelObject*> group =
        LevelObjectManager::Instance->GetObjectsInGroup(_m_nCurrentlyManipulatedObjectID);
    if (group.size() == 1) {
        if (Ladder* ladder = AsLadder(group.front())) {
            SnapToConnectingLadder(*ladder, withSound, false);
        }
        return;
    }
    // Of several ladders, the one with the shortest way to a connecting ladder snaps the group.
    Ladder* nearest = nullptr;
    double nearestLength = std::numeric_limits<double>::infinity();
    for (LevelObject* member : group) {
        Ladder* ladder = AsLadder(member);
        if (ladder == nullptr) {
            continue;
        }
        const std::optional<Vec2D> offset = SnapToConnectingLadder(*ladder, false, true);
        if (offset && offset->Magnitude() < nearestLength) {
            nearest = ladder;
            nearestLength = offset->Magnitude();
        }
    }
    if (nearest) {
        SnapToConnectingLadder(*nearest, withSound, false);
    }
}
