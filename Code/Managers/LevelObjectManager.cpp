/*
 * Keeps the live level objects under integer IDs and answers pointer, handle and spatial lookups
 * for them. The named Add operations end in RegisterLevelObject, which enters an object in the ID
 * array, the spatial hash and, for a character, the character list; FreeLevelObject takes a whole
 * group out of the same records, so the two must stay in step. Queries pass through Query_, and
 * the scroll-in passes use them to set the states that IsActive later reads to decide who is
 * updated. InitObjectsScrollInStatus records the camera height against which
 * UpdateObjectsScrollInStatus measures movement, so it has to run first for a new level.
 */
#include "Code/Managers/LevelObjectManager.h"

#include <algorithm>

#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/FloatingText.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/System/DebugFunctions.h"

// Resolves the handle anew at each call, so the pointer should be used at once and not stored: a
// later free makes the handle read as null but leaves a kept pointer dangling.
LevelObject* LevelObjectHandle::Get() const {
    if (id == 0 || LevelObjectManager::Instance == nullptr) {
        return nullptr;
    }
    return LevelObjectManager::Instance->GetLevelObject(*this);
}

// Runs when a TestClone lets go of its clone. The clone must leave the hash before the delete, or
// later queries would return a dead pointer. With no manager there is no hash to leave, so the
// clone is just freed and deleted.
void LevelObjectManager::TestCloneDeleter::operator()(LevelObject* clone) const {
    if (LevelObjectManager::Instance) {
        LevelObjectManager::Instance->FreeTestClone(clone);
    } else {
        clone->Free();
    }
    delete clone;
}

LevelObjectManager::LevelObjectManager() = default;

// The clearing happens in the destructor body because FreeLevelObject needs the hash, the groups
// and the ID array, which are destroyed as members right after it.
LevelObjectManager::~LevelObjectManager() {
    ClearAllObjects();
}

// ---- registration -------------------------------------------------------------------------------

int LevelObjectManager::RegisterLevelObject(std::unique_ptr<LevelObject> object) {
    // The raw pointer is taken before the move, which leaves object empty. The array owns the
    // object from then on; the hash, the character list and _m_pPlayer hold plain pointers to it.
    LevelObject* raw = object.get();
    const int id = _m_LevelObjectsRecyclingArray.AddObject(std::move(object));
    raw->_m_nID = id;
    // Grows the counters to cover a new highest ID: the first object with ID 5 makes the size 6,
    // with zeros in the new places. A recycled ID keeps its old count, which is what separates its
    // new handles from the stale ones.
    if (m_vIDGenerations.size() <= static_cast<size_t>(id)) {
        m_vIDGenerations.resize(static_cast<size_t>(id) + 1, 0);
    }
    // Inserting makes the object known to the hash, and the second call files it over its visual
    // rect. That rect has to be final by now or be followed by RefreshObjectInSpacialHash, else
    // queries look for the object in the wrong place.
    _m_Spacial2DHashTable.InsertObject(raw);
    _m_Spacial2DHashTable.SetObjectOverRect(raw, raw->_m_VisualBoundingRect);
    // The cast is unchecked, so a kind that sets _m_bIsCharacter must derive from Character.
    if (raw->_m_bIsCharacter) {
        _m_vCharacters.push_back(static_cast<Character*>(raw));
    }
    return id;
}

// The flavor is a plain int turned into the kind's enum with no range check here, as in
// AddSpringBox and AddSwitch; the caller has to pass a value the enum names.
int LevelObjectManager::AddPortal(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                  int flavor) {
    return Add<Portal>(pos, draggability, loadVisuals, static_cast<Portal::PortalFlavor>(flavor));
}

int LevelObjectManager::AddSpringBox(const Vec2D& pos, LevelObject::Draggability draggability,
                                     bool loadVisuals, int flavor) {
    return Add<SpringBox>(pos, draggability, loadVisuals, static_cast<SpringBox::SpringFlavor>(flavor));
}

int LevelObjectManager::AddSwitch(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                  int flavor) {
    return Add<Switch>(pos, draggability, loadVisuals, static_cast<Switch::SwitchFlavor>(flavor));
}

