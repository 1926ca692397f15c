/*
 * Sends a character that reaches the portal's inner rectangle to the middle of the linked portal,
 * and runs the portal's animation and sparks. The character's own move, a push, a carry and the
 * portal's own movement all end in AttemptTeleport_, which asks GetTeleportTarget whether the way
 * is open. The arrival portal remembers the character until Update sees it clear of the inner
 * rectangle, so it is not sent straight back. In a room, the room pairs the portals, again
 * whenever one moves or crosses the screen's bottom edge. Sparks come from one shared pool, taken
 * in LoadKindVisuals_ and returned by ReleaseSparks_.
 */
#include "Code/LevelObjects/Portal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/PortalSpark.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/System/BuildFlags.h"

namespace {

constexpr double kTolerance = 0.000001;
constexpr int kAnimFrameCount = 16;
constexpr Vec2D kAnimSheetSize{256, 128};
constexpr int kFramesPerFlavor = 8;

}  // namespace

Portal::Portal(const Vec2D& pos, Draggability draggability, bool loadVisuals, PortalFlavor flavor)
    : LevelObject(pos, draggability), _m_nFlavor(flavor) {
    InitSparkPool_();
    _m_nType = PORTAL;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    FinishConstruction_(draggability, loadVisuals);
}

Portal::~Portal() {
    // Sparks must never be left pointing at a portal that is gone, freed or not.
    ReleaseSparks_();
}

std::optional<int> Portal::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    // A failed read gives 0, which is a number like any other, so only the Failed check below
    // keeps a portal from being built out of a bad record.
    const auto flavor = static_cast<PortalFlavor>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddPortal(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

// The count must stay equal to the number of fields LoadObject_ reads, or the records after this
// one are read from the wrong place.
void Portal::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}

// ---- the spark pool -----------------------------------------------------------------------------

std::unique_ptr<IndexRecyclingArray<PortalSpark>>& Portal::PortalSparkAlloc_() {
    // Never destroyed by the process exit: the managers' teardown, which may come later, resets it.
    static auto* sparkAlloc = new std::unique_ptr<IndexRecyclingArray<PortalSpark>>();
    return *sparkAlloc;
}

// Does nothing while a pool exists, so the constructor and LoadKindVisuals_ may both call it. The
// sparks are made first and freed afterwards; freeing each at once could hand the same slot out
// again and leave fewer sparks than wanted.
void Portal::InitSparkPool_() {
    std::unique_ptr<IndexRecyclingArray<PortalSpark>>& pool = PortalSparkAlloc_();
    if (pool) {
        return;
    }
    pool = std::make_unique<IndexRecyclingArray<PortalSpark>>(true);
    std::vector<int> ids;
    ids.reserve(_m_nNumInitialSparks);
    for (int i = 0; i < _m_nNumInitialSparks; ++i) {
        ids.push_back(pool->AddObject(PortalSpark::New()));
    }
    s_nSparksMade = _m_nNumInitialSparks;
    // Freed in the order made, so the last one made is the first handed out.
    for (const int id : ids) {
        pool->FreeObject(id);
    }
}

// Destroys the sparks of all portals at once. Raising the generation makes OwnPool_ return null
// for portals that took sparks earlier, so the ids they still hold cannot reach sparks of a later
// pool that happen to have the same numbers.
void Portal::ResetClassState() {
    PortalSparkAlloc_().reset();
    ++s_nPoolGeneration;
    s_nSparksMade = 0;
    PortalSpark::ResetClassState();
}

// The pool this portal's spark ids belong to, or null once that pool has been reset. Code that
// uses stored ids goes through here or GetSpark, not straight to PortalSparkAlloc_.
IndexRecyclingArray<PortalSpark>* Portal::OwnPool_() const {
    return m_nPoolGeneration == s_nPoolGeneration ? PortalSparkAlloc_().get() : nullptr;
}

PortalSpark* Portal::GetSpark(int id) const {
    IndexRecyclingArray<PortalSpark>* pool = OwnPool_();
    return pool ? pool->GetObject(id) : nullptr;
}

