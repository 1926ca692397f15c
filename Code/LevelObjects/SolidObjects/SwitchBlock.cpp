/*
 * Switches a block between solid and pass-through, and lets whatever is inside it at the moment of
 * solidifying move out. SetSolid_ flags the objects it overlaps, along with their groups, as
 * inside switch blocks. A flagged character then passes freely until it meets a face with no solid
 * switch block around it, where the plain solid rules take over again. A second flag, shared by
 * the switch blocks of a group, records that something is still overlapped; Update clears it once
 * none of them overlaps anything. Solidity changes at once, while the opacity may fade.
 */
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/Line2D.h"
#include "Code/Renderables/RectSprite.h"

namespace {

using world::Bottom;
using world::Left;
using world::Right;
using world::Top;

const char* const kYellowImageFile = "Textures/Foreground/SwitchBlockA.png";
const char* const kGreenImageFile = "Textures/Foreground/SwitchBlockB.png";
const char* const kInactiveImageFile = "Textures/Foreground/SwitchBlock_Inactive.png";

bool Level(double a, double b) {
    return std::fabs(a - b) <= LevelObject::kMovementChangeTolerance;
}

}  // namespace

SwitchBlock::SwitchBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool initiallySolid,
                         int flavor)
    : SolidObject(pos, draggability, false), _m_nFlavor(flavor) {
    _m_nType = SWITCH_BLOCK;
    // Not placed yet, so nothing to catch: the visuals' loading catches.
    _m_bCurrentlySolid = initiallySolid;
    // The state is set before FinishConstruction_, because loading the visuals reads it to choose
    // the opacity.
    SetStateFlags_(initiallySolid);
    _m_bInitialSolid = initiallySolid;
    SetRectsFromSize_(_v2dSize);
    FinishConstruction_(draggability, loadVisuals);
}

SwitchBlock::~SwitchBlock() = default;

std::optional<int> SwitchBlock::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<int>(reader.ReadNumber());
    const bool initiallySolid = reader.ReadFlag();
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSwitchBlock(pos, NOT_DRAGGABLE, loadVisuals, initiallySolid,
                                                        flavor);
}

void SwitchBlock::SkipObject_(ObjectRecordReader& reader) {
    // One field for the flavour and one for the solid flag, as LoadObject_ reads them.
    reader.SkipFields(2);
}

// ---- the state ----------------------------------------------------------------------------------

void SwitchBlock::SetStateFlags_(bool solid) {
    // The three flags change together: a solid block may be overlapped by nothing, a pass-through
    // one by characters and other objects alike.
    _m_bIsSolid = solid;
    _m_bIsOverlappableByNonCharacters = !solid;
    _m_bIsOverlappableByCharacters = !solid;
}

void SwitchBlock::Toggle(bool immediate) {
    SetSolid_(!_m_bCurrentlySolid, immediate);
}

void SwitchBlock::SetSolid_(bool solid, bool immediate) {
    _m_bCurrentlySolid = solid;
    // Solidity takes effect before any fade: the timer started below drives only the opacity.
    SetStateFlags_(solid);
    if (solid) {
        if (immediate && _m_bVisualsLoaded) {
            SetBothAlphas_(1);
        }
        CatchOverlappingObjects_();
        if (IsPenetratingObject()) {
            // The mark goes to each switch block of the group, so that all of them give the same
            // answer while any one overlaps something.
            for (SwitchBlock* block : GetSwitchBlocksOfGroup_()) {
                block->_m_bOverlappingObjectsWhileSolid = true;
            }
        }
    } else if (immediate && _m_bVisualsLoaded) {
        SetBothAlphas_(_dPassThroughAlpha);
    }
    if (!immediate) {
        _m_dTransitionTimer = 0;
        _m_bTransitioning = true;
    }
}

void SwitchBlock::CatchOverlappingObjects_() {
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    // The shrink leaves out neighbours that only touch. The group members of a caught object are
    // flagged too, even those outside this block, so that one part of a group is not treated
    // differently from the rest.
    const Rect shrunk = _m_VisualBoundingRect.GetExpandedRect(-kOverlapShrink);
    for (LevelObject* object : manager.GetLevelObjectsInRect(shrunk)) {
        if (object == this) {
            continue;
        }
        for (LevelObject* member : manager.GetObjectsInGroup(object->_m_nID)) {
            if (member) {
                member->_m_bInsideSolidSwitchBlocks = true;
            }
        }
    }
}