int LevelObjectManager::AddSwitchBlock(const Vec2D& pos, LevelObject::Draggability draggability,
                                       bool loadVisuals, bool initiallySolid, int flavor) {
    return Add<SwitchBlock>(pos, draggability, loadVisuals, initiallySolid, flavor);
}

int LevelObjectManager::AddSideWrapper(SideWrapper::WrapperSide side) {
    return Add<SideWrapper>(side);
}

// At most one player may exist at a time. FreeLevelObject resets _m_pPlayer when it frees the
// hero, after which a new one can be added.
int LevelObjectManager::AddPlayer(const Vec2D& pos) {
    DebugAssert(_m_pPlayer == nullptr, "LevelObjectManager::AddPlayer while a player exists");
    const int id = Add<Player>(pos);
    _m_pPlayer = static_cast<Player*>(GetLevelObject(id));
    return id;
}

int LevelObjectManager::AddNightmare(const Vec2D& pos, LevelObject::Draggability draggability,
                                     bool loadVisuals, bool tapDestroyable) {
    return Add<Nightmare>(pos, draggability, loadVisuals, tapDestroyable);
}

int LevelObjectManager::AddFloatingText(const Vec2D& pos, const std::string& text, int font,
                                        double fontSize) {
    return Add<FloatingText>(text, font, fontSize, pos);
}

int LevelObjectManager::AddScrollBooster(const Vec2D& pos, double scrollToHeight) {
    return Add<ScrollBooster>(pos, scrollToHeight);
}

int LevelObjectManager::AddWall(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                double height, bool isHalfWidth, int backgroundKind) {
    return Add<Wall>(pos, draggability, loadVisuals, height, isHalfWidth, backgroundKind);
}

int LevelObjectManager::AddFloor(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                 double length, bool isHalfHeight, int backgroundKind) {
    return Add<Floor>(pos, draggability, loadVisuals, length, isHalfHeight, backgroundKind);
}

int LevelObjectManager::AddBreakableBlock(const Vec2D& pos, LevelObject::Draggability draggability,
                                          bool loadVisuals) {
    return Add<BreakableBlock>(pos, draggability, loadVisuals);
}

int LevelObjectManager::AddDirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor,
                                              double startDirection, bool limited, double lowerLimit,
                                              double upperLimit) {
    return Add<DirectionalBooster>(pos, loadVisuals, flavor, startDirection, limited, lowerLimit, upperLimit);
}

int LevelObjectManager::AddCrumblingBlock(const Vec2D& pos, LevelObject::Draggability draggability,
                                          bool loadVisuals) {
    return Add<CrumblingBlock>(pos, draggability, loadVisuals);
}

int LevelObjectManager::AddLinkedFloor(const Vec2D& pos, LevelObject::Draggability draggability,
                                       bool loadVisuals, double length, bool inverseLinked, int orientation,
                                       bool linkDragAfterScrollOff) {
    return Add<LinkedFloor>(pos, draggability, loadVisuals, length, inverseLinked,
                            static_cast<LinkedFloor::LinkedFloorOrientation>(orientation),
                            linkDragAfterScrollOff);
}

int LevelObjectManager::AddLedge(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                 double length, int backgroundKind) {
    return Add<Ledge>(pos, draggability, loadVisuals, length, backgroundKind);
}

int LevelObjectManager::AddLadder(const Vec2D& pos, LevelObject::Draggability draggability, bool loadVisuals,
                                  double height, int backgroundKind) {
    return Add<Ladder>(pos, draggability, loadVisuals, height, backgroundKind);
}

int LevelObjectManager::AddRollerBall(const Vec2D& pos, bool loadVisuals, int direction,
                                      double speedMultiplier, bool keepUpdating) {
    return Add<RollerBall>(pos, loadVisuals, direction, speedMultiplier, keepUpdating);
}

void LevelObjectManager::AddObjectMoverToObject(int id, std::unique_ptr<ObjectMover> mover) {
    LevelObject* object = GetLevelObject(id);
    if (object == nullptr) {
        DebugAssert(false,
                    "LevelObjectManager::AddObjectMoverToObject of an unregistered ID " + std::to_string(id));
        return;
    }
    // A group moves as one, so it may carry one mover at most. The object itself is among the
    // members, which is why the removal comes before the new mover is attached: the other way
    // round it would be dropped again.
    for (LevelObject* member : GetLevelObjects(GetObjectIDsInGroup(id))) {
        if (member) {
            member->RemoveObjectMover();
        }
    }
    object->AddObjectMover(std::move(mover));
}

