/*
 * A block that a single tap sets breaking: OnTap closes the block to further taps and hands over
 * to BreakingBlock, and Reset opens it again.
 */
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"

namespace {

const BreakingBlock::Look kLook = {
    "Textures/Foreground/NonArea/BreakableBlockAnim.png",
    {32, 32},
    8,
    {128, 64},
    BreakableBlock::_dBreakAnimFrameDuration,
    "Textures/Foreground/NonArea/BreakableBlock_Disabled.png",
    SpriteManager::LEVEL_OBJECTS,
};

}  // namespace

BreakableBlock::BreakableBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals)
    : BreakingBlock(pos, draggability, kLook) {
    _m_nType = BREAKABLE_BLOCK;
    // One tap breaks only the nearest block in reach.
    _m_bReceivesTaps = true;
    _m_bAllowsMultiTap = false;
    SetRectsFromSize_(_v2dSize);
    // Comes last, when the type, the tap flags and the rects are set and virtual calls reach this
    // class.
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> BreakableBlock::LoadObject_(ObjectRecordReader& /*reader*/, const Vec2D& pos,
                                               bool loadVisuals) {
    return LevelObjectManager::Instance->AddBreakableBlock(pos, NOT_DRAGGABLE, loadVisuals);
}

void BreakableBlock::OnTap() {
    ++m_nTapCount;
    if (_m_nCurrentState != SOLID) {
        return;
    }
    // The block stays solid while its sequence plays, so it has to stop taking taps now and not at
    // the end of the break.
    _m_bReceivesTaps = false;
    StartBreaking_(SoundEffectsManager::BLOCK_BREAK);
}

void BreakableBlock::Reset() {
    BreakingBlock::Reset();
    _m_bReceivesTaps = true;
}
