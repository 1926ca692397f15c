#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

SwitchBlock::SwitchBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool initiallySolid,
                         Switch::SwitchFlavor flavor)
    : SolidObject(pos, draggability, false), _m_nFlavor(flavor) {
    _m_nType = SWITCH_BLOCK;
    SetCurrentlySolid(initiallySolid);
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

void SwitchBlock::SetCurrentlySolid(bool solid) {
    _m_bCurrentlySolid = solid;
    _m_bIsSolid = solid;
    _m_bIsOverlappableByNonCharacters = !solid;
    _m_bIsOverlappableByCharacters = !solid;
}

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

std::optional<int> SwitchBlock::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<Switch::SwitchFlavor>(reader.ReadNumber());
    const bool initiallySolid = reader.ReadFlag();
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSwitchBlock(pos, NOT_DRAGGABLE, loadVisuals, initiallySolid,
                                                        flavor);
}

void SwitchBlock::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(2);
}
