/*
 * Drags a room's linked floors together. OnDrag moves the floors ahead of the held one, then the
 * held one, measures how far that one got and takes the other floors along by the same amount;
 * GetAllLinkedFloorsToDragFirst_ and FindDragBatches supply the order. The movement limits leave
 * out linked floors that already overlap, and AvoidObstacleWhileStraightDragging shifts a floor
 * across its drag to get round an edge. The rest reads the level record and lays out the pieces,
 * where m_vPieces and the two sprite lists share one index.
 */
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"

#include <algorithm>
#include <deque>

#include <nlohmann/json.hpp>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/RiderCarrying.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/RectSprite.h"

namespace {

constexpr double kRotatedDegrees = 90;
// A front list is ordered by how far the floor could go along a much longer move than the drag's, so
// that floors beyond the drag's own reach still come out in the order they lie.
constexpr double kFrontListReach = 100;

bool IsZero(double value) {
    return std::fabs(value) <= LinkedFloor::kDragTolerance;
}

template <class List, class Item>
bool Contains(const List& list, const Item* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The objects whose visual rect meets the rect, each once. By ID, so that a character's trial clone
// standing in the hash answers as the character.
std::vector<LevelObject*> ObjectsMeeting(const Rect& rect) {
    const LevelObjectManager& manager = *LevelObjectManager::Instance;
    std::vector<LevelObject*> objects;
    for (const int id : manager.GetLevelObjectIDsInRect(rect)) {
        LevelObject* object = manager.GetLevelObject(id);
        if (object && !Contains(objects, object)) {
            objects.push_back(object);
        }
    }
    return objects;
}

}  // namespace

LinkedFloor::LinkedFloor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length,
                         bool inverseLinked, LinkedFloorOrientation orientation, bool linkDragAfterScrollOff)
    : SolidObject(pos, draggability, false),
      _m_dLength(GeneralMath::RoundToNearest(length, _dLengthIncrement)),
      _m_nOrientation(orientation),
      _m_bInverseLinked(inverseLinked),
      _m_bLinkDragAfterScrollOff(linkDragAfterScrollOff) {
    _m_nType = LINKED_FLOOR;
    // A vertical floor swaps the two sides: its length becomes the height and the section
    // thickness the width.
    SetRectsFromSize_(IsVertical() ? Vec2D{_v2dSectionSize.y, _m_dLength}
                                   : Vec2D{_m_dLength, _v2dSectionSize.y});
    FinishConstruction_(draggability, loadVisuals);
}

LinkedFloor::~LinkedFloor() = default;

std::optional<int> LinkedFloor::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    // The reads must keep the order of the fields in the record. The values are judged only after
    // the last read, and a reader that has already failed is not failed a second time with another
    // message.
    const double baseLength = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = static_cast<int>(reader.ReadNumber());
    const bool inverse = reader.ReadFlag();
    const auto orientation = static_cast<LinkedFloorOrientation>(reader.ReadNumber());
    const bool linkAfterScrollOff = reader.ReadFlag();
    if (!reader.Failed() && (baseLength < 0 || extraRange < 0)) {
        // A negative extent would make a floor that ends before it starts.
        reader.Fail("linked floor record with a negative length or extra range");
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    const RandomExtraLength extra = GetRandomExtraLength(baseLength, extraRange, alignment);
    // The floor sits within its range along its own length: a standing floor moves up or down.
    const Vec2D shift =
        orientation == HORIZONTAL_ORIENTATION ? Vec2D{extra.dOffset, 0} : Vec2D{0, extra.dOffset};
    return LevelObjectManager::Instance->AddLinkedFloor(
        pos + shift, NOT_DRAGGABLE, loadVisuals, extra.dLength, inverse, orientation, linkAfterScrollOff);
}

void LinkedFloor::SkipObject_(ObjectRecordReader& reader) {
    // Equals the six reads in LoadObject_; a field added there has to be counted here too.
    reader.SkipFields(6);
}

