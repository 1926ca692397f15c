/*
 * Holds a room's objects as handles and carries them from joining the room, through gradual
 * loading of their visuals, shifting, enabling and resetting, to release. The holder's list is the
 * shared state: nearly every step resolves its handles afresh and passes over objects that are
 * gone, while each object carries a pointer back to its holder. The list's order matters too,
 * because visual loading and the ladder pass both work by index into it. The ladder pass rebuilds
 * ladders and the floors above them, replacing a ladder in its own slot and appending floor pieces
 * at the end. Portal links and movement groups are worked out again on a reset.
 */
#include "Code/LevelLoading/Room.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/System/DebugFunctions.h"
#include "Code/System/DebugLogger.h"

// The list is not searched first, so an object taken twice would be listed twice.
void LevelObjectHolder::TakeLevelObject(LevelObject& object) {
    Associate_(object);
    _m_vLevelObjects.push_back(object.GetHandle());
}

// Sets only the object's side of the link. ExtendLadderUpward_ uses it alone, since it writes the
// new ladder into an existing slot instead of appending. The cast is needed because the object
// stores a non-const pointer to its holder.
void LevelObjectHolder::Associate_(LevelObject& object) const {
    object._m_pObjectAssociationType = m_nAssociationType;
    object._m_pContainingObject = const_cast<LevelObjectHolder*>(this);
}

// Lets go of the objects without freeing them. An object that another holder has taken meanwhile
// names that holder, so its link is left alone.
void LevelObjectHolder::ForgetLevelObjects() {
    for (LevelObject* object : GetLevelObjects()) {
        if (object->_m_pContainingObject == this) {
            object->_m_pContainingObject = nullptr;
            object->_m_pObjectAssociationType = LevelObject::UNASSOCIATED;
        }
    }
    _m_vLevelObjects.clear();
}

// The result is a separate vector without the dead handles, so it may be shorter than
// _m_vLevelObjects and its indices do not match that list. Code that needs a slot number must go
// through the handles themselves.
std::vector<LevelObject*> LevelObjectHolder::GetLevelObjects() const {
    std::vector<LevelObject*> objects;
    for (const LevelObjectHandle& handle : _m_vLevelObjects) {
        if (LevelObject* object = handle.Get()) {
            objects.push_back(object);
        }
    }
    return objects;
}

std::vector<LevelObject*> LevelObjectHolder::GetLevelObjectsOfType(LevelObject::LevelObjectType type) const {
    std::vector<LevelObject*> objects;
    for (LevelObject* object : GetLevelObjects()) {
        if (object->_m_nType == type) {
            objects.push_back(object);
        }
    }
    return objects;
}

// ---- Room -----------------------------------------------------------------------------------------

Room::~Room() {
    // Objects that outlive the room (the manager frees them later) must not name it.
    ForgetLevelObjects();
}

// The ladder's x is copied as well as its handle, so it can still be read after FreeLevelObjects
// has cleared the handles. A second ladder with the same special function replaces the first.
void Room::AddLevelObject(LevelObject& object) {
    TakeLevelObject(object);
    if (object._m_nType != LevelObject::LADDER) {
        return;
    }
    const auto& ladder = static_cast<const Ladder&>(object);
    if (ladder._m_nSpecialFunction == Ladder::ENTRANCE) {
        _m_pEntranceLadder = ladder.GetHandle();
        _m_dEntranceLadderX = ladder._m_v2dPos.x;
    } else if (ladder._m_nSpecialFunction == Ladder::EXIT) {
        _m_pExitLadder = ladder.GetHandle();
        _m_dExitLadderX = ladder._m_v2dPos.x;
    }
}