// A spark is deactivated before its id is freed, because a freed spark may be handed to another
// portal at once. The lists are emptied even when the pool is gone, so a second call, as from the
// destructor after FreeKindVisuals_, finds nothing to free twice.
void Portal::ReleaseSparks_() {
    if (IndexRecyclingArray<PortalSpark>* pool = OwnPool_()) {
        for (const int id : _m_vPortalSparkIDs) {
            if (PortalSpark* spark = pool->GetObject(id)) {
                spark->Deactivate();
            }
            pool->FreeObject(id);
        }
    }
    _m_vPortalSparkIDs.clear();
    for (std::vector<int>& group : _m_vParticleUpdateGroups) {
        group.clear();
    }
}

// Only FIRST is compared, so any other flavor value gets the second colour, just as it gets the
// second set of frames in LoadKindVisuals_.
Color Portal::GetSparkColor() const {
    return _m_nFlavor == FIRST ? _m_BlueSparkColor : _m_GreenSparkColor;
}

// ---- position and links -------------------------------------------------------------------------

void Portal::RefreshBoundingRects() {
    _m_VisualBoundingRect = Rect(_m_v2dPos, _m_v2dPos + _v2dPortalSize);
    _m_InteractionBoundingRect = _m_VisualBoundingRect.GetExpandedRect(_dInteractionRectExpansion);
}

Room* Portal::GetRoom_() const {
    if (_m_pObjectAssociationType != ROOM) {
        return nullptr;
    }
    return dynamic_cast<Room*>(_m_pContainingObject);
}

// In a room the whole room is paired anew, since a change to one portal can change the partners of
// others. Outside a room only a portal that is scrolled off has work to do here: its own link and
// the links leading to it are cut.
void Portal::RecalculateRoomLinks_() {
    if (Room* room = GetRoom_()) {
        room->RecalculatePortalConnections();
    } else if (_m_bScrolledOff && LevelObjectManager::Instance) {
        // Kept on screen after its room went, nobody pairs it again; below the screen it must still
        // lead nowhere and be nobody's way out. Its former room's list is gone, so every portal is
        // asked.
        _pConnectingPortal = {};
        for (LevelObject* object : LevelObjectManager::Instance->GetAllLevelObjects()) {
            if (object->_m_nType == PORTAL) {
                auto* other = static_cast<Portal*>(object);
                if (other->_pConnectingPortal.Get() == this) {
                    other->_pConnectingPortal = {};
                }
            }
        }
    }
}

void Portal::SetPos(const Vec2D& pos) {
    if (std::fabs(pos.x - _m_v2dPos.x) <= kTolerance && std::fabs(pos.y - _m_v2dPos.y) <= kTolerance) {
        return;
    }
    // The position must be stored before the links are worked out, so that the room pairs the
    // portals by where they are now.
    LevelObject::SetPos(pos);
    if (GetRoom_()) {
        RecalculateRoomLinks_();
    }
}

// ---- per step -----------------------------------------------------------------------------------

void Portal::Update(double timeStep) {
    LevelObject::Update(timeStep);
    if (!_m_bEnabled) {
        return;
    }
    if (ScrollingManager::Instance) {
        const double screenBottom = ScrollingManager::Instance->GetCurrentBaseScreenRect().v2dLowerRight.y;
        const double top = _m_VisualBoundingRect.v2dUpperLeft.y;
        // Both comparisons are strict, so a portal whose top lies exactly on the screen's bottom
        // edge keeps its state. With the bottom at 480, a top of 481 scrolls it off and 479 brings
        // it back. The flag is flipped before the call because RecalculateRoomLinks_ reads it, and
        // the links are redone only on a change, not every step.
        if ((!_m_bScrolledOff && top > screenBottom) || (_m_bScrolledOff && top < screenBottom)) {
            _m_bScrolledOff = !_m_bScrolledOff;
            RecalculateRoomLinks_();
        }
    }
    const Rect inner = GetInnerRect_();
    // A character stays barred while any of it is over the inner rectangle, and may use the portal
    // again once it has left. Handles of characters that no longer exist are dropped too.
    std::erase_if(_m_vCharactersJustExited, [&](const LevelObjectHandle& handle) {
        const LevelObject* character = handle.Get();
        return character == nullptr || !character->GetVisualBoundingRect().IntersectsRect(inner);
    });
}

