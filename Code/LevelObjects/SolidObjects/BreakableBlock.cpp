#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"

#include "Code/Managers/LevelObjectManager.h"

BreakableBlock::BreakableBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals)
    : SolidObject(pos, draggability, false) {
    _m_nType = BREAKABLE_BLOCK;
    // One tap breaks only the nearest block in reach.
    _m_bReceivesTaps = true;
    _m_bAllowsMultiTap = false;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> BreakableBlock::LoadObject_(ObjectRecordReader& /*reader*/, const Vec2D& pos,
                                               bool loadVisuals) {
    return LevelObjectManager::Instance->AddBreakableBlock(pos, NOT_DRAGGABLE, loadVisuals);
}