void LevelObjectManager::AddObjectMoverToObject(int id, int movementType, double speed, bool startsPositive,
                                                bool oscillates, double maxPosOffset, double maxNegOffset) {
    AddObjectMoverToObject(
        id, std::make_unique<ObjectMover>(GetLevelObject(id),
                                          static_cast<ObjectMover::ObjectMoverType>(movementType), speed,
                                          startsPositive, oscillates, maxPosOffset, maxNegOffset));
}

// ---- freeing --------------------------------------------------------------------------------------

void LevelObjectManager::FreeLevelObject(int id) {
    // A second call for an ID already freed ends here, as does ID 0 or one never given out.
    if (GetLevelObject(id) == nullptr) {
        // Freeing twice would hand one ID to two objects later.
        DebugAssert(false, "LevelObjectManager::FreeLevelObject of an unregistered ID " + std::to_string(id));
        return;
    }
    // The member list is copied before the group is disbanded, because afterwards a lookup would
    // give only the ID itself. With a group of 3, 5 and 8, FreeLevelObject(5) still goes on to
    // free all three.
    const std::vector<int> members = GetObjectIDsInGroup(id);
    if (members.size() > 1) {
        DisbandGroup(id);
    }
    for (const int memberID : members) {
        LevelObject* member = GetLevelObject(memberID);
        // Freeing an earlier member may have led to this one being freed too, so each ID is looked
        // up again just before use.
        if (member == nullptr) {
            continue;
        }
        // The plain pointers in _m_pPlayer, the character list and the hash are dropped while the
        // object still exists; once FreeObject has run they would dangle.
        if (member == _m_pPlayer) {
            _m_pPlayer = nullptr;
        }
        if (member->_m_bIsCharacter) {
            const auto it = std::find(_m_vCharacters.begin(), _m_vCharacters.end(), member);
            DebugAssert(it != _m_vCharacters.end(), "freeing a character that is not in the character list");
            if (it != _m_vCharacters.end()) {
                _m_vCharacters.erase(it);
            }
        }
        _m_Spacial2DHashTable.RemoveObject(member);
        // A finger holding this member, or one of its group, lets go.
        if (ObjectManipulationManager::Instance) {
            ObjectManipulationManager::Instance->OnObjectFreed(memberID);
        }
        member->Free();
        _m_LevelObjectsRecyclingArray.FreeObject(memberID);
        // Makes existing handles to this ID stale. A handle taken with ID 4 and generation 0 no
        // longer matches once the count is 1, even if a new object gets ID 4.
        ++m_vIDGenerations[static_cast<size_t>(memberID)];
    }
}

void LevelObjectManager::ClearAllObjects(bool /*freeObjects*/) {
    // One ID per group is collected before anything is freed, since freeing changes the array
    // being walked. With objects 1, 2 and 3, and 1 and 3 grouped as {1, 3}, the list becomes 1 and
    // 2, and freeing 1 takes 3 with it.
    std::vector<int> groupLeaders;
    std::unordered_set<int> met;
    for (const int id : _m_LevelObjectsRecyclingArray.IDIterator()) {
        if (met.count(id)) {
            continue;
        }
        const std::vector<int> group = GetObjectIDsInGroup(id);
        groupLeaders.push_back(group.front());
        met.insert(group.begin(), group.end());
    }
    for (const int id : groupLeaders) {
        // An object can already be gone through the freeing of an earlier one; asking first avoids
        // the assertion in FreeLevelObject.
        if (GetLevelObject(id)) {
            FreeLevelObject(id);
        }
    }
    // Trial clones may still be held by their owners here: they lose their hash entry and their
    // place in the set together, so FreeTestClone will not try to remove them again.
    // m_vIDGenerations is deliberately absent from this list, because IDs are handed out again and
    // handles from before the clear must not match the new objects.
    _m_Spacial2DHashTable.Clear();
    _m_vObjectGroups.clear();
    m_sTestClones.clear();
    _m_LevelObjectsRecyclingArray.Reset();
    _m_vCharacters.clear();
    _m_pPlayer = nullptr;
}