// ---- pieces ---------------------------------------------------------------------------------------

std::vector<LinkedFloor::PiecePlace> LinkedFloor::GetPieceLayout(double length) {
    // Works in whole increments. With an increment of 16 and sections of 32, a length of 80 gives
    // n = 5: the start end at 0, one full piece at 16, a half at 48 and the far end at 64.
    const int n = static_cast<int>(GeneralMath::Round(length / _dLengthIncrement));
    if (n <= 0) {
        return {};
    }
    // One increment has no room for two ends, so a lone half piece stands for the whole floor. Two
    // increments give just the two ends.
    if (n == 1) {
        return {{HALF, 0}};
    }
    std::vector<PiecePlace> pieces = {{START_END, 0}};
    const int fullPieces = (n - 2) / 2;
    for (int i = 0; i < fullPieces; ++i) {
        pieces.push_back({FULL, _dLengthIncrement + i * _v2dSectionSize.x});
    }
    if ((n - 2) % 2 == 1) {
        pieces.push_back({HALF, _dLengthIncrement + fullPieces * _v2dSectionSize.x});
    }
    // Measured back from the length, so it meets the piece before it only when the length is a
    // whole number of increments, as the constructor makes it.
    pieces.push_back({FAR_END, length - _dLengthIncrement});
    return pieces;
}

const char* LinkedFloor::GetPieceImage(Piece piece, bool disabled) {
    switch (piece) {
        case START_END:
            return disabled ? "Textures/Foreground/NonArea/LinkedFloorLeft_Disabled.png"
                            : "Textures/Foreground/NonArea/LinkedFloorLeft.png";
        case FULL:
            return disabled ? "Textures/Foreground/NonArea/LinkedFloor_Disabled.png"
                            : "Textures/Foreground/NonArea/LinkedFloor.png";
        case HALF:
            return disabled ? "Textures/Foreground/NonArea/LinkedFloor_Half_Disabled.png"
                            : "Textures/Foreground/NonArea/LinkedFloor_Half.png";
        case FAR_END:
            return disabled ? "Textures/Foreground/NonArea/LinkedFloorRight_Disabled.png"
                            : "Textures/Foreground/NonArea/LinkedFloorRight.png";
    }
    return "";
}

Vec2D LinkedFloor::GetPieceImagePos_(const PiecePlace& place, const Vec2D& pos) const {
    if (!IsVertical()) {
        return pos + Vec2D{place.dOffset, 0};
    }
    // A 16-long image turned about its centre covers the 32-wide, 16-high slot only from here.
    const Vec2D turned = place.nPiece == FULL ? Vec2D{0, 0} : Vec2D{8, -8};
    return pos + Vec2D{0, place.dOffset} + turned;
}

void LinkedFloor::LoadKindVisuals_() {
    m_vPieces = GetPieceLayout(_m_dLength);
    for (const PiecePlace& place : m_vPieces) {
        const Vec2D at = GetPieceImagePos_(place, _m_v2dPos);
        std::unique_ptr<RectSprite> enabled = RectSprite::New(GetPieceImage(place.nPiece, false), at);
        std::unique_ptr<RectSprite> disabled = RectSprite::New(GetPieceImage(place.nPiece, true), at);
        if (!enabled || !disabled) {
            // Half a pair would put the enabled and disabled looks out of step.
            continue;
        }
        for (RectSprite* sprite : {enabled.get(), disabled.get()}) {
            if (IsVertical()) {
                sprite->SetRotation(kRotatedDegrees);
            }
            SpriteManager::Instance->AddRenderableToLayer(sprite, SpriteManager::LEVEL_OBJECTS);
        }
        _m_vRectSprites.push_back(std::move(enabled));
        _m_vDisabledRectSprites.push_back(std::move(disabled));
    }
    // One missing pair gives up the whole look. With a gap in the sprite lists,
    // SetKindVisualsToPosition_ would pair pieces with the wrong sprites and run past the end of
    // the lists. Emptying the lists also makes that method do nothing.
    if (_m_vRectSprites.size() != m_vPieces.size()) {
        m_vPieces.clear();
        FreeKindVisuals_();
    }
}