void Portal::UpdateVisuals(double timeStep) {
    LevelObject::UpdateVisuals(timeStep);
    if (!_m_bVisualsLoaded || OwnPool_() == nullptr) {
        return;
    }
    // Half the sparks a frame, each at twice the step, so each still runs at the game's pace.
    for (const int id : _m_vParticleUpdateGroups[_m_nCurrentUpdateGroup - 1]) {
        if (PortalSpark* spark = GetSpark(id)) {
            spark->Update(2 * timeStep);
        }
    }
    // The group number counts from 1, hence the - 1 where the list is indexed. With two groups it
    // goes 1 % 2 + 1 = 2, then 2 % 2 + 1 = 1.
    _m_nCurrentUpdateGroup = _m_nCurrentUpdateGroup % _m_nNumUpdateGroups + 1;
}

void Portal::Reset() {
    LevelObject::Reset();
    // A stream that faded out for a lost link starts again.
    for (const int id : _m_vPortalSparkIDs) {
        if (PortalSpark* spark = GetSpark(id)) {
            spark->Deactivate();
            spark->Activate(*this, GetSparkColor());
        }
    }
    _m_bScrolledOff = false;
    // The portal leads nowhere until it is paired again.
    _pConnectingPortal = {};
}

// ---- teleporting --------------------------------------------------------------------------------

namespace {

// Where the character stands centred on the portal's partner, unless nothing may go there.
std::optional<Vec2D> GetTeleportTarget(const Portal& portal, const Character& character) {
    const LevelObject* linked = portal._pConnectingPortal.Get();
    if (linked == nullptr) {
        return std::nullopt;
    }
    const LevelObjectHandle handle = character.GetHandle();
    const auto& guard = portal._m_vCharactersJustExited;
    if (std::find(guard.begin(), guard.end(), handle) != guard.end()) {
        return std::nullopt;
    }
    // Centres the character on the partner. For a partner at x 100, a portal 32 wide and a
    // character 20 wide, the left edge lands at 100 + 16 - 10 = 106. The rectangle searched below
    // is shrunk by the tolerance, so that a floor or wall merely touching the arrival place does
    // not block it.
    const Vec2D target = linked->GetPos() + Portal::_v2dPortalSize * 0.5 - character.GetSize() * 0.5;
    const Rect targetRect(target, target + character.GetSize());
    for (const LevelObject* object :
         LevelObjectManager::Instance->GetLevelObjectsInRect(targetRect.GetExpandedRect(-kTolerance))) {
        // The traveller itself counts: it may not arrive on top of itself.
        if (object->_m_bIsSolid || object->_m_bIsCharacter) {
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

// Returns whether the teleport happened or, with testOnly, whether it would, changing nothing. The
// guard entry goes to the partner, not to this portal, because that is where the character now
// stands inside the inner rectangle.
bool Portal::AttemptTeleport_(Character& character, bool testOnly) {
    const std::optional<Vec2D> target = GetTeleportTarget(*this, character);
    if (!target) {
        return false;
    }
    if (!testOnly) {
        auto* linked = static_cast<Portal*>(_pConnectingPortal.Get());
        character.SetPos(*target);
        character.UpdateMovementState();
        if (SoundEffectsManager::Instance) {
            SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::TELEPORT);
        }
        linked->_m_vCharactersJustExited.push_back(character.GetHandle());
    }
    return true;
}

// The share of the move the character can make before it reaches the inner rectangle: with a gap
// of 4 and a move of 10 to the right, 0.4. When no teleport is possible the portal does not
// interrupt the move at all. The teleport itself is left to HandleInterruptingPhysicsChanges,
// which checks the target again.
double Portal::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    if (!GetTeleportTarget(*this, character)) {
        return 1;
    }
    return character.GetVisualBoundingRect().GetPercentMovementBeforeIntersectRect(
        movement.v2dPoint2 - movement.v2dPoint1, GetInnerRect_());
}

void Portal::HandleInterruptingPhysicsChanges(Character& character) {
    AttemptTeleport_(character);
}

Vec2D Portal::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double /*timeStep*/,
                                                         const std::vector<int>& /*excludedIDs*/,
                                                         bool testOnly, bool /*preferVerticalAtCorners*/) {
    if (testOnly) {
        return movement;
    }
    const Rect inner = GetInnerRect_();
    // Covers the inner rectangle at both ends of the move and everything between: 10 to 20 moved
    // right by 5 searches 10 to 25. On a slanting move this also takes in corners the portal never
    // crosses, which is why each character found is tested against the real path below.
    const Rect swept = inner.GetBoundingRectWithOtherRect(inner.GetOffsetRect(movement));
    LevelObjectManager::QueryOptions options;
    options.nBoundingRectType = LevelObjectManager::INTERACTION_BOUNDING_RECT;
    options.bCharactersOnly = true;
    Character* nearest = nullptr;
    double nearestDistance = 0;
    for (LevelObject* object : LevelObjectManager::Instance->GetLevelObjectsInRect(swept, options)) {
        auto* character = dynamic_cast<Character*>(object);
        if (character == nullptr || character->_m_bIsClone ||
            !character->_m_vObjectTypeInteractions[PORTAL]) {
            continue;
        }
        const Rect& r = character->GetInteractionBoundingRect();
        // A share of 1 means the portal finishes its move without running into this character.
        if (GeneralMath::ApproxEqual(inner.GetPercentMovementBeforeIntersectRect(movement, r), 1,
                                     kTolerance)) {
            continue;
        }
        const double distance = r.GetCenter().DistanceToPointSquared(inner.GetCenter());
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = character;
            nearestDistance = distance;
        }
    }
    // Only the nearest character goes, as all would arrive at the same spot and the first one
    // there would block the next. The portal's movement is returned whole, since characters never
    // hold it back.
    if (nearest) {
        AttemptTeleport_(*nearest);
    }
    return movement;
}