// ---- trial clones and the hash ----------------------------------------------------------------

LevelObjectManager::TestClone LevelObjectManager::GetTestClone(const LevelObject& object) {
    // The clone moves from its first owner to one with TestCloneDeleter. It gets no entry in the
    // ID array, so GetLevelObject never returns it and the update passes do not reach it, but
    // spatial queries do.
    TestClone clone(object.Clone().release());
    m_sTestClones.insert(clone.get());
    _m_Spacial2DHashTable.InsertObject(clone.get());
    _m_Spacial2DHashTable.SetObjectOverRect(clone.get(), clone->_m_VisualBoundingRect);
    return clone;
}

// Leaves the memory alone; TestCloneDeleter deletes the clone right after this returns.
void LevelObjectManager::FreeTestClone(LevelObject* clone) {
    clone->Free();
    // A clear of all objects may have emptied the hash under a clone still held.
    if (m_sTestClones.erase(clone) > 0) {
        _m_Spacial2DHashTable.RemoveObject(clone);
    }
}

// Has to follow a change of an object's visual rect, as the hash keeps the cells of the rect it
// was last given. An object that is neither registered nor a trial clone has no entry to move and
// is ignored, such as one not yet passed to RegisterLevelObject.
void LevelObjectManager::RefreshObjectInSpacialHash(LevelObject& object) {
    if (IsRegistered_(object._m_nID, &object) || m_sTestClones.count(&object)) {
        _m_Spacial2DHashTable.SetObjectOverRect(&object, object._m_VisualBoundingRect);
    }
}

// ---- lookups ------------------------------------------------------------------------------------

bool LevelObjectManager::IsRegistered_(int id, const void* object) const {
    // Compares addresses without reading through the given pointer, so it may be asked about an
    // object that has been deleted. Callers pass a Character as a plain address, so the match
    // relies on LevelObject lying at the start of Character.
    return id > 0 && _m_LevelObjectsRecyclingArray.IsIDActive(id) && GetLevelObject(id) == object;
}

LevelObject* LevelObjectManager::GetLevelObject(int id) const {
    if (!_m_LevelObjectsRecyclingArray.IsIDActive(id)) {
        return nullptr;
    }
    return _m_LevelObjectsRecyclingArray.GetObject(id);
}

LevelObject* LevelObjectManager::GetLevelObject(const LevelObjectHandle& handle) const {
    // The range test comes first because the generation is read by index. Only a handle whose
    // count still equals the current one goes on to the ID lookup.
    if (handle.id <= 0 || static_cast<size_t>(handle.id) >= m_vIDGenerations.size() ||
        m_vIDGenerations[static_cast<size_t>(handle.id)] != handle.generation) {
        return nullptr;
    }
    return GetLevelObject(handle.id);
}

LevelObjectHandle LevelObjectManager::GetHandle(int id) const {
    if (GetLevelObject(id) == nullptr) {
        return {};
    }
    // The index is in range for a registered ID, since RegisterLevelObject grew the counters to
    // include it.
    return {id, m_vIDGenerations[static_cast<size_t>(id)]};
}

// The result has the length and order of the IDs, with null for one that is not registered, so
// callers must check each entry. GetLevelObjectIDs likewise turns null into 0.
std::vector<LevelObject*> LevelObjectManager::GetLevelObjects(const std::vector<int>& ids) const {
    std::vector<LevelObject*> objects;
    objects.reserve(ids.size());
    for (const int id : ids) {
        objects.push_back(GetLevelObject(id));
    }
    return objects;
}

std::vector<int> LevelObjectManager::GetLevelObjectIDs(const std::vector<LevelObject*>& objects) const {
    std::vector<int> ids;
    ids.reserve(objects.size());
    for (const LevelObject* object : objects) {
        ids.push_back(object ? object->_m_nID : 0);
    }
    return ids;
}

std::vector<LevelObject*> LevelObjectManager::GetAllLevelObjects() const {
    return _m_LevelObjectsRecyclingArray.GetObjects();
}

// ---- queries ------------------------------------------------------------------------------------

