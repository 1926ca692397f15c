/*
 * Detects characters entering a square and flips the blocks of the same flavour in the room.
 * Entries are found by separate hooks for a character's own move, a move of the switch, a push, a
 * carry and a pass-over, and they all lead to ActivateSwitch_. The hooks share the list of
 * characters inside, which keeps one visit from firing twice. Carries and pass-overs only note the
 * character, and the next Update fires for it. Update, SetPos and the switch's own moves drop
 * characters that no longer touch the square, while Reset and disabling empty the list.
 */
#include "Code/LevelObjects/Switch.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"

namespace {

using world::Left;
using world::Right;

const char* const kAnimSheetFile = "Textures/Foreground/NonArea/SwitchAnim.png";
const char* const kInactiveImageFile = "Textures/Foreground/Switch_Inactive.png";
constexpr Vec2D kAnimFrameSize{32, 32};
constexpr int kAnimFrameCount = 32;
// At 32 by 32 a frame, the sheet holds 4 columns and 8 rows, which makes the 32 frames.
constexpr Vec2D kAnimSheetSize{128, 256};
// Each flavour has 16 frames on the sheet: 8 of rest, then 8 of firing.
constexpr int kFramesPerFlavor = 16;
constexpr int kFramesPerSequence = 8;

}  // namespace

Switch::Switch(const Vec2D& pos, Draggability draggability, bool loadVisuals, SwitchFlavor flavor)
    : LevelObject(pos, draggability), _m_nFlavor(flavor) {
    _m_nType = SWITCH;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    const Rect visual(Vec2D(0, 0), _v2dSwitchSize);
    // Shrinking by 5 on each side leaves a 22-unit square: a switch at (100, 200) fires within x
    // 105 to 127 and y 205 to 227.
    SetRectsRelativeToPos_(visual, visual.GetExpandedRect(-_nInteractionRectShrinkage));
    FinishConstruction_(draggability, loadVisuals);
}

// Defined here because the unique_ptr members need the complete sprite types to delete them, and
// the header only declares those types.
Switch::~Switch() = default;

std::optional<int> Switch::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    // The number is kept as read. One that is neither 1 nor 2 still flips the blocks that carry
    // the same number.
    const auto flavor = static_cast<SwitchFlavor>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSwitch(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

void Switch::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}

void Switch::SetPos(const Vec2D& pos) {
    LevelObject::SetPos(pos);
    // Only removes characters the switch has moved away from. Those it now covers are not fired
    // for here.
    CheckCharactersOnSwitch_();
}

// ---- firing and presence ------------------------------------------------------------------------

bool Switch::ReactsToSwitches_(const Character& character) {
    return character._m_vObjectTypeInteractions[SWITCH];
}

bool Switch::IsCharacterOnSwitch(const Character& character) const {
    const LevelObjectHandle handle = character.GetHandle();
    return std::find(_m_vCharactersOnSwitch.begin(), _m_vCharactersOnSwitch.end(), handle) !=
           _m_vCharactersOnSwitch.end();
}

void Switch::ActivateSwitch_(Character& character) {
    const LevelObjectHandle handle = character.GetHandle();
    // A character still in its waiting time causes no firing, sound or count. The callers may list
    // it as inside all the same, so it has to leave and enter again once the time is over.
    for (const RecentActivation& recent : _m_vCharactersRecentlyOnMovingSwitch) {
        if (recent.pActivatingCharacter == handle) {
            return;
        }
    }
    // Only the switch's own room: a holder that was dropped has already let go of it.
    if (_m_pObjectAssociationType == ROOM && _m_pContainingObject) {
        // The list is requested by type, which is what makes the static_cast below valid.
        for (LevelObject* object : _m_pContainingObject->GetLevelObjectsOfType(SWITCH_BLOCK)) {
            auto& block = static_cast<SwitchBlock&>(*object);
            if (block._m_nFlavor == _m_nFlavor) {
                block.Toggle();
            }
        }
    }
    // Only a switch with a mover starts the waiting time. For a fixed switch, the list of
    // characters inside is the sole guard against repeats.
    if (_m_pObjectMover) {
        _m_vCharactersRecentlyOnMovingSwitch.push_back({handle, 0});
    }
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PlayAnimation(_sActivatedAnimName, &Switch::OnActivationAnimEnd_, this);
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::SWITCH);
    }
    ++m_nActivationCount;
}