void LinkedFloor::SetKindVisualsToPosition_() {
    // The exact position, not whole units: linked floors are dragged together and must not part by
    // a unit on screen.
    for (size_t i = 0; i < m_vPieces.size(); ++i) {
        const Vec2D at = GetPieceImagePos_(m_vPieces[i], _m_v2dPos);
        _m_vRectSprites[i]->SetPos(at);
        _m_vDisabledRectSprites[i]->SetPos(at);
    }
}

void LinkedFloor::FreeKindVisuals_() {
    // Each sprite leaves its layer before the list is cleared, since clearing destroys it. The
    // layer is left alone when the manager is gone or does not hold the sprite.
    for (auto* list : {&_m_vRectSprites, &_m_vDisabledRectSprites}) {
        for (const std::unique_ptr<RectSprite>& sprite : *list) {
            if (SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite.get())) {
                SpriteManager::Instance->RemoveRenderable(sprite.get());
            }
        }
        list->clear();
    }
    m_vPieces.clear();
}

std::vector<Renderable*> LinkedFloor::GetEnabledSprites() {
    std::vector<Renderable*> sprites;
    for (const std::unique_ptr<RectSprite>& sprite : _m_vRectSprites) {
        sprites.push_back(sprite.get());
    }
    return sprites;
}

std::vector<Renderable*> LinkedFloor::GetDisabledSprites() {
    std::vector<Renderable*> sprites;
    for (const std::unique_ptr<RectSprite>& sprite : _m_vDisabledRectSprites) {
        sprites.push_back(sprite.get());
    }
    return sprites;
}

void LinkedFloor::DescribeState(nlohmann::json& state) const {
    state["length"] = _m_dLength;
    state["vertical"] = IsVertical();
}

// ---- movement limits ------------------------------------------------------------------------------

std::vector<int> LinkedFloor::GetExcludedWithOverlappingLinkedFloors_(
    const std::vector<int>* excludedIDs) const {
    // Works on a copy, so the caller's list stays as it is; null counts as an empty list.
    std::vector<int> excluded = excludedIDs ? *excludedIDs : std::vector<int>{};
    // Shrinking the rect leaves out floors that merely share an edge with this one. Those go on
    // blocking it; only a real overlap lifts the block.
    const Rect shrunk = _m_VisualBoundingRect.GetExpandedRect(-kOverlapShrink);
    for (const LevelObject* other : ObjectsMeeting(shrunk)) {
        if (other->_m_nType == LINKED_FLOOR && other->_m_nID != _m_nID &&
            other->_m_VisualBoundingRect.IntersectsRect(shrunk)) {
            excluded.push_back(other->_m_nID);
        }
    }
    return excluded;
}

// Runs the base check with the overlapping linked floors added to the exclusions, so that floors
// already lying over each other do not hold each other in place.
LevelObject::AllowedMovement LinkedFloor::GetAllowedMovement(const Vec2D& movement,
                                                             const std::vector<int>* excludedIDs,
                                                             bool ignoreCharacters) {
    const std::vector<int> excluded = GetExcludedWithOverlappingLinkedFloors_(excludedIDs);
    return LevelObject::GetAllowedMovement(movement, &excluded, ignoreCharacters);
}

// Needs the same exclusions as GetAllowedMovement, or the two checks would disagree about floors
// that overlap.
LevelObject::AllowedMovement LinkedFloor::GetAllowedNonSlidingMovement(const Vec2D& movement,
                                                                       const std::vector<int>* excludedIDs,
                                                                       bool ignoreCharacters) {
    const std::vector<int> excluded = GetExcludedWithOverlappingLinkedFloors_(excludedIDs);
    return LevelObject::GetAllowedNonSlidingMovement(movement, &excluded, ignoreCharacters);
}

// ---- the room's linked floors ---------------------------------------------------------------------