Vec2D Portal::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                             const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    if (testOnly) {
        return movement;
    }
    // No movement means no teleport attempt. After a teleport the result is zero as well, because
    // the character has been placed elsewhere and the push must not be added to its new position.
    // Otherwise this method moves the character itself and reports the full movement.
    const bool zero = std::fabs(movement.x) <= kTolerance && std::fabs(movement.y) <= kTolerance;
    if (!zero && !AttemptTeleport_(character)) {
        character.Translate(movement);
        return movement;
    }
    return Vec2D::v2dZero;
}

double Portal::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                      double /*timeStep*/) {
    if (!character._m_vObjectTypeInteractions[PORTAL] || std::fabs(distance) <= kTolerance) {
        return distance;
    }
    const Rect& r = character.GetInteractionBoundingRect();
    const Rect inner = GetInnerRect_();
    // Looks at the edge that leads in the direction of the carry. With the character's right edge
    // at 48 and the inner rectangle starting at 50, a carry of 5 reaches it (53 > 50), while a
    // carry of 2 only touches and does not count.
    const bool reaches = distance > 0 ? r.v2dLowerRight.x + distance > inner.v2dUpperLeft.x
                                      : r.v2dUpperLeft.x + distance < inner.v2dLowerRight.x;
    if (reaches && AttemptTeleport_(character)) {
        // The carry of that character ends: it is elsewhere now.
        return 0;
    }
    return distance;
}

void Portal::HandlePassOverCharacterInteraction(Character& character) {
    AttemptTeleport_(character);
}

// ---- looks --------------------------------------------------------------------------------------

void Portal::SetEnableTransitionFraction_(double fraction, bool enabling) {
    const Color colour = GetSparkColor();
    // The sparks fade in from black and out to black: at a fraction of 0.25 they have a quarter of
    // their colour when enabling and three quarters when disabling.
    const Color tint = enabling ? Color::black.InterpolateBetweenColor(colour, fraction)
                                : colour.InterpolateBetweenColor(Color::black, fraction);
    for (const int id : _m_vPortalSparkIDs) {
        if (PortalSpark* spark = GetSpark(id)) {
            spark->SetColor(tint);
        }
    }
    LevelObject::SetEnableTransitionFraction_(fraction, enabling);
}