std::vector<SwitchBlock*> SwitchBlock::GetSwitchBlocksOfGroup_() {
    const LevelObjectManager& manager = *LevelObjectManager::Instance;
    std::vector<SwitchBlock*> blocks;
    for (const int id : manager.GetObjectIDsInGroup(_m_nID)) {
        // A block made with its visuals turns solid before the manager has registered it.
        LevelObject* member = id == _m_nID ? this : manager.GetLevelObject(id);
        if (member && member->_m_nType == SWITCH_BLOCK) {
            blocks.push_back(static_cast<SwitchBlock*>(member));
        }
    }
    return blocks;
}

// Any overlap with a single solid switch block is enough; the rectangle need not lie wholly within
// it. Callers here shrink the rectangle first, so that touching a face does not count.
bool SwitchBlock::IsRectInsideSolidSwitchBlock(const Rect& rect) {
    LevelObjectManager::QueryOptions switchBlocks;
    switchBlocks.nType = SWITCH_BLOCK;
    for (LevelObject* object : LevelObjectManager::Instance->GetLevelObjectsInRect(rect, switchBlocks)) {
        const auto* block = dynamic_cast<const SwitchBlock*>(object);
        if (block && block->_m_bCurrentlySolid) {
            return true;
        }
    }
    return false;
}

void SwitchBlock::RefreshStillOverlappingObjectsWhileSolid() {
    const std::vector<SwitchBlock*> blocks = GetSwitchBlocksOfGroup_();
    for (const SwitchBlock* block : blocks) {
        // One block that still overlaps something keeps the mark on the whole group: with three
        // blocks and one overlap, all three stay marked.
        if (block->IsPenetratingObject()) {
            return;
        }
    }
    for (SwitchBlock* block : blocks) {
        block->_m_bOverlappingObjectsWhileSolid = false;
    }
}

// ---- characters ---------------------------------------------------------------------------------

double SwitchBlock::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    if (!_m_bCurrentlySolid) {
        return 1;
    }
    // A flagged character inside block A that reaches the adjoining block B still overlaps A after
    // the shrink, so B lets it through. Were A pass-through, with no other solid block around, B
    // would stop it like a plain solid. A character that neither touches nor overlaps this block
    // gets the plain rule.
    if (character._m_bInsideSolidSwitchBlocks) {
        const Rect& c = character._m_InteractionBoundingRect;
        const Rect& b = _m_InteractionBoundingRect;
        if (c.AdjacentToRect(b, true)) {
            // At the block's face: it stops only a character that would no longer be in any.
            if (IsRectInsideSolidSwitchBlock(c.GetExpandedRect(-kOverlapShrink))) {
                return 1;
            }
            return SolidObject::GetPercentOfCharacterMovementAllowed(movement, character);
        }
        if (c.IntersectsRect(b)) {
            return 1;
        }
    }
    return SolidObject::GetPercentOfCharacterMovementAllowed(movement, character);
}

// Tells whether the character touches a face of the block and is heading through it. The overlap
// along that face must exceed kOverlapShrink, so meeting at a corner does not count.
bool SwitchBlock::IsCharacterMovingInto_(const Character& character) const {
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& b = _m_InteractionBoundingRect;
    const bool xOverlap = Right(c) - kOverlapShrink > Left(b) && Left(c) + kOverlapShrink < Right(b);
    const bool yOverlap = Bottom(c) - kOverlapShrink > Top(b) && Top(c) + kOverlapShrink < Bottom(b);
    // A climber is tested only against the underside, so only upward motion counts here.
    if (character._m_nMovementState == Character::CLIMBING) {
        return Level(Top(c), Bottom(b)) && xOverlap;
    }
    // The forward speed decides, not the walking state, so a character in the air that also moves
    // forward is tested against the sides.
    const bool walking = character._m_dForwardVelocity != 0;
    const double direction = character._m_dMovementDirectionCoefficient;
    const double down = character._m_dDownwardVelocity;
    return (walking && direction == 1 && Level(Right(c), Left(b)) && yOverlap) ||
           (walking && direction == -1 && Level(Left(c), Right(b)) && yOverlap) ||
           (down > 0 && Level(Bottom(c), Top(b)) && xOverlap) ||
           (down < 0 && Level(Top(c), Bottom(b)) && xOverlap);
}