std::vector<LinkedFloor*> LinkedFloor::GetRoomLinkedFloors_() const {
    // A floor that belongs to no container forms a group of its own, so the callers need no
    // special case for it.
    if (_m_pContainingObject == nullptr) {
        return {const_cast<LinkedFloor*>(this)};
    }
    std::vector<LinkedFloor*> floors;
    for (LevelObject* object : _m_pContainingObject->GetLevelObjectsOfType(LINKED_FLOOR)) {
        floors.push_back(static_cast<LinkedFloor*>(object));
    }
    return floors;
}

// Asks what the whole group can do, since dragging one linked floor moves the others. If this
// floor is VERTICAL but another in the room is HORIZONTAL, a push of (5, 0) is possible; if the
// room has only VERTICAL ones, it is not. A component within the drag tolerance of zero asks for
// nothing.
bool LinkedFloor::CanBePushedOutOfWay(const Vec2D& movement) const {
    bool sideways = false;
    bool upAndDown = false;
    for (const LinkedFloor* floor : GetRoomLinkedFloors_()) {
        sideways =
            sideways || floor->_m_nDraggability == HORIZONTAL || floor->_m_nDraggability == FREE_MOVEMENT;
        upAndDown =
            upAndDown || floor->_m_nDraggability == VERTICAL || floor->_m_nDraggability == FREE_MOVEMENT;
    }
    return !((!IsZero(movement.x) && !sideways) || (!IsZero(movement.y) && !upAndDown));
}

// One floor in the room with the asked draggability is enough, and a FREE_MOVEMENT floor counts
// for whichever is asked.
bool LinkedFloor::CanBeMovedOnDraggabilityAxis(int draggability) const {
    const std::vector<LinkedFloor*> floors = GetRoomLinkedFloors_();
    return std::any_of(floors.begin(), floors.end(), [draggability](const LinkedFloor* floor) {
        return floor->_m_nDraggability == draggability || floor->_m_nDraggability == FREE_MOVEMENT;
    });
}

// ---- the linked drag ------------------------------------------------------------------------------

std::vector<LevelObject*> LinkedFloor::GetDependentObjectsDirectlyInFront_(const LevelObject& object,
                                                                           const Vec2D& movement) {
    // The sweep is the rect around the object's start and end places, shrunk so that neighbours
    // merely touching its sides are not taken for obstacles ahead.
    const Rect& r = object._m_VisualBoundingRect;
    const Rect sweep =
        r.GetBoundingRectWithOtherRect(r.GetOffsetRect(movement)).GetExpandedRect(-kOverlapShrink);
    std::vector<LevelObject*> inFront;
    for (LevelObject* other : ObjectsMeeting(sweep)) {
        if (other->_m_nID == object._m_nID || !(other->_m_nType == LINKED_FLOOR || other->_m_bIsCharacter)) {
            continue;
        }
        // The sweep of a slanting move also covers corners that the object never crosses, so the
        // path itself is tested. A fraction of about 1 means the full move fits before any
        // contact: with a move of 10, an object 3 ahead gives 0.3 and is in front.
        if (!GeneralMath::ApproxEqual(
                r.GetPercentMovementBeforeIntersectRect(movement, other->_m_VisualBoundingRect), 1,
                kDragTolerance)) {
            inFront.push_back(other);
        }
    }
    return inFront;
}

