/*
 * Turns contact with the hero into his death while leaving movement to run on. Contact is caught
 * from several sides: the character hooks cover the hero walking, being pushed or being dragged
 * into the square, one hook covers the square being moved onto him, and Update tests for plain
 * overlap at each step. The hooks work on the interaction rectangles and end in CauseDeath,
 * reached only for the player. Alongside this runs a small state machine: OnTap starts a fade,
 * Update counts it down and destroys the object, and Reset restores it. A separate timer
 * alternates idle pauses with a blink whose end callback draws the next pause.
 */
#include "Code/LevelObjects/Nightmare.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"

namespace {

// Serves both as a fraction of a movement and as a distance, depending on the comparison.
constexpr double kTolerance = 0.000001;
// The hero standing on the square at a step must overlap it by more than this.
constexpr double kStandingOverlapShrink = 0.00001;
constexpr Vec2D kAnimFrameSize{32, 32};
constexpr int kAnimFrameCount = 16;
// The sheet holds 128 / 32 = 4 frames a row in 4 rows, which gives the 16 frames; the three
// constants must change together.
constexpr Vec2D kAnimSheetSize{128, 128};
// The golden look is the second half of the sheet.
constexpr int kGoldenFrameOffset = 8;
constexpr int kBlinkFrames = 7;

}  // namespace

Nightmare::Nightmare(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool tapDestroyable)
    : LevelObject(pos, draggability), _m_bTapDestroyable(tapDestroyable) {
    _m_nType = NIGHTMARE;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    // A tap fades only the nearest golden one in reach.
    _m_bReceivesTaps = tapDestroyable;
    _m_bAllowsMultiTap = !tapDestroyable;
    _m_dBlinkTimer = DrawBlinkPause_(0);
    const Rect visual({0, 0}, _v2dNightmareSize);
    // Taking 8 off each side of the 32 wide picture leaves 32 - 2 * 8 = 16. This smaller rectangle
    // is the one that the deadly tests below use.
    SetRectsRelativeToPos_(visual, visual.GetExpandedRect(-_nInteractionRectShrinkage));
    FinishConstruction_(draggability, loadVisuals);
}

// Defined here because the header only forward-declares the sprite classes, and the unique_ptr
// members need the complete types to destroy them.
Nightmare::~Nightmare() = default;

// The kind, x and y are already consumed, so only the golden flag is left to read. A failed read
// adds no object.
std::optional<int> Nightmare::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const bool tapDestroyable = reader.ReadFlag();
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddNightmare(pos, NOT_DRAGGABLE, loadVisuals, tapDestroyable);
}

// Must step over exactly as many fields as LoadObject_ reads, or the next record would be read
// from the wrong place.
void Nightmare::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}

// Spreads the pause between lowest and 15 s. With a draw of 0.5, lowest 0 gives 7.5 s and lowest 3
// gives 9 s. A fresh or reset nightmare uses 0, so its first blink may come almost at once.
double Nightmare::DrawBlinkPause_(double lowest) {
    return lowest + plat::Platform::Get().Rng().Random01() * (_dMaxTimeBetweenBlinks - lowest);
}

void Nightmare::KillIfHero_(Character& character) {
    // The type check is what makes the downcast to Player valid.
    if (character._m_nType == PLAYER) {
        static_cast<Player&>(character).CauseDeath();
    }
}

void Nightmare::SetSpritesAlpha_(double alpha) {
    for (Renderable* sprite :
         {static_cast<Renderable*>(_m_AnimSprite.get()), static_cast<Renderable*>(_m_DisabledSprite.get())}) {
        if (sprite) {
            sprite->SetAlpha(alpha);
        }
    }
}

// ---- taps, the step, reset ----------------------------------------------------------------------

void Nightmare::OnTap() {
    // A tap during the fade is taken and does nothing.
    if (_m_nCurrentState != SOLID) {
        return;
    }
    // Only starts the fade; Update carries it on. Were a second tap let through to here, it would
    // restart the timer and prolong the fade.
    _m_dFadeOutTimer = 0;
    _m_nCurrentState = BREAKING;
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::NIGHTMARE_DESTROY);
    }
}