void SwitchBlock::HandleInterruptingPhysicsChanges(Character& character) {
    if (!_m_bCurrentlySolid) {
        return;
    }
    // An actual overlap sets the flag here too, which covers a character that was not caught when
    // the block turned solid.
    if (character._m_InteractionBoundingRect.IntersectsRect(
            _m_InteractionBoundingRect.GetExpandedRect(-kOverlapShrink))) {
        character._m_bInsideSolidSwitchBlocks = true;
    }
    // Heading into this face while still within a solid switch block means passing between
    // neighbours, so no reaction follows. With none around it the character has come out: the flag
    // is dropped, and it then reacts as at any solid.
    if (character._m_bInsideSolidSwitchBlocks && IsCharacterMovingInto_(character)) {
        if (IsRectInsideSolidSwitchBlock(character._m_VisualBoundingRect.GetExpandedRect(-kOverlapShrink))) {
            return;
        }
        character._m_bInsideSolidSwitchBlocks = false;
    }
    SolidObject::HandleInterruptingPhysicsChanges(character);
}

Vec2D SwitchBlock::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                              const std::vector<int>& excludedIDs,
                                                              bool testOnly,
                                                              bool /*preferVerticalAtCorners*/) {
    if (!_m_bCurrentlySolid) {
        return movement;
    }
    // Corners resolve as they do for a plain solid moved on its own.
    return SolidObject::HandleCharacterInteractionFromThisMovement(movement, timeStep, excludedIDs, testOnly);
}

Vec2D SwitchBlock::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                  const std::vector<int>& excludedIDs, bool testOnly) {
    if (!_m_bCurrentlySolid) {
        return movement;
    }
    if (character._m_bInsideSolidSwitchBlocks) {
        if (IsRectInsideSolidSwitchBlock(
                character._m_InteractionBoundingRect.GetExpandedRect(-kOverlapShrink))) {
            // A test run must leave both the position and the flag below as they are.
            if (!testOnly) {
                character.Translate(movement);
            }
            return movement;
        }
        if (!testOnly) {
            character._m_bInsideSolidSwitchBlocks = false;
        }
    }
    return SolidObject::HandleCharacterPushingIntoThis(character, movement, excludedIDs, testOnly);
}

// ---- per step -----------------------------------------------------------------------------------

void SwitchBlock::Update(double timeStep) {
    LevelObject::Update(timeStep);
    if (_m_bOverlappingObjectsWhileSolid) {
        RefreshStillOverlappingObjectsWhileSolid();
    }
    if (!_m_bTransitioning) {
        return;
    }
    _m_dTransitionTimer += timeStep;
    // Clamping the timer makes the last opacity the end value itself: 1 when solid,
    // _dPassThroughAlpha when not.
    if (_m_dTransitionTimer >= _dSolidTransitionTime) {
        _m_dTransitionTimer = _dSolidTransitionTime;
        _m_bTransitioning = false;
    }
    if (_m_bVisualsLoaded) {
        // If _dPassThroughAlpha were 0.4, half the transition time would give a progress of 0.3
        // and so an opacity of 0.7 in either direction.
        const double progress = (1 - _dPassThroughAlpha) * _m_dTransitionTimer / _dSolidTransitionTime;
        SetBothAlphas_(_m_bCurrentlySolid ? _dPassThroughAlpha + progress : 1 - progress);
    }
}

void SwitchBlock::Reset() {
    // Back at once; a fade still running finishes toward the restored state.
    if (_m_bCurrentlySolid != _m_bInitialSolid) {
        Toggle(true);
    }
    // Cleared after the toggle, because turning solid may have just set it.
    _m_bOverlappingObjectsWhileSolid = false;
    LevelObject::Reset();
}

void SwitchBlock::DescribeState(nlohmann::json& state) const {
    state["solid"] = _m_bCurrentlySolid;
    state["overlap"] = _m_bOverlappingObjectsWhileSolid;
}

// ---- visuals ------------------------------------------------------------------------------------