std::vector<LevelObject*> LevelObjectManager::Query_(const Rect& rectIn, bool isPoint,
                                                     const QueryOptions& options) const {
    Rect rect = rectIn;
    // Both corners are converted, so the rest works in world coordinates alone. Without a
    // ScrollingManager the rect is taken as world coordinates already.
    if (options.nCoords == SCREEN_COORDS && ScrollingManager::Instance) {
        rect = Rect(ScrollingManager::Instance->ScreenCoordsToWorldCoords(rect.v2dUpperLeft),
                    ScrollingManager::Instance->ScreenCoordsToWorldCoords(rect.v2dLowerRight));
    }
    // The hash gives a coarse choice by cell, and objects in the same 64-unit cell need not meet,
    // so the exact test below is still needed. Objects are filed by their visual rect, also when
    // the query tests the interaction rect: an interaction rect reaching far beyond the visual one
    // is not found out there.
    const std::vector<LevelObject*> candidates =
        isPoint ? _m_Spacial2DHashTable.GetObjectsNearPoint(rect.v2dUpperLeft)
                : _m_Spacial2DHashTable.GetObjectsNearRect(rect);
    std::vector<LevelObject*> hits;
    for (LevelObject* object : candidates) {
        // The cheap flag tests come before the geometry. Trial clones pass through the same
        // filters as registered objects.
        if ((options.nType && object->_m_nType != *options.nType) ||
            (options.bCharactersOnly && !object->_m_bIsCharacter) ||
            (!options.bIncludeCosmetic && object->_m_bIsCosmetic) ||
            (!options.bIncludeDestroyed && object->_m_bDestroyed)) {
            continue;
        }
        const Rect& own = options.nBoundingRectType == INTERACTION_BOUNDING_RECT
                              ? object->_m_InteractionBoundingRect
                              : object->_m_VisualBoundingRect;
        const bool hit = isPoint ? own.ContainsPoint(rect.v2dUpperLeft) : own.IntersectsRect(rect);
        if (!hit) {
            continue;
        }
        hits.push_back(object);
        // The first hit is the first in the hash's candidate order, not the nearest or the topmost
        // object.
        if (options.bFirstOnly) {
            break;
        }
    }
    return hits;
}

std::vector<LevelObject*> LevelObjectManager::GetLevelObjectsInRect(const Rect& rect,
                                                                    const QueryOptions& options) const {
    return Query_(rect, false, options);
}

std::vector<int> LevelObjectManager::GetLevelObjectIDsInRect(const Rect& rect,
                                                             const QueryOptions& options) const {
    return GetLevelObjectIDs(Query_(rect, false, options));
}

std::vector<LevelObject*> LevelObjectManager::GetLevelObjectsOnPoint(const Vec2D& point,
                                                                     const QueryOptions& options) const {
    // A point travels as a rect with both corners on it, and Query_ then reads the upper left
    // corner alone.
    return Query_(Rect(point, point), true, options);
}

std::vector<int> LevelObjectManager::GetLevelObjectIDsOnPoint(const Vec2D& point,
                                                              const QueryOptions& options) const {
    return GetLevelObjectIDs(Query_(Rect(point, point), true, options));
}

// Looks at the scroll-in state alone, so a destroyed character still in view is included, unlike
// in IsActive.
std::vector<Character*> LevelObjectManager::GetAllScrolledInCharacters() const {
    std::vector<Character*> characters;
    for (Character* character : _m_vCharacters) {
        if (character->_m_bScrolledInState == LevelObject::SCROLLED_IN) {
            characters.push_back(character);
        }
    }
    return characters;
}

// ---- passes -------------------------------------------------------------------------------------

bool LevelObjectManager::IsActive(const LevelObject& object) {
    if (object._m_bDestroyed) {
        return false;
    }
    switch (object._m_bScrolledInState) {
        case LevelObject::SCROLLED_IN:
            return true;
        // Each side of the band has its own opt-in: an object that dropped out at the bottom needs
        // _m_bPostScrollOutUpdate, and one not yet reached at the top needs _m_bPreScrollInUpdate.
        // A destroyed object is out whatever these say.
        case LevelObject::SCROLLED_OUT:
            return object._m_bPostScrollOutUpdate;
        case LevelObject::NOT_SCROLLED_IN:
            return object._m_bPreScrollInUpdate;
        default:
            return false;
    }
}