// Spreads visual loading over time, one list slot per interval at most. The timer returns to zero
// and drops any excess: with an interval of 0.1, a frame of 0.25 loads one object, not two. A slot
// whose object is gone still uses up its turn.
void Room::Update(double frameTime) {
    if (_m_bAllVisualsLoaded) {
        return;
    }
    _m_dVisualsLoadTimer += frameTime;
    if (_m_dVisualsLoadTimer < _m_dTimeBetweenVisualLoads) {
        return;
    }
    _m_dVisualsLoadTimer = 0;
    if (static_cast<size_t>(_m_nNextVisualToLoad) < _m_vLevelObjects.size()) {
        if (LevelObject* object = _m_vLevelObjects[_m_nNextVisualToLoad].Get()) {
            object->LoadVisuals();
        }
        ++_m_nNextVisualToLoad;
    }
    // Tested after the increment, so the last slot and the finished flag fall in the same call. An
    // empty room is marked as loaded once its first interval has passed.
    if (static_cast<size_t>(_m_nNextVisualToLoad) >= _m_vLevelObjects.size()) {
        _m_bAllVisualsLoaded = true;
    }
}

// Carries on from the slot where Update stopped, then leaves the index and the flag as Update
// would at the end, so later updates return at once.
void Room::ForceLoadVisuals() {
    if (_m_bAllVisualsLoaded) {
        return;
    }
    for (size_t i = _m_nNextVisualToLoad; i < _m_vLevelObjects.size(); ++i) {
        if (LevelObject* object = _m_vLevelObjects[i].Get()) {
            object->LoadVisuals();
        }
    }
    _m_nNextVisualToLoad = static_cast<int>(_m_vLevelObjects.size());
    _m_bAllVisualsLoaded = true;
}

// Y grows downwards and _m_dYOffset is the room's bottom: an offset of 0 with a height of 480 puts
// the top at -480. Without a template the height is 0 and top and bottom coincide.
double Room::GetRoomTop() const {
    return _m_dYOffset - (_m_pRoomTemplate ? _m_pRoomTemplate->_m_dHeight : 0);
}

Rect Room::GetRoomRect(bool includeAboveCorridor) const {
    double top = GetRoomTop();
    if (includeAboveCorridor && _m_pAboveCorridor) {
        top -= _m_pAboveCorridor->_m_dHeight;
    }
    return Rect::New(top, _m_dYOffset, 0, kRoomWidth);
}

// Only y changes, so the stored ladder x values stay valid. The corridor above is not moved here.
// The initial position is updated after the move, once the object stands at its new place.
void Room::TranslateY(double distance) {
    for (LevelObject* object : GetLevelObjects()) {
        object->Translate({0, distance});
        object->UpdateInitialPos();
    }
    _m_dYOffset += distance;
}

// Empties the room and returns the objects that must live on because they are still on screen.
// Movement groups are judged as a whole: one visible member keeps them all. The returned handles
// belong to no holder any more, so the caller has to look after them.
std::vector<LevelObjectHandle> Room::FreeLevelObjects() {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    const Rect fullContent = ScrollingManager::Instance->GetCurrentFullContentScreenRect();
    std::unordered_set<int> handled;
    std::vector<LevelObjectHandle> kept;
    for (const LevelObjectHandle& handle : std::vector<LevelObjectHandle>(_m_vLevelObjects)) {
        LevelObject* object = handle.Get();
        // Freeing one member frees its group, so later handles may already be dead. The set of IDs
        // keeps a surviving group from being judged, and returned, once per member.
        if (!object || handled.count(object->_m_nID)) {
            continue;
        }
        const std::vector<LevelObject*> group = objects.GetObjectsInGroup(object->_m_nID);
        bool showing = false;
        for (LevelObject* member : group) {
            handled.insert(member->_m_nID);
            showing = showing || member->GetVisualBoundingRect().IntersectsRect(fullContent);
        }
        if (!showing) {
            objects.FreeLevelObject(object->_m_nID);
            continue;
        }
        for (LevelObject* member : group) {
            kept.push_back(member->GetHandle());
        }
    }
    // Has to follow the loop, which reads the list; it also clears the back pointers of the kept
    // objects, which would otherwise still name this room.
    ForgetLevelObjects();
    _m_pEntranceLadder = {};
    _m_pExitLadder = {};
    return kept;
}