void SwitchBlock::SetBothAlphas_(double alpha) {
    // Both pictures are set, as either may be the visible one, depending on whether the block is
    // enabled.
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledRectSprite.get()}) {
        if (sprite) {
            sprite->SetAlpha(alpha);
        }
    }
}

void SwitchBlock::LoadKindVisuals_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    _m_RectSprite = RectSprite::New(_m_nFlavor == YELLOW ? kYellowImageFile : kGreenImageFile, rounded);
    if (_m_RectSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_RectSprite.get(), SpriteManager::SWITCH_BLOCKS);
        _m_RectSprite->SetVisible(false);
    }
    _m_DisabledRectSprite = RectSprite::New(kInactiveImageFile, rounded);
    if (_m_DisabledRectSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_DisabledRectSprite.get(),
                                                      SpriteManager::SWITCH_BLOCKS);
    }
    // The opacity of the state, and what the block stands over is caught as it appears.
    SetBothAlphas_(_m_bCurrentlySolid ? 1 : _dPassThroughAlpha);
    // The state stays the same; the call is made for the catching. SetSolid_ changes the opacity
    // only when _m_bVisualsLoaded is true, so setting it directly beforehand makes it right
    // whatever that flag holds here.
    SetSolid_(_m_bCurrentlySolid, true);
}

void SwitchBlock::SetKindVisualsToPosition_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledRectSprite.get()}) {
        if (sprite) {
            sprite->SetPos(rounded);
        }
    }
}

void SwitchBlock::FreeKindVisuals_() {
    for (RectSprite* sprite : {_m_RectSprite.get(), _m_DisabledRectSprite.get()}) {
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> SwitchBlock::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_RectSprite) {
        return {};
    }
    return {_m_RectSprite.get()};
}

std::vector<Renderable*> SwitchBlock::GetDisabledSprites() {
    if (!_m_bVisualsLoaded || !_m_DisabledRectSprite) {
        return {};
    }
    return {_m_DisabledRectSprite.get()};
}

// While pass-through, every opacity of the enable fades is scaled down to the faint look.

void SwitchBlock::SetEnabled(bool enabled, double duration, bool setNow) {
    LevelObject::SetEnabled(enabled, duration, setNow);
    if (duration == 0 || _m_bCurrentlySolid || !_m_bVisualsLoaded || !_m_RectSprite ||
        !_m_DisabledRectSprite) {
        return;
    }
    // Set after the base call so that these starting values win: enabling begins with the coloured
    // picture at 0 and the inactive one at the faint opacity, disabling the other way round.
    _m_RectSprite->SetAlpha(enabled ? 0 : _dPassThroughAlpha);
    _m_DisabledRectSprite->SetAlpha(enabled ? _dPassThroughAlpha : 0);
}

void SwitchBlock::SetEnableTransitionFraction_(double fraction, bool enabling) {
    LevelObject::SetEnableTransitionFraction_(fraction, enabling);
    if (_m_bCurrentlySolid || !_m_bVisualsLoaded || !_m_RectSprite || !_m_DisabledRectSprite) {
        return;
    }
    // Enabling at 0.25 gives the coloured picture a quarter of the faint opacity and the inactive
    // one three quarters, so together they add up to _dPassThroughAlpha. Disabling at 0.25 swaps
    // the amounts.
    const double shown = enabling ? fraction : 1 - fraction;
    _m_RectSprite->SetAlpha(shown * _dPassThroughAlpha);
    _m_DisabledRectSprite->SetAlpha((1 - shown) * _dPassThroughAlpha);
}

void SwitchBlock::FinalizeTransition_() {
    LevelObject::FinalizeTransition_();
    if (_m_bCurrentlySolid || !_m_bVisualsLoaded || !_m_RectSprite || !_m_DisabledRectSprite) {
        return;
    }
    // Exactly one picture stays visible, and its opacity is put back to the faint value after the
    // base has finished.
    const bool enabledLook = _m_nEnableTransitionState == ENABLED;
    _m_RectSprite->SetVisible(enabledLook);
    _m_DisabledRectSprite->SetVisible(!enabledLook);
    (enabledLook ? _m_RectSprite : _m_DisabledRectSprite)->SetAlpha(_dPassThroughAlpha);
}