// Searches breadth first from this floor to whatever lies in front of it, then in front of that,
// and so on. Characters are followed as well, so a floor reached only through a character standing
// between is found, but the result holds floors only. They come farthest first, so that each one
// clears the space for the next.
std::vector<LinkedFloor*> LinkedFloor::GetAllLinkedFloorsToDragFirst_(const Vec2D& movement) const {
    // The floor itself counts as found, so that a floor it overlaps cannot lead the search back to it.
    std::vector<const LevelObject*> found = {this};
    std::deque<const LevelObject*> queue = {this};
    while (!queue.empty()) {
        const LevelObject* object = queue.front();
        queue.pop_front();
        for (LevelObject* dependent : GetDependentObjectsDirectlyInFront_(*object, movement)) {
            if (!Contains(found, dependent)) {
                found.push_back(dependent);
                queue.push_back(dependent);
            }
        }
    }
    struct Ahead {
        LinkedFloor* pFloor;
        double dFraction;
    };
    std::vector<Ahead> ahead;
    const Vec2D reach = movement * kFrontListReach;
    // Starts at 1 because entry 0 is this floor, which the caller adds itself.
    for (size_t i = 1; i < found.size(); ++i) {
        if (found[i]->_m_nType == LINKED_FLOOR) {
            auto* floor = static_cast<LinkedFloor*>(const_cast<LevelObject*>(found[i]));
            ahead.push_back({floor, _m_InteractionBoundingRect.GetPercentMovementBeforeIntersectRect(
                                        reach, floor->_m_InteractionBoundingRect)});
        }
    }
    // A larger fraction means farther ahead. For a move of 10 the reach is 1000, so floors 20 and
    // 50 ahead get 0.02 and 0.05, and the second goes first. Equal fractions keep the order in
    // which the search found them.
    std::stable_sort(ahead.begin(), ahead.end(),
                     [](const Ahead& a, const Ahead& b) { return a.dFraction > b.dFraction; });
    std::vector<LinkedFloor*> floors;
    for (const Ahead& a : ahead) {
        floors.push_back(a.pFloor);
    }
    return floors;
}

// Gives one batch for each of the room's floors, holding the floors to move in order. For A, B and
// C in a row, moving towards C, the front lists are C and B for A, C for B and none for C. A is
// handled first and its batch is C, B, A; the batches of B and C come out empty.
std::vector<std::vector<LinkedFloor*>> LinkedFloor::FindDragBatches(const Vec2D& movement) const {
    struct Lists {
        LinkedFloor* pFloor;
        std::vector<LinkedFloor*> vFront;
    };
    std::vector<Lists> floors;
    for (LinkedFloor* floor : GetRoomLinkedFloors_()) {
        floors.push_back({floor, floor->GetAllLinkedFloorsToDragFirst_(movement)});
    }
    // The floor with the most floors ahead goes first, so its batch sets the order for the row in
    // front of it before a shorter list can claim part of that row.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const Lists& a, const Lists& b) { return a.vFront.size() > b.vFront.size(); });
    std::vector<LinkedFloor*> placed;
    std::vector<std::vector<LinkedFloor*>> batches;
    for (Lists& lists : floors) {
        std::vector<LinkedFloor*> batch;
        // The floor goes behind those ahead of it, which have to make room first.
        lists.vFront.push_back(lists.pFloor);
        for (LinkedFloor* floor : lists.vFront) {
            // A floor may stand in several front lists but is moved once; a second entry would
            // drag it twice as far as the others.
            if (!Contains(placed, floor)) {
                batch.push_back(floor);
                placed.push_back(floor);
            }
        }
        batches.push_back(std::move(batch));
    }
    return batches;
}

// Has characters standing level on the floor walk on it before it moves. OnDrag calls this for the
// floors it takes along, not for the held one.
void LinkedFloor::PreDragCheckForWalkingOnCharacters_() {
    for (Character* walker : WalkersStandingLevelOn(*this)) {
        HaveCharacterWalkOnThis(*walker);
    }
}