// Disabling also thins the room out: an object not wholly inside the room, its above corridor and
// the margins is faded out and destroyed, as it may have strayed far away. Enabling destroys
// nothing, and the corridor's objects are only switched, wherever they are.
void Room::SetRoomEnabled(bool enabled, double fadeTime, bool setAtStart) {
    _m_bEnabled = enabled;
    Rect keep = GetRoomRect(true);
    keep.v2dUpperLeft += Vec2D{-kKeepBeyondSides, -kKeepMargin};
    keep.v2dLowerRight += Vec2D{kKeepBeyondSides, kKeepMargin};
    for (LevelObject* object : GetLevelObjects()) {
        if (!enabled && !keep.ContainsRect(object->GetVisualBoundingRect())) {
            object->FadeOutAndDestroy(fadeTime);
        } else if (!object->_m_bDestroyed) {
            object->SetEnabled(enabled, fadeTime, setAtStart);
        }
    }
    if (_m_pAboveCorridor) {
        for (LevelObject* object : _m_pAboveCorridor->GetLevelObjects()) {
            if (!object->_m_bDestroyed) {
                object->SetEnabled(enabled, fadeTime, setAtStart);
            }
        }
    }
}

// Works in stages: every object is reset, then portals are linked, then movement groups are
// restored.
void Room::ResetRoom() {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    const std::vector<LevelObject*> roomObjects = GetLevelObjects();
    for (LevelObject* object : roomObjects) {
        object->Reset();
        object->_m_bScrolledInState = LevelObject::NOT_SCROLLED_IN;
    }
    // Links depend on the distances between portals, so all objects must have been reset first.
    RecalculatePortalConnections();

    // Only members still in this room rejoin: an ID of a freed member may name a newer object.
    std::unordered_set<int> inRoom;
    for (const LevelObject* object : roomObjects) {
        inRoom.insert(object->_m_nID);
    }
    // Two passes are needed: every changed group is disbanded before any is rebuilt, or a member
    // could still sit in a wrong group when its old one is put together.
    std::vector<LevelObject*> broken;
    for (LevelObject* object : roomObjects) {
        if (!object->_m_vInitialGroupIDs.empty() &&
            objects.GetObjectIDsInGroup(object->_m_nID) != object->_m_vInitialGroupIDs) {
            objects.DisbandGroup(object->_m_nID, false);
            broken.push_back(object);
        }
    }
    // The first broken member to arrive rebuilds the group for the others, which are then found
    // grouped and skipped. With initial IDs 4, 5 and 6 and object 6 gone, 4 and 5 are grouped
    // again; with only 4 left, no group is made.
    for (LevelObject* object : broken) {
        if (objects.IsObjectIDInGroup(object->_m_nID)) {
            continue;
        }
        std::vector<int> ids;
        for (int id : object->_m_vInitialGroupIDs) {
            if (inRoom.count(id) && !objects.IsObjectIDInGroup(id)) {
                ids.push_back(id);
            }
        }
        if (ids.size() > 1) {
            objects.CreateGroup(ids, object->_m_nDraggability);
        }
    }
}

// Links each portal to the nearest other one of its flavor. Links need not be mutual: with centres
// at x 0, 10 and 14 on one line, the first leads to the second, while the second and third lead to
// each other. Portals that have scrolled off lose their link and are no target; one without a
// partner keeps an empty link.
void Room::RecalculatePortalConnections() {
    std::vector<Portal*> portals;
    for (LevelObject* object : GetLevelObjectsOfType(LevelObject::PORTAL)) {
        auto* portal = static_cast<Portal*>(object);
        portal->_pConnectingPortal = {};
        if (!portal->_m_bScrolledOff) {
            portals.push_back(portal);
        }
    }
    const auto centre = [](const Portal& p) { return p._m_v2dPos + Portal::_v2dPortalSize * 0.5; };
    for (Portal* portal : portals) {
        Portal* best = nullptr;
        double bestDistance = 0;
        for (Portal* other : portals) {
            if (other == portal || other->_m_nFlavor != portal->_m_nFlavor) {
                continue;
            }
            const Vec2D d = centre(*other) - centre(*portal);
            const double distance = d.x * d.x + d.y * d.y;
            // Squared distances order the same way as real ones, so no root is needed. The strict
            // comparison lets the portal listed first win a tie.
            if (!best || distance < bestDistance) {
                best = other;
                bestDistance = distance;
            }
        }
        if (best) {
            portal->_pConnectingPortal = best->GetHandle();
        }
    }
}

