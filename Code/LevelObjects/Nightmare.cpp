#include "Code/LevelObjects/Nightmare.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

Nightmare::Nightmare(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool tapDestroyable)
    : LevelObject(pos, draggability), _m_bTapDestroyable(tapDestroyable) {
    _m_nType = NIGHTMARE;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    // A tap destroys only the nearest one in reach.
    _m_bReceivesTaps = tapDestroyable;
    _m_bAllowsMultiTap = !tapDestroyable;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Nightmare::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const bool tapDestroyable = reader.ReadFlag();
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddNightmare(pos, NOT_DRAGGABLE, loadVisuals, tapDestroyable);
}

void Nightmare::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}