void Switch::OnActivationAnimEnd_(Switch* sw) {
    // Needs no null check, as this callback is only handed over by a sprite that exists.
    sw->_m_AnimSprite->PlayAnimation(_sIdleAnimName);
}

void Switch::CheckCharactersOnSwitch_() {
    CheckCharactersOnSwitchAt_({0, 0});
}

// The offset lets a move be judged by where the switch will stand before its rectangle has
// changed. Handles whose character is gone are dropped along with those out of reach.
void Switch::CheckCharactersOnSwitchAt_(const Vec2D& offset) {
    const Rect inner = _m_InteractionBoundingRect.GetOffsetRect(offset);
    std::erase_if(_m_vCharactersOnSwitch, [&](const LevelObjectHandle& handle) {
        const LevelObject* character = handle.Get();
        return character == nullptr || !character->_m_InteractionBoundingRect.IntersectsRect(inner);
    });
}

void Switch::ForgetCharacters_() {
    _m_vCharactersOnSwitch.clear();
    _m_vCharactersRecentlyOnMovingSwitch.clear();
    _m_pCharacterToActivateNextUpdate = {};
}

// ---- characters ---------------------------------------------------------------------------------

double Switch::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    if (!_m_bEnabled) {
        return 1;
    }
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& s = _m_InteractionBoundingRect;
    const Vec2D move = movement.GetDisplacementVector();
    if (IsCharacterOnSwitch(character)) {
        // Interrupted where it leaves, so that it leaves the list there.
        const Rect grown = s.GetExpandedRect(kOverlapShrink);
        // Already outside although still listed, so there is no border left to stop at. The next
        // presence check removes the entry.
        if (!c.IntersectsRect(grown)) {
            return 1;
        }
        return c.GetPercentMovementBeforeOutsideRect(move, grown);
    }
    // Touching counts as meeting, so a character at the edge and heading away would otherwise be
    // stopped at once and fire the switch it is leaving.
    const bool leavingRightward =
        GeneralMath::ApproxEqual(Left(c), Right(s), kMovementChangeTolerance) && move.x > 0;
    const bool leavingLeftward =
        GeneralMath::ApproxEqual(Right(c), Left(s), kMovementChangeTolerance) && move.x < 0;
    if (leavingRightward || leavingLeftward) {
        return 1;
    }
    // With the character's right edge at 90, the square's left edge at 105 and a move of 30 to the
    // right, the result is 0.5.
    return c.GetPercentMovementBeforeIntersectRect(move, s);
}

void Switch::HandleInterruptingPhysicsChanges(Character& character) {
    // The rest of the character's step goes on either way.
    const LevelObjectHandle handle = character.GetHandle();
    // One call serves both crossings, and the list tells them apart: a listed character is leaving
    // and is only removed, an unlisted one is entering and fires.
    const auto it = std::find(_m_vCharactersOnSwitch.begin(), _m_vCharactersOnSwitch.end(), handle);
    if (it != _m_vCharactersOnSwitch.end()) {
        _m_vCharactersOnSwitch.erase(it);
        return;
    }
    ActivateSwitch_(character);
    _m_vCharactersOnSwitch.push_back(handle);
}