void Nightmare::Update(double timeStep) {
    // Only the mover waits for the nightmare to be enabled.
    LevelObject::Update(timeStep);
    const LevelObjectManager* manager = LevelObjectManager::Instance;
    if (Player* hero = manager ? manager->GetPlayer() : nullptr) {
        // Also catches a hero put down onto the square (a respawn, a teleport).
        if (hero->_m_InteractionBoundingRect.IntersectsRect(
                _m_InteractionBoundingRect.GetExpandedRect(-kStandingOverlapShrink))) {
            hero->CauseDeath();
        }
    }
    // The pause does not run down during a blink; OnBlinkEnd_ draws a new one and clears the flag,
    // without which there would be no further blink.
    if (_m_bVisualsLoaded && _m_AnimSprite && !_m_bBlinking) {
        _m_dBlinkTimer -= timeStep;
        if (_m_dBlinkTimer <= 0) {
            _m_AnimSprite->PlayAnimation(_sBlinkAnimName, &Nightmare::OnBlinkEnd_, this);
            _m_bBlinking = true;
        }
    }
    if (_m_nCurrentState == BREAKING) {
        // Still deadly while it fades.
        _m_dFadeOutTimer += timeStep;
        // The end is tested before the alpha is set, so the alpha stays above 0: at 0.14 s of 0.35
        // s it is 1 - 0.4 = 0.6.
        if (_m_dFadeOutTimer >= _dTapFadeOutTime) {
            _m_nCurrentState = BROKEN;
            Destroy();
        } else if (_m_bVisualsLoaded) {
            SetSpritesAlpha_(1 - _m_dFadeOutTimer / _dTapFadeOutTime);
        }
    }
}

void Nightmare::OnBlinkEnd_(Nightmare* nightmare) {
    nightmare->_m_AnimSprite->PlayAnimation(_sIdleAnimName);
    nightmare->_m_dBlinkTimer = DrawBlinkPause_(_dMinTimeBetweenBlinks);
    nightmare->_m_bBlinking = false;
}

void Nightmare::Reset() {
    // Brings a destroyed one back; its mirroring stays as it was.
    LevelObject::Reset();
    _m_nCurrentState = SOLID;
    if (_m_bVisualsLoaded) {
        // Undoes the partial alpha that a fade leaves behind.
        SetSpritesAlpha_(1);
        if (_m_AnimSprite) {
            // Also drops the end callback of a blink in progress.
            _m_AnimSprite->PlayAnimation(_sIdleAnimName);
        }
    }
    _m_dFadeOutTimer = 0;
    _m_dBlinkTimer = DrawBlinkPause_(0);
    // Cleared by hand, since the dropped callback will no longer do it.
    _m_bBlinking = false;
}

// Only a blink needs pausing, because the idle animation is a single frame.
void Nightmare::OnPause() {
    if (_m_bBlinking && _m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PauseAnimation();
    }
}

void Nightmare::OnUnPause() {
    if (_m_bBlinking && _m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->ResumeAnimation();
    }
}

// Scales the animation alone; the fade and blink timers advance by the timeStep given to Update.
void Nightmare::OnChangePhysicsSpeedMultiplier(double multiplier) {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->SetAnimationSpeedMultiplier(multiplier);
    }
}

void Nightmare::OnObjectMoverHorizontalFlip_(double direction) {
    // The plain picture looks left.
    if (!_m_bVisualsLoaded) {
        return;
    }
    for (Renderable* sprite :
         {static_cast<Renderable*>(_m_AnimSprite.get()), static_cast<Renderable*>(_m_DisabledSprite.get())}) {
        if (sprite) {
            // A direction of 1 gives a scale of -1, so the picture is mirrored to look right. The
            // direction must be 1 or -1, as another size would stretch the sprite. This replaces
            // the random facing chosen at loading.
            sprite->SetScale({-direction, 1});
        }
    }
}

// ---- character hooks ----------------------------------------------------------------------------

double Nightmare::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    // A result of 1 means the whole movement is free, so other characters are not held up. The
    // hero gets the fraction he can travel before touching the square.
    if (character._m_nType != PLAYER) {
        return 1;
    }
    return character._m_InteractionBoundingRect.GetPercentMovementBeforeIntersectRect(
        movement.GetDisplacementVector(), _m_InteractionBoundingRect);
}

void Nightmare::HandleInterruptingPhysicsChanges(Character& character) {
    KillIfHero_(character);
}

// Handles the square moving towards the hero. The movement is returned whole in each case, so he
// never holds a nightmare back, and a test run must not kill him.
Vec2D Nightmare::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double /*timeStep*/,
                                                            const std::vector<int>& /*excludedIDs*/,
                                                            bool testOnly, bool /*preferVerticalAtCorners*/) {
    const LevelObjectManager* manager = LevelObjectManager::Instance;
    Player* hero = manager ? manager->GetPlayer() : nullptr;
    if (testOnly || hero == nullptr) {
        return movement;
    }
    const Rect& square = _m_InteractionBoundingRect;
    const Rect& h = hero->_m_InteractionBoundingRect;
    // For a diagonal move the swept rectangle also covers corners the square never crosses, so the
    // exact fraction decides. Moving 10 towards a hero 4 away gives 0.4 and kills; a hero 10 away
    // gives 1, a mere touch at the end, and lives.
    if (world::SweptRect(square, movement).IntersectsRect(h) &&
        !GeneralMath::ApproxEqual(square.GetPercentMovementBeforeIntersectRect(movement, h), 1, kTolerance)) {
        hero->CauseDeath();
    }
    return movement;
}