// Works in two passes. The first drags the floors ahead and then the held floor by the full move,
// to learn how far the held one gets. The second brings the remaining floors along by that
// distance, or, if the held floor fell short, puts the room back and drags all of them by the
// shorter distance.
void LinkedFloor::OnDrag(const Vec2D& movementIn, double physicsTime) {
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    Vec2D movement = movementIn;
    if (_m_nDraggability == HORIZONTAL) {
        movement.y = 0;
    } else if (_m_nDraggability == VERTICAL) {
        movement.x = 0;
    }

    // Handles: nothing in a drag frees a floor, but a floor must never be reached once freed.
    const auto handlesOf = [](const std::vector<LinkedFloor*>& floors) {
        std::vector<LevelObjectHandle> handles;
        for (const LinkedFloor* floor : floors) {
            handles.push_back(floor->GetHandle());
        }
        return handles;
    };
    const auto dragFloor = [&](const LevelObjectHandle& handle, const Vec2D& move) {
        LevelObject* floor = handle.Get();
        if (floor == nullptr) {
            return;
        }
        if (floor != this) {
            // The cast holds because the handles passed in are made from lists of linked floors.
            static_cast<LinkedFloor*>(floor)->PreDragCheckForWalkingOnCharacters_();
        }
        // Not marked as moved by the finger: a linked drag stopping at a blocker makes no thud.
        manager.AttemptObjectDragging(floor->_m_nID,
                                      ObjectManipulationManager::ClipDraggingToScreen(floor->_m_nID, move),
                                      physicsTime, true);
    };

    std::vector<LinkedFloor*> front = GetAllLinkedFloorsToDragFirst_(movement);
    // The held floor goes last, after the floors in its way have moved on.
    front.push_back(this);
    const std::vector<LevelObjectHandle> frontHandles = handlesOf(front);

    // Has to be taken before the first drag below, as it is what the room goes back to when the
    // held floor falls short.
    Room::PositionSnapshot snapshot;
    if (const auto* room = dynamic_cast<const Room*>(_m_pContainingObject)) {
        snapshot = room->TakeRoomPositionSnapshot(true);
    } else {
        // Outside a room the snapshot holds just this floor and, if there is one, the player.
        snapshot.emplace_back(GetHandle(), _m_v2dPos);
        if (const Player* hero = manager.GetPlayer()) {
            snapshot.emplace_back(hero->GetHandle(), hero->_m_v2dPos);
        }
    }
    // The held floor's own clipping decides the distance asked of every floor in the first pass;
    // dragFloor then clips it again for the floor it moves.
    const Vec2D clipped = ObjectManipulationManager::ClipDraggingToScreen(_m_nID, movement);
    const Vec2D start = _m_v2dPos;
    const LevelObjectHandle self = GetHandle();

    for (const LevelObjectHandle& handle : frontHandles) {
        dragFloor(handle, clipped);
    }
    if (self.Get() == nullptr) {
        return;
    }
    // Measured from the positions, not taken from a return value. If the clipped move is (10, 0)
    // and the held floor stops after 6, made is (6, 0), the room is restored and each floor is
    // then dragged by 6.
    const Vec2D made = _m_v2dPos - start;
    const bool wholeMove = made.ApproxEqual(clipped, kDragTolerance);
    if (!wholeMove) {
        // The held floor fell short: start again from the room as it was, and move every floor by
        // what the held one managed.
        Room::RestoreRoomPositionSnapshot(snapshot);
    }
    // Found only now, so the batches fit both the distance really made and the places the floors
    // have after a restore.
    for (const std::vector<LinkedFloor*>& batch : FindDragBatches(made)) {
        for (const LevelObjectHandle& handle : handlesOf(batch)) {
            // After a whole move the front floors and the held one have had their share, and
            // dragging them again would double it. After a restore nothing has moved, so none is
            // skipped.
            if (wholeMove &&
                std::find(frontHandles.begin(), frontHandles.end(), handle) != frontHandles.end()) {
                continue;
            }
            dragFloor(handle, made);
        }
    }
}

// ---- the side-step --------------------------------------------------------------------------------