Vec2D Switch::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double /*timeStep*/,
                                                         const std::vector<int>& /*excludedIDs*/,
                                                         bool testOnly, bool /*preferVerticalAtCorners*/) {
    // A trial move must leave no trace, so it neither fires nor changes the list. The full
    // movement is returned here as well as below, since characters never hold a switch back.
    if (testOnly) {
        return movement;
    }
    const Rect& s = _m_InteractionBoundingRect;
    const Rect after = s.GetOffsetRect(movement);
    // Firing waits until the query's results have been walked, and each handle is resolved again
    // just before use.
    std::vector<LevelObjectHandle> reached;
    for (LevelObject* object : world::ObjectsInRect(world::SweptRect(s, movement),
                                                    LevelObjectManager::INTERACTION_BOUNDING_RECT, true)) {
        auto& character = static_cast<Character&>(*object);
        // A fraction of about 1 means the square does not get to the character within this move.
        const Rect& c = character._m_InteractionBoundingRect;
        if (!ReactsToSwitches_(character) || IsCharacterOnSwitch(character) ||
            GeneralMath::ApproxEqual(s.GetPercentMovementBeforeIntersectRect(movement, c), 1)) {
            continue;
        }
        reached.push_back(character.GetHandle());
        // A fast switch can pass right over a character. A square from 105 to 127 moving 60 ends
        // at 165 to 187, so a character at 140 to 150 fires it but is not listed.
        if (c.IntersectsRect(after)) {
            _m_vCharactersOnSwitch.push_back(character.GetHandle());
        }
    }
    for (const LevelObjectHandle& handle : reached) {
        if (auto* character = static_cast<Character*>(handle.Get())) {
            ActivateSwitch_(*character);
        }
    }
    // The switch is about to stand at the end of the move; against the place it leaves, the
    // characters it just reached would drop out and fire it again on its next move.
    CheckCharactersOnSwitchAt_(movement);
    return movement;
}

Vec2D Switch::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                             const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    // The character's rectangle has not moved yet, so the movement is added to see whether it ends
    // inside. If the push carries it clean through, the switch fires without listing it.
    if (!testOnly && !IsCharacterOnSwitch(character)) {
        ActivateSwitch_(character);
        if (character._m_InteractionBoundingRect.GetOffsetRect(movement).IntersectsRect(
                _m_InteractionBoundingRect)) {
            _m_vCharactersOnSwitch.push_back(character.GetHandle());
        }
    }
    return movement;
}

double Switch::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                      double /*timeStep*/) {
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& s = _m_InteractionBoundingRect;
    // The comparisons are strict: with the right edge at 100 and the square starting at 105, a
    // carry of 5 does not reach it but a carry of 6 does.
    const bool reaches =
        (distance > 0 && Right(c) + distance > Left(s)) || (distance < 0 && Left(c) + distance < Right(s));
    if (ReactsToSwitches_(character) && !GeneralMath::ApproxEqual(distance, 0, kMovementChangeTolerance) &&
        !IsCharacterOnSwitch(character) && reaches) {
        // Fired at the switch's next update, not in the middle of the carry.
        _m_pCharacterToActivateNextUpdate = character.GetHandle();
        _m_vCharactersOnSwitch.push_back(character.GetHandle());
    }
    return distance;
}

void Switch::HandlePassOverCharacterInteraction(Character& character) {
    // Makes no reach test of its own, so the caller decides what counts as passing over. Listing
    // the character at once keeps later hooks in the same step from firing for it too.
    if (!IsCharacterOnSwitch(character) && ReactsToSwitches_(character)) {
        _m_pCharacterToActivateNextUpdate = character.GetHandle();
        _m_vCharactersOnSwitch.push_back(character.GetHandle());
    }
}

// ---- per step -----------------------------------------------------------------------------------

void Switch::Update(double timeStep) {
    LevelObject::Update(timeStep);
    // Times are advanced before expired ones are removed. With steps of 0.5 s, an entry made at 0
    // goes on the fourth update, in time for a firing later in that same update.
    for (RecentActivation& recent : _m_vCharactersRecentlyOnMovingSwitch) {
        recent.dTimeSinceActivation += timeStep;
    }
    std::erase_if(_m_vCharactersRecentlyOnMovingSwitch, [](const RecentActivation& recent) {
        return recent.dTimeSinceActivation >= _dMinTimeBetweenMovingSwitchActivations ||
               recent.pActivatingCharacter.Get() == nullptr;
    });
    CheckCharactersOnSwitch_();
    // An id of 0 means nobody is waiting. The noted handle is separate from the list, so a
    // character that the check above has just dropped still gets its firing.
    if (_m_pCharacterToActivateNextUpdate.id != 0) {
        auto* character = static_cast<Character*>(_m_pCharacterToActivateNextUpdate.Get());
        _m_pCharacterToActivateNextUpdate = {};
        if (character) {
            ActivateSwitch_(*character);
        }
    }
}