Vec2D Nightmare::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    if (!testOnly) {
        KillIfHero_(character);
    }
    return movement;
}

// Returns the signed distance the character may be dragged. Any character whose NIGHTMARE
// interaction is set is cut short at the square, though only the hero dies there.
double Nightmare::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                         double /*timeStep*/) {
    const double dx = distance;
    if (!character._m_vObjectTypeInteractions[NIGHTMARE] || std::fabs(dx) <= kTolerance) {
        return dx;
    }
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& square = _m_InteractionBoundingRect;
    if (dx > 0 && world::Right(c) + dx > world::Left(square)) {
        KillIfHero_(character);
        // With the character's right edge at 100, the square's left edge at 104 and a drag of 10,
        // the answer is 4. Leftwards the result is negative: edges at 130 and 120 with a drag of
        // -15 give -10.
        return world::Left(square) - world::Right(c);
    }
    if (dx < 0 && world::Left(c) + dx < world::Right(square)) {
        KillIfHero_(character);
        return world::Right(square) - world::Left(c);
    }
    return dx;
}

void Nightmare::HandlePassOverCharacterInteraction(Character& character) {
    KillIfHero_(character);
}

// ---- visuals ------------------------------------------------------------------------------------

void Nightmare::LoadKindVisuals_() {
    const Vec2D at = _m_v2dPos.GetRound();
    // Frames count from 1. The plain look idles on 1 and blinks through 2 to 8; the golden one
    // idles on 9 and blinks through 10 to 16.
    const int first = _m_bTapDestroyable ? 1 + kGoldenFrameOffset : 1;
    _m_AnimSprite = AnimatedSprite::New(kAnimSheetFile, kAnimFrameSize, kAnimFrameCount, kAnimSheetSize, at);
    _m_AnimSprite->AddAnimation(_sIdleAnimName, first, first, _dBlinkAnimFrameDuration, 1);
    _m_AnimSprite->AddAnimation(_sBlinkAnimName, first + 1, first + kBlinkFrames, _dBlinkAnimFrameDuration,
                                1);
    _m_AnimSprite->FinalizeAnimations();
    _m_AnimSprite->PlayAnimation(_sIdleAnimName);
    _m_DisabledSprite = RectSprite::New(kDisabledImageFile, at);
    // Half of them are mirrored at random, both sprites alike, so that the enabled and disabled
    // looks face the same way.
    if (plat::Platform::Get().Rng().RandomInt(1, 2) == 2) {
        _m_AnimSprite->SetScale({-1, 1});
        if (_m_DisabledSprite) {
            _m_DisabledSprite->SetScale({-1, 1});
        }
    }
    SpriteManager::Instance->AddRenderableToLayer(_m_AnimSprite.get(),
                                                  SpriteManager::OVERLAPPABLE_LEVEL_OBJECTS);
    if (_m_DisabledSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_DisabledSprite.get(),
                                                      SpriteManager::OVERLAPPABLE_LEVEL_OBJECTS);
    }
}

void Nightmare::SetKindVisualsToPosition_() {
    const Vec2D at = _m_v2dPos.GetRound();
    if (_m_AnimSprite) {
        _m_AnimSprite->SetPos(at);
    }
    if (_m_DisabledSprite) {
        _m_DisabledSprite->SetPos(at);
    }
}

// Takes the sprites out of their layer without deleting them, as the unique_ptrs still own them.
// The layer is asked first, so a sprite that is in none is passed over.
void Nightmare::FreeKindVisuals_() {
    for (Renderable* sprite :
         {static_cast<Renderable*>(_m_AnimSprite.get()), static_cast<Renderable*>(_m_DisabledSprite.get())}) {
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> Nightmare::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_AnimSprite) {
        return {};
    }
    return {_m_AnimSprite.get()};
}

std::vector<Renderable*> Nightmare::GetDisabledSprites() {
    if (!_m_bVisualsLoaded || !_m_DisabledSprite) {
        return {};
    }
    return {_m_DisabledSprite.get()};
}

void Nightmare::DescribeState(nlohmann::json& state) const {
    // Indexed by the state's value, which starts at 1, hence the empty first entry. A new
    // BreakState needs its name at the matching place.
    static constexpr const char* kNames[] = {"", "solid", "breaking", "broken"};
    state["golden"] = _m_bTapDestroyable;
    state["break_state"] = kNames[_m_nCurrentState];
    state["fading"] = _m_nCurrentState == BREAKING;
    state["blinking"] = _m_bBlinking;
}