bool LinkedFloor::AvoidObstacleWhileStraightDragging(int direction, bool testOnly) {
    const std::optional<Rect> strip = LevelObjectManager::GetBlockingRect_(*this, direction);
    if (!strip) {
        return false;
    }
    std::vector<LevelObject*> obstacles = ObjectsMeeting(*strip);
    std::erase_if(obstacles, [this](const LevelObject* o) { return o->_m_nID == _m_nID; });
    // A character beside the floor rules the side-step out altogether, even if solid objects are
    // there too.
    if (std::any_of(obstacles.begin(), obstacles.end(),
                    [](const LevelObject* o) { return o->_m_bIsCharacter; })) {
        return false;
    }
    // From here on only solids and pass-through platforms count; other objects have no edge that
    // the floor must clear.
    std::erase_if(obstacles,
                  [](const LevelObject* o) { return !(o->_m_bIsSolid || o->_m_bIsNonSolidPlatform); });
    if (obstacles.empty()) {
        // Whatever cut the drag short is not beside the floor; there is no edge to step round.
        return false;
    }
    const double a = ObjectManipulationManager::m_PushOutOfWayAllowance;
    const Rect& f = _m_InteractionBoundingRect;
    // One shift has to clear all the obstacles, so each of them must lie within the allowance on
    // the same side, and the size of the shift follows from the one that reaches farthest. Reading
    // the first obstacle in extreme relies on the check for an empty list above.
    const auto all = [&](auto&& test) { return std::all_of(obstacles.begin(), obstacles.end(), test); };
    const auto extreme = [&](auto&& edge, bool highest) {
        double value = edge(obstacles.front()->_m_VisualBoundingRect);
        for (const LevelObject* o : obstacles) {
            const double e = edge(o->_m_VisualBoundingRect);
            value = highest ? std::max(value, e) : std::min(value, e);
        }
        return value;
    };
    const auto top = [](const Rect& r) { return r.v2dUpperLeft.y; };
    const auto bottom = [](const Rect& r) { return r.v2dLowerRight.y; };
    const auto left = [](const Rect& r) { return r.v2dUpperLeft.x; };
    const auto right = [](const Rect& r) { return r.v2dLowerRight.x; };

    Vec2D offset;
    if (direction == LevelObjectManager::LEFT || direction == LevelObjectManager::RIGHT) {
        // y grows downwards. With the floor's bottom at 100, obstacle tops at 96 and 98 and an
        // allowance of 5, the overlaps are 4 and 2, so the floor rises by 96 - 100 = -4 and clears
        // both. Rising is tried before sinking, so it wins when both would fit.
        if (all([&](const LevelObject* o) { return bottom(f) - top(o->_m_VisualBoundingRect) <= a; })) {
            // Rise onto the highest obstacle: the smallest top.
            offset = {0, extreme(top, false) - bottom(f)};
        } else if (all([&](const LevelObject* o) {
                       return bottom(o->_m_VisualBoundingRect) - top(f) <= a;
                   })) {
            // Sinks below the lowest obstacle, the one with the largest bottom: with the floor's
            // top at 50 and bottoms at 53 and 54 the shift is 4.
            offset = {0, extreme(bottom, true) - top(f)};
        } else {
            return false;
        }
    } else {
        // An up or down drag steps sideways by the same rule: left past the smallest left edge if
        // that is near enough, otherwise right past the largest right edge.
        if (all([&](const LevelObject* o) { return right(f) - left(o->_m_VisualBoundingRect) <= a; })) {
            offset = {extreme(left, false) - right(f), 0};
        } else if (all([&](const LevelObject* o) {
                       return right(o->_m_VisualBoundingRect) - left(f) <= a;
                   })) {
            offset = {extreme(right, true) - left(f), 0};
        } else {
            return false;
        }
    }
    return AttemptMoveOutOfWay_(offset, testOnly);
}

// Tries the place by really moving there and asking whether the floor then penetrates anything. It
// stays only when the place is free and this is no test; the result says whether the place is free
// in either case.
bool LinkedFloor::AttemptMoveOutOfWay_(const Vec2D& offset, bool testOnly) {
    const Vec2D start = _m_v2dPos;
    Translate(offset);
    const bool blocked = IsPenetratingObject(true);
    if (blocked || testOnly) {
        // Back to the very position, not by the offset's negative, which could leave a rounding trace.
        SetPos(start);
    }
    return !blocked;
}
