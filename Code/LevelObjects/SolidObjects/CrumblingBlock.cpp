#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"

#include "Code/Managers/LevelObjectManager.h"

CrumblingBlock::CrumblingBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals)
    : SolidObject(pos, draggability, false) {
    _m_nType = CRUMBLING_BLOCK;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

void CrumblingBlock::OnWalkOnThis(Character& character) {
    LevelObject::OnWalkOnThis(character);
    _m_bCrumbleStarted = true;
}

std::optional<int> CrumblingBlock::LoadObject_(ObjectRecordReader& /*reader*/, const Vec2D& pos,
                                               bool loadVisuals) {
    return LevelObjectManager::Instance->AddCrumblingBlock(pos, NOT_DRAGGABLE, loadVisuals);
}