void Switch::Reset() {
    LevelObject::Reset();
    // The activation count is left alone, so it runs on across resets.
    ForgetCharacters_();
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        // Also drops the end callback of a firing still playing.
        _m_AnimSprite->PlayAnimation(_sIdleAnimName);
    }
}

void Switch::SetEnabled(bool enabled, double duration, bool setNow) {
    LevelObject::SetEnabled(enabled, duration, setNow);
    if (!enabled) {
        // A character standing inside is forgotten too, so it counts as not yet entered when the
        // switch is enabled again.
        ForgetCharacters_();
    }
}

void Switch::OnPause() {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PauseAnimation();
    }
}

void Switch::OnUnPause() {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->ResumeAnimation();
    }
}

void Switch::OnChangePhysicsSpeedMultiplier(double multiplier) {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->SetAnimationSpeedMultiplier(multiplier);
    }
}

void Switch::DescribeState(nlohmann::json& state) const {
    int inside = 0;
    for (const LevelObjectHandle& handle : _m_vCharactersOnSwitch) {
        // Handles of freed characters can stay listed until the next presence check, so only those
        // that still resolve are counted.
        inside += handle.Get() != nullptr ? 1 : 0;
    }
    state["pressed"] = inside > 0;
    state["characters_inside"] = inside;
    state["activations"] = m_nActivationCount;
}

// ---- visuals ------------------------------------------------------------------------------------

void Switch::LoadKindVisuals_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    // Frames count from 1. Yellow rests on 1 to 8 and fires on 9 to 16, while any other flavour
    // rests on 17 to 24 and fires on 25 to 32. At 80 ms a frame, a firing lasts 640 ms.
    const int first = _m_nFlavor == YELLOW ? 1 : 1 + kFramesPerFlavor;
    _m_AnimSprite =
        AnimatedSprite::New(kAnimSheetFile, kAnimFrameSize, kAnimFrameCount, kAnimSheetSize, rounded);
    _m_AnimSprite->AddAnimation(_sIdleAnimName, first, first + kFramesPerSequence - 1,
                                _dSwitchAnimFrameDuration, 0);
    _m_AnimSprite->AddAnimation(_sActivatedAnimName, first + kFramesPerSequence,
                                first + 2 * kFramesPerSequence - 1, _dSwitchAnimFrameDuration, 1, true);
    _m_AnimSprite->FinalizeAnimations();
    SpriteManager::Instance->AddRenderableToLayer(_m_AnimSprite.get(),
                                                  SpriteManager::OVERLAPPABLE_LEVEL_OBJECTS);
    _m_AnimSprite->PlayAnimation(_sIdleAnimName);
    _m_AnimSprite->SetVisible(false);
    _m_DisabledRectSprite = RectSprite::New(kInactiveImageFile, rounded);
    if (_m_DisabledRectSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_DisabledRectSprite.get(),
                                                      SpriteManager::OVERLAPPABLE_LEVEL_OBJECTS);
    }
}

void Switch::SetKindVisualsToPosition_() {
    // Only the drawing snaps to whole units; the position itself keeps its fraction.
    const Vec2D rounded = _m_v2dPos.GetRound();
    if (_m_AnimSprite) {
        _m_AnimSprite->SetPos(rounded);
    }
    if (_m_DisabledRectSprite) {
        _m_DisabledRectSprite->SetPos(rounded);
    }
}

void Switch::FreeKindVisuals_() {
    // The layers were given raw pointers, so the sprites have to be taken out before they are
    // destroyed. The manager may already be gone, and a sprite may be missing or in no layer,
    // hence the three tests.
    const std::vector<Renderable*> sprites = {_m_AnimSprite.get(), _m_DisabledRectSprite.get()};
    for (Renderable* sprite : sprites) {
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> Switch::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_AnimSprite) {
        return {};
    }
    return {_m_AnimSprite.get()};
}

std::vector<Renderable*> Switch::GetDisabledSprites() {
    // The inactive image may have failed to load, in which case a disabled switch has nothing to
    // show.
    if (!_m_bVisualsLoaded || !_m_DisabledRectSprite) {
        return {};
    }
    return {_m_DisabledRectSprite.get()};
}
