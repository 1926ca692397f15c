/*
 * Runs a block through SOLID, BREAKING and BROKEN. StartBreaking_ begins the break and picks one
 * of two clocks: the break animation, whose end callback is OnEndBreaking, or, with no sprite to
 * play it, the time that Update adds up. Both lead to the virtual OnEndBreaking_, which drops
 * solidity and destroys the block. Reset returns to SOLID from any state and stops either clock.
 * The sprites are built from the Look that the derived kind passes in.
 */
#include "Code/LevelObjects/SolidObjects/BreakingBlock.h"

#include <nlohmann/json.hpp>

#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"

namespace {

constexpr double kHeldFrameDuration = 999999;  // ms: a still picture

}  // namespace

BreakingBlock::BreakingBlock(const Vec2D& pos, Draggability draggability, const Look& look)
    : SolidObject(pos, draggability, false), look_(look) {}

BreakingBlock::~BreakingBlock() = default;

// The sequence starts at frame 2, since frame 1 is the whole block, so nFrameCount - 1 frames
// play. With 8 frames of 27 ms that is 27 * 7 / 1000 = 0.189 s, in the seconds that Update counts.
double BreakingBlock::GetBreakDuration_() const {
    return look_.dBreakAnimFrameDuration * (look_.nFrameCount - 1) / 1000;
}

void BreakingBlock::StartBreaking_(int soundEffect) {
    // A block already breaking must not restart its sequence or sound; CrumblingBlock keeps
    // calling this on each update once its time is up.
    if (_m_nCurrentState != SOLID) {
        return;
    }
    _m_nCurrentState = BREAKING;
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PlayAnimation(_sBreakAnimName, &BreakingBlock::OnEndBreaking, this);
    } else {
        // Without the sequence nothing would ever end the break.
        m_bBreakTimedByUpdate = true;
        m_dBreakingTime = 0;
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(
            static_cast<SoundEffectsManager::SoundEffectId>(soundEffect));
    }
}

// Goes on to the virtual method, so a derived kind's override runs whether the animation or Update
// ends the break.
void BreakingBlock::OnEndBreaking(BreakingBlock* block) {
    block->OnEndBreaking_();
}

void BreakingBlock::OnEndBreaking_() {
    m_bBreakTimedByUpdate = false;
    _m_nCurrentState = BROKEN;
    _m_bIsSolid = false;
    Destroy();
}

void BreakingBlock::Update(double timeStep) {
    LevelObject::Update(timeStep);
    // The flag keeps this clock out of a break that the animation is timing, which could otherwise
    // end twice.
    if (m_bBreakTimedByUpdate && _m_nCurrentState == BREAKING) {
        m_dBreakingTime += timeStep;
        if (m_dBreakingTime >= GetBreakDuration_()) {
            OnEndBreaking_();
        }
    }
}

void BreakingBlock::Reset() {
    LevelObject::Reset();
    _m_nCurrentState = SOLID;
    _m_bIsSolid = true;
    m_bBreakTimedByUpdate = false;
    m_dBreakingTime = 0;
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        // Also drops the end callback of a break still playing.
        _m_AnimSprite->PlayAnimation(_sResetAnimName);
    }
}

void BreakingBlock::OnPause() {
    if (!_m_bDestroyed && _m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->PauseAnimation();
    }
}

void BreakingBlock::OnUnPause() {
    if (!_m_bDestroyed && _m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->ResumeAnimation();
    }
}

void BreakingBlock::OnChangePhysicsSpeedMultiplier(double multiplier) {
    if (_m_bVisualsLoaded && _m_AnimSprite) {
        _m_AnimSprite->SetAnimationSpeedMultiplier(multiplier);
    }
}

void BreakingBlock::LoadKindVisuals_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    _m_AnimSprite = AnimatedSprite::New(look_.sSheetFile, look_.v2dFrameSize, look_.nFrameCount,
                                        look_.v2dSheetSize, rounded);
    // The whole block is itself an animation, made of frame 1 alone, so Reset can show it by
    // playing it over a running break.
    _m_AnimSprite->AddAnimation(_sResetAnimName, 1, 1, kHeldFrameDuration, 1);
    _m_AnimSprite->AddAnimation(_sBreakAnimName, 2, look_.nFrameCount, look_.dBreakAnimFrameDuration, 1);
    _m_AnimSprite->FinalizeAnimations();
    _m_pDisabledSprite = RectSprite::New(look_.sDisabledImageFile, rounded);
    SpriteManager::Instance->AddRenderableToLayer(_m_AnimSprite.get(), look_.nLayer);
    if (_m_pDisabledSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_pDisabledSprite.get(), look_.nLayer);
    }
    _m_AnimSprite->PlayAnimation(_sResetAnimName);
}

void BreakingBlock::SetKindVisualsToPosition_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    if (_m_AnimSprite) {
        _m_AnimSprite->SetPos(rounded);
    }
    if (_m_pDisabledSprite) {
        _m_pDisabledSprite->SetPos(rounded);
    }
}

// Takes the sprites out of their layers but keeps the objects, so a set _m_AnimSprite alone does
// not mean that the visuals are in use; the getters and the animation calls check
// _m_bVisualsLoaded as well.
void BreakingBlock::FreeKindVisuals_() {
    const std::vector<Renderable*> sprites = {_m_AnimSprite.get(), _m_pDisabledSprite.get()};
    for (Renderable* sprite : sprites) {
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> BreakingBlock::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_AnimSprite) {
        return {};
    }
    return {_m_AnimSprite.get()};
}

std::vector<Renderable*> BreakingBlock::GetDisabledSprites() {
    if (!_m_bVisualsLoaded || !_m_pDisabledSprite) {
        return {};
    }
    return {_m_pDisabledSprite.get()};
}

void BreakingBlock::DescribeState(nlohmann::json& state) const {
    // Index 0 is a filler, because the states count from 1.
    static constexpr const char* kNames[] = {"", "solid", "breaking", "broken"};
    state["break_state"] = kNames[_m_nCurrentState];
}
