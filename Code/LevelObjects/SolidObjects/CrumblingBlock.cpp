/*
 * Starts a countdown when a character first walks on and, once Update has run it out, sets off the
 * break inherited from BreakingBlock; OnEndBreaking_ and Reset stop the countdown.
 */
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"

namespace {

// The frames reach 21 units below the block, where the crumbs fall; they are drawn over the level
// objects below.
const BreakingBlock::Look kLook = {
    "Textures/Foreground/NonArea/CrumblingBlockAnim.png",
    {32, 53},
    8,
    {128, 106},
    CrumblingBlock::_dBreakAnimFrameDuration,
    "Textures/Foreground/NonArea/CrumblingBlock_Disabled.png",
    SpriteManager::SPRINGS,
};

}  // namespace

CrumblingBlock::CrumblingBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals)
    : BreakingBlock(pos, draggability, kLook) {
    _m_nType = CRUMBLING_BLOCK;
    SetRectsFromSize_(_v2dSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> CrumblingBlock::LoadObject_(ObjectRecordReader& /*reader*/, const Vec2D& pos,
                                               bool loadVisuals) {
    return LevelObjectManager::Instance->AddCrumblingBlock(pos, NOT_DRAGGABLE, loadVisuals);
}

void CrumblingBlock::OnWalkOnThis(Character& character) {
    LevelObject::OnWalkOnThis(character);
    // Later walk-ons do not restart the countdown.
    if (!_m_bHasBeenWalkedOn) {
        _m_bHasBeenWalkedOn = true;
        _m_dTimeSinceWalkedOn = 0;
    }
}

void CrumblingBlock::Update(double timeStep) {
    BreakingBlock::Update(timeStep);
    if (_m_bHasBeenWalkedOn) {
        _m_dTimeSinceWalkedOn += timeStep;
        // The limit is 42 / 45, about 0.93 s, and the break's 7 frames of 50 ms add 0.35 s, so the
        // block gives way about 1.28 s after the first step. The flag stays set while the sequence
        // plays, so Crumble is called again on each update, which StartBreaking_ ignores outside
        // SOLID.
        if (_m_dTimeSinceWalkedOn >= _dWalkOnToCrumbleTime) {
            Crumble();
        }
    }
}

void CrumblingBlock::Crumble() {
    StartBreaking_(SoundEffectsManager::FLOOR_CRUMBLE);
}

void CrumblingBlock::OnEndBreaking_() {
    // Update looks at this flag right after the base update, which may itself have ended the
    // break; cleared here, it stops the count at once.
    _m_bHasBeenWalkedOn = false;
    BreakingBlock::OnEndBreaking_();
}

void CrumblingBlock::Reset() {
    BreakingBlock::Reset();
    _m_bHasBeenWalkedOn = false;
    _m_dTimeSinceWalkedOn = 0;
}