// Lengthens each marked ladder by one section if the space above its top is free or holds a single
// floor or ledge, which is then cut open. Several obstacles, or one of another type, leave the
// ladder as it is.
void Room::CheckLadderFloorPenetration(int backgroundKind, bool loadVisualsNow) {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    // Goes by index and rereads the size, because the body appends floor pieces, replaces slots
    // and erases entries, which would invalidate iterators.
    for (size_t i = 0; i < _m_vLevelObjects.size(); ++i) {
        LevelObject* object = _m_vLevelObjects[i].Get();
        if (!object || object->_m_nType != LevelObject::LADDER ||
            !static_cast<Ladder*>(object)->_m_bPenetrateAboveFloor) {
            continue;
        }
        auto* ladder = static_cast<Ladder*>(object);
        // Freeing a grouped object frees its whole group, which the room would then lose.
        if (objects.IsObjectIDInGroup(ladder->_m_nID)) {
            DebugLogger::AppendToLog("a ladder in a movement group cannot reach through a floor (ladder " +
                                     std::to_string(ladder->_m_nID) + ")");
            continue;
        }
        const Vec2D top = ladder->_m_v2dPos;
        // The space one section high directly above the ladder. With a section of 32 by 32 and the
        // top at x 64, y 200, it spans x 64 to 96 and y 168 to 200 before shrinking. Shrinking
        // leaves out things that merely touch its border, such as the ladder itself.
        const Rect probe =
            Rect::New(top.y - Ladder::v2dSectionSize_.y, top.y, top.x, top.x + Ladder::v2dSectionSize_.x)
                .GetExpandedRect(-kPenetrationProbeShrink);
        std::vector<LevelObject*> obstacles;
        for (LevelObject* other : objects.GetLevelObjectsInRect(probe)) {
            if (!other->_m_bIsCharacter && !other->_m_bIsOverlappableByNonCharacters) {
                obstacles.push_back(other);
            }
        }
        if (obstacles.size() > 1) {
            continue;
        }
        LevelObject* pierced = obstacles.empty() ? nullptr : obstacles.front();
        if (pierced && pierced->_m_nType != LevelObject::FLOOR && pierced->_m_nType != LevelObject::LEDGE) {
            continue;
        }
        if (pierced && objects.IsObjectIDInGroup(pierced->_m_nID)) {
            DebugLogger::AppendToLog("a floor in a movement group cannot be pierced by a ladder (object " +
                                     std::to_string(pierced->_m_nID) + ")");
            continue;
        }
        // The split comes first because it reads the bounds of both the old ladder and the floor,
        // and the next call frees that ladder.
        if (pierced) {
            SplitAroundLadder_(*ladder, *pierced, backgroundKind, loadVisualsNow);
        }
        // After this call the local ladder pointer must not be used; slot i holds the longer
        // ladder.
        ExtendLadderUpward_(i, backgroundKind, loadVisualsNow);
        if (pierced) {
            const LevelObjectHandle piercedHandle = pierced->GetHandle();
            const auto at = std::find(_m_vLevelObjects.begin(), _m_vLevelObjects.end(), piercedHandle);
            DebugAssert(at != _m_vLevelObjects.end(), "a pierced floor that is not the room's");
            if (at != _m_vLevelObjects.end()) {
                // Erasing an earlier slot moves the rest down by one. With i at 5 and the floor at
                // 2, the ladder moves to 4, so i follows it and the loop goes on with the next
                // unvisited slot. As the floor's index is below i, i is at least 1 here.
                if (static_cast<size_t>(at - _m_vLevelObjects.begin()) < i) {
                    --i;
                }
                _m_vLevelObjects.erase(at);
            }
            objects.FreeLevelObject(pierced->_m_nID);
        }
    }
}