// The ID is stored beside the pointer because it cannot be read from a character that was freed
// meanwhile; IsRegistered_ needs both to tell whether the character is still there.
std::vector<std::pair<int, Character*>> LevelObjectManager::CharacterSnapshot_() const {
    std::vector<std::pair<int, Character*>> snapshot;
    snapshot.reserve(_m_vCharacters.size());
    for (Character* character : _m_vCharacters) {
        snapshot.emplace_back(character->_m_nID, character);
    }
    return snapshot;
}

void LevelObjectManager::UpdateAllObjectVisuals(double physicsTime) {
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        if (object->_m_bVisualsLoaded && IsActive(*object)) {
            object->UpdateVisuals(physicsTime);
        }
    }
}

void LevelObjectManager::UpdateAllObjects(double stepTime) {
    // Everything but the characters moves first, so characters react to where platforms and other
    // objects are in this same step.
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        if (!object->_m_bIsCharacter && IsActive(*object)) {
            object->Update(stepTime);
        }
    }
    // One character's update may free another, which would upset a loop over the live list. The
    // registration test must stay ahead of IsActive, which reads the object. A character added
    // during the loop waits for the next step.
    for (const auto& [id, character] : CharacterSnapshot_()) {
        if (IsRegistered_(id, character) && IsActive(*character)) {
            character->Update(stepTime);
        }
    }
}

// Clears the marks on every character, inactive ones too, so that none carries a finished update
// into the next physics iteration.
void LevelObjectManager::PhysicsIterationCleanup() {
    for (Character* character : _m_vCharacters) {
        character->_m_bUpdateBegan = false;
        character->_m_bUpdateComplete = false;
    }
}

// Does not ask IsActive, so characters outside the band are shunted as well;
// UpdateAllCharacterMovementStates treats them the same way.
void LevelObjectManager::ShuntCharactersOutOfSolidObjects() {
    for (const auto& [id, character] : CharacterSnapshot_()) {
        if (IsRegistered_(id, character)) {
            character->ShuntOutOfSolidObjects();
        }
    }
}

void LevelObjectManager::UpdateAllCharacterMovementStates() {
    for (const auto& [id, character] : CharacterSnapshot_()) {
        if (IsRegistered_(id, character)) {
            character->UpdateMovementState();
        }
    }
}

// Reaches every registered object, whether or not it is active or has its visuals loaded, so
// SetVisualsToPosition has to cope with both.
void LevelObjectManager::SetAllObjectVisualsPositions() {
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        object->SetVisualsToPosition();
    }
}

void LevelObjectManager::PauseAllObjects() {
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        object->OnPause();
    }
}

void LevelObjectManager::UnPauseAllObjects() {
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        object->OnUnPause();
    }
}

// Tells only the objects registered at this moment; one added later does not hear of the
// multiplier from here.
void LevelObjectManager::OnChangePhysicsSpeedMultiplier(double multiplier) {
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        object->OnChangePhysicsSpeedMultiplier(multiplier);
    }
}

// ---- scroll-in states ---------------------------------------------------------------------------

void LevelObjectManager::SetGroupScrolledInState_(int id, int state) {
    for (LevelObject* member : GetLevelObjects(GetObjectIDsInGroup(id))) {
        if (member) {
            member->_m_bScrolledInState = state;
        }
    }
}

// The camera must exist, which both callers check first. Y grows downwards, and Rect::New takes
// top, bottom, left, right: an upper Y of -480 with a full content bottom of 0 gives a band from
// -480 to 96, 320 wide.
Rect LevelObjectManager::GetScrollInBand_() const {
    const ScrollingManager& camera = *ScrollingManager::Instance;
    return Rect::New(camera.GetCurrentUpperY(),
                     camera.GetCurrentFullContentLowerY() + kScrollInBandExtraBelow, 0, kScrollInBandWidth);
}