void Portal::LoadKindVisuals_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    _m_AnimSprite =
        AnimatedSprite::New(kAnimSheetFile, _v2dPortalSize, kAnimFrameCount, kAnimSheetSize, rounded);
    // The sheet holds both flavors one after the other: FIRST plays frames 1 to 8, the other 9 to
    // 16.
    const int firstFrame = _m_nFlavor == FIRST ? 1 : 1 + kFramesPerFlavor;
    _m_AnimSprite->AddAnimation(_sPortalAnimName, firstFrame, firstFrame + kFramesPerFlavor - 1,
                                _dPortalAnimFrameDuration, 0);
    _m_AnimSprite->FinalizeAnimations();
    _m_DisabledSprite = RectSprite::New(kDisabledImageFile, rounded);
    if (SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(_m_AnimSprite.get(), SpriteManager::LEVEL_OBJECTS);
        if (_m_DisabledSprite) {
            SpriteManager::Instance->AddRenderableToLayer(_m_DisabledSprite.get(),
                                                          SpriteManager::LEVEL_OBJECTS);
        }
    }
    _m_AnimSprite->PlayAnimation(_sPortalAnimName);

    // The pool may have been reset since this portal was constructed, so it is made again if
    // needed. The generation is noted before any spark is taken; without it OwnPool_ would not
    // recognise the pool and the sparks would neither run nor be given back.
    InitSparkPool_();
    IndexRecyclingArray<PortalSpark>& pool = *PortalSparkAlloc_();
    m_nPoolGeneration = s_nPoolGeneration;
    for (int i = 0; i < _m_nSparksPerPortal; ++i) {
        int id = pool.GetNewRecycledObjectID();
        // An id of 0 means that no freed spark is left, so the pool grows by one.
        if (id == 0) {
            id = pool.AddObject(PortalSpark::New());
            ++s_nSparksMade;
            if (DEBUG) {
                std::printf("allocated PortalSpark %d\n", id);
            }
        }
        pool.GetObject(id)->Activate(*this, GetSparkColor());
        _m_vPortalSparkIDs.push_back(id);
        // Sparks are dealt out in turn to keep the groups even: with two groups, sparks 0, 2, 4 go
        // to the first and 1, 3, 5 to the second.
        _m_vParticleUpdateGroups[static_cast<size_t>(i % _m_nNumUpdateGroups)].push_back(id);
    }
}

void Portal::SetKindVisualsToPosition_() {
    // Sprites are drawn at rounded coordinates, while _m_v2dPos keeps its fraction for the
    // physics.
    const Vec2D rounded = _m_v2dPos.GetRound();
    if (_m_AnimSprite) {
        _m_AnimSprite->SetPos(rounded);
    }
    if (_m_DisabledSprite) {
        _m_DisabledSprite->SetPos(rounded);
    }
}

void Portal::FreeKindVisuals_() {
    for (Renderable* sprite :
         {static_cast<Renderable*>(_m_AnimSprite.get()), static_cast<Renderable*>(_m_DisabledSprite.get())}) {
        // A sprite is removed only if it is still in a layer, as it may never have been added when
        // there was no SpriteManager at loading.
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
    ReleaseSparks_();
}

std::vector<Renderable*> Portal::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_AnimSprite) {
        return {};
    }
    return {_m_AnimSprite.get()};
}

std::vector<Renderable*> Portal::GetDisabledSprites() {
    if (!_m_bVisualsLoaded || !_m_DisabledSprite) {
        return {};
    }
    return {_m_DisabledSprite.get()};
}

void Portal::OnPause() {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PauseAnimation();
    }
}

void Portal::OnUnPause() {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->ResumeAnimation();
    }
}

void Portal::OnChangePhysicsSpeedMultiplier(double multiplier) {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->SetAnimationSpeedMultiplier(multiplier);
    }
}

void Portal::DescribeState(nlohmann::json& state) const {
    const LevelObject* linked = _pConnectingPortal.Get();
    // Written as null when there is no partner or the partner no longer exists.
    state["linked_portal"] = linked ? nlohmann::json(linked->_m_nID) : nlohmann::json(nullptr);
}