// Adds what remains of the floor on either side of the ladder; the caller frees the original
// afterwards. A floor from 0 to 320 and a ladder from 96 to 128 give pieces 0 to 96 and 128 to
// 320. A ladder from 0 to 32 leaves only 32 to 320, and a floor no wider than the ladder leaves
// nothing.
void Room::SplitAroundLadder_(const LevelObject& ladder, LevelObject& floor, int backgroundKind,
                              bool loadVisualsNow) {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    const Rect l = ladder.GetInteractionBoundingRect();
    const Rect f = floor.GetInteractionBoundingRect();
    // The tolerance avoids a sliver of floor where the edges differ by a tiny amount.
    const bool leftInside = f.v2dUpperLeft.x >= l.v2dUpperLeft.x - kSplitTolerance;
    const bool rightInside = f.v2dLowerRight.x <= l.v2dLowerRight.x + kSplitTolerance;
    const auto addPiece = [&](double from, double to) {
        const Vec2D pos{from, f.v2dUpperLeft.y};
        const int id =
            floor._m_nType == LevelObject::FLOOR
                ? objects.AddFloor(pos, floor._m_nDraggability, loadVisualsNow, to - from, false,
                                   backgroundKind)
                : objects.AddLedge(pos, floor._m_nDraggability, loadVisualsNow, to - from, backgroundKind);
        // Pieces are appended, so the index of the ladder being handled stays right.
        if (LevelObject* piece = objects.GetLevelObject(id)) {
            AddLevelObject(*piece);
        }
    };
    if (!rightInside && !leftInside) {
        addPiece(f.v2dUpperLeft.x, l.v2dUpperLeft.x);
        addPiece(l.v2dLowerRight.x, f.v2dLowerRight.x);
    } else if (!rightInside) {
        addPiece(l.v2dLowerRight.x, f.v2dLowerRight.x);
    } else if (!leftInside) {
        addPiece(f.v2dUpperLeft.x, l.v2dUpperLeft.x);
    }
}

// Replaces the ladder with a taller one whose foot stays put: the top rises by a section and the
// height grows by the same. With a section of 32, top 200 and height 64 become 168 and 96, and the
// foot remains at 264.
void Room::ExtendLadderUpward_(size_t index, int backgroundKind, bool loadVisualsNow) {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    auto* old = static_cast<Ladder*>(_m_vLevelObjects[index].Get());
    const Vec2D pos = old->_m_v2dPos - Vec2D{0, Ladder::v2dSectionSize_.y};
    const double height = old->GetInteractionBoundingRect().GetHeight() + Ladder::v2dSectionSize_.y;
    const int id = objects.AddLadder(pos, old->_m_nDraggability, loadVisualsNow, height, backgroundKind);
    auto* ladder = static_cast<Ladder*>(objects.GetLevelObject(id));
    // The room's way in or out stays a way in or out, at the same x.
    ladder->_m_nSpecialFunction = old->_m_nSpecialFunction;
    // Taken before the free, since the comparisons below still have to recognise the old ladder.
    const LevelObjectHandle oldHandle = old->GetHandle();
    // Not listed as an entrance ladder while freed: the restore point, if any, is not its own yet.
    old->_m_nSpecialFunction = Ladder::NO_SPECIAL_FUNCTION;
    objects.FreeLevelObject(old->_m_nID);
    // Not AddLevelObject, which would append a second entry; the new ladder takes over the old
    // one's slot.
    Associate_(*ladder);
    _m_vLevelObjects[index] = ladder->GetHandle();
    if (_m_pEntranceLadder == oldHandle) {
        _m_pEntranceLadder = ladder->GetHandle();
    }
    if (_m_pExitLadder == oldHandle) {
        _m_pExitLadder = ladder->GetHandle();
    }
}

// Pairs handles with positions, so a snapshot may outlive its objects.
Room::PositionSnapshot Room::TakeRoomPositionSnapshot(bool includePlayer) const {
    PositionSnapshot snapshot;
    for (const LevelObject* object : GetLevelObjects()) {
        snapshot.emplace_back(object->GetHandle(), object->_m_v2dPos);
    }
    if (includePlayer) {
        if (const Player* player = LevelObjectManager::Instance->GetPlayer()) {
            snapshot.emplace_back(player->GetHandle(), player->_m_v2dPos);
        }
    }
    return snapshot;
}

// Puts back positions only. Objects gone since the snapshot are skipped, and those added later
// stay where they are.
void Room::RestoreRoomPositionSnapshot(const PositionSnapshot& snapshot) {
    for (const auto& [handle, pos] : snapshot) {
        if (LevelObject* object = handle.Get()) {
            object->SetPos(pos);
        }
    }
}