void LevelObjectManager::InitObjectsScrollInStatus() {
    if (ScrollingManager::Instance == nullptr) {
        return;
    }
    // Starts everything as not yet reached. Side wrappers are the exception and count as in view
    // from the start, wherever the band is.
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        object->_m_bScrolledInState = object->_m_nType == LevelObject::SIDE_WRAPPER
                                          ? LevelObject::SCROLLED_IN
                                          : LevelObject::NOT_SCROLLED_IN;
    }
    const Rect band = GetScrollInBand_();
    // One member touching the band brings its whole group in. The state test skips members whose
    // group was already handled through another hit.
    for (LevelObject* object : GetLevelObjectsInRect(band)) {
        if (object->_m_bScrolledInState != LevelObject::SCROLLED_IN) {
            SetGroupScrolledInState_(object->_m_nID, LevelObject::SCROLLED_IN);
        }
    }
    const double bandBottom = band.v2dLowerRight.y;
    // Must come after the band pass, so that a member hanging below the band keeps the state its
    // group got there. What is left below has been passed by the camera; what is left above stays
    // NOT_SCROLLED_IN and waits for it.
    for (LevelObject* object : _m_LevelObjectsRecyclingArray.ObjectIterator()) {
        if (object->_m_bScrolledInState != LevelObject::SCROLLED_IN && object->_m_v2dPos.y > bandBottom) {
            object->_m_bScrolledInState = LevelObject::SCROLLED_OUT;
        }
    }
    _m_PrevBaseScreenUpperY = ScrollingManager::Instance->GetCurrentUpperY();
}

void LevelObjectManager::UpdateObjectsScrollInStatus() {
    if (ScrollingManager::Instance == nullptr) {
        return;
    }
    const double upperY = ScrollingManager::Instance->GetCurrentUpperY();
    // Before the first init there is no earlier camera to compare with.
    const double d = _m_PrevBaseScreenUpperY ? upperY - *_m_PrevBaseScreenUpperY : 0;
    const Rect band = GetScrollInBand_();
    const double top = band.v2dUpperLeft.y;
    const double bottom = band.v2dLowerRight.y;
    auto strip = [](double from, double to) { return Rect::New(from, to, 0, kScrollInBandWidth); };

    // A negative difference means the camera climbed. From -100 to -130 the rise is 30, and with a
    // band bottom now at 476 the leaving strip covers 476 to 508, just past the old bottom at 506
    // if the band kept its height.
    if (d < 0) {
        const double rise = -d;
        for (LevelObject* object : GetLevelObjectsInRect(strip(bottom, bottom + rise + kScrollStripMargin))) {
            if (object->_m_bScrolledInState != LevelObject::SCROLLED_IN) {
                continue;
            }
            const std::vector<LevelObject*> members = GetLevelObjects(GetObjectIDsInGroup(object->_m_nID));
            // A group drops out only when every member's position is at or below the band's
            // bottom. If one is still above it, the whole group stays in and is judged again while
            // the camera climbs and the strip still meets a member.
            const bool wholeGroupBelow = std::all_of(
                members.begin(), members.end(),
                [bottom](const LevelObject* m) { return m == nullptr || m->_m_v2dPos.y >= bottom; });
            if (wholeGroupBelow) {
                SetGroupScrolledInState_(object->_m_nID, LevelObject::SCROLLED_OUT);
            }
        }
        // The entry strip grows with the rise, so a jump of any size scrolls in all it uncovers.
        for (LevelObject* object : GetLevelObjectsInRect(strip(top, top + rise + kScrollStripMargin))) {
            // Only objects never reached before enter at the top; one that is SCROLLED_OUT does
            // not come back while the camera climbs.
            if (object->_m_bScrolledInState == LevelObject::NOT_SCROLLED_IN) {
                SetGroupScrolledInState_(object->_m_nID, LevelObject::SCROLLED_IN);
            }
        }
    } else {
        // The camera sank or stood still. With the bottom at 500 and a move of 30, the strip from
        // 468 to 500 holds what came back into view. At no movement it is still 2 units high, so
        // an object that rises into it by itself returns as well. Nothing is scrolled out in this
        // branch, and objects above the top keep their state.
        for (LevelObject* object : GetLevelObjectsInRect(strip(bottom - d - kScrollStripMargin, bottom))) {
            if (object->_m_bScrolledInState == LevelObject::SCROLLED_OUT) {
                SetGroupScrolledInState_(object->_m_nID, LevelObject::SCROLLED_IN);
            }
        }
    }
    // Stored after both branches, so the next call measures from this camera height and no
    // movement is counted twice.
    _m_PrevBaseScreenUpperY = upperY;
}
